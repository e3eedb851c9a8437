// Four outlines of one shape: the shape itself and the same shape moved
// inward by 1, 2 and 4 pixels. Builders for a rectangle, a diamond, a circle
// and a capsule; a polygon region of any outline.
#pragma once

#include "widgets/WinRect.h"
#include <QRegion>

#include <vector>

#include "widgets/CVtxPoint.h"

class CVtxPolygonSet {
  public:
    static constexpr int kOutlineCount = 4;
    // Most points a region is built from; longer outlines are thinned evenly.
    static constexpr int kMaxRegionPoints = 1024;

    int GetPointCount(int outline) const;
    // The point, or (0, 0) for an index out of range.
    CVtxPoint GetPoint(int outline, int index) const;
    void AddPoint(int outline, const CVtxPoint& point);
    void InsertPoint(int outline, int index, const CVtxPoint& point);
    // Replaces the point and returns the new one.
    CVtxPoint SetPoint(int outline, int index, const CVtxPoint& point);
    void RemovePoint(int outline, int index);
    void DeleteAllPoints();
    void CopyFrom(const CVtxPolygonSet& set);

    int HasEqualOutlines() const;
    void CloseOutlines();

    // rect: left, top, right, bottom as a Windows rectangle (right and bottom
    // one past the last pixel). shape 0 rectangle, 1 diamond, 2 circle, 3 capsule.
    void BuildShape(const WinRect& rect, int shape);
    void BuildRectangle(const WinRect& rect);
    void BuildDiamond(const WinRect& rect);
    void BuildCircle(const WinRect& rect, int count);
    void BuildCapsule(const WinRect& rect, int count);

    // Closes every outline and makes an odd-even polygon region of one outline.
    void CreatePolygonRegion(QRegion& region, int outline);

  private:
    static bool ValidOutline(int outline) { return outline >= 0 && outline < kOutlineCount; }
    std::vector<CVtxPoint> m_Outline[kOutlineCount];
};
