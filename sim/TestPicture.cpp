#include "sim/TestPicture.h"

#include <turbojpeg.h>

namespace sim {
namespace {

uint32_t Hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

uint8_t Clamp(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A 3 x 5 glyph of a digit: bit 14 is the top-left cell, rows of three.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                  0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

} // namespace

void NaturalPixel(int x, int y, int width, int height, uint32_t frameNumber, uint8_t rgb[3]) {
    const int pan = static_cast<int>(frameNumber % 64); // the scene drifts slowly to the left
    const int sx = x + pan;
    // Sky-to-ground gradient with a warm left and a cool right.
    int r = 40 + 150 * y / (height > 0 ? height : 1) + 30 * sx / (width > 0 ? width : 1);
    int g = 60 + 120 * y / (height > 0 ? height : 1);
    int b = 190 - 120 * y / (height > 0 ? height : 1) + 20 * ((sx / 37) % 3);
    // Buildings: blocks with hard vertical edges and lit windows.
    const int column = sx / 48;
    const int roof = height / 3 + static_cast<int>(Hash(static_cast<uint32_t>(column)) %
                                                   static_cast<uint32_t>(height / 3 + 1));
    if (y > roof) {
        const int shade = static_cast<int>(Hash(static_cast<uint32_t>(column) * 7u) % 60u);
        r = 70 + shade;
        g = 70 + shade;
        b = 80 + shade;
        if ((sx % 48) % 12 > 4 && ((y - roof) % 14) > 6 &&
            Hash(static_cast<uint32_t>(sx / 12 * 131 + y / 14)) % 3 == 0) {
            r = 230;
            g = 210;
            b = 120;
        }
    }
    // Diagonal stripes in the lower band (a fence), edges at every angle.
    if (y > height * 4 / 5 && ((sx + y) / 6) % 2 == 0) {
        r -= 50;
        g -= 50;
        b -= 50;
    }
    // A line of text near the top: the frame number's digits, repeated.
    const int textTop = height / 12, cell = 3;
    if (y >= textTop && y < textTop + 5 * cell) {
        const int glyphX = x / (4 * cell);
        const int gx = (x % (4 * cell)) / cell, gy = (y - textTop) / cell;
        const uint32_t digit = (frameNumber / (glyphX % 4 == 0   ? 1000
                                               : glyphX % 4 == 1 ? 100
                                               : glyphX % 4 == 2 ? 10
                                                                 : 1)) %
                               10;
        if (gx < 3 && (kDigits[digit] >> (14 - (gy * 3 + gx))) & 1)
            r = g = b = 250;
    }
    // A frame marker in the top-left corner and a tag down both edges, in
    // the frame's grey, so that every row of a shown picture tells its frame.
    if ((x < kFrameMarkerSize && y < kFrameMarkerSize) || x < kFrameTagWidth || x >= width - kFrameTagWidth) {
        rgb[0] = rgb[1] = rgb[2] = FrameTagGrey(frameNumber);
        return;
    }
    // Sensor noise, new in every frame.
    const int noise = static_cast<int>(Hash(static_cast<uint32_t>(x) * 73856093u ^
                                            static_cast<uint32_t>(y) * 19349663u ^ frameNumber * 83492791u) %
                                       25u) -
                      12;
    rgb[0] = Clamp(r + noise);
    rgb[1] = Clamp(g + noise);
    rgb[2] = Clamp(b + noise);
}

uint8_t FrameTagGrey(uint32_t frameNumber) {
    return static_cast<uint8_t>((frameNumber % 16) * 16 + 8);
}

int FrameTagOfGrey(int grey) {
    // Level k is 16 k + 8: the nearest level is the grey's sixteenth.
    return grey < 0 ? 0 : (grey > 255 ? 15 : grey / 16);
}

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
                                                bool keepApp0, size_t maxBytes) {
    if (!m_handle || width <= 0 || height <= 0)
        return {};
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const BlockRect block = CentreBlock(width, height);
    const uint8_t grey = static_cast<uint8_t>(frameNumber % kFlatPicturePeriod);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            uint8_t* px = row + static_cast<size_t>(x) * 3;
            if (x >= block.x && x < block.x + block.width && y >= block.y && y < block.y + block.height) {
                px[0] = px[1] = px[2] = grey;
                continue;
            }
            if (m_natural) {
                NaturalPixel(x, y, width, height, frameNumber, px);
                continue;
            }
            const int q = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
            px[0] = kQuadrantColours[q][0];
            px[1] = kQuadrantColours[q][1];
            px[2] = kQuadrantColours[q][2];
        }
    }
    const int sampling = m_natural ? TJSAMP_422 : TJSAMP_444;
    // A bounded stream starts from the quality that fitted its last picture
    // of this size, so that a picture is seldom encoded twice.
    if (maxBytes == 0 || width != m_fitWidth || height != m_fitHeight || m_fitQuality > quality) {
        m_fitWidth = width;
        m_fitHeight = height;
        m_fitQuality = quality;
    }
    std::vector<uint8_t> jpeg;
    for (int q = m_fitQuality;; q -= 5) {
        unsigned char* out = nullptr;
        unsigned long size = 0;
        if (tjCompress2(static_cast<tjhandle>(m_handle), m_pixels.data(), width, 0, height, TJPF_RGB, &out,
                        &size, sampling, q, TJFLAG_ACCURATEDCT) != 0) {
            if (out)
                tjFree(out);
            return {};
        }
        jpeg.assign(out, out + size);
        tjFree(out);
        if (maxBytes == 0 || jpeg.size() <= maxBytes || q <= 10) {
            m_fitQuality = q;
            break;
        }
    }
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
