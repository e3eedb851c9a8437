/*
 * Keeps five process-wide decoder values in atomics, read and written by index. It also defines
 * the decode context's constructor, which resets those values, and its destructor, which frees the
 * per-stream buffers.
 */
#include "core/media/CMediaDecodeContext.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace {
std::array<std::atomic<int32_t>, 5> g_decoderGlobals{};
}

// An index outside 0 to 4 reads as 0, and SetMediaDecoderGlobal ignores it.
int32_t GetMediaDecoderGlobal(int index) {
    return index >= 0 && index < 5 ? g_decoderGlobals[static_cast<size_t>(index)].load() : 0;
}

void SetMediaDecoderGlobal(int index, int32_t value) {
    if (index >= 0 && index < 5)
        g_decoderGlobals[static_cast<size_t>(index)] = value;
}

CMediaDecodeContext::CMediaDecodeContext()
    : m_fActive(TRUE), m_nStreamValue{}, m_nValue(0),
      m_nCount(1), m_nStreamValue2{}, m_Streams{}, m_pExtraBuffer{} {
    // Every new context zeroes the five values, which all contexts share.
    for (auto& value : g_decoderGlobals)
        value = 0;
}

CMediaDecodeContext::~CMediaDecodeContext() {
    for (int s = 0; s < kStreamCount; ++s) {
        for (int i = 0; i < 6; ++i) {
            // Only slots for which IsOwnedSlot is true are freed. Every pointer is cleared either
            // way.
            if (IsOwnedSlot(i) && m_Streams[s].pBuffer[i] != nullptr)
                std::free(m_Streams[s].pBuffer[i]);
            m_Streams[s].pBuffer[i] = nullptr;
        }
        std::free(m_pExtraBuffer[s]);
        m_pExtraBuffer[s] = nullptr;
    }
}
