// The pictures the simulated device streams: four flat-colour quadrants and a
// centre block whose grey level is the frame number (modulo 256), encoded as
// baseline JPEG that begins FF D8 FF DB (no APP0 segment). With natural
// pictures on, the quadrants give way to a scene with the detail of a camera
// picture (gradients, sensor noise, edges, rows of text) that moves a little
// with every frame, so that a picture costs what a camera's does to decode;
// the centre block stays.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sim {

// Quadrant colours (R, G, B): top-left, top-right, bottom-left, bottom-right.
inline constexpr uint8_t kQuadrantColours[4][3] = {
    {200, 30, 30}, {30, 180, 40}, {30, 40, 200}, {220, 200, 40}};

// The flat picture (natural pictures off) depends on the frame number only
// through the centre block's grey: frames this far apart are the same picture.
inline constexpr uint32_t kFlatPicturePeriod = 256;

// The centre block: a quarter of the width and height, centred.
struct BlockRect {
    int x, y, width, height;
};
BlockRect CentreBlock(int width, int height);

class TestPictureEncoder {
  public:
    TestPictureEncoder();
    ~TestPictureEncoder();
    TestPictureEncoder(const TestPictureEncoder&) = delete;
    TestPictureEncoder& operator=(const TestPictureEncoder&) = delete;

    // quality 1..100. keepApp0: leave the encoder's JFIF segment in (a fault mode).
    // maxBytes (0: no bound): the quality is lowered step by step until the
    // picture fits, as a camera's rate control keeps its frames within what
    // its frame header can carry. Natural pictures are sampled 4:2:2, as a
    // camera's are. Returns an empty vector when encoding fails.
    std::vector<uint8_t> Encode(int width, int height, uint32_t frameNumber, int quality,
                                bool keepApp0 = false, size_t maxBytes = 0);
    void SetNatural(bool on) { m_natural = on; }

  private:
    void* m_handle;
    std::vector<uint8_t> m_pixels;
    bool m_natural = false;
    int m_fitWidth = 0, m_fitHeight = 0, m_fitQuality = 0; // the bounded stream's last fit
};

// The natural scene's frame marker: a square of this size at the top-left
// corner whose grey level is (frame number modulo 16) x 16 + 8.
inline constexpr int kFrameMarkerSize = 16;
// The natural scene's frame tags: a stripe of this width down each edge, in
// the frame marker's grey, so that every band of rows tells its frame and a
// picture mixed from two frames shows at once (on screen and in a test).
inline constexpr int kFrameTagWidth = 16;
// The grey of frame frameNumber's marker and tags.
uint8_t FrameTagGrey(uint32_t frameNumber);
// The frame (modulo 16) a tag's grey stands for, read back from a decoded
// and possibly scaled picture: the nearest of the sixteen levels.
int FrameTagOfGrey(int grey);
// The natural scene's red, green and blue at (x, y) of a width x height
// picture, frame frameNumber.
void NaturalPixel(int x, int y, int width, int height, uint32_t frameNumber, uint8_t rgb[3]);

// Removes APP0 segments that follow the start-of-image marker.
std::vector<uint8_t> StripApp0(std::span<const uint8_t> jpeg);

} // namespace sim
