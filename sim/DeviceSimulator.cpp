#include "sim/DeviceSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim/CommandTable.h"
#include "sim/HttpReply.h"
#include "sim/HttpRequest.h"
#include "sim/LiveStream.h"
#include "sim/SocketIo.h"

namespace sim {

namespace {

constexpr int kAcceptSliceMs = 100;
constexpr int kRequestTimeoutMs = 10000;
constexpr int kReplyTimeoutMs = 10000;
constexpr size_t kMaxConnections = 64;
constexpr size_t kMaxRequestBody = 1 << 20;
constexpr int kSplitPauseMs = 30;
constexpr size_t kDefaultExtraBytes = 16;

std::string PeerText(uint32_t address, uint16_t port) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF) + ":" +
           std::to_string(port);
}

bool ValidAccount(const SimAccount& a) {
    return !a.user.empty() && a.user.size() <= 15 && a.password.size() <= 15 &&
           (a.level == 0 || a.level == 10 || a.level == 20 || a.level == 30);
}

} // namespace

DeviceSimulator::DeviceSimulator(SimOptions options)
    : m_options(std::move(options)), m_profile(FindModelProfile(m_options.model)),
      m_events(m_options.events) {
    m_faults.Set(m_options.faults);
}

DeviceSimulator::~DeviceSimulator() {
    Stop();
}

void DeviceSimulator::SetEvents(std::vector<StreamEvent> events) {
    std::lock_guard lock(m_eventsMutex);
    m_events = std::move(events);
}

bool DeviceSimulator::Start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        if (m_listenFd >= 0) {
            ::close(m_listenFd);
            m_listenFd = -1;
        }
        return false;
    };
    if (m_running.load())
        return fail("already running");
    if (!m_profile)
        return fail("unknown model \"" + m_options.model + "\"");
    if (!m_options.firmware.empty() && m_options.firmware.size() != 4)
        return fail("the firmware version must have four characters");
    if (m_options.accounts.empty() || m_options.accounts.size() > 5)
        return fail("the device holds one to five accounts");
    for (const SimAccount& a : m_options.accounts) {
        if (!ValidAccount(a))
            return fail("account \"" + a.user +
                        "\": names and passwords up to 15 characters, level 30, 20, 10 or 0");
    }

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_options.port);
    if (::inet_pton(AF_INET, m_options.bindAddress.c_str(), &addr.sin_addr) != 1)
        return fail("not an IPv4 address: " + m_options.bindAddress);
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return fail(std::string("socket: ") + std::strerror(errno));
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return fail("cannot bind " + m_options.bindAddress + ":" + std::to_string(m_options.port) + ": " +
                    std::strerror(errno));
    if (::listen(m_listenFd, 32) != 0)
        return fail(std::string("listen: ") + std::strerror(errno));
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);

    if (!m_options.logPath.empty() && !m_log.OpenFile(m_options.logPath))
        return fail("cannot open the request log " + m_options.logPath);
    m_state = std::make_unique<DeviceState>(*m_profile, m_options, m_port);
    m_stop.store(false);
    m_running.store(true);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void DeviceSimulator::Stop() {
    if (!m_running.exchange(false))
        return;
    m_stop.store(true);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    ReapFinished(true);
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

void DeviceSimulator::AcceptLoop() {
    while (!m_stop.load()) {
        pollfd p{m_listenFd, POLLIN, 0};
        const int r = ::poll(&p, 1, kAcceptSliceMs);
        ReapFinished(false);
        if (r <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_connMutex);
        if (m_connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto conn = std::make_unique<Connection>();
        conn->fd = fd;
        Connection* raw = conn.get();
        conn->thread = std::thread([this, raw] {
            Serve(*raw);
            ::shutdown(raw->fd, SHUT_WR);
            raw->done.store(true);
        });
        m_connections.push_back(std::move(conn));
    }
}

void DeviceSimulator::ReapFinished(bool all) {
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard lock(m_connMutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (all || (*it)->done.load()) {
                finished.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : finished) {
        if (all)
            ::shutdown(c->fd, SHUT_RDWR); // wakes a thread blocked on its socket
    }
    for (auto& c : finished) {
        if (c->thread.joinable())
            c->thread.join();
        ::close(c->fd);
    }
}

void DeviceSimulator::Serve(Connection& conn) {
    const int fd = conn.fd;
    sockaddr_in peer{};
    socklen_t peerLen = sizeof peer;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen);
    const uint32_t peerAddress = ntohl(peer.sin_addr.s_addr);

    auto sendReply = [&](int status, const std::vector<uint8_t>& body) {
        const std::vector<uint8_t> bytes = FormatReply(status, body);
        SendAll(fd, bytes.data(), bytes.size(), m_stop, kReplyTimeoutMs);
    };

    // The head, up to the blank line.
    std::vector<uint8_t> buf;
    uint8_t chunk[4096];
    size_t headEnd = 0;
    while ((headEnd = FindHeadEnd(buf)) == 0) {
        if (buf.size() >= kMaxRequestHead) {
            sendReply(413, {});
            return;
        }
        const long n = ReceiveSome(fd, chunk, std::min(sizeof chunk, kMaxRequestHead - buf.size()), m_stop,
                                   kRequestTimeoutMs);
        if (n <= 0)
            return;
        buf.insert(buf.end(), chunk, chunk + n);
    }
    const std::string head(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(headEnd - 4));
    std::optional<HttpRequest> parsed = ParseRequestHead(head);
    if (!parsed) {
        sendReply(400, {});
        return;
    }
    HttpRequest& req = *parsed;

    RequestRecord record;
    record.peer = PeerText(peerAddress, ntohs(peer.sin_port));
    record.method = req.method;
    record.path = req.path;
    record.params = req.params;
    record.headerLines = req.headerLines;

    // The body, when the request announces one.
    if (req.contentLength) {
        if (*req.contentLength > kMaxRequestBody) {
            record.status = 413;
            m_log.Add(record);
            sendReply(413, {});
            return;
        }
        req.body.assign(buf.begin() + static_cast<std::ptrdiff_t>(headEnd), buf.end());
        while (req.body.size() < *req.contentLength) {
            const long n = ReceiveSome(fd, chunk, sizeof chunk, m_stop, kRequestTimeoutMs);
            if (n <= 0)
                break;
            req.body.insert(req.body.end(), chunk, chunk + n);
        }
        if (req.body.size() > *req.contentLength)
            req.body.resize(*req.contentLength);
        record.body = req.body;
    }

    auto finish = [&](int status, const std::vector<uint8_t>& body) {
        record.status = status;
        m_log.Add(std::move(record));
        sendReply(status, body);
    };

    const CommandRoute* route = FindCommandRoute(req.path);
    if (!route) {
        finish(404, {});
        return;
    }
    // A command that carries a session id must carry a live one; every
    // command but the login needs one; device changes need the level.
    std::optional<Session> session;
    if (const std::string* cookie = req.Param("Cookie")) {
        session = m_state->FindSession(*cookie);
        if (!session) {
            finish(401, {});
            return;
        }
    }
    if (route->needsSession && !session) {
        finish(401, {});
        return;
    }
    if (session && session->level < route->minLevel) {
        finish(403, {});
        return;
    }

    if (route->kind == RouteKind::LiveStream) {
        record.status = 0;
        m_log.Add(std::move(record));
        std::vector<StreamEvent> events;
        {
            std::lock_guard lock(m_eventsMutex);
            events = m_events;
        }
        LiveStream stream(fd, *m_state, m_options.fps, m_options.stallSeconds, std::move(events),
                          m_faults.ForStream(), m_stop, m_framesSent);
        stream.Run(session->id);
        return;
    }

    const std::optional<FaultSpec> fault = m_faults.ForCommand(req.path);
    if (fault && fault->kind == FaultKind::Status) {
        finish(fault->value, {});
        return;
    }
    if (fault && fault->kind == FaultKind::Stall) {
        record.status = 0;
        m_log.Add(std::move(record));
        HoldOpen(fd, m_stop, m_options.stallSeconds * 1000);
        return;
    }

    CommandContext ctx{req, *m_state, session, peerAddress};
    CommandReply reply = route->handler(ctx);
    record.status = reply.status;
    m_log.Add(std::move(record));

    if (!fault) {
        sendReply(reply.status, reply.body);
    } else {
        std::vector<uint8_t> body = reply.body;
        switch (fault->kind) {
        case FaultKind::Longer:
            body.resize(body.size() +
                            (fault->value > 0 ? static_cast<size_t>(fault->value) : kDefaultExtraBytes),
                        'Z');
            sendReply(reply.status, body);
            break;
        case FaultKind::Shorter:
            body.resize(body.size() / 2);
            sendReply(reply.status, body);
            break;
        case FaultKind::CloseMidBody: {
            if (body.empty())
                body.assign(32, 0);
            const std::string replyHead = FormatReplyHead(reply.status, body.size());
            std::vector<uint8_t> bytes(replyHead.begin(), replyHead.end());
            bytes.insert(bytes.end(), body.begin(),
                         body.begin() + static_cast<std::ptrdiff_t>(body.size() / 2));
            SendAll(fd, bytes.data(), bytes.size(), m_stop, kReplyTimeoutMs);
            break;
        }
        case FaultKind::Split: {
            // The reply in three writes, the first two inside the head.
            const std::vector<uint8_t> bytes = FormatReply(reply.status, body);
            const size_t a = bytes.size() / 5, b = bytes.size() / 3;
            if (SendAll(fd, bytes.data(), a, m_stop, kReplyTimeoutMs) &&
                SleepUnlessStopped(m_stop, kSplitPauseMs) &&
                SendAll(fd, bytes.data() + a, b - a, m_stop, kReplyTimeoutMs) &&
                SleepUnlessStopped(m_stop, kSplitPauseMs))
                SendAll(fd, bytes.data() + b, bytes.size() - b, m_stop, kReplyTimeoutMs);
            break;
        }
        default:
            sendReply(reply.status, body);
            break;
        }
    }
    if (reply.rebootAfterReply && reply.status == 200)
        m_state->DropAllSessions();
}

} // namespace sim
