#include "DiscoveryTestSupport.h"

#include "services/discovery/DiscoverySettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace logintest {

uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

DiscoveryNet::DiscoveryNet() : m_answerPort(FreeUdpPort()) {
    DiscoverySettings s;
    s.broadcastAddress = "127.255.255.255";
    s.sendPort = 0;
    s.answerPort = m_answerPort;
    s.localAddress = "127.0.0.1";
    // Loopback answers come at once: shorter quiet and total times keep the
    // suite quick without changing what is checked.
    s.searchQuietMs = 1500;
    s.searchTotalMs = 3000;
    s.setIpWaitMs = 3000;
    s.resetWaitMs = 3000;
    SetDiscoverySettings(s);
}

DiscoveryNet::~DiscoveryNet() {
    m_devices.clear();
    SetDiscoverySettings(DiscoverySettings());
}

sim::DeviceSimulator* DiscoveryNet::AddDevice(const std::string& model, int kind, bool noise) {
    sim::SimOptions o;
    o.model = model;
    o.discovery = true;
    o.discoveryBindAddress = "0.0.0.0"; // the loopback broadcast reaches it
    o.discoveryPort = m_devicePort;
    o.discoveryReplyPort = m_answerPort;
    o.discoveryKind = kind;
    o.discoveryNoise = noise;
    // Devices serve on web ports the client's fields take (up to 9999): a
    // free one below the ephemeral range, where the other suites' simulators
    // (started on port 0) do not land.
    std::unique_ptr<sim::DeviceSimulator> device;
    for (int i = 0; i < 200 && !device; ++i) {
        o.port = uint16_t(2000 + (::getpid() * 7 + i * 13 + int(m_devices.size()) * 101) % 8000);
        device = StartSimulator(o);
    }
    if (!device || device->DiscoveryPort() == 0)
        return nullptr;
    m_devicePort = device->DiscoveryPort();
    DiscoverySettings s = GetDiscoverySettings();
    s.devicePort = m_devicePort;
    SetDiscoverySettings(s);
    m_devices.push_back(std::move(device));
    return m_devices.back().get();
}

} // namespace logintest
