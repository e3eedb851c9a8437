// The decoder context of a media stream: per-stream buffers and counters.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class CMediaDecodeContext {
  public:
    static constexpr int kStreamCount = 1;

    // Six buffer pointers of one stream; all but the third (index 2) are owned
    // and must come from malloc.
    struct StreamBuffers {
        BYTE* pBuffer[6];
    };

    CMediaDecodeContext();
    virtual ~CMediaDecodeContext();
    CMediaDecodeContext(const CMediaDecodeContext&) = delete;
    CMediaDecodeContext& operator=(const CMediaDecodeContext&) = delete;

    // True when slot index of StreamBuffers is owned by the context.
    static constexpr bool IsOwnedSlot(int index) { return index != 2; }

    BOOL m_fActive;
    int32_t m_nStreamValue[kStreamCount];
    int32_t m_nValue;
    int32_t m_nCount;
    int32_t m_nStreamValue2[kStreamCount];
    StreamBuffers m_Streams[kStreamCount];
    BYTE* m_pExtraBuffer[kStreamCount]; // owned, from malloc
};

// The five process-wide values of the decoder, cleared by every new context.
int32_t GetMediaDecoderGlobal(int index);
void SetMediaDecoderGlobal(int index, int32_t value);
