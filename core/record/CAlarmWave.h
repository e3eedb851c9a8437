// The alarm sound data: a WAVE file loaded into a playback block whose eight
// 8000-byte output buffers are refilled from the samples in a loop.
#pragma once

#include "core/record/WaveFileParser.h"
#include "platform/Sync.h"

#include <memory>
#include <string>

constexpr int kWaveBufferCount = 8;
constexpr DWORD kWaveBufferBytes = 8000;
constexpr DWORD WHDR_DONE = 0x1;
constexpr UINT MM_WOM_OPEN = 0x3BB;
constexpr UINT MM_WOM_CLOSE = 0x3BC;
constexpr UINT MM_WOM_DONE = 0x3BD;

struct WAVEHDR {
    BYTE* lpData;
    DWORD dwBufferLength;
    DWORD dwFlags;
};

struct WavePlay_Struct {
    void* hWaveOut = nullptr;                          // the output device, opened by the playback thread
    std::shared_ptr<platform::Event> hBufferDoneEvent; // set when a buffer has been played
    WAVEFORMATEX wfx{};
    std::unique_ptr<BYTE[]> lpSamples;
    DWORD dwPosition = 0;
    DWORD dwSize = 0;
    WAVEHDR aHeaders[kWaveBufferCount]{};
    BYTE abyBuffers[kWaveBufferCount][kWaveBufferBytes]{};
};

class CAlarmWave {
  public:
    CAlarmWave() = default;
    ~CAlarmWave() = default;

    // Loads path, else "alarm.wav" in the program folder. FALSE when neither
    // is a readable PCM WAVE file with samples; the block loaded before stays.
    BOOL LoadWaveFile(const std::string& path);
    // Fills buffer k of block from the samples, looping, and readies header k.
    static void FillWaveBuffer(WavePlay_Struct* block, int k);
    // The output callback: a played buffer sets the block's done event.
    static void WaveOutProc(void* waveOut, UINT message, WavePlay_Struct* instance, DWORD, DWORD);
    static void WaveOutIgnoreProc(void*, UINT, WavePlay_Struct*, DWORD, DWORD) {}

    int m_hWaveFile = 0;
    std::string m_strWavePath;
    // Shared, so a playback thread keeps its block while a new one is loaded.
    std::shared_ptr<WavePlay_Struct> m_lpWavePlay;
    BOOL m_fStopRequest = FALSE;
};
