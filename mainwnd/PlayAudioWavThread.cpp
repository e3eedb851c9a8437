/*
 * Plays the alarm sound. It opens the output and queues all eight buffers, then loops: it pumps
 * the device for played buffer numbers, sets bufferDone, waits up to one slice on the stop events
 * and bufferDone, and rewrites each played buffer with its next refill. Sound-device problems
 * share one atomic flag, so only the first is traced in a run.
 */
#include "mainwnd/PlayAudioWavThread.h"

#include <algorithm>
#include <atomic>

#include "core/config/TraceLog.h"

namespace {

std::atomic<bool> g_soundTraced{false};

// One trace line per run: a machine without a sound device must not fill the
// log with one line per alarm.
void TraceSoundProblem(const std::string& line) {
    if (!g_soundTraced.exchange(true))
        WriteTraceLog(line.c_str());
}

} // namespace

DWORD PlayAudioWavLoop(const std::string& device, const AlarmSoundStream& sound, platform::Event* bufferDone,
                       const std::vector<platform::Waitable*>& stops, AlarmPlaybackStats* stats) {
    std::vector<platform::Waitable*> waits;
    for (platform::Waitable* stop : stops)
        if (stop)
            waits.push_back(stop);
    // Stop events occupy the first wait slots, so a wait result below stopCount means a stop;
    // bufferDone is appended after them.
    const size_t stopCount = waits.size();
    // With no stop event, only a failure could end the loop, so it returns -1 without opening the
    // device.
    if (stopCount == 0 || !sound.fill)
        return DWORD(-1);
    if (bufferDone)
        waits.push_back(bufferDone);

    AlsaWaveOut out;
    std::string error;
    if (!out.Open(device, sound.format, kAlarmBufferBytes, kAlarmBufferCount, &error)) {
        TraceSoundProblem("Alarm sound: sound device \"" + device + "\" cannot be opened (" + error +
                          "); alarms stay silent");
        return DWORD(-1);
    }
    AlarmPlaybackStats local;
    // Counters go to a local when stats is null, so the code below needs no null checks.
    AlarmPlaybackStats& counters = stats ? *stats : local;
    auto writeBuffer = [&](int k) {
        const BYTE* data = sound.fill(k);
        // A null refill or a failed write is not counted as written.
        if (data && out.Write(k, data, kAlarmBufferBytes))
            ++counters.buffersWritten;
    };
    for (int k = 0; k < kAlarmBufferCount; ++k)
        writeBuffer(k);

    // The device is checked for played buffers four times per buffer length,
    // well before the seven buffers still queued run out.
    const uint32_t slice = std::clamp<uint32_t>(out.BufferMilliseconds() / 4, 2, 100);
    bool done[kAlarmBufferCount] = {};
    std::vector<int> played;
    DWORD result = 0;
    for (;;) {
        played.clear();
        if (!out.Pump(&played)) {
            TraceSoundProblem("Alarm sound: sound device \"" + device + "\" failed; the alarm sound stopped");
            result = DWORD(-1);
            break;
        }
        for (int k : played) {
            // Numbers outside 0..7 are counted as played but never refilled.
            if (k >= 0 && k < kAlarmBufferCount)
                done[k] = true;
            ++counters.buffersPlayed;
        }
        if (!played.empty() && bufferDone)
            bufferDone->Set();
        const uint32_t wait = platform::WaitForMultiple(waits.data(), waits.size(), slice);
        // A timeout or a bufferDone wake (index stopCount) keeps looping; a stop or a failed wait
        // leaves it.
        if (wait == platform::WAIT_FAILED || (wait != platform::WAIT_TIMEOUT && wait < stopCount))
            break;
        // Buffers marked done before the wait are written only after it, so a stop seen in the
        // wait leaves them unwritten.
        for (int k = 0; k < kAlarmBufferCount; ++k) {
            if (done[k]) {
                done[k] = false;
                writeBuffer(k);
            }
        }
    }
    out.Reset(nullptr);
    out.Close();
    return result;
}
