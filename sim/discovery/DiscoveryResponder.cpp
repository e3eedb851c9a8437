/*
 * Answers discovery datagrams on a UDP socket and applies set-IP and reset requests to the shared
 * DeviceState. Open binds the socket, and Run then polls it in 100 ms slices until the stop flag
 * is set; without a successful Open, Run returns at once because the descriptor is -1. Each
 * datagram is parsed with ParseSearchPacket, logged to the RequestLog with its raw bytes, and
 * passed to AnswerDiscovery, whose packet goes back to the sender or to a fixed reply port. With
 * the discoveryNoise option, Run also sends malformed, foreign and repeated answers around the
 * real one.
 */
#include "sim/discovery/DiscoveryResponder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <array>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// The poll timeout, which bounds how long Run takes to notice the stop flag.
constexpr int kSliceMs = 100;

std::string Keyword(const SearchPacket& p) {
    // The keyword may fill all 16 bytes with no terminator, so strnlen caps the length at the
    // field size.
    return std::string(p.keyword, strnlen(p.keyword, 16));
}

} // namespace

// The answer echoes the request's keyword and command but carries the device's own MAC, so a
// client can tell which device replied.
std::optional<SearchPacket> AnswerDiscovery(DeviceState& state, const SearchPacket& request) {
    SearchPacket answer;
    std::memcpy(answer.keyword, request.keyword, sizeof answer.keyword);
    answer.command = request.command;
    answer.mac = state.MacBytes();
    if (request.command == kSearchCommand) {
        const int kind = state.Options().discoveryKind;
        // A discoveryKind option of zero or more overrides the model profile's value; a negative
        // option means the profile's value is used.
        answer.status = static_cast<uint8_t>(kind >= 0 ? kind : state.Profile().discoveryKind);
    } else if (request.command == kSetIpCommand || request.command == kResetCommand) {
        // A set-IP or reset for another MAC gets no reply at all, not a refusal.
        if (request.mac != answer.mac)
            return std::nullopt; // meant for another device
        // Only a level-30 account may change anything. The password check comes first, so a wrong
        // password is reported as refused even when the address is not static.
        if (state.AccountLevel(request.UserName(), request.Password()) != 30) {
            answer.status = kDiscoveryRefused;
        } else if (state.GetNetwork().ipType != 0) {
            answer.status = kDiscoveryNotStatic;
        } else if (request.command == kSetIpCommand) {
            // Only address, mask, gateway, DNS and web port come from the request; any other
            // network fields keep their current values.
            DeviceState::Network n = state.GetNetwork();
            n.address = request.ipAddress;
            n.netMask = request.netMask;
            n.gateway = request.gateway;
            n.dns = request.dnsServer;
            n.webPort = request.webPort;
            state.SetNetwork(n);
            answer.status = kDiscoveryDone;
        } else {
            state.ResetToDefaults();
            answer.status = kDiscoveryDone;
        }
    } else {
        return std::nullopt;
    }
    // Every answer, refusals included, reports the network as it stands after the request, so a
    // successful set-IP echoes the new address.
    const DeviceState::Network n = state.GetNetwork();
    answer.ipAddress = n.address;
    answer.netMask = n.netMask;
    answer.gateway = n.gateway;
    answer.dnsServer = n.dns;
    answer.webPort = n.webPort;
    return answer;
}

DiscoveryResponder::DiscoveryResponder(DeviceState& state, RequestLog& log, const std::atomic<bool>& stop)
    : m_state(state), m_log(log), m_stop(stop) {}

DiscoveryResponder::~DiscoveryResponder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// On any failure the socket is closed and m_fd goes back to -1, so both the destructor and Run
// treat the responder as unopened.
bool DiscoveryResponder::Open(const std::string& bindAddress, uint16_t port, uint16_t replyPort,
                              std::string* error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, bindAddress.c_str(), &addr.sin_addr) != 1) {
        if (error)
            *error = "discovery: not an IPv4 address: " + bindAddress;
        return false;
    }
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // SO_BROADCAST allows sending to a broadcast address. The setsockopt and bind calls are only
    // made while the previous step succeeded.
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0 ||
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (error)
            *error = "discovery: cannot bind UDP " + bindAddress + ":" + std::to_string(port) + ": " +
                     std::strerror(errno);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return false;
    }
    // Reading the bound address back makes Port() report the port the kernel actually chose, which
    // matters when port 0 was asked for.
    socklen_t len = sizeof addr;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // A reply port of 0 means answers go to the port the request came from.
    m_replyPort = replyPort;
    return true;
}

void DiscoveryResponder::Run() {
    uint8_t buf[512];
    while (!m_stop.load() && m_fd >= 0) {
        pollfd p{m_fd, POLLIN, 0};
        // A timeout or a poll error simply goes round again, so the stop flag is checked at least
        // every slice.
        if (::poll(&p, 1, kSliceMs) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // MSG_DONTWAIT keeps the call from blocking if the datagram is gone by the time recvfrom
        // runs. Anything longer than 512 bytes is cut short, so it fails the 76-byte check.
        const ssize_t n =
            ::recvfrom(m_fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0)
            continue;
        const auto request = ParseSearchPacket(std::span<const uint8_t>(buf, static_cast<size_t>(n)));
        RequestRecord record;
        char peer[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, peer, sizeof peer);
        record.peer = std::string(peer) + ":" + std::to_string(ntohs(from.sin_port));
        record.method = "UDP";
        record.path = "discovery:" + std::to_string(m_port);
        record.body.assign(buf, buf + n);
        // A datagram of the wrong size is logged with no parameters or status and gets no answer.
        if (!request) {
            m_log.Add(std::move(record));
            continue;
        }
        record.params = {{"Keyword", Keyword(*request)}, {"Command", std::to_string(request->command)}};
        const auto answer = AnswerDiscovery(m_state, *request);
        // Requests that get no answer are logged with status 0.
        record.status = answer ? answer->status : 0;
        m_log.Add(std::move(record));
        if (!answer)
            continue;
        const auto bytes = SerializeSearchPacket(*answer);
        sockaddr_in to = from;
        if (m_replyPort != 0)
            to.sin_port = htons(m_replyPort);
        auto send = [&](const uint8_t* data, size_t size) {
            ::sendto(m_fd, data, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to);
        };
        const bool noise = m_state.Options().discoveryNoise;
        // In noise mode, a 75-byte copy and a 77-byte zero-padded copy go out before the real
        // answer, so a client must check the length.
        if (noise) {
            send(bytes.data(), bytes.size() - 1); // short
            std::array<uint8_t, kSearchPacketSize + 1> longer{};
            std::memcpy(longer.data(), bytes.data(), bytes.size());
            send(longer.data(), longer.size());
            if (request->command != kSearchCommand) {
                // For set-IP and reset, a copy with the last MAC byte flipped and status done is
                // also sent, so a client must match the MAC before trusting a result.
                SearchPacket foreign = *answer; // another device's answer, saying "done"
                foreign.mac[5] ^= 0xFF;
                foreign.status = kDiscoveryDone;
                const auto other = SerializeSearchPacket(foreign);
                send(other.data(), other.size());
            }
        }
        // The real answer always follows any noise; in noise mode a search is answered a second
        // time, so clients see duplicates.
        send(bytes.data(), bytes.size());
        if (noise && request->command == kSearchCommand)
            send(bytes.data(), bytes.size()); // answered twice
    }
}

} // namespace sim
