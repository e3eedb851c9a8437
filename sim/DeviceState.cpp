#include "sim/DeviceState.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "sim/SectionTable.h"

namespace sim {

std::string NewSessionId() {
    static const char digits[] = "0123456789ABCDEF";
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 32; ++i)
        id.push_back(digits[rd() & 0x0F]);
    return id;
}

DeviceState::DeviceState(const ModelProfile& profile, const SimOptions& options, uint16_t webPort)
    : m_profile(profile), m_firmware(options.firmware.empty() ? profile.firmware : options.firmware),
      m_videoMode(options.videoMode), m_idle(std::max(1, options.sessionIdleSeconds)),
      m_sections(BuildDefaultSections(profile, options, webPort)) {
    // A fixed MAC per model: 00 50 C2 then the product id's last three characters.
    char mac[13];
    std::snprintf(mac, sizeof mac, "0050C2%02X%02X%02X", static_cast<unsigned char>(profile.productId[1]),
                  static_cast<unsigned char>(profile.productId[2]),
                  static_cast<unsigned char>(profile.productId[3]));
    m_mac = mac;
}

std::vector<uint8_t> DeviceState::Section(int option) {
    std::lock_guard lock(m_mutex);
    if (option == kSecONLINE) {
        ExpireLocked();
        return OnlineLocked();
    }
    return m_sections[option];
}

bool DeviceState::SetSection(int option, std::span<const uint8_t> bytes) {
    if (option < 0 || option >= kSectionCount || !SectionAt(option).writable)
        return false;
    if (bytes.size() != SectionAt(option).size)
        return false;
    std::lock_guard lock(m_mutex);
    m_sections[option].assign(bytes.begin(), bytes.end());
    return true;
}

std::vector<uint8_t> DeviceState::AllSections() {
    std::lock_guard lock(m_mutex);
    ExpireLocked();
    std::vector<uint8_t> out;
    for (uint8_t option : AllLayout(m_profile))
        out.insert(out.end(), m_sections[option].begin(), m_sections[option].end());
    const std::vector<uint8_t> online = OnlineLocked();
    out.insert(out.end(), online.begin(), online.end());
    return out;
}

std::vector<uint8_t> DeviceState::OnlineLocked() const {
    std::vector<uint8_t> out;
    for (const Session& s : m_sessions) {
        if (out.size() + kOnlineEntrySize > kOnlineMaxSize)
            break;
        std::vector<uint8_t> e(kOnlineEntrySize, 0);
        PutText(e, 0, 16, s.user.c_str());
        // Client address with its first octet in the lowest byte.
        const uint32_t a = s.peerAddress;
        e[0x10] = static_cast<uint8_t>(a >> 24);
        e[0x11] = static_cast<uint8_t>(a >> 16);
        e[0x12] = static_cast<uint8_t>(a >> 8);
        e[0x13] = static_cast<uint8_t>(a);
        e[0x14] = static_cast<uint8_t>(s.level);
        e[0x15] = static_cast<uint8_t>(s.channel);
        e[0x16] = static_cast<uint8_t>(s.resolution);
        e[0x17] = static_cast<uint8_t>(s.quality);
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

void DeviceState::ExpireLocked() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_sessions, [&](const Session& s) { return s.streams == 0 && now - s.lastSeen > m_idle; });
}

LoginOutcome DeviceState::Login(const std::string& user, const std::string& password, uint32_t peerAddress,
                                Session& session) {
    std::lock_guard lock(m_mutex);
    const auto& sec = m_sections[kSecSECURE];
    int slot = -1;
    for (int i = 0; i < field::kSecureSlots; ++i) {
        const char* name = reinterpret_cast<const char*>(&sec[field::kSecureNames + i * 16]);
        const char* pass = reinterpret_cast<const char*>(&sec[field::kSecurePasswords + i * 16]);
        const std::string storedName(name, strnlen(name, 16));
        const std::string storedPass(pass, strnlen(pass, 16));
        if (!storedName.empty() && storedName == user && storedPass == password) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return LoginOutcome::BadCredentials;
    ExpireLocked();
    const size_t maxUsers = std::max<uint8_t>(1, sec[field::kSecureMaxUser]);
    if (m_sessions.size() >= maxUsers)
        return LoginOutcome::TooManyUsers;
    Session s;
    s.id = NewSessionId();
    s.user = user;
    s.level = sec[field::kSecureLevels + slot];
    s.lifetimeMinutes = static_cast<int32_t>(GetLe32(sec, field::kSecureLifetimes + slot * 4));
    s.peerAddress = peerAddress;
    s.channel = m_profile.family == ModelFamily::Dvr ? 0 : 1;
    s.lastSeen = std::chrono::steady_clock::now();
    m_sessions.push_back(s);
    session = s;
    return LoginOutcome::Ok;
}

std::optional<Session> DeviceState::FindSession(const std::string& id) {
    std::lock_guard lock(m_mutex);
    ExpireLocked();
    for (auto& s : m_sessions) {
        if (s.id == id) {
            s.lastSeen = std::chrono::steady_clock::now();
            return s;
        }
    }
    return std::nullopt;
}

void DeviceState::StreamOpened(const std::string& id) {
    UpdateSession(id, [](Session& s) { ++s.streams; });
}

void DeviceState::StreamClosed(const std::string& id) {
    UpdateSession(id, [](Session& s) {
        if (s.streams > 0)
            --s.streams;
        s.lastSeen = std::chrono::steady_clock::now();
    });
}

size_t DeviceState::ActiveSessionCount() {
    std::lock_guard lock(m_mutex);
    ExpireLocked();
    return m_sessions.size();
}

void DeviceState::DropAllSessions() {
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
    ++m_generation;
    ++m_reboots;
}

std::vector<PtzSlave> DeviceState::PtzSlaves() {
    std::lock_guard lock(m_mutex);
    std::vector<PtzSlave> out;
    const auto& rs = m_sections[kSecRS485];
    for (int i = 0; i < field::kRs485Entries; ++i) {
        if (rs[field::kRs485Kinds + i] == 1) {
            const uint8_t protocol =
                m_profile.family == ModelFamily::TwoChannelServer ? 0 : rs[field::kRs485Protocols + i];
            out.push_back({rs[field::kRs485Ids + i], protocol});
        }
    }
    return out;
}

std::vector<std::pair<uint8_t, uint8_t>> DeviceState::LinkedMasters() {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<uint8_t, uint8_t>> out;
    const auto& peri = m_sections[kSecPERI];
    const int count = m_profile.family == ModelFamily::TwoChannelServer ? 2 : 1;
    for (int i = 0; i < count; ++i)
        out.emplace_back(peri[field::kPeriIds + i], peri[field::kPeriModels + i]);
    return out;
}

Colour DeviceState::GetColour() {
    std::lock_guard lock(m_mutex);
    return m_colour;
}

void DeviceState::SetColour(const Colour& c) {
    std::lock_guard lock(m_mutex);
    m_colour = c;
}

void DeviceState::SetZoomMode(uint8_t mode) {
    uint8_t cur = m_cameraState.load();
    while (!m_cameraState.compare_exchange_weak(cur, static_cast<uint8_t>((cur & 0xF0) | (mode & 0x0F)))) {
    }
}

void DeviceState::SetRotation(bool horizontal, bool vertical) {
    uint8_t cur = m_cameraState.load();
    uint8_t next;
    do {
        next = static_cast<uint8_t>((cur & 0x0F) | (horizontal ? 0x80 : 0) | (vertical ? 0x40 : 0));
    } while (!m_cameraState.compare_exchange_weak(cur, next));
}

} // namespace sim
