// Image helpers of the icon push button: grey and darker copies, masks of a
// transparent colour, colour shifts and the placement of the image.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

// Each channel c becomes trunc(c - c * factor) for 0 < factor <= 1; any
// other factor returns the colour unchanged.
QColor DarkenColor(QColor colour, double factor);
// trunc(red * 0.299 + green * 0.587 + blue * 0.114) as (g, g, g).
QColor GreyColor(QColor colour);

// A copy in which every pixel but those of the transparent colour is made
// grey (or darkened by 25 %).
QImage MakeGreyBitmap(const QImage& bitmap, QColor transparent);
QImage MakeDarkerBitmap(const QImage& bitmap, QColor transparent);
// The same for icons: black and fully transparent pixels stay.
QImage MakeGreyIcon(const QImage& icon);
QImage MakeDarkerIcon(const QImage& icon);

// A monochrome mask, 1 (white) where the bitmap has the transparent colour.
QImage MakeTransparentMask(const QImage& bitmap, QColor transparent);
// The bitmap with the mask's pixels made see-through, ready to draw.
QImage ApplyTransparentMask(const QImage& bitmap, const QImage& mask);

// Moves all three channels by one offset that keeps each within 0 .. 255.
// Returns 5 (and leaves out unchanged) for an offset outside -255 .. 255.
int ShiftColor(QColor colour, int offset, QColor& out);

// The image rectangle for alignment 0 .. 3 (left, above, right of the
// caption, top-left corner); may narrow captionRect. Windows-style
// rectangles: right and bottom are exclusive.
struct ImageRectInput {
    int align = 0;
    bool hasCaption = false;
    QRect item; // x, y, width, height
    QPoint margin{3, 3};
    QPoint pressedShift{1, 1};
    bool pressed = false;
    bool checkBox = false;
    int clientRight = 0;
    int imageWidth = 0;
    int imageHeight = 0;
};
QRect ComputeImageRect(const ImageRectInput& in, QRect& captionRect);
