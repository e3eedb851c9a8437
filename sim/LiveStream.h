// The device's side of "/Getvideo.cgi": no reply header, then frame after
// frame, each a frame header and a JPEG written together in one send, in the
// header format the session asked for at login.
#pragma once

#include <atomic>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/DeviceState.h"
#include "sim/SimOptions.h"

namespace sim {

class FaultPlan;

class LiveStream {
  public:
    LiveStream(int fd, DeviceState& state, int fps, int stallSeconds, std::vector<StreamEvent> events,
               std::vector<FaultSpec> faults, const std::atomic<bool>& stop,
               std::atomic<uint64_t>& framesSent);

    // Streams until the client goes away, the server stops, the session ends
    // (reboot) or a fault closes the connection.
    void Run(const std::string& sessionId);
    // Natural pictures (camera-like detail) instead of the flat test pictures.
    void SetNaturalPictures(bool on) { m_natural = on; }
    // Called with each frame's number once its last byte is written.
    void SetFrameSentObserver(std::function<void(uint32_t)> observer) { m_frameSent = std::move(observer); }

  private:
    const FaultSpec* FaultAt(FaultKind kind, uint32_t frame) const;

    int m_fd;
    DeviceState& m_state;
    int m_fps;
    int m_stallSeconds;
    bool m_natural = false;
    std::function<void(uint32_t)> m_frameSent;
    std::vector<StreamEvent> m_events;
    std::vector<FaultSpec> m_faults;
    const std::atomic<bool>& m_stop;
    std::atomic<uint64_t>& m_framesSent;
};

inline constexpr int kQualityLevels[3] = {90, 70, 50}; // QUA 0 high, 1 middle, 2 low
inline constexpr size_t kNewHeaderPictureLimit = 0xFFFF - 64; // a picture under the new frame header
inline constexpr int kNaturalQuality = 80;              // natural pictures: a camera's usual quality
inline constexpr uint32_t kOldOversizeLength = 150000; // more than the client's 102400-byte slot

} // namespace sim
