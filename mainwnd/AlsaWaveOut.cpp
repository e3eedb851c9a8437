/*
 * Plays whole tagged buffers through a non-blocking ALSA playback PCM and reports which ones have
 * finished. Open checks the format and sizes the device ring. Write copies each buffer into a
 * staging vector and records the stream offset where that buffer ends. Pump feeds the staging
 * bytes to the device and releases every tag whose end offset is at or below the played offset.
 * All positions are byte offsets in one running stream, so m_written, m_queuedEnd and each queue
 * end must stay comparable.
 */
#include "mainwnd/AlsaWaveOut.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>

namespace {

// Maps bits per sample to an ALSA format: 8-bit is unsigned and the other widths are signed
// little-endian. Any other width makes Open fail.
bool SampleFormat(WORD bits, snd_pcm_format_t* format) {
    switch (bits) {
    case 8:
        *format = SND_PCM_FORMAT_U8;
        return true;
    case 16:
        *format = SND_PCM_FORMAT_S16_LE;
        return true;
    case 24:
        *format = SND_PCM_FORMAT_S24_3LE;
        return true;
    case 32:
        *format = SND_PCM_FORMAT_S32_LE;
        return true;
    default:
        return false;
    }
}

constexpr int kMaxRecoveries = 4; // device errors one Pump call tries to recover from

} // namespace

AlsaWaveOut::~AlsaWaveOut() {
    Close();
}

bool AlsaWaveOut::Open(const std::string& device, const WaveOutFormat& format, DWORD bufferBytes,
                       int bufferCount, std::string* error) {
    Close();
    snd_pcm_format_t sampleFormat;
    // Rejects zero or more than eight channels, rates outside 1000 to 192000 Hz, and an empty
    // buffer request, before any device is touched.
    if (!SampleFormat(format.wBitsPerSample, &sampleFormat) || format.nChannels == 0 ||
        format.nChannels > 8 || format.nSamplesPerSec < 1000 || format.nSamplesPerSec > 192000 ||
        bufferBytes == 0 || bufferCount <= 0) {
        if (error)
            *error = "unsupported sound format";
        return false;
    }
    snd_pcm_t* pcm = nullptr;
    int rc = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (rc < 0) {
        if (error)
            *error = snd_strerror(rc);
        return false;
    }
    // Example: 2 channels of 16 bits give 4-byte frames, and at 44100 Hz that is 176400 bytes per
    // second.
    m_frameBytes = unsigned(format.nChannels) * (format.wBitsPerSample / 8u);
    const uint64_t bytesPerSecond = uint64_t(format.nSamplesPerSec) * m_frameBytes;
    // The ring is bufferBytes times bufferCount, capped at half a second and never below one
    // frame. With 4096 x 4 at 176400 B/s it is 16384 bytes, so the latency is 16384 x 1000000 /
    // 176400 = 92879 us, with a floor of 20000 us.
    const uint64_t ringBytes = std::max<uint64_t>(
        m_frameBytes, std::min<uint64_t>(uint64_t(bufferBytes) * bufferCount, bytesPerSecond / 2));
    const unsigned latencyUs = unsigned(std::max<uint64_t>(20000, ringBytes * 1000000 / bytesPerSecond));
    rc = snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                            format.nSamplesPerSec, 1, latencyUs);
    if (rc >= 0) {
        // Start playing as soon as one period is in, not only when the ring is
        // full: the ring may be larger than what is queued at the start.
        snd_pcm_uframes_t ringFrames = 0, periodFrames = 0;
        snd_pcm_sw_params_t* sw = nullptr;
        // A failure in this block only leaves ALSA's own start threshold in place; the result of
        // snd_pcm_prepare alone decides whether Open succeeds.
        if (snd_pcm_get_params(pcm, &ringFrames, &periodFrames) >= 0 && snd_pcm_sw_params_malloc(&sw) >= 0) {
            if (snd_pcm_sw_params_current(pcm, sw) >= 0) {
                snd_pcm_sw_params_set_start_threshold(pcm, sw, std::max<snd_pcm_uframes_t>(1, periodFrames));
                snd_pcm_sw_params(pcm, sw);
            }
            snd_pcm_sw_params_free(sw);
        }
        rc = snd_pcm_prepare(pcm);
    }
    if (rc < 0) {
        if (error)
            *error = snd_strerror(rc);
        snd_pcm_close(pcm);
        return false;
    }
    m_pcm = pcm;
    m_bufferMs = uint32_t(std::max<uint64_t>(1, uint64_t(bufferBytes) * 1000 / bytesPerSecond));
    m_bytesPerSecond = bytesPerSecond;
    m_clockStarted = false;
    m_staging.clear();
    m_queue.clear();
    m_queuedEnd = m_written = 0;
    return true;
}

bool AlsaWaveOut::Write(int tag, const BYTE* data, DWORD bytes) {
    if (!m_pcm || !data || bytes == 0)
        return false;
    m_staging.insert(m_staging.end(), data, data + bytes);
    m_queuedEnd += bytes;
    m_queue.push_back({tag, m_queuedEnd});
    return true;
}

bool AlsaWaveOut::Pump(std::vector<int>* played) {
    if (!m_pcm)
        return false;
    size_t sent = 0;
    int recoveries = 0;
    bool allPlayed = false;
    // Only whole frames are written. A trailing partial frame stays staged until a later Write
    // completes it.
    while (m_staging.size() - sent >= m_frameBytes) {
        const snd_pcm_uframes_t frames = (m_staging.size() - sent) / m_frameBytes;
        const snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, m_staging.data() + sent, frames);
        // The device ring is full, so the remaining bytes wait for the next Pump call instead of
        // blocking.
        if (n == -EAGAIN)
            break;
        if (n < 0) {
            // An underrun means the device has played everything it had.
            if (n == -EPIPE)
                allPlayed = true;
            // More than four errors in one call, or a failed recovery, ends the call. The bytes
            // already taken are erased first so they are not sent again.
            if (++recoveries > kMaxRecoveries || snd_pcm_recover(m_pcm, int(n), 1) < 0) {
                m_staging.erase(m_staging.begin(), m_staging.begin() + sent);
                return false;
            }
            continue;
        }
        if (n == 0)
            break;
        // The wall clock starts at the first accepted write and is based at the stream offset of
        // that moment, so later calls can cap progress at real time.
        if (!m_clockStarted) {
            m_clockStarted = true;
            m_clockBase = m_written;
            m_clockStart = std::chrono::steady_clock::now();
        }
        sent += size_t(n) * m_frameBytes;
        m_written += uint64_t(n) * m_frameBytes;
    }
    m_staging.erase(m_staging.begin(), m_staging.begin() + sent);

    uint64_t playedEnd = m_written;
    snd_pcm_sframes_t delay = 0;
    // The played offset is the bytes taken minus what the device still holds. Example: 16000
    // written with a delay of 1000 four-byte frames gives 12000. After an underrun the device
    // holds nothing, so no delay is subtracted.
    if (!allPlayed && snd_pcm_delay(m_pcm, &delay) >= 0 && delay > 0)
        playedEnd -= std::min<uint64_t>(m_written, uint64_t(delay) * m_frameBytes);
    if (m_clockStarted) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - m_clockStart)
                            .count();
        // Progress is capped by elapsed time: 50 ms after a clock based at 0, at 176400 B/s,
        // allows 8820, so only buffers ending at or below 8820 are released.
        playedEnd = std::min<uint64_t>(playedEnd, m_clockBase + uint64_t(us) * m_bytesPerSecond / 1000000);
    }
    // Tags leave in queue order, so a later buffer is never reported before an earlier one.
    while (!m_queue.empty() && m_queue.front().end <= playedEnd) {
        if (played)
            played->push_back(m_queue.front().tag);
        m_queue.pop_front();
    }
    return true;
}

void AlsaWaveOut::Reset(std::vector<int>* returned) {
    if (m_pcm) {
        snd_pcm_drop(m_pcm);
        snd_pcm_prepare(m_pcm);
    }
    for (const Queued& q : m_queue)
        if (returned)
            returned->push_back(q.tag);
    m_queue.clear();
    m_staging.clear();
    // Advancing to the end of everything queued makes the dropped bytes count as written, so later
    // queue ends stay above m_written. The clock restarts on the next accepted write.
    m_written = m_queuedEnd;
    m_clockStarted = false;
}

void AlsaWaveOut::Close() {
    if (!m_pcm)
        return;
    // Pending samples are discarded, not drained, and the queued tags are cleared without being
    // handed back.
    snd_pcm_drop(m_pcm);
    snd_pcm_close(m_pcm);
    m_pcm = nullptr;
    m_queue.clear();
    m_staging.clear();
}
