// JPEG helpers of the picture pipeline: the frame test, the decoders into the
// bottom-up 24-bit B, G, R picture, and the MPEG start-code scanner.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// One compose or picture slot: a 720 x 576 picture of 3 bytes per pixel.
constexpr DWORD kPictureBufferBytes = 1572864;

// TRUE when the four bytes at data are FF D8 FF DB.
BOOL IsJpegFrame(const BYTE* data);

// Decodes jpeg into picture as bottom-up rows of width x 3 bytes in B, G, R
// order, no padding, and writes the picture's size. A picture that does not
// fit capacity bytes, or that the library cannot read, gives FALSE and leaves
// the size as it was.
BOOL DecodeJpegFrame(const BYTE* jpeg, DWORD length, BYTE* picture, WORD* width, WORD* height,
                     DWORD capacity = kPictureBufferBytes);

// Decodes jpeg with the caller's width and height (the JPEG must have that
// size) into picture, rows bottom-up. FALSE on any failure.
BOOL DecodeJpegToSize(const BYTE* jpeg, DWORD length, BYTE* picture, WORD width, WORD height,
                      DWORD capacity = kPictureBufferBytes);

// Scans for MPEG start codes: the last PES time stamp and the first MPEG-4
// VOP type. Returns flags: 1 a stamp was found, +8 a VOP was found.
int ScanMpegStartCodes(const BYTE* data, int length, DWORD* timeStamp, DWORD* spare1, DWORD* spare2,
                       DWORD* spare3, DWORD* vopType);
