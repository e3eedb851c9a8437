/*
 * Paints a clipped marker into a 24-bit picture through Canvas, which writes a pixel's three
 * colour bytes only when that pixel lies inside the picture.
 */
#include "core/media/DrawCrossMark.h"

#include <cstddef>
#include <initializer_list>

namespace {

struct Canvas {
    BYTE* data;
    int width, height;
    BYTE c0, c1, c2;
    void Put(int col, int row) const {
        if (col < 0 || col >= width || row < 0 || row >= height)
            return;
        BYTE* p = data + (size_t(row) * size_t(width) + size_t(col)) * 3;
        p[0] = c0;
        p[1] = c1;
        p[2] = c2;
    }
};

} // namespace

BOOL DrawCrossMark(BYTE* lpPicture, int nWidth, int nHeight, DWORD dwColour, int x, int y) {
    if (!lpPicture || nWidth <= 0 || nHeight <= 0)
        return TRUE;
    const Canvas c{lpPicture, nWidth, nHeight, BYTE(dwColour), BYTE(dwColour >> 8), BYTE(dwColour >> 16)};
    // Rows count from the bottom: x 10 and y 20 in a 100-row picture centre the mark on column 10,
    // row 80.
    const int cx = x, cy = nHeight - y;
    for (int d = -8; d <= 8; ++d)
        for (int t = -1; t <= 1; ++t) {
            c.Put(cx + d, cy + t); // horizontal bar
            c.Put(cx + t, cy + d); // vertical bar
        }
    // Each corner gets an L of two four-pixel arms running from offset 5 to 8, lying on the edge
    // at distance 8.
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int k = 5; k <= 8; ++k) {
                c.Put(cx + sx * k, cy + sy * 8); // horizontal arm
                c.Put(cx + sx * 8, cy + sy * k); // vertical arm
            }
    return TRUE;
}
