// Small pure helpers for audio and video streams: G.711 mu-law expansion,
// the time stamp of an MPEG PES header, JPEG end and frame-size markers,
// byte order and the Internet checksum.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

// The 16-bit linear sample of a G.711 mu-law code byte.
int MuLawToLinear(unsigned code);

// The 32-bit time stamp of an MPEG-2 video PES header at packet[0] (the
// presentation stamp with flags 2, the decoding stamp with flags 3); 0 when
// the header does not qualify or length is too short to hold it.
uint32_t GetPesTimestamp(const BYTE* packet, size_t length);

// Position + 1 of the first end-of-image marker followed by two fill bytes
// (FF D9 FF FF); 0 when there is none.
int FindJpegEnd(const BYTE* data, int length);

// Writes value most significant byte first; nothing when out is null.
void StoreBigEndian32(uint32_t value, BYTE* out);
// Reverses the four bytes of *value; nothing when value is null.
void ByteSwap32(uint32_t* value);

// Finds the baseline frame marker (FF C0) within the first 100 bytes of a
// JPEG buffer and writes height and width into its header, most significant
// byte first. FALSE when no marker whose header lies inside the buffer is found.
BOOL PatchJpegFrameSize(BYTE* jpeg, size_t length, WORD width, WORD height);

// The Internet checksum with its two bytes exchanged: stored least
// significant byte first it lands in network order.
WORD InternetChecksum(const BYTE* data, WORD lengthInBytes);
