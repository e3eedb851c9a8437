/*
 * Checks ALSA wave output on the "null" PCM and the alarm-sound loop built on it. The covered
 * cases are buffers coming back in order, refused formats, 24-bit frames that straddle buffers,
 * looping until a stop event with the device closed each time, a stop set before the start, and a
 * missing device traced only once. LoopedSound supplies the fill callback: each buffer index it is
 * asked for gets the next bytes of a short sound, read cyclically, and every fill is counted so a
 * test can tell how many buffers were requeued.
 */
#include "mainwnd/PlayAudioWavThread.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/config/TraceLog.h"
#include "support/TempProgramFolder.h"

namespace {

// A short sound looped into the eight buffers, as the alarm-sound data does.
struct LoopedSound {
    std::vector<BYTE> samples;
    // Index of the next sample to copy; it wraps to 0 at the end of the sound.
    size_t position = 0;
    // The fill callback returns a pointer into this array, so the buffers must outlive the stream
    // that uses them.
    BYTE buffers[kAlarmBufferCount][kAlarmBufferBytes] = {};
    // Atomic because the player thread fills buffers while the test thread polls the count.
    std::atomic<int> fills{0};

    // For 3000 samples and 8000-byte buffers, one fill copies samples 0–2999, then 0–2999 again,
    // then 0–1999, and leaves position at 2000 for the next buffer.
    AlarmSoundStream Stream(WaveOutFormat format) {
        return {format, [this](int k) {
                    for (DWORD i = 0; i < kAlarmBufferBytes; ++i) {
                        buffers[k][i] = samples[position];
                        position = (position + 1) % samples.size();
                    }
                    ++fills;
                    return static_cast<const BYTE*>(buffers[k]);
                }};
    }
};

// The count includes ".", ".." and the descriptor of the open directory itself, but each call adds
// the same extras, so two counts compare fairly.
int OpenFileCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

} // namespace

TEST(AlsaWaveOut, NullDeviceReturnsBuffersInOrder) {
    AlsaWaveOut out;
    std::string error;
    // Two channels at 44100 Hz and 16 bits; the error text is printed if the open fails.
    ASSERT_TRUE(out.Open("null", {2, 44100, 16}, kAlarmBufferBytes, kAlarmBufferCount, &error)) << error;
    std::vector<BYTE> buffer(kAlarmBufferBytes, 0x40);
    for (int k = 0; k < kAlarmBufferCount; ++k)
        ASSERT_TRUE(out.Write(k, buffer.data(), kAlarmBufferBytes));
    std::vector<int> played;
    // Pumps up to 100 times, 5 ms apart, until all eight buffers are reported as played.
    for (int i = 0; i < 100 && played.size() < kAlarmBufferCount; ++i) {
        ASSERT_TRUE(out.Pump(&played));
        if (played.size() < kAlarmBufferCount)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Every byte of the eight buffers reached the device: 8 × 8000.
    EXPECT_EQ(out.BytesWritten(), uint64_t(kAlarmBufferCount) * kAlarmBufferBytes);
}

TEST(AlsaWaveOut, RefusesFormatsTheDeviceCannotTake) {
    AlsaWaveOut out;
    std::string error;
    // A 12-bit sample size is refused and an error is given, and zero channels is refused too;
    // neither attempt leaves the device open.
    EXPECT_FALSE(out.Open("null", {1, 8000, 12}, kAlarmBufferBytes, kAlarmBufferCount, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(out.Open("null", {0, 8000, 8}, kAlarmBufferBytes, kAlarmBufferCount, &error));
    EXPECT_FALSE(out.IsOpen());
}

TEST(AlsaWaveOut, ThreeByteFramesSplitAcrossBuffersAreWrittenWhole) {
    // 8000 is no multiple of a 24-bit mono frame: the last byte of a buffer
    // waits for the next buffer instead of being dropped.
    AlsaWaveOut out;
    std::string error;
    ASSERT_TRUE(out.Open("null", {1, 8000, 24}, kAlarmBufferBytes, kAlarmBufferCount, &error)) << error;
    std::vector<BYTE> buffer(kAlarmBufferBytes, 1);
    std::vector<int> played;
    ASSERT_TRUE(out.Write(0, buffer.data(), kAlarmBufferBytes));
    ASSERT_TRUE(out.Pump(&played));
    // 7998 is 2666 whole frames of 3 bytes; the 2 leftover bytes are held back.
    EXPECT_EQ(out.BytesWritten(), 7998u);
    ASSERT_TRUE(out.Write(1, buffer.data(), kAlarmBufferBytes));
    ASSERT_TRUE(out.Pump(&played));
    // The 2 held bytes plus 8000 new ones make 8002, which is 2667 frames (8001 bytes); 7998 +
    // 8001 = 15999, and 1 byte is held.
    EXPECT_EQ(out.BytesWritten(), 15999u);
    // One buffer lasts a third of a second at this rate: none is played at once.
    EXPECT_TRUE(played.empty());
    for (int i = 0; i < 200 && played.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(out.Pump(&played));
    }
    EXPECT_EQ(played, std::vector<int>{0});
}

TEST(PlayAudioWavLoop, LoopsTheSoundUntilStoppedAndClosesTheDevice) {
    const int filesBefore = OpenFileCount();
    // Three rounds, with the open-descriptor count compared afterwards, show the device is closed
    // every time the loop ends.
    for (int round = 0; round < 3; ++round) {
        LoopedSound sound;
        sound.samples.resize(3000); // shorter than one buffer
        for (size_t i = 0; i < sound.samples.size(); ++i)
            sound.samples[i] = BYTE(i);
        platform::Event done(false), stop(false);
        AlarmPlaybackStats stats;
        std::atomic<DWORD> result{1};
        // 2 channels × 48000 Hz × 2 bytes gives 192000 bytes/s, so an 8000-byte buffer lasts about
        // 42 ms.
        const AlarmSoundStream stream = sound.Stream({2, 48000, 16}); // 42 ms a buffer
        const auto started = std::chrono::steady_clock::now();
        std::thread player([&] { result = PlayAudioWavLoop("null", stream, &done, {&stop}, &stats); });
        // Waits up to about 5 s for three full rounds of the eight buffers to be refilled before
        // setting stop.
        for (int i = 0; i < 1000 && sound.fills < 3 * kAlarmBufferCount; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop.Set();
        player.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(result.load(), 0u);
        // Every buffer came back and was refilled: the sound runs on without a gap.
        EXPECT_GE(sound.fills.load(), 3 * kAlarmBufferCount);
        EXPECT_GE(stats.buffersPlayed, uint64_t(2 * kAlarmBufferCount));
        // Played no faster than real time (a buffer lasts 8000 / 192000 s):
        // the loop does not spin on a device that swallows samples at once.
        EXPECT_LE(double(stats.buffersPlayed), seconds * 192000.0 / 8000.0 + 1.0);
    }
    EXPECT_EQ(OpenFileCount(), filesBefore);
}

TEST(PlayAudioWavLoop, StopSetBeforeTheStartEndsAtOnce) {
    LoopedSound sound;
    sound.samples.assign(100, 0x80);
    // The stop event is already set at creation and is second in the list, so a set event in any
    // position ends the loop.
    platform::Event stop(true, true), other(false);
    EXPECT_EQ(PlayAudioWavLoop("null", sound.Stream({1, 8000, 8}), nullptr, {&other, &stop}), 0u);
    // Only the eight initial buffers are filled before the set stop event is seen; no buffer is
    // refilled.
    EXPECT_EQ(sound.fills.load(), kAlarmBufferCount);
}

// A PCM name that does not exist: every call fails at open, before any buffer is filled.
TEST(PlayAudioWavLoop, NoSoundDeviceTracesOneLineAndGivesUp) {
    testsupport::TempProgramFolder home;
    ASSERT_TRUE(InitTraceLog(300, home.Path() + "/"));
    LoopedSound sound;
    sound.samples.assign(100, 0x80);
    platform::Event stop(true, false);
    // Three failed calls in a row return DWORD(-1) each time.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PlayAudioWavLoop("quennet_no_such_pcm", sound.Stream({1, 8000, 8}), nullptr, {&stop}),
                  DWORD(-1));
    EXPECT_EQ(sound.fills.load(), 0);
    const std::string log = home.Read("trace.log");
    FreeTraceLog();
    size_t lines = 0;
    // Counts every "Alarm sound" occurrence in the trace; the three failures must produce only
    // one.
    for (size_t p = log.find("Alarm sound"); p != std::string::npos; p = log.find("Alarm sound", p + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);
}
