// The hot-point marker painted into a picture.
#pragma once

#include "platform/WinTypes.h"

// Paints a fixed 17 x 17 cross with corner brackets centred on column x and
// row height - y of a bottom-up 24-bit picture (rows of width * 3 bytes, no
// padding). A pixel gets the colour's low byte first. Pixels outside the
// picture are skipped. TRUE.
BOOL DrawCrossMark(BYTE* lpPicture, int nWidth, int nHeight, DWORD dwColour, int x, int y);
