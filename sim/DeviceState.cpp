/*
 * Holds the simulated device's state behind one mutex: the configuration sections as byte vectors,
 * the logged-in sessions, the colour, the time sync and the firmware parts received. Network
 * settings, accounts, PTZ slaves and linked masters are read out of the section bytes at fixed
 * field offsets, so SetSection and SetNetwork change what later reads return. Login creates
 * sessions and FindSession refreshes them. ExpireLocked removes a session once it has no open
 * stream and has been idle past the idle time, and the ONLINE section is rebuilt from the
 * remaining sessions on every read. Camera and R.E.T.R. state are atomics changed without the
 * mutex, and FirmwareChunk follows one chunked upload at a time.
 */
#include "sim/DeviceState.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include "sim/SectionTable.h"

namespace sim {

// Folds bytes into a running FNV-1a hash. Each byte is xored in and the result is multiplied,
// wrapping modulo 2^32, so passing each chunk with the previous result gives the same hash as the
// whole buffer at once. An empty span returns hash unchanged.
uint32_t Fnv1a(uint32_t hash, std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    return hash;
}

// Accepts one to three decimal digits only, so signs, spaces and names give -1. For example, "042"
// gives 42, while "300" parses to 300 and is then refused by the 255 limit. "1234" is refused by
// its length before any parsing.
int FirmwareTypeNumber(const std::string& text) {
    if (text.empty() || text.size() > 3)
        return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 255 ? value : -1;
}

// Builds a 32-character id from uppercase hex digits, using the low four bits of each
// random_device draw; each call creates a new random_device.
std::string NewSessionId() {
    static const char digits[] = "0123456789ABCDEF";
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 32; ++i)
        id.push_back(digits[rd() & 0x0F]);
    return id;
}

// Firmware falls back to the profile's when the option is empty. The idle time is at least one
// second, so a zero or negative option does not expire sessions the moment they go idle. The
// sections are built from webPort, which is kept in m_startPort so ResetToDefaults rebuilds the
// same defaults.
DeviceState::DeviceState(const ModelProfile& profile, const SimOptions& options, uint16_t webPort)
    : m_profile(profile), m_options(options), m_startPort(webPort),
      m_firmware(options.firmware.empty() ? profile.firmware : options.firmware),
      m_videoMode(options.videoMode), m_idle(std::max(1, options.sessionIdleSeconds)),
      m_sections(BuildDefaultSections(profile, options, webPort)), m_eventLog(profile, options.logEntries),
      m_recordingIndex(profile, options.disks) {
    // Empty disks and the page size both act on the recording index built just above from
    // options.disks.
    for (int disk : options.emptyDisks)
        m_recordingIndex.EmptyDisk(disk);
    m_recordingIndex.SetPageSize(options.searchPageSize);
    // A fixed MAC per model: 00 50 C2 then the product id's last three characters.
    char mac[13];
    // Characters 1 to 3 of productId each become two uppercase hex digits after 0050C2, giving
    // twelve characters plus the terminator in mac[13]. For example, "K87R" gives "0050C2383752".
    std::snprintf(mac, sizeof mac, "0050C2%02X%02X%02X", static_cast<unsigned char>(profile.productId[1]),
                  static_cast<unsigned char>(profile.productId[2]),
                  static_cast<unsigned char>(profile.productId[3]));
    m_mac = mac;
    // The DVR settings start from the same video mode that ResetToDefaults later resets them to.
    m_dvr.Reset(m_videoMode);
}

// Parses m_mac two hex digits at a time, so it depends on the twelve hex characters the
// constructor wrote. For example, "0050C2383752" gives 00 50 C2 38 37 52.
std::array<uint8_t, 6> DeviceState::MacBytes() const {
    std::array<uint8_t, 6> b{};
    for (size_t i = 0; i < 6; ++i)
        b[i] = static_cast<uint8_t>(std::stoi(m_mac.substr(i * 2, 2), nullptr, 16));
    return b;
}

// Reads the port from the IP section, not from m_startPort, so a port changed through SetNetwork
// or SetSection shows up here.
uint16_t DeviceState::WebPort() {
    return GetNetwork().webPort;
}

// Scans the SECURE section's account slots, where names and passwords are 16-byte fields read up
// to the first zero byte, or all 16 bytes when there is none. A slot with an empty name never
// matches, even for an empty user, and the first matching slot wins.
int DeviceState::AccountLevel(const std::string& user, const std::string& password) {
    std::lock_guard lock(m_mutex);
    const auto& sec = m_sections[kSecSECURE];
    for (int i = 0; i < field::kSecureSlots; ++i) {
        const char* name = reinterpret_cast<const char*>(&sec[field::kSecureNames + i * 16]);
        const char* pass = reinterpret_cast<const char*>(&sec[field::kSecurePasswords + i * 16]);
        const std::string storedName(name, strnlen(name, 16));
        const std::string storedPass(pass, strnlen(pass, 16));
        if (!storedName.empty() && storedName == user && storedPass == password)
            return sec[field::kSecureLevels + i];
    }
    return -1;
}

// Copies each address as its four stored bytes. The web port is stored little-endian, so the bytes
// 0x91 0x1F give 8081.
DeviceState::Network DeviceState::GetNetwork() {
    std::lock_guard lock(m_mutex);
    Network n;
    const auto& ip = m_sections[kSecIP];
    std::memcpy(n.address.data(), &ip[field::kIpAddress], 4);
    std::memcpy(n.netMask.data(), &ip[field::kIpNetMask], 4);
    std::memcpy(n.gateway.data(), &ip[field::kIpGateway], 4);
    // The DNS address sits at offset 4 of the DNS section, not in the IP section.
    std::memcpy(n.dns.data(), &m_sections[kSecDNS][4], 4);
    n.webPort = static_cast<uint16_t>(ip[field::kIpWebPort] | (ip[field::kIpWebPort + 1] << 8));
    n.ipType = ip[field::kIpType];
    return n;
}

// Writes the same fields GetNetwork reads, except ipType, which keeps its stored value.
void DeviceState::SetNetwork(const Network& n) {
    std::lock_guard lock(m_mutex);
    auto& ip = m_sections[kSecIP];
    std::memcpy(&ip[field::kIpAddress], n.address.data(), 4);
    std::memcpy(&ip[field::kIpNetMask], n.netMask.data(), 4);
    std::memcpy(&ip[field::kIpGateway], n.gateway.data(), 4);
    std::memcpy(&m_sections[kSecDNS][4], n.dns.data(), 4);
    PutLe16(ip, field::kIpWebPort, n.webPort);
}

// The mutex is released before DropAllSessions, because that call takes the same non-recursive
// mutex and would deadlock inside this block. The retr and camera values are atomics, so they are
// reset without the lock.
void DeviceState::ResetToDefaults() {
    {
        std::lock_guard lock(m_mutex);
        m_sections = BuildDefaultSections(m_profile, m_options, m_startPort);
        m_colour = Colour{};
    }
    m_retr.store(0);
    m_cameraState.store(0);
    m_dvr.Reset(m_videoMode);
    DropAllSessions();
}

// ONLINE is never stored: expired sessions are removed and the section is built from the remaining
// ones on each read. Any other option indexes m_sections directly, so the caller must pass an
// option the set holds.
std::vector<uint8_t> DeviceState::Section(int option) {
    std::lock_guard lock(m_mutex);
    if (option == kSecONLINE) {
        ExpireLocked();
        return OnlineLocked();
    }
    return m_sections[option];
}

bool DeviceState::SetSection(int option, std::span<const uint8_t> bytes) {
    // Range and writability are checked against the static section table before the lock is taken.
    // The length must equal the table's size exactly, so a short or padded buffer is refused
    // rather than cut or filled.
    if (option < 0 || option >= kSectionCount || !SectionAt(option).writable)
        return false;
    if (bytes.size() != SectionAt(option).size)
        return false;
    std::lock_guard lock(m_mutex);
    m_sections[option].assign(bytes.begin(), bytes.end());
    return true;
}

// Concatenates the model's fixed sections in AllLayout order, then ONLINE after expiry, all under
// one lock so the sessions cannot change between the parts.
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

// Caller holds m_mutex. Each session becomes one zero-filled entry, and entries stop before the
// total would pass kOnlineMaxSize, so extra sessions are left out rather than cut part-way.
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

// Caller holds m_mutex. A session with an open stream is never expired, however long it has been
// idle; StreamClosed refreshes lastSeen, so the idle time counts from the close.
void DeviceState::ExpireLocked() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_sessions, [&](const Session& s) { return s.streams == 0 && now - s.lastSeen > m_idle; });
}

// Credentials are checked before expiry, so a refused login prunes nothing. The user limit is
// compared with the sessions left after expiry. session is written only when the result is Ok.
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
    // A stored limit of 0 counts as 1, so a zero byte does not refuse every login.
    const size_t maxUsers = std::max<uint8_t>(1, sec[field::kSecureMaxUser]);
    if (m_sessions.size() >= maxUsers)
        return LoginOutcome::TooManyUsers;
    Session s;
    s.id = NewSessionId();
    s.user = user;
    s.level = sec[field::kSecureLevels + slot];
    // Each slot's lifetime is a little-endian 32-bit value read as signed, so 0xFFFFFFFF gives -1.
    s.lifetimeMinutes = static_cast<int32_t>(GetLe32(sec, field::kSecureLifetimes + slot * 4));
    s.peerAddress = peerAddress;
    // DVR sessions start on channel 0; sessions of other families start on channel 1.
    s.channel = m_profile.family == ModelFamily::Dvr ? 0 : 1;
    s.lastSeen = std::chrono::steady_clock::now();
    m_sessions.push_back(s);
    session = s;
    return LoginOutcome::Ok;
}

// Returns a copy taken after lastSeen is refreshed, so changes to the copy never reach the stored
// session; UpdateSession does that.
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

// While the stream count is above zero, ExpireLocked keeps the session. An unknown id changes
// nothing.
void DeviceState::StreamOpened(const std::string& id) {
    UpdateSession(id, [](Session& s) { ++s.streams; });
}

// A close with no matching open leaves the count at zero instead of making it negative.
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

// Counts as a reboot: the generation and reboot counters go up even when there were no sessions.
void DeviceState::DropAllSessions() {
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
    ++m_generation;
    ++m_reboots;
}

// Only entries whose kind byte is 1 are listed. A two-channel server reports protocol 0 for every
// slave, and other families report the stored protocol.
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

// Two-channel servers list two (id, model) pairs from PERI; other families list one.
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

// Replaces the low four bits and keeps the rotation flags in the high bits. compare_exchange_weak
// reloads cur when another thread changed the value, and the loop tries again. For example, state
// 0xC3 with mode 5 gives 0xC5.
void DeviceState::SetZoomMode(uint8_t mode) {
    uint8_t cur = m_cameraState.load();
    while (!m_cameraState.compare_exchange_weak(cur, static_cast<uint8_t>((cur & 0xF0) | (mode & 0x0F)))) {
    }
}

// Sets bit 7 for horizontal and bit 6 for vertical, clears bits 5 and 4, and keeps the zoom bits;
// next is recomputed from the reloaded cur on each retry. For example, 0x05 with both flips gives
// 0xC5.
void DeviceState::SetRotation(bool horizontal, bool vertical) {
    uint8_t cur = m_cameraState.load();
    uint8_t next;
    do {
        next = static_cast<uint8_t>((cur & 0x0F) | (horizontal ? 0x80 : 0) | (vertical ? 0x40 : 0));
    } while (!m_cameraState.compare_exchange_weak(cur, next));
}

// Start opens a new upload and replaces any upload in progress, while Middle and Finished extend
// the active one. Each chunk is counted and hashed, and the part is stored once received reaches
// expected. Any 400 sent after an upload began also ends that upload.
int DeviceState::FirmwareChunk(ChunkStep step, size_t fileSize, const std::string* type, bool reboot,
                               std::span<const uint8_t> chunk, bool& rebootNow) {
    rebootNow = false;
    std::lock_guard lock(m_mutex);
    // endPending lasts for one call only: it is read and cleared here whatever the step, so any
    // other request between a whole part and its Finished takes away the chance to name it.
    const bool endPending = std::exchange(m_upload.endPending, false);
    // m_upload.type still holds the start's type here, because finishing an upload clears only
    // active.
    if (step == ChunkStep::Finished && chunk.empty() && !m_upload.active) {
        // The end of a part its earlier requests carried whole: it names the
        // part's type (the one its start named, if any) and the reboot.
        FirmwarePart* part = endPending && !m_firmwareParts.empty() ? &m_firmwareParts.back() : nullptr;
        if (!part || !type || (m_upload.type && *m_upload.type != *type))
            return 400;
        part->typeText = *type;
        part->type = FirmwareTypeNumber(part->typeText);
        part->reboot = reboot;
        rebootNow = reboot;
        return 200;
    }
    if (step == ChunkStep::Start) {
        // The announced size must be 1 to kMaxFirmwarePart. The new record sets received to zero,
        // sets the checksum to the FNV start value, and keeps the start's type when one was given.
        if (fileSize == 0 || fileSize > kMaxFirmwarePart)
            return 400;
        m_upload = ChunkedUpload{true, fileSize, 0, type ? std::optional<std::string>(*type) : std::nullopt,
                                 kFnvStart};
    } else if (!m_upload.active) {
        return 400;
    }
    // The bound is checked before received grows, so a chunk that would pass the announced size is
    // refused whole.
    if (m_upload.received + chunk.size() > m_upload.expected) {
        m_upload.active = false;
        return 400;
    }
    if (step == ChunkStep::Finished) {
        // The end of a part names its type, the one its start named if any.
        if (!type || (m_upload.type && *m_upload.type != *type)) {
            m_upload.active = false;
            return 400;
        }
    }
    m_upload.received += chunk.size();
    m_upload.checksum = Fnv1a(m_upload.checksum, chunk);
    // For example, a Start announcing 10 bytes with 4 bytes, then a Middle with 6, completes the
    // part at 10. It is stored with reboot false and endPending set, and a following Finished
    // without data names its type and reboot.
    const bool whole = m_upload.received == m_upload.expected;
    if (step == ChunkStep::Finished && !whole) {
        m_upload.active = false;
        return 400;
    }
    if (whole) {
        FirmwarePart part;
        // A part ended by Finished takes that request's type. A part completed earlier takes its
        // start's type, or an empty text, which a later data-less Finished may replace.
        part.typeText = step == ChunkStep::Finished ? *type : m_upload.type.value_or(std::string());
        part.type = FirmwareTypeNumber(part.typeText);
        part.size = m_upload.received;
        part.checksum = m_upload.checksum;
        part.reboot = step == ChunkStep::Finished && reboot;
        m_firmwareParts.push_back(part);
        m_upload.active = false;
        m_upload.endPending = step != ChunkStep::Finished;
        rebootNow = part.reboot;
    }
    return 200;
}

std::pair<size_t, size_t> DeviceState::ChunkedPartProgress() {
    std::lock_guard lock(m_mutex);
    if (!m_upload.active)
        return {0, 0};
    return {m_upload.expected, m_upload.received};
}

void DeviceState::DropChunkedPart() {
    std::lock_guard lock(m_mutex);
    m_upload.active = false;
}

// Unlike DropChunkedPart, this also counts the cancel.
void DeviceState::CancelFirmwareUpload() {
    std::lock_guard lock(m_mutex);
    m_upload.active = false;
    ++m_firmwareCancels;
}

// Stores the part as given; no size or checksum is computed here.
void DeviceState::AddFirmwarePart(const FirmwarePart& part) {
    std::lock_guard lock(m_mutex);
    m_firmwareParts.push_back(part);
}

std::vector<FirmwarePart> DeviceState::FirmwareParts() {
    std::lock_guard lock(m_mutex);
    return m_firmwareParts;
}

void DeviceState::SetTimeSync(const TimeSyncRecord& sync) {
    std::lock_guard lock(m_mutex);
    m_timeSync = sync;
}

std::optional<TimeSyncRecord> DeviceState::LastTimeSync() {
    std::lock_guard lock(m_mutex);
    return m_timeSync;
}

} // namespace sim
