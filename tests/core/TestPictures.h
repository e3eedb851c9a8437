// Pictures for the pipeline tests: a JPEG with a known colour in each
// quadrant, made with libjpeg-turbo.
#pragma once

#include "platform/WinTypes.h"

#include <turbojpeg.h>

#include <cstddef>
#include <vector>

namespace testpics {

// Top-left red, top-right green, bottom half blue (B, G, R rows, top-down).
inline std::vector<BYTE> QuadrantPixels(int w, int h) {
    std::vector<BYTE> px(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = &px[(size_t(y) * w + x) * 3];
            if (y >= h / 2) {
                p[0] = 230, p[1] = 20, p[2] = 20; // blue
            } else if (x < w / 2) {
                p[0] = 20, p[1] = 20, p[2] = 230; // red
            } else {
                p[0] = 20, p[1] = 230, p[2] = 20; // green
            }
        }
    return px;
}

inline std::vector<BYTE> EncodeJpeg(int w, int h, int quality = 85) {
    std::vector<BYTE> px = QuadrantPixels(w, h);
    tjhandle t = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(t, px.data(), w, w * 3, h, TJPF_BGR, &out, &size, TJSAMP_420, quality, 0);
    std::vector<BYTE> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(t);
    // Drop a JFIF APP0 segment so the frame begins FF D8 FF DB as the device sends it.
    if (jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
        const size_t segment = 2 + ((size_t(jpeg[4]) << 8) | jpeg[5]);
        jpeg.erase(jpeg.begin() + 2, jpeg.begin() + 2 + long(segment));
    }
    return jpeg;
}

} // namespace testpics
