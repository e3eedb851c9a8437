/*
 * Shared fixtures for the login tests. The Qt application is created once per process.
 * LoginEnvironment copies the built skins into a temporary program folder, creates the system
 * object and installs a message box handler that records every text. Its destructor removes the
 * login and system objects, clears the session ID and drops the handler. StartSimulator returns a
 * running simulator or null; LoopbackDevice serves one fixed reply, or none, from its own thread
 * on a free loopback port; ClosedPort finds a port with no listener.
 */
#include "LoginTestSupport.h"

#include "core/session/App_Struct.h"
#include "core/session/Login.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"

#include <QApplication>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace logintest {

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    // Static because QApplication needs argc and argv to stay valid for its whole life.
    static int argc = 1;
    static char name[] = "login_tests";
    static char* argv[] = {name, nullptr};
    // Never deleted; it lives until the process ends and later calls reuse it.
    new QApplication(argc, argv);
}

LoginEnvironment::LoginEnvironment(bool withSkins)
    : m_lock(std::make_shared<std::mutex>()), m_messages(std::make_shared<std::vector<std::string>>()) {
    EnsureApplication();
    if (withSkins) {
        const char* bin = std::getenv("QUENNET_BIN");
        // The QUENNET_BIN environment variable, when set, overrides the build-time folder for the
        // skins.
        const std::string from = std::string(bin ? bin : QUENNET_TEST_BIN_DIR) + "/BMP";
        std::filesystem::copy(from, m_home.File("BMP"), std::filesystem::copy_options::recursive);
    }
    NewSystemObject();
    auto lock = m_lock;
    auto messages = m_messages;
    // Every box is answered IDOK at once, so nothing blocks, and its text is appended under the
    // lock.
    platform::SetMessageBoxHandler([lock, messages](const std::string& text, const std::string&, unsigned) {
        std::lock_guard<std::mutex> guard(*lock);
        messages->push_back(text);
        return int(platform::IDOK);
    });
}

LoginEnvironment::~LoginEnvironment() {
    DeleteLoginObject();
    DeleteSystemObject();
    ClearSessionID();
    platform::SetMessageBoxHandler(nullptr);
}

std::vector<std::string> LoginEnvironment::Messages() const {
    // Returns a copy taken under the lock, so callers compare a fixed snapshot.
    std::lock_guard<std::mutex> guard(*m_lock);
    return *m_messages;
}

void LoginEnvironment::ClearMessages() {
    std::lock_guard<std::mutex> guard(*m_lock);
    m_messages->clear();
}

std::unique_ptr<sim::DeviceSimulator> StartSimulator(const sim::SimOptions& options) {
    auto s = std::make_unique<sim::DeviceSimulator>(options);
    std::string error;
    // The error text is dropped; callers only check for null.
    if (!s->Start(&error))
        return nullptr;
    return s;
}

// The header's defaults are model "K87R" and an empty firmware.
std::unique_ptr<sim::DeviceSimulator> StartSimulator(const std::string& model, const std::string& firmware) {
    sim::SimOptions options;
    options.model = model;
    options.firmware = firmware;
    return StartSimulator(options);
}

LoopbackDevice::LoopbackDevice(std::string body, bool stall) : m_body(std::move(body)), m_stall(stall) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The zeroed address leaves port 0, so bind takes a free port, and getsockname reads it back
    // into m_port.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 8);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    // Started last so that m_listen and m_port are set before Serve runs.
    m_thread = std::thread([this] { Serve(); });
}

LoopbackDevice::~LoopbackDevice() {
    // Sets the stop flag and shuts the listening socket down so Serve leaves its loop; the join
    // comes before close, so the thread no longer uses the descriptor.
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    ::close(m_listen);
}

void LoopbackDevice::Serve() {
    std::vector<int> open;
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 50 ms timeout lets the loop see m_stop even when no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::string request;
        char buffer[1024];
        // Reads only until the blank line that ends the headers; any request body is not waited
        // for.
        while (request.find("\r\n\r\n") == std::string::npos && !m_stop) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 50) <= 0)
                continue;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // On close or error reading stops, but the connection is still counted below.
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        // Counts every accepted connection, answered or not.
        ++m_requests;
        if (m_stall) {
            // Stalled connections stay open so the client waits for a reply that never comes.
            open.push_back(fd); // never answered; closed when the device stops
            continue;
        }
        // Content-Length is the exact body size, and each connection gets one reply and is closed.
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) +
                                  "\r\nContent-Type: text/plain\r\n\r\n" + m_body;
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
    for (int fd : open)
        ::close(fd);
}

uint16_t ClosedPort() {
    // Binding to port 0 gets a free port, and closing the socket right away leaves nothing
    // listening on it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace logintest
