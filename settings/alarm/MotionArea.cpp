/*
 * Implements the motion-area cell bits, the screen hit tests, drawing the grid into a bottom-up
 * BGR picture and shrinking grabbed frames in place. The cell functions share the byte and bit
 * mapping of MotionByteOf and MotionBitOf; the geometry functions turn mouse points into a cell
 * index or a drag mask that FlipCells applies; DrawMotionGrid and HalveGrabbedPicture work on raw
 * 24-bit rows.
 */
#include "settings/alarm/MotionArea.h"

#include <algorithm>

bool IsCellSet(const MotionArea& area, int cell) {
    // Out-of-range cells read as clear and SetCell ignores them, so the -1 that MotionCellAt
    // returns off the grid can be passed straight through.
    if (cell < 0 || cell >= kMotionCells)
        return false;
    // Cell 19 (row 1, column 3) is bit 3 of byte 2*1+1 = 3; cell 27 (row 1, column 11) is bit 3 of
    // byte 2.
    return (area[size_t(MotionByteOf(cell))] >> MotionBitOf(cell)) & 1;
}

void SetCell(MotionArea& area, int cell, bool on) {
    if (cell < 0 || cell >= kMotionCells)
        return;
    BYTE& b = area[size_t(MotionByteOf(cell))];
    const BYTE bit = BYTE(1u << MotionBitOf(cell));
    b = on ? BYTE(b | bit) : BYTE(b & ~bit);
}

void FlipCell(MotionArea& area, int cell) {
    SetCell(area, cell, !IsCellSet(area, cell));
}

bool AnyCellSet(const MotionArea& area) {
    return std::any_of(area.begin(), area.end(), [](BYTE b) { return b != 0; });
}

void FlipCells(MotionArea& area, const MotionArea& cells) {
    // XOR flips each cell set in cells and leaves the others as they are.
    for (size_t i = 0; i < area.size(); ++i)
        area[i] ^= cells[i];
}

int MotionRowHeight(BYTE videoMode) {
    // Mode 0 gives 12 x 19 = 228 pixels, any other mode 12 x 23 = 276.
    return videoMode == 0 ? 19 : 23;
}

int MotionCellAt(const MotionGridGeometry& g, int px, int py) {
    // Horizontally the grid spans 16 x 20 = 320 pixels; vertically the dialog's picture height
    // bounds it.
    if (px < g.x || px >= g.x + kMotionColumns * kMotionCellWidth || py < g.y || py >= g.y + g.pictureHeight)
        return -1;
    // Example: y 10, rowHeight 19, py 48 gives row 38/19 = 2; px - x = 65 gives column 3, so cell
    // 16*2+3 = 35.
    const int row = (py - g.y) / g.rowHeight;
    // A picture taller than 12 rows leaves a strip under row 11 that maps to no cell.
    if (row >= kMotionRows)
        return -1;
    return kMotionColumns * row + (px - g.x) / kMotionCellWidth;
}

MotionArea MotionCellsInDrag(const MotionGridGeometry& g, int ax, int ay, int bx, int by) {
    // The two points are ordered first, so a drag may go in any direction.
    const int left = std::min(ax, bx), right = std::max(ax, bx);
    const int top = std::min(ay, by), bottom = std::max(ay, by);
    MotionArea cells{};
    for (int r = 0; r < kMotionRows; ++r) {
        const int cy = g.y + r * g.rowHeight;
        // Closed test: row r covers cy..cy+rowHeight, so a drag ending exactly on a row's top edge
        // still takes that row.
        if (cy > bottom || cy + g.rowHeight < top)
            continue;
        for (int c = 0; c < kMotionColumns; ++c) {
            const int cx = g.x + c * kMotionCellWidth;
            if (cx <= right && cx + kMotionCellWidth >= left)
                SetCell(cells, kMotionColumns * r + c, true);
        }
    }
    return cells;
}

namespace {

// The pixel at (x, y) counted from the top-left of a bottom-up picture.
BYTE* PixelAt(const BgrPicture& p, int x, int y) {
    // Row y from the top is stored at buffer row height-1-y; with height 240, y 0 is the last
    // stored row.
    return p.data + size_t(p.height - 1 - y) * size_t(p.stride) + size_t(x) * 3;
}

void Paint(BYTE* px, BYTE b, BYTE g, BYTE r) {
    px[0] = b;
    px[1] = g;
    px[2] = r;
}

} // namespace

void DrawMotionGrid(BgrPicture p, const MotionArea& area, const MotionArea& marked) {
    // A stride under width x 3 bytes, or an empty picture, draws nothing.
    if (!p.data || p.width <= 0 || p.height <= 0 || p.stride < p.width * 3)
        return;
    // Cells are integer sizes: 360 x 250 gives 22 x 20-pixel cells and leaves 8 columns and 10
    // rows at the right and bottom undrawn.
    const int cw = p.width / kMotionColumns, ch = p.height / kMotionRows;
    if (cw <= 0 || ch <= 0)
        return;
    for (int i = 0; i < kMotionCells; ++i) {
        const int x0 = (i % kMotionColumns) * cw, y0 = (i / kMotionColumns) * ch;
        const bool set = IsCellSet(area, i), mark = IsCellSet(marked, i);
        if (set) {
            for (int y = y0; y < y0 + ch; ++y)
                for (int x = x0; x < x0 + cw; ++x) {
                    BYTE* px = PixelAt(p, x, y);
                    // Red stays within a byte: at most 255*155/255 + 100 = 255.
                    Paint(px, BYTE(px[0] * 155 / 255), BYTE(px[1] * 155 / 255),
                          BYTE(px[2] * 155 / 255 + 100));
                }
        }
        if (!mark && !set)
            continue;
        // In BGR order a marked cell's outline is 255,0,0, blue; an area-only cell's is 0,255,255,
        // yellow.
        const BYTE b = mark ? 255 : 0, g = mark ? 0 : 255, r = mark ? 0 : 255;
        for (int x = x0; x < x0 + cw; ++x) {
            Paint(PixelAt(p, x, y0), b, g, r);
            Paint(PixelAt(p, x, y0 + ch - 1), b, g, r);
        }
        for (int y = y0; y < y0 + ch; ++y) {
            Paint(PixelAt(p, x0, y), b, g, r);
            Paint(PixelAt(p, x0 + cw - 1, y), b, g, r);
        }
    }
}

void HalveGrabbedPicture(BYTE* data, int& width, int& height) {
    if (!data || width <= 0 || height <= 0)
        return;
    // Example: 704 x 480 halves both ways to 352 x 240; 352 x 240 halves only across, to 176 x
    // 240; 320 x 240 is left as it is.
    const int sx = width > 320 ? 2 : 1;
    const int sy = width >= 640 && height >= 2 ? 2 : 1;
    if (sx == 1 && sy == 1)
        return;
    const int w = width / sx, h = height / sy;
    const size_t inStride = size_t(width) * 3, outStride = size_t(w) * 3;
    // Forward in memory: every destination lies at or before its source.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE* from = data + size_t(y * sy) * inStride + size_t(x * sx) * 3;
            BYTE* to = data + size_t(y) * outStride + size_t(x) * 3;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    width = w;
    height = h;
}
