// RIFF/WAVE files for the alarm sound, parsed from bytes alone: "RIFF",
// "WAVE", a "fmt " chunk of PCM samples and a "data" chunk, with the pad
// byte after every odd-sized chunk.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <span>
#include <string>

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

constexpr WORD WAVE_FORMAT_PCM = 1;

struct ParsedWaveFile {
    bool ok = false;
    std::string error; // why the file was refused
    WAVEFORMATEX wfx{};
    size_t dataOffset = 0;
    size_t dataSize = 0; // whole sample frames only
};

ParsedWaveFile ParseWaveFile(std::span<const BYTE> bytes);
