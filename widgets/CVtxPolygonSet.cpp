/*
 * Keeps four point lists per shape: outline 0 is the shape and outlines 1 to 3 are the same shape
 * pulled inward by the kInset steps. The lists are filled point by point or by one of the shape
 * builders. Each builder clears all outlines, turns the exclusive right and bottom edges into the
 * last pixel, and writes each outline with its inset. It then closes the outlines so that the last
 * point repeats the first. CreatePolygonRegion closes them again and turns one outline into a Qt
 * region, thinning outlines longer than kMaxRegionPoints.
 */
#include "widgets/CVtxPolygonSet.h"

#include <QPolygon>

#include <cmath>
#include <numbers>

namespace {
// Pixels each outline is moved inward, indexed by outline; outline 0 is the shape itself.
constexpr int kInset[CVtxPolygonSet::kOutlineCount] = {0, 1, 2, 4};

int Rounded(double v) {
    // Adds one half and truncates toward zero, so 2.5 gives 3 and 2.4 gives 2.
    return int(v + 0.5);
}
} // namespace

int CVtxPolygonSet::GetPointCount(int outline) const {
    return ValidOutline(outline) ? int(m_Outline[outline].size()) : 0;
}

CVtxPoint CVtxPolygonSet::GetPoint(int outline, int index) const {
    // An outline or index out of range yields a default point at (0, 0) rather than failing.
    if (!ValidOutline(outline) || index < 0 || index >= int(m_Outline[outline].size()))
        return {};
    return m_Outline[outline][size_t(index)];
}

void CVtxPolygonSet::AddPoint(int outline, const CVtxPoint& point) {
    if (ValidOutline(outline))
        m_Outline[outline].push_back(point);
}

void CVtxPolygonSet::InsertPoint(int outline, int index, const CVtxPoint& point) {
    // index may equal the size, which appends; any larger or negative index is ignored.
    if (!ValidOutline(outline) || index < 0 || index > int(m_Outline[outline].size()))
        return;
    m_Outline[outline].insert(m_Outline[outline].begin() + index, point);
}

CVtxPoint CVtxPolygonSet::SetPoint(int outline, int index, const CVtxPoint& point) {
    if (!ValidOutline(outline) || index < 0 || index >= int(m_Outline[outline].size()))
        return {};
    m_Outline[outline][size_t(index)] = point;
    return point;
}

void CVtxPolygonSet::RemovePoint(int outline, int index) {
    if (!ValidOutline(outline) || index < 0 || index >= int(m_Outline[outline].size()))
        return;
    m_Outline[outline].erase(m_Outline[outline].begin() + index);
}

void CVtxPolygonSet::DeleteAllPoints() {
    for (auto& o : m_Outline)
        o.clear();
}

void CVtxPolygonSet::CopyFrom(const CVtxPolygonSet& set) {
    // Copying onto itself returns early, because clearing first would empty the source.
    if (&set == this)
        return;
    DeleteAllPoints();
    for (int i = 0; i < kOutlineCount; ++i)
        m_Outline[i] = set.m_Outline[i];
}

int CVtxPolygonSet::HasEqualOutlines() const {
    // Returns 1 only when outline 0 has points and all four outlines have the same count; an empty
    // set gives 0.
    if (m_Outline[0].empty())
        return 0;
    for (int i = 1; i < kOutlineCount; ++i)
        if (m_Outline[i].size() != m_Outline[0].size())
            return 0;
    return 1;
}

void CVtxPolygonSet::CloseOutlines() {
    // Appends the first point to each non-empty outline whose last point differs, so a second call
    // adds nothing.
    for (auto& o : m_Outline)
        if (!o.empty() && o.back() != o.front())
            o.push_back(o.front());
}

void CVtxPolygonSet::BuildShape(const WinRect& rect, int shape) {
    // A shape number outside 0 to 3 leaves the outlines as they were; circle and capsule pass
    // count 0, so their point count comes from the radius.
    switch (shape) {
    case 0:
        BuildRectangle(rect);
        break;
    case 1:
        BuildDiamond(rect);
        break;
    case 2:
        BuildCircle(rect, 0);
        break;
    case 3:
        BuildCapsule(rect, 0);
        break;
    default:
        break;
    }
}

void CVtxPolygonSet::BuildRectangle(const WinRect& rect) {
    DeleteAllPoints();
    WinRect r = rect;
    // Right and bottom become the last pixel: 0,0,10,10 gives outline 0 corners (0,0) and (9,9),
    // and outline 3 corners (4,4) and (5,5).
    r.right -= 1;
    r.bottom -= 1;
    for (int i = 0; i < kOutlineCount; ++i) {
        const int k = kInset[i];
        m_Outline[i] = {{r.left + k, r.top + k},
                        {r.right - k, r.top + k},
                        {r.right - k, r.bottom - k},
                        {r.left + k, r.bottom - k}};
    }
    CloseOutlines();
}

void CVtxPolygonSet::BuildDiamond(const WinRect& rect) {
    DeleteAllPoints();
    WinRect r = rect;
    r.right -= 1;
    r.bottom -= 1;
    // Squares the box on its shorter side, centred along the longer one: 0,0,61,41 becomes left
    // 10, right 50, top 0, bottom 40, so outline 0 runs (10,20), (30,0), (50,20), (30,40).
    if (r.right > r.bottom) {
        r.left = (r.right - r.bottom) / 2;
        r.right = r.left + r.bottom;
    } else {
        r.top = (r.bottom - r.right) / 2;
        r.bottom = r.top + r.right;
    }
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    for (int i = 0; i < kOutlineCount; ++i) {
        const int k = kInset[i];
        m_Outline[i] = {{r.left + k, r.top + h / 2},
                        {r.left + w / 2, r.top + k},
                        {r.right - k, r.top + h / 2},
                        {r.left + w / 2, r.bottom - k}};
    }
    CloseOutlines();
}

void CVtxPolygonSet::BuildCircle(const WinRect& rect, int count) {
    DeleteAllPoints();
    WinRect r = rect;
    r.right -= 1;
    r.bottom -= 1;
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    // For 0,0,41,41 the centre is (20,20) and the radius 20, giving 20 points per outline at
    // 18-degree steps, with radii 20, 19, 18 and 16.
    const int radius = r.right > r.bottom ? cy : cx;
    const int n = count >= 2 ? count : Rounded(double(radius));
    // A zero radius with no count gives no points, and every outline stays empty.
    if (n <= 0)
        return;
    for (int i = 0; i < kOutlineCount; ++i) {
        const double rr = radius - kInset[i];
        for (int j = 0; j < n; ++j) {
            const double a = j * 2.0 * std::numbers::pi / n;
            m_Outline[i].push_back({cx + Rounded(rr * std::cos(a)), cy + Rounded(rr * std::sin(a))});
        }
    }
    CloseOutlines();
}

void CVtxPolygonSet::BuildCapsule(const WinRect& rect, int count) {
    DeleteAllPoints();
    WinRect r = rect;
    r.right -= 1;
    r.bottom -= 1;
    int radius;
    CVtxPoint first;
    double start;
    // Wide boxes get round left and right ends, tall ones round top and bottom ends. For
    // 0,0,101,41 the radius is 20, the end centres are (80,20) and (20,20), and the arcs start at
    // the top (3π/2, with y growing downward).
    if (r.right > r.bottom) {
        radius = r.top + (r.bottom - r.top) / 2;
        first = {r.right - radius, radius};
        start = 3.0 * std::numbers::pi / 2.0;
    } else {
        radius = r.left + (r.right - r.left) / 2;
        first = {radius, r.bottom - radius};
        start = 0.0;
    }
    const CVtxPoint second{radius, radius};
    const int n = count >= 1 ? count : Rounded(double(radius));
    if (n <= 0)
        return;
    for (int i = 0; i < kOutlineCount; ++i) {
        const double rr = radius - kInset[i];
        auto at = [&](const CVtxPoint& c, int j) {
            const double a = j * 2.0 * std::numbers::pi / n + start;
            return CVtxPoint{c.x + Rounded(rr * std::cos(a)), c.y + Rounded(rr * std::sin(a))};
        };
        // The first arc takes n/2 + 1 points over half a turn around the first centre, and the
        // second arc covers the next half turn around the second centre, starting at the angle
        // where the first one ended. The jump between the arcs, and the closing point, form the
        // straight sides; with n at 20, each arc has 11 points.
        for (int j = 0; j < n / 2 + 1; ++j)
            m_Outline[i].push_back(at(first, j));
        for (int j = n / 2; j <= n; ++j)
            m_Outline[i].push_back(at(second, j));
    }
    CloseOutlines();
}

void CVtxPolygonSet::CreatePolygonRegion(QRegion& region, int outline) {
    // Closes every outline, not only the one asked for, so the stored points change.
    CloseOutlines();
    if (!ValidOutline(outline))
        return;
    const auto& pts = m_Outline[outline];
    QPolygon poly;
    const size_t n = pts.size();
    // Past kMaxRegionPoints, 1023 points are sampled at even index steps and the last point is
    // added: for 2000 points, sample 1022 lands on index 1997 and index 1999 follows.
    if (n <= size_t(kMaxRegionPoints)) {
        for (const auto& p : pts)
            poly << QPoint(p);
    } else {
        // Thin the outline evenly and keep it closed.
        for (int i = 0; i < kMaxRegionPoints - 1; ++i)
            poly << QPoint(pts[size_t(i) * (n - 1) / size_t(kMaxRegionPoints - 1)]);
        poly << QPoint(pts.back());
    }
    // Odd-even fill leaves any area the outline encloses twice outside the region.
    region = QRegion(poly, Qt::OddEvenFill);
}
