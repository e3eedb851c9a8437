/*
 * Serves a fixed set of prebuilt frames over a loopback TCP listener as fast as the client reads
 * them. MakeFrames builds each frame as an old-format header followed by its JPEG. Start binds a
 * system-chosen port and runs Serve on its own thread; Stop sets the shared stop flag, joins that
 * thread and closes the listener. Serve takes one client at a time and cycles through the frames
 * in order until a send fails or stop is set.
 */
#include "UnthrottledStream.h"

#include "sim/FrameHeader.h"
#include "sim/LiveStream.h"
#include "sim/TestPicture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

UnthrottledStream::UnthrottledStream(std::vector<std::vector<uint8_t>> frames)
    : m_frames(std::move(frames)) {}

UnthrottledStream::~UnthrottledStream() {
    Stop();
}

std::vector<std::vector<uint8_t>> UnthrottledStream::MakeFrames(int width, int height, int count) {
    sim::TestPictureEncoder encoder;
    encoder.SetNatural(true); // pictures that cost what a camera's do to decode
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> jpeg = encoder.Encode(width, height, uint32_t(i), sim::kNaturalQuality);
        sim::FrameFields f;
        f.frameLength = uint32_t(jpeg.size());
        std::snprintf(f.text, sizeof f.text, "CAM01");
        // The header time steps by 20 per frame, so frame 3 carries 60.
        f.timeValue = uint32_t(i * 20);
        f.channel = 1;
        f.currentChannel = 1;
        std::vector<uint8_t> frame = sim::BuildOldFrameHeader(f);
        frame.insert(frame.end(), jpeg.begin(), jpeg.end());
        frames.push_back(std::move(frame));
    }
    return frames;
}

bool UnthrottledStream::Start() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port zero in the zeroed address lets the system pick a free port, which getsockname reads
    // back below.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0)
        return false;
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void UnthrottledStream::Stop() {
    // The flag must be set before joining, because Serve returns only once it sees it. Its accept
    // and send polls wake every 50 or 100 ms, and the one-off request wait every 2 s.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

void UnthrottledStream::Serve() {
    while (!m_stop.load()) {
        pollfd p{m_listen, POLLIN, 0};
        // The 50 ms timeout lets the stop flag be checked about twenty times a second while no
        // client is connected.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The request is read and dropped; then frames go out until the client leaves.
        char request[2048];
        pollfd r{fd, POLLIN, 0};
        if (::poll(&r, 1, 2000) > 0)
            (void)::recv(fd, request, sizeof request, 0);
        size_t i = 0;
        while (!m_stop.load()) {
            // The modulo wraps the index: with 30 frames, the 31st frame sent is frame 0 again.
            const std::vector<uint8_t>& f = m_frames[i++ % m_frames.size()];
            size_t sent = 0;
            bool ok = true;
            while (sent < f.size() && ok && !m_stop.load()) {
                pollfd w{fd, POLLOUT, 0};
                // A poll timeout retries the same offset. Only a send returning 0 or less drops
                // the client.
                if (::poll(&w, 1, 100) <= 0)
                    continue;
                // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
                const ssize_t k = ::send(fd, f.data() + sent, f.size() - sent, MSG_NOSIGNAL);
                if (k <= 0)
                    ok = false;
                else
                    sent += size_t(k);
            }
            if (!ok)
                break;
        }
        ::close(fd);
    }
}
