#include "sim/TestPicture.h"

#include <turbojpeg.h>

namespace sim {

BlockRect CentreBlock(int width, int height) {
    const int w = width / 4;
    const int h = height / 4;
    return {(width - w) / 2, (height - h) / 2, w, h};
}

TestPictureEncoder::TestPictureEncoder() : m_handle(tjInitCompress()) {}

TestPictureEncoder::~TestPictureEncoder() {
    if (m_handle)
        tjDestroy(static_cast<tjhandle>(m_handle));
}

std::vector<uint8_t> TestPictureEncoder::Encode(int width, int height, uint32_t frameNumber, int quality,
                                                bool keepApp0) {
    if (!m_handle || width <= 0 || height <= 0)
        return {};
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const BlockRect block = CentreBlock(width, height);
    const uint8_t grey = static_cast<uint8_t>(frameNumber & 0xFF);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            uint8_t* px = row + static_cast<size_t>(x) * 3;
            if (x >= block.x && x < block.x + block.width && y >= block.y && y < block.y + block.height) {
                px[0] = px[1] = px[2] = grey;
                continue;
            }
            const int q = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
            px[0] = kQuadrantColours[q][0];
            px[1] = kQuadrantColours[q][1];
            px[2] = kQuadrantColours[q][2];
        }
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(static_cast<tjhandle>(m_handle), m_pixels.data(), width, 0, height, TJPF_RGB, &out, &size,
                    TJSAMP_444, quality, TJFLAG_ACCURATEDCT) != 0) {
        if (out)
            tjFree(out);
        return {};
    }
    std::vector<uint8_t> jpeg(out, out + size);
    tjFree(out);
    if (keepApp0)
        return jpeg;
    return StripApp0(jpeg);
}

std::vector<uint8_t> StripApp0(std::span<const uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
    std::vector<uint8_t> out = {0xFF, 0xD8};
    size_t pos = 2;
    // Skip every APP0 segment directly after SOI; its length counts its own two bytes.
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] == 0xE0) {
        const size_t len = (static_cast<size_t>(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
        if (len < 2 || pos + 2 + len > jpeg.size())
            break;
        pos += 2 + len;
    }
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), jpeg.end());
    return out;
}

} // namespace sim
