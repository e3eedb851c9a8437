/*
 * Tests small decoding helpers: ADPCM by nibble and by block, mu-law expansion, PES timestamps,
 * JPEG markers, byte order, the Internet checksum and the life of a decode context. The PES tests
 * build headers byte by byte and then break one field at a time.
 */
#include "core/media/MediaDecodeHelpers.h"
#include "core/media/ADPCMState.h"
#include "core/media/CMediaDecodeContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

TEST(Adpcm, FreshStateDecodesFromStepIndex50) {
    ADPCMState state;
    EXPECT_EQ(state.m_nStepIndex, 50);
    // A fresh state has step 876 at index 50 and sample 0. Code 0 adds (2*0+1)*876/8 = 109 and
    // moves the index down by one.
    EXPECT_EQ(DecodeADPCMC(0, &state), 109);
    EXPECT_EQ(state.m_nStepIndex, 49);

    ADPCMState negative;
    EXPECT_EQ(DecodeADPCMC(8, &negative), -109);
}

TEST(Adpcm, UsesTheExactProductFormula) {
    // Step 876, code 7: (15 * 876) / 8 = 1642 (the shift-and-add form gives 1641).
    ADPCMState state;
    EXPECT_EQ(DecodeADPCMC(7, &state), 1642);
    EXPECT_EQ(state.m_nStepIndex, 58);
}

TEST(Adpcm, ClampsIndexAndSample) {
    ADPCMState state;
    state.m_nStepIndex = 88;
    state.m_nPredictedSample = 32000;
    // 32000 plus the code-7 step at index 88 exceeds 32767 and is clamped, and the index cannot
    // rise above 88.
    EXPECT_EQ(DecodeADPCMC(7, &state), 32767);
    EXPECT_EQ(state.m_nStepIndex, 88);
    state.m_nStepIndex = 0;
    state.m_nPredictedSample = -32768;
    EXPECT_EQ(DecodeADPCMC(9, &state), -32768);
    EXPECT_EQ(state.m_nStepIndex, 0);
}

TEST(Adpcm, RejectsBadCodeAndMissingState) {
    ADPCMState state;
    EXPECT_EQ(DecodeADPCMC(16, &state), 0);
    EXPECT_EQ(DecodeADPCMC(-1, &state), 0);
    EXPECT_EQ(state.m_nStepIndex, 50);
    EXPECT_EQ(state.m_nPredictedSample, 0);
    EXPECT_EQ(DecodeADPCMC(3, nullptr), 0);
}

TEST(Adpcm, BlockDecodesLowNibbleFirstAndReportsStartState) {
    ADPCMState expected;
    const int first = DecodeADPCMC(2, &expected);
    const int second = DecodeADPCMC(7, &expected);

    ADPCMState state;
    const BYTE data[] = {0x72};
    short samples[2] = {};
    int start[2] = {-1, -1};
    // Byte 0x72 yields code 2 from its low nibble and then code 7. The start array receives the
    // index 50 and the sample 0 held before the block, and the return value is 0.
    EXPECT_EQ(state.DecodeBlock(1, data, samples, start), 0);
    EXPECT_EQ(start[0], 50);
    EXPECT_EQ(start[1], 0);
    EXPECT_EQ(samples[0], first);
    EXPECT_EQ(samples[1], second);
    EXPECT_EQ(state.m_nPredictedSample, expected.m_nPredictedSample);
}

TEST(MuLaw, ExpandsCodes) {
    const struct {
        unsigned code;
        int linear;
    } cases[] = {{0xFF, 0}, {0x7F, 0}, {0x00, -32124}, {0x80, 32124}, {0xFE, 8}, {0x7E, -8}};
    for (const auto& c : cases)
        EXPECT_EQ(MuLawToLinear(c.code), c.linear) << std::hex << c.code;
}

namespace {

// Packs a 33-bit stamp into five PES bytes with the given prefix nibble.
void PutStamp(BYTE* p, uint64_t stamp, BYTE prefix) {
    // Lays out a stamp as PES does: the prefix nibble, bits 32..30 and a marker bit, then bits
    // 29..22, then bits 21..15 and a marker, then bits 14..7, then bits 6..0 and a marker.
    p[0] = static_cast<BYTE>((prefix << 4) | (((stamp >> 30) & 7) << 1) | 1);
    p[1] = static_cast<BYTE>(stamp >> 22);
    p[2] = static_cast<BYTE>(((stamp >> 15) & 0x7F) << 1 | 1);
    p[3] = static_cast<BYTE>(stamp >> 7);
    p[4] = static_cast<BYTE>((stamp & 0x7F) << 1 | 1);
}

// Builds 19 bytes: the start code 00 00 01, the stream id, a zero length, 0x80, the flags in the
// top bits of byte 7 and the header length in byte 8. The PTS follows at byte 9 and, for flags 3,
// the DTS at byte 14.
std::vector<BYTE> PesHeader(BYTE streamId, int flags, uint64_t pts, uint64_t dts) {
    std::vector<BYTE> p(19, 0);
    p[2] = 0x01;
    p[3] = streamId;
    p[6] = 0x80;
    p[7] = static_cast<BYTE>(flags << 6);
    p[8] = flags == 3 ? 10 : 5;
    PutStamp(&p[9], pts, flags == 3 ? 3 : 2);
    if (flags == 3)
        PutStamp(&p[14], dts, 1);
    return p;
}

} // namespace

TEST(PesTimestamp, ReadsPresentationOrDecodingStamp) {
    const uint64_t pts = 0x1'2345'6789ull; // 33 bits: the top bit is dropped
    const uint64_t dts = 0x0'1111'2222ull;
    auto ptsOnly = PesHeader(0xE0, 2, pts, 0);
    EXPECT_EQ(GetPesTimestamp(ptsOnly.data(), ptsOnly.size()), 0x23456789u);
    auto both = PesHeader(0xE1, 3, pts, dts);
    EXPECT_EQ(GetPesTimestamp(both.data(), both.size()), 0x11112222u);
}

TEST(PesTimestamp, RefusesHeadersThatDoNotQualify) {
    auto audio = PesHeader(0xC0, 2, 1234, 0);
    EXPECT_EQ(GetPesTimestamp(audio.data(), audio.size()), 0u);
    auto noStamp = PesHeader(0xE0, 0, 1234, 0);
    EXPECT_EQ(GetPesTimestamp(noStamp.data(), noStamp.size()), 0u);
    auto badMarker = PesHeader(0xE0, 2, 1234, 0);
    badMarker[13] &= 0xFE;
    EXPECT_EQ(GetPesTimestamp(badMarker.data(), badMarker.size()), 0u);
    auto badPrefix = PesHeader(0xE0, 3, 1234, 99);
    badPrefix[14] = static_cast<BYTE>((badPrefix[14] & 0x0F) | 0x20);
    EXPECT_EQ(GetPesTimestamp(badPrefix.data(), badPrefix.size()), 0u);
    auto badStart = PesHeader(0xE0, 2, 1234, 0);
    badStart[2] = 0x02;
    EXPECT_EQ(GetPesTimestamp(badStart.data(), badStart.size()), 0u);
}

TEST(PesTimestamp, ShortPacketsGiveZero) {
    auto ptsOnly = PesHeader(0xE0, 2, 1234, 0);
    // A PTS-only header needs its 14 bytes up to the end of the PTS, and one with both stamps
    // needs all 19.
    EXPECT_EQ(GetPesTimestamp(ptsOnly.data(), 14), 1234u);
    EXPECT_EQ(GetPesTimestamp(ptsOnly.data(), 13), 0u);
    auto both = PesHeader(0xE0, 3, 1234, 77);
    EXPECT_EQ(GetPesTimestamp(both.data(), 19), 77u);
    EXPECT_EQ(GetPesTimestamp(both.data(), 18), 0u);
    EXPECT_EQ(GetPesTimestamp(nullptr, 19), 0u);
}

TEST(JpegMarkers, FindJpegEndReturnsPositionPlusOne) {
    const BYTE atStart[] = {0xFF, 0xD9, 0xFF, 0xFF};
    // The four bytes FF D9 FF FF end the data. The result is the index of FF plus one: 1 here, and
    // 4 for the marker at index 3.
    EXPECT_EQ(FindJpegEnd(atStart, 4), 1);
    const BYTE later[] = {0xFF, 0xD8, 0x00, 0xFF, 0xD9, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(FindJpegEnd(later, 8), 4);
    // The marker must lie wholly inside the data.
    EXPECT_EQ(FindJpegEnd(later, 6), 0);
    const BYTE plainEnd[] = {0xFF, 0xD9, 0x00, 0x00};
    EXPECT_EQ(FindJpegEnd(plainEnd, 4), 0);
}

TEST(JpegMarkers, PatchJpegFrameSizeWritesLinesAndSamples) {
    std::vector<BYTE> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x20, 0x03};
    // After FF C0 come a two-byte length and a precision byte. The height and then the width
    // follow big-endian, and the byte after them is left untouched.
    EXPECT_TRUE(PatchJpegFrameSize(jpeg.data(), jpeg.size(), 704, 480));
    EXPECT_EQ(jpeg[7], 0x01); // height 480 = 0x01E0
    EXPECT_EQ(jpeg[8], 0xE0);
    EXPECT_EQ(jpeg[9], 0x02); // width 704 = 0x02C0
    EXPECT_EQ(jpeg[10], 0xC0);
    EXPECT_EQ(jpeg[11], 0x03);
}

TEST(JpegMarkers, PatchJpegFrameSizeStaysInsideBufferAndFirst100Bytes) {
    std::vector<BYTE> cut = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00};
    EXPECT_FALSE(PatchJpegFrameSize(cut.data(), cut.size(), 1, 1));
    std::vector<BYTE> late(120, 0);
    late[100] = 0xFF;
    late[101] = 0xC0;
    // A marker starting at index 100 is not found, but one starting at index 99 is.
    EXPECT_FALSE(PatchJpegFrameSize(late.data(), late.size(), 1, 1));
    late[99] = 0xFF;
    late[100] = 0xC0;
    EXPECT_TRUE(PatchJpegFrameSize(late.data(), late.size(), 1, 1));
}

TEST(ByteOrder, StoreAndSwap) {
    BYTE out[4] = {};
    StoreBigEndian32(0x11223344u, out);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[3], 0x44);
    StoreBigEndian32(1, nullptr);
    uint32_t v = 0x11223344u;
    ByteSwap32(&v);
    EXPECT_EQ(v, 0x44332211u);
    ByteSwap32(nullptr);
}

TEST(InternetChecksumTest, MatchesKnownValues) {
    const BYTE four[] = {0x45, 0x00, 0x00, 0x1C};
    // Words are read low byte first: 0x0045 + 0x1C00 = 0x1C45, whose complement is 0xE3BA.
    EXPECT_EQ(InternetChecksum(four, 4), 0xE3BA);
    // A classic IPv4 header whose checksum field (bytes 10, 11) is B1 E6.
    BYTE header[] = {0x45, 0x00, 0x00, 0x3C, 0x1C, 0x46, 0x40, 0x00, 0x40, 0x06,
                     0x00, 0x00, 0xAC, 0x10, 0x0A, 0x63, 0xAC, 0x10, 0x0A, 0x0C};
    const WORD sum = InternetChecksum(header, sizeof(header));
    EXPECT_EQ(sum & 0xFF, 0xB1);
    EXPECT_EQ(sum >> 8, 0xE6);
    header[10] = static_cast<BYTE>(sum);
    header[11] = static_cast<BYTE>(sum >> 8);
    // With the result stored low byte first in the checksum field, the sum over the whole header
    // complements to 0.
    EXPECT_EQ(InternetChecksum(header, sizeof(header)), 0);
    // An odd final byte counts as the high byte of a word.
    const BYTE odd[] = {0x01};
    // The lone byte 0x01 is added as 0x0001, and its complement is 0xFFFE.
    EXPECT_EQ(InternetChecksum(odd, 1), 0xFFFE);
}

TEST(MediaDecodeContextTest, StartsClearedAndFreesOwnedBuffers) {
    SetMediaDecoderGlobal(3, 42);
    BYTE notOwned[8] = {};
    {
        CMediaDecodeContext context;
        // Constructing a context resets decoder global 3, which was set to 42 just above, to 0.
        EXPECT_EQ(GetMediaDecoderGlobal(3), 0);
        EXPECT_TRUE(context.m_fActive);
        EXPECT_EQ(context.m_nCount, 1);
        EXPECT_EQ(context.m_nValue, 0);
        for (int i = 0; i < 6; ++i) {
            context.m_Streams[0].pBuffer[i] =
                CMediaDecodeContext::IsOwnedSlot(i) ? static_cast<BYTE*>(std::malloc(16)) : notOwned;
        }
        context.m_pExtraBuffer[0] = static_cast<BYTE*>(std::malloc(16));
    } // the leak checker and ASan catch a wrong free or a missed one
    SUCCEED();
}
