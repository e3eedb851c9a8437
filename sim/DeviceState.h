// Everything a simulated device remembers: its configuration sections (the
// accounts live in SECURE), the logged-in sessions, and the values the
// commands change (colour, R.E.T.R. state, camera zoom and flips).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/DefaultSections.h"
#include "sim/ModelProfile.h"
#include "sim/SimOptions.h"
#include "sim/dvr/DvrSettings.h"
#include "sim/timesync/TimeSync.h"
#include "sim/search/EventLog.h"
#include "sim/search/RecordingIndex.h"

namespace sim {

struct Session {
    std::string id;
    std::string user;
    int level = 0;
    int32_t lifetimeMinutes = -1;
    uint32_t peerAddress = 0; // IPv4, first octet in the highest byte
    int resolution = 0;
    int quality = 0;
    int channel = 0;
    bool newHeader = false;
    int streams = 0;
    std::chrono::steady_clock::time_point lastSeen;
};

struct PtzSlave {
    uint8_t id;
    uint8_t protocol;
};

struct Colour {
    int contrast = 128;
    int brightness = 128;
    int hue = 128;
};

enum class LoginOutcome { Ok, BadCredentials, TooManyUsers };

// A firmware part the device received whole.
struct FirmwarePart {
    int type = -1; // "Type" of the request as a number, -1 when none came or it is a name
    std::string typeText; // "Type" as it came ("KERNEL", "3", or empty)
    size_t size = 0;
    uint32_t checksum = 0; // FNV-1a of the bytes
    bool streamed = false; // "/UpgradeFW2.cgi" (else "/UpgradeFW.cgi" chunks)
    bool reboot = false;
};

uint32_t Fnv1a(uint32_t hash, std::span<const uint8_t> bytes);
// A "Type" text as a number (0 to 255), -1 when it is none.
int FirmwareTypeNumber(const std::string& text);
inline constexpr uint32_t kFnvStart = 2166136261u;
inline constexpr size_t kMaxFirmwarePart = 64u << 20;

class DeviceState {
  public:
    DeviceState(const ModelProfile& profile, const SimOptions& options, uint16_t webPort);

    const ModelProfile& Profile() const { return m_profile; }
    const SimOptions& Options() const { return m_options; }
    const std::string& Firmware() const { return m_firmware; }
    int VideoMode() const { return m_videoMode; }
    std::string MacAddress() const { return m_mac; }
    std::array<uint8_t, 6> MacBytes() const;
    uint16_t WebPort();

    // The level of an account, or -1 when the name and password do not match one.
    int AccountLevel(const std::string& user, const std::string& password);
    // Network settings of the discovery answer and of a set-IP request.
    struct Network {
        std::array<uint8_t, 4> address{}, netMask{}, gateway{}, dns{};
        uint16_t webPort = 0;
        uint8_t ipType = 0; // 0 static
    };
    Network GetNetwork();
    void SetNetwork(const Network& n);
    // Factory settings: every section back to its start, sessions ended.
    void ResetToDefaults();

    // Sections. ONLINE is built from the sessions.
    std::vector<uint8_t> Section(int option);
    // Stores a section; false when the option is not writable or the length differs.
    bool SetSection(int option, std::span<const uint8_t> bytes);
    // The model's "ALL" reply: the fixed sections, then ONLINE.
    std::vector<uint8_t> AllSections();

    LoginOutcome Login(const std::string& user, const std::string& password, uint32_t peerAddress,
                       Session& session);
    std::optional<Session> FindSession(const std::string& id); // refreshes its idle time
    template <class F> bool UpdateSession(const std::string& id, F&& change) {
        std::lock_guard lock(m_mutex);
        for (auto& s : m_sessions) {
            if (s.id == id) {
                change(s);
                return true;
            }
        }
        return false;
    }
    void StreamOpened(const std::string& id);
    void StreamClosed(const std::string& id);
    size_t ActiveSessionCount();
    void DropAllSessions(); // a reboot
    uint32_t Generation() const { return m_generation.load(); }

    std::vector<PtzSlave> PtzSlaves();
    // MASTERNUM entries of the servers: (id, type) of the devices on the peripheral port.
    std::vector<std::pair<uint8_t, uint8_t>> LinkedMasters();

    Colour GetColour();
    void SetColour(const Colour& c);
    uint8_t RetrState() const { return m_retr.load(); }
    void SetRetrState(uint8_t v) { m_retr.store(v); }
    uint8_t CameraState() const { return m_cameraState.load(); }
    void SetZoomMode(uint8_t mode);
    void SetRotation(bool horizontal, bool vertical);
    int RebootCount() const { return m_reboots.load(); }
    // The DVR's clock, date format and recording settings (key=value commands).
    DvrSettings& Dvr() { return m_dvr; }
    // The last "/SyncTime.cgi" the device took.
    void SetTimeSync(const TimeSyncRecord& sync);
    std::optional<TimeSyncRecord> LastTimeSync();

    // Chunked firmware upload ("/UpgradeFW.cgi"): the status to reply.
    enum class ChunkStep { Start, Middle, Finished };
    // type: the request's "Type" text (none: null). A part that named its
    // type on its first request must name the same on its last. A part that
    // came whole before its "Finished" may still be ended by a "Finished"
    // without data, which names its type and the reboot.
    int FirmwareChunk(ChunkStep step, size_t fileSize, const std::string* type, bool reboot,
                      std::span<const uint8_t> chunk, bool& rebootNow);
    // Where the chunked part in progress stands: bytes expected and received
    // (both 0 when none is in progress).
    std::pair<size_t, size_t> ChunkedPartProgress();
    // Drops the chunked part in progress (a refused part).
    void DropChunkedPart();
    void CancelFirmwareUpload();
    void AddFirmwarePart(const FirmwarePart& part);
    std::vector<FirmwarePart> FirmwareParts();
    int FirmwareCancels() const { return m_firmwareCancels.load(); }

    // The event log, and a DVR's disks and recording index.
    EventLog& Log() { return m_eventLog; }
    RecordingIndex& Recordings() { return m_recordingIndex; }

  private:
    void ExpireLocked();
    std::vector<uint8_t> OnlineLocked() const;

    const ModelProfile& m_profile;
    SimOptions m_options;
    uint16_t m_startPort;
    std::string m_firmware;
    int m_videoMode;
    std::chrono::seconds m_idle;
    std::string m_mac;
    std::mutex m_mutex;
    SectionSet m_sections;
    std::vector<Session> m_sessions;
    Colour m_colour;
    std::atomic<uint8_t> m_retr{0};
    std::atomic<uint8_t> m_cameraState{0};
    std::atomic<uint32_t> m_generation{0};
    std::atomic<int> m_reboots{0};
    std::atomic<int> m_firmwareCancels{0};
    struct ChunkedUpload {
        bool active = false;
        size_t expected = 0;
        size_t received = 0;
        std::optional<std::string> type;
        uint32_t checksum = kFnvStart;
        bool endPending = false; // the last part came whole before its "Finished"
    } m_upload;
    std::vector<FirmwarePart> m_firmwareParts;
    DvrSettings m_dvr;
    std::optional<TimeSyncRecord> m_timeSync;
    EventLog m_eventLog;
    RecordingIndex m_recordingIndex;
};

std::string NewSessionId();

} // namespace sim
