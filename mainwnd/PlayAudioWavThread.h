// The alarm sound's playback loop: eight buffers of 8000 bytes kept queued on
// the sound device, each refilled and written again as soon as the device has
// played it, so the sound repeats without a gap until a stop event is set.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "mainwnd/AlsaWaveOut.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

constexpr int kAlarmBufferCount = 8;
constexpr DWORD kAlarmBufferBytes = 8000;

// One playback: the sample format and the refill of buffer k (0..7), which
// copies the next kAlarmBufferBytes of the sound into that buffer, starting
// over at the sound's end, and returns the buffer's bytes.
struct AlarmSoundStream {
    WaveOutFormat format;
    std::function<const BYTE*(int k)> fill;
};

// Counters of one playback, for tests and the benchmark.
struct AlarmPlaybackStats {
    uint64_t buffersWritten = 0;
    uint64_t buffersPlayed = 0;
};

// The body of `PlayAudioWavThread`. Opens `device`, keeps the eight buffers
// queued until one of `stops` is set (or a wait fails), then resets the
// device, closes it and returns 0. Returns (DWORD)-1 when the device cannot be
// opened; that is traced once per run of the program, so a machine without
// sound stays silent without filling the log. `bufferDone` (may be null) is
// set whenever the device has played a buffer, as the wave-output callback
// does, and wakes the loop to refill.
DWORD PlayAudioWavLoop(const std::string& device, const AlarmSoundStream& sound, platform::Event* bufferDone,
                       const std::vector<platform::Waitable*>& stops, AlarmPlaybackStats* stats = nullptr);
