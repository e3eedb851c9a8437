/*
 * Decodes IMA ADPCM audio, one 4-bit code at a time, through an ADPCMState that carries the step
 * index and the last predicted sample from code to code. DecodeBlock runs each byte's two codes
 * through DecodeADPCMC in turn, so the state keeps going from one block to the next.
 */
#include "core/media/ADPCMState.h"

#include "core/media/AdpcmTables.h"

#include <algorithm>

// Decoding starts at step index 50, not at the table's first step.
ADPCMState::ADPCMState() : m_nStepIndex(50), m_nPredictedSample(0) {}

ADPCMState::~ADPCMState() = default;

int DecodeADPCMC(int code, ADPCMState* state) {
    if (state == nullptr || code < 0 || code > 15)
        return 0;
    // A state whose index was set out of range is brought back into the table.
    const int32_t step = adpcm::kStepTable[static_cast<size_t>(std::clamp(state->m_nStepIndex, 0, 88))];
    // The step for this code comes from the old index; the new index only affects the next code.
    state->m_nStepIndex =
        std::clamp(state->m_nStepIndex + adpcm::kIndexTable[static_cast<size_t>(code)], 0, 88);
    const int32_t magnitude = code <= 7 ? code : code - 8;
    const int32_t diff = ((2 * magnitude + 1) * step) / 8;
    const int32_t predicted = code > 7 ? state->m_nPredictedSample - diff : state->m_nPredictedSample + diff;
    state->m_nPredictedSample = std::clamp(predicted, -32768, 32767);
    return state->m_nPredictedSample;
}

int ADPCMState::DecodeBlock(int byteCount, const BYTE* data, short* samples, int* startState) {
    // The state is saved before any code is read, so the caller can decode this block again from
    // the same start.
    startState[0] = m_nStepIndex;
    startState[1] = m_nPredictedSample;
    for (int i = 0; i < byteCount; ++i) {
        samples[2 * i] = static_cast<short>(DecodeADPCMC(data[i] & 0x0F, this));
        samples[2 * i + 1] = static_cast<short>(DecodeADPCMC(data[i] >> 4, this));
    }
    return 0;
}
