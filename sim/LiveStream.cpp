/*
 * Sends the live picture stream on one connection. Each loop iteration encodes a test JPEG, builds
 * an old or new frame header from the session's settings, applies the stream faults for that frame
 * number, writes the frame and paces to the frame rate. The session is registered with DeviceState
 * on entry and released at the end. Frame numbers count from 0 and are what a fault's @FRAME and
 * the event ranges refer to.
 */
#include "sim/LiveStream.h"

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "sim/FaultPlan.h"
#include "sim/FrameHeader.h"
#include "sim/SocketIo.h"
#include "sim/TestPicture.h"

namespace sim {

namespace {

// Per-write timeout passed to SendAll.
constexpr int kSendTimeoutMs = 10000;
constexpr int kSplitPauseMs = 30;
// The trailing terminator is dropped when this is inserted.
constexpr uint8_t kJunk[] = "JUNK-BYTES-BETWEEN-FRAMES\x01\x02\x03";

} // namespace

// fps is clamped to 1..60, so the frame interval ranges from 1 s down to 16666 µs.
LiveStream::LiveStream(int fd, DeviceState& state, int fps, int stallSeconds, std::vector<StreamEvent> events,
                       std::vector<FaultSpec> faults, const std::atomic<bool>& stop,
                       std::atomic<uint64_t>& framesSent)
    : m_fd(fd), m_state(state), m_fps(fps < 1 ? 1 : (fps > 60 ? 60 : fps)), m_stallSeconds(stallSeconds),
      m_events(std::move(events)), m_faults(std::move(faults)), m_stop(stop), m_framesSent(framesSent) {}

// SizeChange and BareExtension hold from their frame on; other kinds hit only their exact frame.
// The first fault of that kind in list order is returned.
const FaultSpec* LiveStream::FaultAt(FaultKind kind, uint32_t frame) const {
    for (const FaultSpec& f : m_faults) {
        if (f.kind != kind)
            continue;
        const bool fromThisFrameOn = kind == FaultKind::SizeChange || kind == FaultKind::BareExtension;
        if (fromThisFrameOn ? frame >= f.frame : frame == f.frame)
            return &f;
    }
    return nullptr;
}

void LiveStream::Run(const std::string& sessionId) {
    m_state.StreamOpened(sessionId);
    // Any later change of the generation ends the stream.
    const uint32_t generation = m_state.Generation();
    const ModelProfile& profile = m_state.Profile();
    const bool camera = profile.family == ModelFamily::Camera;
    TestPictureEncoder encoder;
    encoder.SetNatural(m_natural);
    const auto start = std::chrono::steady_clock::now();
    const auto interval = std::chrono::microseconds(1000000 / m_fps);

    for (uint32_t frame = 0; !m_stop.load(); ++frame) {
        // Looked up every frame, so changes to resolution, quality or channel take effect on the
        // next frame.
        const auto session = m_state.FindSession(sessionId);
        if (!session || m_state.Generation() != generation || PeerClosed(m_fd))
            break;
        if (FaultAt(FaultKind::Close, frame))
            break;
        // A stall without a byte count stops before the frame; one with a
        // count stops inside the frame's bytes (below).
        const FaultSpec* stall = FaultAt(FaultKind::Stall, frame);
        if (stall && stall->value == 0) {
            HoldOpen(m_fd, m_stop, m_stallSeconds * 1000);
            break;
        }

        int resolution = session->resolution;
        // Flips between resolution 0 and 1; any nonzero resolution becomes 0.
        if (FaultAt(FaultKind::SizeChange, frame))
            resolution = resolution == 0 ? 1 : 0;
        const PictureSize size = PictureSizeFor(profile, m_state.VideoMode(), resolution);
        // A quality index outside 0..2 falls back to level 0.
        int quality = kQualityLevels[session->quality < 0 || session->quality > 2 ? 0 : session->quality];
        if (m_natural)
            quality = std::min(quality, kNaturalQuality);
        // The new frame header carries a 16-bit length (the camera's header
        // included): a picture is kept within it, with room for the header.
        const size_t maxBytes = session->newHeader ? kNewHeaderPictureLimit : 0;
        const std::vector<uint8_t> jpeg = encoder.Encode(size.width, size.height, frame, quality,
                                                         FaultAt(FaultKind::App0Jpeg, frame) != nullptr, maxBytes);
        if (jpeg.empty())
            break;

        FrameFields f;
        f.frameLength = static_cast<uint32_t>(jpeg.size());
        std::snprintf(f.text, sizeof f.text, "CAM%02d", session->channel);
        f.retrState = m_state.RetrState();
        f.resolution = static_cast<uint8_t>(resolution);
        const auto elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        // Milliseconds since the stream started, in 5 ms units, so 1 s gives 200.
        f.timeValue = static_cast<uint32_t>(elapsedMs / 5);
        f.channel = static_cast<uint8_t>(session->channel);
        f.currentChannel = static_cast<uint8_t>(session->channel);
        f.alarmBits = EventBitsAt(m_events, EventKind::Alarm, frame);
        f.motionBits = EventBitsAt(m_events, EventKind::Motion, frame);
        f.videoLossBits = EventBitsAt(m_events, EventKind::VideoLoss, frame);
        f.backupNotice = EventBitsAt(m_events, EventKind::NetworkBackup, frame) != 0;
        const int ch = session->channel;
        // Set when the session's own channel bit is in videoLossBits; channel 3 uses bit 0x4.
        f.videoLossFrame = ch >= 1 && ch <= 16 && (f.videoLossBits & (1u << (ch - 1))) != 0;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        f.packedDateTime = PackDateTime(local);
        f.withCameraState = camera;
        f.cameraState = m_state.CameraState();
        f.extensionBytes = FaultAt(FaultKind::BareExtension, frame) == nullptr;

        uint32_t filler = 0;
        const bool oversize = FaultAt(FaultKind::Oversize, frame) != nullptr;
        std::vector<uint8_t> header;
        if (session->newHeader) {
            // The header is built twice: the first build gives its size, which a camera counts in
            // the length. A 40-byte header gives claimed = 65535 - 40 = 65495. A 30000-byte
            // picture then gets 35495 bytes of zero filler, and the length field reads 65535.
            if (oversize) {
                // The 16-bit length at its largest, filler after the picture.
                header = BuildNewFrameHeader(f, camera);
                const uint32_t claimed = 0xFFFF - (camera ? static_cast<uint32_t>(header.size()) : 0);
                filler = claimed > jpeg.size() ? claimed - static_cast<uint32_t>(jpeg.size()) : 0;
                f.frameLength = claimed;
            }
            header = BuildNewFrameHeader(f, camera);
        } else {
            if (oversize) {
                // The length claims kOldOversizeLength, and zero bytes pad the picture up to it.
                filler = kOldOversizeLength - static_cast<uint32_t>(jpeg.size());
                f.frameLength = kOldOversizeLength;
            }
            header = BuildOldFrameHeader(f);
        }

        std::vector<uint8_t> out;
        // Junk goes before the header. headerStart records where the header begins, so a split
        // cuts inside the header and not inside the junk.
        if (FaultAt(FaultKind::Junk, frame))
            out.insert(out.end(), kJunk, kJunk + sizeof kJunk - 1);
        const size_t headerStart = out.size();
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), jpeg.begin(), jpeg.end());
        out.resize(out.size() + filler, 0);

        bool ok;
        if (stall) {
            // The first bytes of the frame, never all of them, then nothing
            // more with the connection kept open.
            const size_t cut = std::min(static_cast<size_t>(stall->value), out.size() - 1);
            if (SendAll(m_fd, out.data(), cut, m_stop, kSendTimeoutMs))
                HoldOpen(m_fd, m_stop, m_stallSeconds * 1000);
            break;
        }
        if (FaultAt(FaultKind::Split, frame)) {
            // The header arrives in two writes with a pause between them.
            const size_t cut = headerStart + header.size() / 2;
            ok = SendAll(m_fd, out.data(), cut, m_stop, kSendTimeoutMs) &&
                 SleepUnlessStopped(m_stop, kSplitPauseMs) &&
                 SendAll(m_fd, out.data() + cut, out.size() - cut, m_stop, kSendTimeoutMs);
        } else {
            ok = SendAll(m_fd, out.data(), out.size(), m_stop, kSendTimeoutMs);
        }
        if (!ok)
            break;
        // Counted only after the whole frame was written.
        m_framesSent.fetch_add(1);
        if (m_frameSent)
            m_frameSent(frame);

        // Due times come from the start and the frame index, so delays do not accumulate. A late
        // frame gets no wait, and the next one goes at once. At 25 fps, frame 9 waits until 400 ms
        // after the start.
        const auto due = start + interval * (frame + 1);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (wait.count() > 0 && !SleepUnlessStopped(m_stop, static_cast<int>(wait.count())))
            break;
    }
    // Every exit from the loop is a break, so the session is always released here.
    m_state.StreamClosed(sessionId);
}

} // namespace sim
