// A loopback stream source for the benchmarks: the simulator's pictures and
// frame headers, sent back to back with no frame-rate limit.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class UnthrottledStream {
  public:
    // frames: whole frames (header and JPEG) sent in turn.
    explicit UnthrottledStream(std::vector<std::vector<uint8_t>> frames);
    ~UnthrottledStream();
    bool Start();
    void Stop();
    uint16_t Port() const { return m_port; }

    // Frames of the simulator's test picture at a size, old header format.
    static std::vector<std::vector<uint8_t>> MakeFrames(int width, int height, int count);

  private:
    void Serve();
    std::vector<std::vector<uint8_t>> m_frames;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
