// A rectangle as the layout tables give it: left, top, right, bottom, with
// right and bottom one past the last pixel.
#pragma once

#include <QRect>

struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    constexpr bool operator==(const WinRect&) const = default;
};
