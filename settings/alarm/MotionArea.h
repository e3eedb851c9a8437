// The motion area of one DVR channel: a grid of 16 x 12 cells kept in 24
// bytes, 12 rows of 2 bytes, row 0 at the top of the picture. Cell (r, c),
// index i = 16r + c, is bit c of byte 2r+1 for columns 0..7 and bit c-8 of
// byte 2r for columns 8..15 (row r read as a big-endian word has column c at
// bit c). A set bit is a cell left out of detection, drawn tinted.
// Pure functions: the cell bits, the grid's geometry on screen, and drawing
// the grid into a picture.
#pragma once

#include "platform/WinTypes.h"

#include <array>

constexpr int kMotionColumns = 16;
constexpr int kMotionRows = 12;
constexpr int kMotionCells = kMotionColumns * kMotionRows;
constexpr int kMotionAreaBytes = 24;
constexpr int kMotionCellWidth = 20; // screen pixels of a column

using MotionArea = std::array<BYTE, kMotionAreaBytes>;

constexpr int MotionByteOf(int cell) {
    return 2 * (cell / kMotionColumns) + (cell % kMotionColumns < 8 ? 1 : 0);
}
constexpr int MotionBitOf(int cell) {
    return cell % kMotionColumns % 8;
}
bool IsCellSet(const MotionArea& area, int cell);
void SetCell(MotionArea& area, int cell, bool on);
void FlipCell(MotionArea& area, int cell);
bool AnyCellSet(const MotionArea& area);
// Flips in area every cell set in cells.
void FlipCells(MotionArea& area, const MotionArea& cells);

// The grid on screen: its top-left corner and row height (columns are 20
// pixels wide). Rows are 19 pixels high on a video mode 0 connection, else 23,
// so the 12 rows fill the 228- or 276-pixel picture area.
struct MotionGridGeometry {
    int x = 0, y = 0;
    int rowHeight = 19;
    int pictureHeight = 228; // the dialog's picture height, fixed at Setup
};
int MotionRowHeight(BYTE videoMode);

// The cell under a point, or -1 when the point is off the grid.
int MotionCellAt(const MotionGridGeometry& g, int px, int py);
// The cells whose closed rectangle meets the closed rectangle spanned by two
// points (edges that touch count).
MotionArea MotionCellsInDrag(const MotionGridGeometry& g, int ax, int ay, int bx, int by);

// A 24-bit picture, rows bottom-up (row 0 of the buffer is the bottom row).
struct BgrPicture {
    BYTE* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes from one stored row to the next
};

// Draws the grid over a picture: every cell set in area is tinted (blue and
// green x 155/255, red x 155/255 + 100), and a one-pixel outline is drawn
// round each cell set in marked (blue) or, failing that, set in area (yellow).
// A cell is width/16 x height/12 pixels, counted from the top.
void DrawMotionGrid(BgrPicture picture, const MotionArea& area, const MotionArea& marked);

// Halves a grabbed picture in place, keeping every other pixel of every other
// row: horizontally when it is wider than 320 pixels, vertically when it is
// 640 pixels wide or more (the drawing doubles the fields of such pictures).
// The rows stay packed (stride = width x 3). Width and height are updated.
void HalveGrabbedPicture(BYTE* data, int& width, int& height);
