/*
 * Runs a simulated device's HTTP server over plain sockets. Start checks the options, opens the
 * listener, builds the DeviceState and starts the accept thread and, when asked for, the discovery
 * responder. AcceptLoop polls the first listener together with any listeners opened after the IP
 * section's address or web port changed, and hands each accepted socket to its own thread running
 * Serve. Serve reads the head and body under deadlines, logs a RequestRecord, checks the session
 * and level, then routes to a streamed upload, live stream, network backup or command handler,
 * with injected faults in between. Stop raises m_stop, joins every thread and closes every socket.
 */
#include "sim/DeviceSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim/CommandTable.h"
#include "sim/HttpReply.h"
#include "sim/HttpRequest.h"
#include "sim/LiveStream.h"
#include "sim/ReplyWriter.h"
#include "sim/SocketIo.h"
#include "sim/backup/NetworkBackupStream.h"
#include "sim/firmware/StreamedUpload.h"

namespace sim {

namespace {

// The poll slice: m_stop and a changed web port are noticed within about this many milliseconds.
constexpr int kAcceptSliceMs = 100;
// One deadline for the whole head, not for each read, so a client trickling bytes is cut off after
// 10 s in all.
constexpr int kRequestTimeoutMs = 10000;
// After this deadline the request goes on with whatever part of the body arrived.
constexpr int kBodyTimeoutMs = 30000;
// A connection accepted beyond this count is closed at once, with no reply.
constexpr size_t kMaxConnections = 64;
// An announced Content-Length above 1048576 bytes is answered 413 before any body byte is read.
constexpr size_t kMaxRequestBody = 1 << 20;
constexpr int kKeepAliveMs = 3600 * 1000;

std::string PeerText(uint32_t address, uint16_t port) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF) + ":" +
           std::to_string(port);
}

// The 15-character limits leave room for the terminating zero in the 16-byte name and password
// fields that PutText fills.
bool ValidAccount(const SimAccount& a) {
    return !a.user.empty() && a.user.size() <= 15 && a.password.size() <= 15 &&
           (a.level == 0 || a.level == 10 || a.level == 20 || a.level == 30);
}

} // namespace

// Only copies the options and looks the model up; an unknown model leaves m_profile null, and
// Start reports it.
DeviceSimulator::DeviceSimulator(SimOptions options)
    : m_options(std::move(options)), m_profile(FindModelProfile(m_options.model)),
      m_events(m_options.events) {
    m_faults.Set(m_options.faults);
}

DeviceSimulator::~DeviceSimulator() {
    Stop();
}

// Live streams copy the events when they begin, so a change reaches only streams started
// afterwards.
void DeviceSimulator::SetEvents(std::vector<StreamEvent> events) {
    std::lock_guard lock(m_eventsMutex);
    m_events = std::move(events);
}

bool DeviceSimulator::Start(std::string* error) {
    // Closes a listener already opened, so a Start that fails late (the request log, for instance)
    // leaves no socket behind.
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
    // An empty firmware string passes; any other length than four is refused.
    if (!m_options.firmware.empty() && m_options.firmware.size() != 4)
        return fail("the firmware version must have four characters");
    if (m_options.accounts.empty() || m_options.accounts.size() > 5)
        return fail("the device holds one to five accounts");
    for (const SimAccount& a : m_options.accounts) {
        if (!ValidAccount(a))
            return fail("account \"" + a.user +
                        "\": names and passwords up to 15 characters, level 30, 20, 10 or 0");
    }

    std::string why;
    m_listenFd = OpenListener(m_options.bindAddress, m_options.port, &why);
    if (m_listenFd < 0)
        return fail(why);
    // With port 0 the system picks the port; LocalPort reads the one actually bound, and it also
    // seeds the port FollowWebPort compares against.
    m_port = LocalPort(m_listenFd);
    m_lastWantedPort = m_port;
    m_lastWantedAddress = {};

    if (!m_options.logPath.empty() && !m_log.OpenFile(m_options.logPath))
        return fail("cannot open the request log " + m_options.logPath);
    // The state must exist before the accept thread starts, since FollowWebPort and Serve read it
    // from that thread.
    m_state = std::make_unique<DeviceState>(*m_profile, m_options, m_port);
    m_stop.store(false);
    m_running.store(true);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    m_discoveryError.clear();
    if (m_options.discovery) {
        // Discovery is a convenience: a port already taken leaves it off.
        m_discovery = std::make_unique<DiscoveryResponder>(*m_state, m_log, m_stop);
        // A failed open keeps its reason in m_discoveryError and drops the responder; Start still
        // returns true.
        if (m_discovery->Open(m_options.discoveryBindAddress, m_options.discoveryPort,
                              m_options.discoveryReplyPort, &m_discoveryError))
            m_discoveryThread = std::thread([this] { m_discovery->Run(); });
        else
            m_discovery.reset();
    }
    return true;
}

void DeviceSimulator::Stop() {
    // The exchange makes a second Stop, and the one from the destructor, return at once.
    if (!m_running.exchange(false))
        return;
    // The flag goes up first so the accept and discovery loops leave; joining the accept thread
    // before reaping means no connection is added while they are shut down.
    m_stop.store(true);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_discoveryThread.joinable())
        m_discoveryThread.join();
    m_discovery.reset();
    ReapFinished(true);
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    // Closed only after the accept thread has ended, since that thread alone reads these
    // listeners.
    for (const MovedListener& l : m_movedListeners)
        ::close(l.fd);
    m_movedListeners.clear();
}

std::string DeviceSimulator::ListenAddressFor(const std::array<uint8_t, 4>& address) const {
    const bool loopback = m_options.bindAddress.rfind("127.", 0) == 0;
    if (!loopback || address[0] != 127)
        return m_options.bindAddress;
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
           std::to_string(address[3]);
}

// Acts only when the wanted port or address changed; the new values are kept even when opening
// fails, so a failing port is not retried every slice. Port 0, the first port and address, and an
// address and port already opened are skipped; listeners opened here stay open until Stop.
void DeviceSimulator::FollowWebPort() {
    const DeviceState::Network n = m_state->GetNetwork();
    if (n.webPort == m_lastWantedPort && n.address == m_lastWantedAddress)
        return;
    m_lastWantedPort = n.webPort;
    m_lastWantedAddress = n.address;
    const std::string address = ListenAddressFor(n.address);
    if (n.webPort == 0 || (n.webPort == m_port && address == m_options.bindAddress))
        return;
    for (const MovedListener& l : m_movedListeners) {
        if (l.port == n.webPort && l.address == address)
            return;
    }
    std::string why;
    const int fd = OpenListener(address, n.webPort, &why);
    if (fd >= 0)
        m_movedListeners.push_back(MovedListener{address, n.webPort, fd});
}

void DeviceSimulator::AcceptLoop() {
    std::vector<pollfd> fds;
    while (!m_stop.load()) {
        FollowWebPort();
        // Rebuilt each slice because FollowWebPort may have added a listener.
        fds.assign(1, pollfd{m_listenFd, POLLIN, 0});
        for (const MovedListener& l : m_movedListeners)
            fds.push_back(pollfd{l.fd, POLLIN, 0});
        const int r = ::poll(fds.data(), fds.size(), kAcceptSliceMs);
        // Runs on timeouts too, so finished connections are joined within one slice.
        ReapFinished(false);
        if (r <= 0)
            continue;
        int fd = -1;
        // Only the first ready listener is accepted from per slice; another ready one stays
        // readable and is taken on the next poll.
        for (const pollfd& p : fds) {
            if (p.revents & POLLIN) {
                fd = ::accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC);
                break;
            }
        }
        if (fd < 0)
            continue;
        // Held while adding, since ReapFinished takes the same mutex to walk the list.
        std::lock_guard lock(m_connMutex);
        if (m_connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto conn = std::make_unique<Connection>();
        conn->fd = fd;
        // The raw pointer stays valid because the list owns the Connection until ReapFinished has
        // joined this thread.
        Connection* raw = conn.get();
        conn->thread = std::thread([this, raw] {
            Serve(*raw);
            // An orderly end of the sending side, unless the reset fault set SO_LINGER so that the
            // close sends a reset.
            if (!raw->reset)
                ::shutdown(raw->fd, SHUT_WR);
            // Marks the connection for ReapFinished, which closes the descriptor after the join.
            raw->done.store(true);
        });
        m_connections.push_back(std::move(conn));
    }
}

// Moves finished connections out under the mutex and joins them outside it, so a slow thread never
// holds up the accept loop's lock. With all set, every connection is taken and shut down first.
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
    const auto headDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    // headEnd is taken to point just past the blank line, as the head copy's minus four relies on.
    while ((headEnd = FindHeadEnd(buf)) == 0) {
        if (buf.size() >= kMaxRequestHead) {
            sendReply(413, {});
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            headDeadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        // Each read is capped so buf never grows past kMaxRequestHead; a full buffer with no blank
        // line gets 413.
        const long n = ReceiveSome(fd, chunk, std::min(sizeof chunk, kMaxRequestHead - buf.size()), m_stop,
                                   static_cast<int>(left.count()));
        if (n <= 0)
            return;
        buf.insert(buf.end(), chunk, chunk + n);
    }
    // The head without its closing "\r\n\r\n".
    const std::string head(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(headEnd - 4));
    std::optional<HttpRequest> parsed = ParseRequestHead(head);
    if (!parsed) {
        sendReply(400, {});
        return;
    }
    HttpRequest& req = *parsed;

    // Built before the body is read, so an oversize body is still logged with its head.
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
        // Bytes read past the head in the head loop begin the body.
        req.body.assign(buf.begin() + static_cast<std::ptrdiff_t>(headEnd), buf.end());
        const auto bodyDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kBodyTimeoutMs);
        // A timeout or a closed socket ends the loop with a short body; the request then goes on
        // with it.
        while (req.body.size() < *req.contentLength) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                bodyDeadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            const long n = ReceiveSome(fd, chunk, sizeof chunk, m_stop, static_cast<int>(left.count()));
            if (n <= 0)
                break;
            req.body.insert(req.body.end(), chunk, chunk + n);
        }
        // Bytes past the announced length, such as a pipelined next request, are dropped.
        if (req.body.size() > *req.contentLength)
            req.body.resize(*req.contentLength);
        record.body = req.body;
    }

    // Moves the record into the log, so it is called once per request at most.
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
    // A stale or unknown cookie is refused with 401 even on a route that needs no session.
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

    // The upload reader continues from the bytes already read past the head; ReceiveUpload logs
    // the request.
    if (route->kind == RouteKind::StreamedUpload) {
        ReceiveUpload(fd, req,
                      std::vector<uint8_t>(buf.begin() + static_cast<std::ptrdiff_t>(headEnd), buf.end()),
                      std::move(record));
        return;
    }
    // The "Fake" parameter turns the live-stream route into a silent hold of up to kKeepAliveMs.
    if (route->kind == RouteKind::LiveStream && req.Param("Fake")) {
        // The keep-alive connection of a firmware upload: held open, nothing sent.
        record.status = 0;
        m_log.Add(std::move(record));
        HoldOpen(fd, m_stop, kKeepAliveMs);
        return;
    }
    if (route->kind == RouteKind::LiveStream) {
        record.status = 0;
        m_log.Add(std::move(record));
        std::vector<StreamEvent> events;
        {
            std::lock_guard lock(m_eventsMutex);
            // Copied under the mutex so SetEvents cannot change the list while a stream runs.
            events = m_events;
        }
        LiveStream stream(fd, *m_state, m_options.fps, m_options.stallSeconds, std::move(events),
                          m_faults.ForStream(), m_stop, m_framesSent);
        stream.SetNaturalPictures(m_options.naturalPictures);
        stream.SetFrameSentObserver(m_options.frameSent);
        stream.Run(session->id);
        return;
    }

    // Looked up after the stream routes, so command faults reach network backups and command
    // handlers only.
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

    if (route->kind == RouteKind::NetworkBackup) {
        // No status line: the reply is the block stream itself.
        record.status = 0;
        m_log.Add(std::move(record));
        ServeNetworkBackup(fd, req, *session, *m_state, m_options, fault, m_stop);
        return;
    }

    // The handler gets the fault as well, so it can shape its own reply.
    CommandContext ctx{req, *m_state, session, peerAddress, &m_faults, fault ? &*fault : nullptr};
    CommandReply reply = route->handler(ctx);
    // The handler has already run, so the device state changed even though the client gets no
    // proper answer.
    if (fault && (fault->kind == FaultKind::NoReply || fault->kind == FaultKind::Reset ||
                  fault->kind == FaultKind::Garbage)) {
        // The command was carried out; its answer is lost.
        record.status = 0;
        m_log.Add(std::move(record));
        if (fault->kind == FaultKind::NoReply) {
            HoldOpen(fd, m_stop, m_options.stallSeconds * 1000);
        } else if (fault->kind == FaultKind::Garbage) {
            static const uint8_t kGarbage[] = {0x16, 0x03, 0x01, ' ', 0xC3, 0x7F, 'x',
                                               '\r', '\n', '\r', '\n'};
            SendAll(fd, kGarbage, sizeof kGarbage, m_stop, kReplyTimeoutMs);
        } else {
            // Closed with nothing unsent and no lingering: the peer sees a reset.
            const linger abort{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            conn.reset = true;
        }
        return;
    }
    // Handlers that ask not to reply are logged with status 0; Hold keeps the socket open for
    // stallSeconds.
    if (reply.afterwards != CommandReply::Afterwards::Reply) {
        record.status = 0;
        m_log.Add(std::move(record));
        if (reply.afterwards == CommandReply::Afterwards::Hold)
            HoldOpen(fd, m_stop, m_options.stallSeconds * 1000);
        return;
    }
    record.status = reply.status;
    m_log.Add(std::move(record));

    WriteCommandReply(fd, reply, fault ? &*fault : nullptr, m_stop);
    // Only after a 200 has been written are the sessions dropped, so every client must log in
    // again.
    if (reply.rebootAfterReply && reply.status == 200)
        m_state->DropAllSessions();
}

// The log keeps the received byte count as a ReceivedBytes parameter and the status the upload
// reader returned.
void DeviceSimulator::ReceiveUpload(int fd, const HttpRequest& req, std::vector<uint8_t> received,
                                    RequestRecord record) {
    const StreamedUploadResult result = ReceiveStreamedUpload(fd, req, std::move(received), *m_state,
                                                              m_faults.ForFirmware(), m_options.stallSeconds, m_stop);
    record.params.emplace_back("ReceivedBytes",
                               std::to_string(result.received)); // the log keeps the size only
    record.status = result.status;
    m_log.Add(std::move(record));
}

} // namespace sim
