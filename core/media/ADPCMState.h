// IMA ADPCM decoding of one audio channel.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class ADPCMState {
  public:
    ADPCMState();
    ~ADPCMState();

    // Decodes byteCount bytes into 2 x byteCount samples, low nibble first.
    // startState receives the step index and the predicted sample from
    // before the first sample. Returns 0.
    int DecodeBlock(int byteCount, const BYTE* data, short* samples, int* startState);

    int32_t m_nStepIndex;       // 0 .. 88
    int32_t m_nPredictedSample; // -32768 .. 32767
};

// Decodes one 4-bit code and returns the new predicted sample; 0 when the
// code lies outside 0 .. 15 or state is null (the state is then unchanged).
int DecodeADPCMC(int code, ADPCMState* state);
