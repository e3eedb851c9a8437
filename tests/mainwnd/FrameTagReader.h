// Reads which frame each band of rows of a shown picture comes from. The
// simulator's natural pictures carry their frame (modulo 16) as a grey
// stripe down both edges; a picture that is one frame whole shows one grey in
// every band at both edges, a picture mixed from two frames shows two (or a
// band whose rows are not one grey, where the seam runs through it).
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "sim/TestPicture.h"

namespace mainwndtest {

struct FrameTagReading {
    std::set<int> tags;    // the frames (modulo 16) the bands show
    int unreadBands = 0;   // bands whose stripe is not one flat grey
    int firstUnreadRow = -1;
    bool Whole() const { return tags.size() == 1 && unreadBands == 0; }
    std::string Describe() const {
        std::ostringstream s;
        s << "tags";
        for (int t : tags)
            s << ' ' << t;
        if (unreadBands)
            s << ", " << unreadBands << " bands without one grey (first at row " << firstUnreadRow << ")";
        return s.str();
    }
};

// The stripes of the picture shown in `area` of `image`, `stripe` pixels wide
// at that size (16 for an unscaled picture). Every band of 8 rows is read at
// the middle half of each stripe.
inline FrameTagReading ReadFrameTags(const QImage& image, QRect area, double stripe = sim::kFrameTagWidth) {
    FrameTagReading r;
    area = area.intersected(image.rect());
    const int inner = std::max(1, int(stripe / 2));
    const int lefts[2] = {area.left() + int(stripe / 4), area.right() + 1 - int(stripe) + int(stripe / 4)};
    for (int top = area.top(); top + 8 <= area.bottom() + 1; top += 8) {
        for (int x0 : lefts) {
            int lo = 255, hi = 0, sum = 0, n = 0;
            bool grey = true;
            for (int y = top; y < top + 8; ++y) {
                for (int x = x0; x < x0 + inner; ++x) {
                    const QRgb p = image.pixel(x, y);
                    const int v = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
                    grey = grey && std::abs(qRed(p) - qGreen(p)) <= 12 && std::abs(qGreen(p) - qBlue(p)) <= 12;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                    sum += v;
                    ++n;
                }
            }
            if (!grey || hi - lo > 10) {
                if (r.unreadBands++ == 0)
                    r.firstUnreadRow = top - area.top();
                continue;
            }
            r.tags.insert(sim::FrameTagOfGrey(sum / n));
        }
    }
    return r;
}

} // namespace mainwndtest
