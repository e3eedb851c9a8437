// JPEG helpers of the picture pipeline: the frame test, the decoders into the
// window's 32-bit picture and into the bottom-up 24-bit B, G, R picture, and
// the MPEG start-code scanner.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

// One compose or picture slot: a 720 x 576 picture of 4 bytes per pixel.
constexpr DWORD kPictureBufferBytes = 720 * 576 * 4;

// TRUE when the four bytes at data are FF D8 FF DB.
BOOL IsJpegFrame(const BYTE* data);

// Decodes jpeg into picture as bottom-up rows of width x 3 bytes in B, G, R
// order, no padding, and writes the picture's size. A picture that does not
// fit capacity bytes, or that the library cannot read, gives FALSE and leaves
// the size as it was.
BOOL DecodeJpegFrame(const BYTE* jpeg, DWORD length, BYTE* picture, WORD* width, WORD* height,
                     DWORD capacity = kPictureBufferBytes);

// The pipeline's picture slots hold screen pictures: top-down rows of
// width x 4 bytes, B, G, R, 0xFF, with no padding: the window's own 32-bit
// format (0xFFRRGGBB), so the drawing copies rows without converting them.
constexpr int kScreenPixelBytes = 4;

// Decodes jpeg into picture as a screen picture and writes the picture's
// size; FALSE (the size left as it was) as DecodeJpegFrame.
BOOL DecodeJpegScreenFrame(const BYTE* jpeg, DWORD length, BYTE* picture, WORD* width, WORD* height,
                           DWORD capacity);
// Fills a width x height screen picture with opaque black.
void FillScreenBlack(BYTE* picture, int width, int height);
// One row of screen pixels as B, G, R bytes.
void ScreenRowToBgr(const BYTE* screen, BYTE* bgr, int pixels);
// Copies a screen picture into bottom-up rows of width x 3 bytes, B, G, R
// (what a snapshot, a frame grab and the hot-point cross take).
void ScreenToBottomUpBgr(const BYTE* screen, int width, int height, BYTE* bgr);

// Decodes jpeg with the caller's width and height (the JPEG must have that
// size) into picture, rows bottom-up. FALSE on any failure.
BOOL DecodeJpegToSize(const BYTE* jpeg, DWORD length, BYTE* picture, WORD width, WORD height,
                      DWORD capacity = kPictureBufferBytes);

// Scans for MPEG start codes: the last PES time stamp and the first MPEG-4
// VOP type. Returns flags: 1 a stamp was found, +8 a VOP was found.
int ScanMpegStartCodes(const BYTE* data, int length, DWORD* timeStamp, DWORD* spare1, DWORD* spare2,
                       DWORD* spare3, DWORD* vopType);
