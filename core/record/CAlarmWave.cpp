/*
 * Loads the alarm sound into a playback block and keeps that block's output buffers filled.
 * Samples are copied round and round, so the sound repeats for as long as buffers are asked for.
 * The output callback wakes the player each time a buffer has played.
 */
#include "core/record/CAlarmWave.h"

#include "core/record/SystemConfig.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>

BOOL CAlarmWave::LoadWaveFile(const std::string& path) {
    // The path is kept even when loading fails.
    m_strWavePath = path;
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, &bytes)) {
        if (!ReadWholeFile(platform::ProgramFile("alarm.wav"), &bytes))
            return FALSE;
    }
    const ParsedWaveFile wave = ParseWaveFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
    if (!wave.ok)
        return FALSE;
    auto block = std::make_shared<WavePlay_Struct>();
    block->wfx = wave.wfx;
    block->lpSamples.reset(new BYTE[wave.dataSize]);
    std::memcpy(block->lpSamples.get(), bytes.data() + wave.dataOffset, wave.dataSize);
    block->dwSize = DWORD(wave.dataSize);
    block->dwPosition = 0;
    m_lpWavePlay = std::move(block);
    return TRUE;
}

void CAlarmWave::FillWaveBuffer(WavePlay_Struct* block, int k) {
    if (!block || k < 0 || k >= kWaveBufferCount)
        return;
    WAVEHDR& h = block->aHeaders[k];
    h.dwFlags &= ~WHDR_DONE;
    BYTE* out = block->abyBuffers[k];
    // Without samples the buffer is filled with silence.
    if (block->dwSize == 0 || !block->lpSamples) {
        std::memset(out, 0, kWaveBufferBytes);
    } else {
        DWORD copied = 0;
        while (copied < kWaveBufferBytes) {
            if (block->dwPosition >= block->dwSize)
                block->dwPosition = 0;
            // Example: 12000 bytes of samples at position 10000. First 2000 bytes are copied, then
            // the position wraps and 6000 more fill the buffer, leaving 6000 as the next start.
            const DWORD n = std::min(kWaveBufferBytes - copied, block->dwSize - block->dwPosition);
            std::memcpy(out + copied, block->lpSamples.get() + block->dwPosition, n);
            copied += n;
            block->dwPosition += n;
        }
        if (block->dwPosition >= block->dwSize)
            block->dwPosition = 0;
    }
    h.lpData = out;
    h.dwBufferLength = kWaveBufferBytes;
}

void CAlarmWave::WaveOutProc(void*, UINT message, WavePlay_Struct* instance, DWORD, DWORD) {
    if (message == MM_WOM_DONE && instance && instance->hBufferDoneEvent)
        instance->hBufferDoneEvent->Set();
}
