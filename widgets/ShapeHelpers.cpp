/*
 * Shades a button edge from the direction of its segment: ComputeAngle gives the angle,
 * ComputeEdgeShade turns it into a blend weight, and BlendColor mixes the two colours.
 */
#include "widgets/ShapeHelpers.h"

#include <cmath>
#include <numbers>

double ComputeAngle(const double* y, const double* x) {
    double a = std::atan2(*y, *x);
    if (a < 0)
        a += 2.0 * std::numbers::pi;
    return a;
}

COLORREF BlendColor(const COLORREF* a, const COLORREF* b, const double* t) {
    COLORREF out = 0;
    // Shifts 0, 8 and 16 take red, green and blue, so the top byte of out stays zero.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = double((*a >> shift) & 0xFF);
        const double cb = double((*b >> shift) & 0xFF);
        int v = int(ca * *t + cb * (1.0 - *t));
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        out |= COLORREF(v) << shift;
    }
    return out;
}

COLORREF ComputeEdgeShade(const QPoint* p1, const QPoint* p2, const COLORREF* c1, const COLORREF* c2) {
    const double y = double(p1->x() - p2->x());
    const double x = double(p2->y() - p1->y());
    const double a = ComputeAngle(&y, &x);
    const double e = 2.0 * std::numbers::pi - a;
    const double d = std::fabs(3.0 * std::numbers::pi / 4.0 - e);
    // When d is 0, t is 1, and when d is pi, t is 0.
    const double t = (std::cos(d) + 1.0) / 2.0;
    // The colours are swapped, so this gives c2 * t + c1 * (1 - t): t of 1 yields c2.
    return BlendColor(c2, c1, &t);
}
