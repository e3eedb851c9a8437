// A point of a button outline.
#pragma once

#include <QPoint>

class CVtxPoint {
  public:
    CVtxPoint() = default;
    // Implicit conversions to and from QPoint let outlines be built from Qt points and passed to
    // QPolygon directly.
    CVtxPoint(const QPoint& p) : x(p.x()), y(p.y()) {}
    CVtxPoint(int px, int py) : x(px), y(py) {}
    CVtxPoint(const CVtxPoint&) = default;
    CVtxPoint& operator=(const CVtxPoint&) = default;

    bool operator==(const CVtxPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CVtxPoint& o) const { return !(*this == o); }
    operator QPoint() const { return QPoint(x, y); }

    int x = 0;
    int y = 0;
};
