// The alarm sound's output device: an ALSA PCM fed with whole buffers, which
// tells, as a wave-output device does, which of the written buffers it has
// played. Writes never block; the PCM is closed by Close and by the
// destructor, so every way out of a playback closes it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct _snd_pcm;

// PCM sample format of the sound: 8-bit unsigned or 16/24/32-bit signed
// little-endian samples, interleaved channels.
struct WaveOutFormat {
    WORD nChannels = 1;
    DWORD nSamplesPerSec = 8000;
    WORD wBitsPerSample = 8;
};

class AlsaWaveOut {
  public:
    AlsaWaveOut() = default;
    ~AlsaWaveOut();
    AlsaWaveOut(const AlsaWaveOut&) = delete;
    AlsaWaveOut& operator=(const AlsaWaveOut&) = delete;

    // Opens the named ALSA device ("default", "null", ...) for the format;
    // bufferBytes and bufferCount size the device's ring (at most that many
    // bytes, at most half a second). False, with the reason in *error, when
    // the device or the format cannot be used.
    bool Open(const std::string& device, const WaveOutFormat& format, DWORD bufferBytes, int bufferCount,
              std::string* error);
    bool IsOpen() const { return m_pcm != nullptr; }

    // Queues one buffer under its tag; the bytes are copied, so the caller may
    // refill its buffer as soon as the tag comes back from Pump.
    bool Write(int tag, const BYTE* data, DWORD bytes);
    // Hands queued bytes to the device as far as it takes them and appends to
    // *played the tags of the buffers the device has finished, oldest first.
    // No buffer counts as played sooner than real time allows, even on a
    // device that swallows samples at once ("null"). False when the device
    // failed and cannot be recovered.
    bool Pump(std::vector<int>* played);
    // Drops everything queued and not yet played; every queued tag comes back.
    void Reset(std::vector<int>* returned);
    void Close();

    // How long one buffer of bufferBytes lasts at the format's rate, in ms.
    uint32_t BufferMilliseconds() const { return m_bufferMs; }
    // Bytes handed to the device so far.
    uint64_t BytesWritten() const { return m_written; }

  private:
    struct Queued {
        int tag;
        uint64_t end; // stream offset just past the buffer's last byte
    };
    _snd_pcm* m_pcm = nullptr;
    unsigned m_frameBytes = 1;
    uint32_t m_bufferMs = 0;
    std::vector<BYTE> m_staging; // queued bytes not yet taken by the device
    uint64_t m_queuedEnd = 0;    // stream offset after the last queued byte
    uint64_t m_written = 0;      // stream offset after the last byte the device took
    uint64_t m_bytesPerSecond = 0;
    bool m_clockStarted = false;
    uint64_t m_clockBase = 0; // stream offset where the clock started
    std::chrono::steady_clock::time_point m_clockStart;
    std::deque<Queued> m_queue;
};
