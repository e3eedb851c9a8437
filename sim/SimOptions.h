// What a simulated device is started with: model, firmware, accounts, frame
// rate, scripted stream events and fault modes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct SimAccount {
    std::string user;
    std::string password;
    int level = 30;               // 30 supervisor, 20 high user, 10 normal user, 0 guest
    int32_t lifetimeMinutes = -1; // -1: no limit
};

enum class EventKind { Alarm, Motion, VideoLoss, NetworkBackup };

// Channel bits present in the frame headers of frames [fromFrame, toFrame) of
// every stream connection (frames counted from 0 per connection).
struct StreamEvent {
    EventKind kind = EventKind::Alarm;
    uint16_t bits = 1;
    uint32_t fromFrame = 0;
    uint32_t toFrame = 0;
};

enum class FaultKind {
    Status,       // commands: reply with the status in value
    CloseMidBody, // commands: announce the whole body, send half, close
    Stall,        // commands and stream: send nothing more, keep the connection; stream with
                  // value N: stop after the first N bytes of the frame (never its last byte)
    Longer,       // commands: body longer than asked (value extra bytes, 16 when 0)
    Shorter,      // commands: body cut to half
    Split,        // commands: reply in three writes; stream: frame header split across two writes
    Junk,         // stream: junk bytes before the frame
    App0Jpeg,     // stream: the frame's JPEG keeps its APP0 (JFIF) segment
    Oversize,     // stream: frame length field larger than the picture (filler follows)
    SizeChange,   // stream: the other picture size from this frame on
    Close,        // stream: close the connection at this frame; backup: drop after value bytes
    Busy,         // backup: the device answers busy
    BareExtension, // stream: from this frame on, new-format headers carry flag 0x2000 without the
                   // extension bytes (the picture's FF D8 follows at once)
    CloseAfterHead, // firmware: drop the connection right after the request head, reading none of
                    // the part's bytes and answering nothing
    NoSessionId,    // "/Login.cgi": a good login answered 200 with the identity but no session id and no
                    // session made (value 0: no "Session-ID=" at all; 1: the key with an empty value)
    // Commands carried out (a change is stored) whose answer then goes wrong:
    NoReply,        // nothing is answered; the connection is held until the stall bound, then closed
    Reset,          // the connection is reset (RST) without an answer
    Garbage,        // bytes that are no HTTP reply, then the connection closes
};

// target: a CGI path ("/Login.cgi"), "*" for every command, "stream", or
// "firmware" for the firmware uploads of both protocols, where "@N" names the
// part (N parts received whole before it) and the kind is one of: status=CODE
// (the part is refused with CODE once its last byte is in), stall[=BYTES] (the
// device stops reading at that byte of the part, half of it by default, and
// never answers), close[=BYTES] (the device drops the connection there),
// headclose (the device drops the connection right after the request head).
inline constexpr const char* kFirmwareFaultTarget = "firmware";
struct FaultSpec {
    std::string target;
    FaultKind kind = FaultKind::Status;
    int value = 0;
    uint32_t frame = 0; // stream faults: the frame (counted from 0) where it applies; command faults: the
                        // N-th request of the path (counted from 1) it bends alone, 0 for every one
};

struct SimOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0; // 0: an ephemeral port
    std::string model = "K87R";
    std::string firmware; // empty: the model's default
    std::vector<SimAccount> accounts = DefaultAccounts();
    int maxUsers = 5;            // users logged in at once (SECURE bMaxUser)
    int fps = 10;                // stream frames per second
    bool naturalPictures = false; // camera-like pictures instead of flat test pictures
    // Called (on the stream's thread) with each frame's number once it is sent.
    std::function<void(uint32_t)> frameSent;
    int videoMode = 0;           // VIDEOMODE: 0 NTSC, 1 PAL
    int sessionIdleSeconds = 60; // a session without stream or command expires after this
    int stallSeconds = 120;      // longest stall of a fault, bounded
    // Network backup: the longest recording span handed out, and its pace
    // (bytes a second; 0 as fast as the connection takes it).
    uint32_t backupLimitBytes = 3u << 20;
    uint32_t backupBytesPerSecond = 0;
    // Called (on the backup stream's thread) with the data bytes sent so far
    // after each block; a test may hold the stream there.
    std::function<void(uint64_t)> backupBlockSent;
    std::vector<StreamEvent> events;
    std::vector<FaultSpec> faults;
    // Event log entries; a DVR's disk numbers, the disks among them left
    // without recordings, and the records of one search-list reply.
    int logEntries = 420;
    std::vector<int> disks = {0, 1, 5};
    std::vector<int> emptyDisks;
    int searchPageSize = 100;
    std::string logPath; // request log file (JSON lines, secrets redacted); empty: none
    // Discovery on UDP: off unless asked for. A port of 0 picks a free one; a
    // reply port of 0 answers to the sender's own port (tests).
    bool discovery = false;
    std::string discoveryBindAddress = "0.0.0.0";
    uint16_t discoveryPort = 7777;
    uint16_t discoveryReplyPort = 3332;
    // The kind character of search answers; -1: the model's own.
    int discoveryKind = -1;
    // Stray datagrams around every answer: a short and a long one first, for
    // set-IP and reset an answer carrying another device's MAC, and every
    // search answered twice.
    bool discoveryNoise = false;

    static std::vector<SimAccount> DefaultAccounts() {
        return {{"admin", "1234", 30, -1},
                {"manager", "2580", 20, -1},
                {"operator", "1470", 10, 60},
                {"guest", "0000", 0, 10}};
    }
};

} // namespace sim
