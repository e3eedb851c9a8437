// Deinterlacers: a line doubler with a six-tap vertical filter for 24-bit
// pictures, and a motion-adaptive line filter for 16-bit (YUY2) pictures.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

// Builds dstRows rows of dstWidth 24-bit pixels from one field of srcHeight
// rows (srcWidth pixels apart). FALSE, with nothing written, when the field
// has fewer than 4 rows, dstWidth exceeds srcWidth or dstRows exceeds
// 2 x srcHeight.
BOOL DoubleLinesSixTap(const BYTE* src, BYTE* dst, unsigned srcWidth, unsigned srcHeight, unsigned dstWidth,
                       unsigned dstRows);

// Lane-wise unsigned saturating subtraction of four 16-bit lanes.
uint64_t SubSatU16x4(uint64_t a, uint64_t b);
// The low byte of value, or 255 when value is 256 or more.
BYTE ClampToByte(uint16_t value);

// Replaces pixels of the odd rows of a width x height YUY2 picture (2 bytes a
// pixel, luminance first) that differ from both neighbours in the same
// direction by the average of the neighbours. Works in place; TRUE.
BOOL MotionAdaptiveDeinterlace(BYTE* picture, uint16_t width, uint16_t height);
