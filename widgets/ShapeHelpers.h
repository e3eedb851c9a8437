// Colour and angle helpers for shaded button edges.
#pragma once

#include <QPoint>

#include <cstdint>

using COLORREF = uint32_t; // 0x00BBGGRR

constexpr COLORREF MakeRgb(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}

// Arc tangent of y over x by quadrant, in [0, 2*pi).
double ComputeAngle(const double* y, const double* x);
// Channel-wise a * t + b * (1 - t), each truncated toward zero to a byte.
COLORREF BlendColor(const COLORREF* a, const COLORREF* b, const double* t);
// The colour of the edge p1 -> p2 lit from the upper left.
COLORREF ComputeEdgeShade(const QPoint* p1, const QPoint* p2, const COLORREF* c1, const COLORREF* c2);
