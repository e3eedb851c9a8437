// Plain-socket helpers for the simulator's tests: requests written the way
// the client writes them, replies and the raw stream read back byte by byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/DeviceSimulator.h"

namespace simtest {

struct Reply {
    bool connected = false;
    std::string head;            // status line and headers, without the blank line
    int status = 0;              // 0 when no status line came
    long contentLength = -1;     // -1 without the header
    std::vector<uint8_t> body;   // everything after the blank line until the device closed
    bool closedByDevice = false; // false when the read timed out
    std::string Text() const { return std::string(body.begin(), body.end()); }
};

// The request head as the client writes it (with a body: "Content-Length").
std::string ClientRequestHead(const std::string& target, long bodyLength = -1);
// The stream request with its malformed "Accept-Language" line.
std::string StreamRequestHead(const std::string& sessionId);

int Connect(uint16_t port); // -1 on failure
bool SendBytes(int fd, const std::string& bytes);
// Reads until the device closes or timeoutMs passes without data.
std::vector<uint8_t> ReadAll(int fd, int timeoutMs, bool* closed = nullptr);
// Reads until at least n bytes are there or timeoutMs passes.
std::vector<uint8_t> ReadAtLeast(int fd, size_t n, int timeoutMs);

Reply Exchange(uint16_t port, const std::string& target, const std::vector<uint8_t>& body = {},
               bool withBody = false, int timeoutMs = 5000);
Reply ParseReply(const std::vector<uint8_t>& bytes, bool closed);

// Value of "KEY=" up to ";" in a reply text; empty when missing.
std::string KeyValue(const std::string& text, const std::string& keyWithEquals);

// Logs in; returns the session id or an empty text.
std::string Login(uint16_t port, const std::string& user = "admin", const std::string& password = "1234");
// Logs in and sends the device information request (NEWHR when asked).
std::string LoginWithDeviceInfo(uint16_t port, bool newHeader, int res = 0, int qua = 0, int ch = -1);

// One frame of the stream parsed from raw bytes.
struct Frame {
    bool newFormat = false;
    size_t headerLength = 0;
    uint32_t flags = 0;       // old: flag word; new: flag word
    uint16_t extFlags = 0;    // new format extension flags
    uint32_t frameLength = 0; // as the length field says
    std::string text;
    uint8_t retr = 0;
    uint8_t resolution = 0;
    uint32_t timeValue = 0;
    uint8_t channel = 0;
    uint8_t currentChannel = 0;
    bool hasAlarm = false, hasMotion = false, hasVideoLoss = false;
    uint16_t alarm = 0, motion = 0, videoLoss = 0;
    bool backupNotice = false;
    bool videoLossFrame = false;
    uint32_t packedDateTime = 0;
    bool hasCameraState = false;
    uint8_t cameraState = 0;
    std::vector<uint8_t> jpeg;
};

// Parses one frame at pos (header and frameLength bytes of payload; for the
// camera model's new header the length includes the header). False when the
// bytes do not hold a whole frame or the header is not valid.
bool ParseFrame(const std::vector<uint8_t>& bytes, size_t& pos, bool newFormat, bool lengthIncludesHeader,
                Frame& frame);

// Opens a stream and reads frames until count frames parsed (or time out).
std::vector<Frame> ReadFrames(uint16_t port, const std::string& sessionId, bool newFormat, size_t count,
                              bool lengthIncludesHeader = false, int timeoutMs = 15000);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
bool DecodeJpeg(const std::vector<uint8_t>& jpeg, Picture& picture);

// A running simulator for one test.
std::unique_ptr<sim::DeviceSimulator> StartSimulator(sim::SimOptions options = {});

} // namespace simtest
