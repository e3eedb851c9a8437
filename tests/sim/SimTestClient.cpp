/*
 * Test helpers that talk to the simulator over plain loopback sockets. Exchange runs one request
 * per connection: Connect, SendBytes, ReadAll, then ParseReply splits the reply into head, status,
 * Content-Length and body. Login and LoginWithDeviceInfo build on Exchange and KeyValue, and
 * LoginWithDeviceInfo logs in first because its request needs the session id. ReadFrames sends the
 * stream request and keeps one growing buffer that ParseFrame consumes frame by frame in either
 * header layout. DecodeJpeg turns a frame's payload into RGB pixels with libjpeg-turbo, and
 * StartSimulator gives each test a running device.
 */
#include "SimTestClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace simtest {

namespace {

// Reads a little-endian value of `bytes` bytes (at most 4) starting at pos, taking the highest
// byte first and shifting it left. For example, 0x34 0x12 becomes 0x1234. Nothing is
// bounds-checked here, so callers must make sure pos + bytes fits in b.
uint32_t Le(const std::vector<uint8_t>& b, size_t pos, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[pos + i];
    return v;
}

} // namespace

// A negative bodyLength leaves out the Content-Length line, while 0 writes "Content-Length: 0".
// The head ends in the blank line, so a body can be appended directly after it.
std::string ClientRequestHead(const std::string& target, long bodyLength) {
    std::string h = "GET " + target + " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n";
    if (bodyLength >= 0)
        h += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
    h += "Accept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; "
         "SV1; .NET "
         "CLR 1.1.4322)\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
    return h;
}

std::string StreamRequestHead(const std::string& sessionId) {
    return "GET /Getvideo.cgi?Cookie=" + sessionId +
           " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw/r/nAccept-Encoding: gzip, "
           "deflate\r\nUser-Agent: "
           "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\nHost: "
           "127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
}

int Connect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a failed connect the socket is closed here, so a -1 result leaves nothing open.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may accept only part of the buffer. MSG_NOSIGNAL makes a peer that already
// closed produce an error instead of a SIGPIPE that would end the test process. An empty string
// returns true without sending anything.
bool SendBytes(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The timeout applies to each wait, not to the whole read, so data that keeps arriving keeps the
// loop going. A quiet timeout returns with *closed false. A zero or failed recv counts as closed.
std::vector<uint8_t> ReadAll(int fd, int timeoutMs, bool* closed) {
    std::vector<uint8_t> out;
    uint8_t buf[65536];
    if (closed)
        *closed = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return out;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (closed)
                *closed = true;
            return out;
        }
        out.insert(out.end(), buf, buf + n);
    }
}

// Unlike ReadAll, this uses one overall deadline. It reads whole chunks, so it can return more
// than n bytes, or fewer on timeout or close, and callers check the size themselves.
std::vector<uint8_t> ReadAtLeast(int fd, size_t n, int timeoutMs) {
    std::vector<uint8_t> out;
    uint8_t buf[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        // The time left is recomputed before every poll so the total wait never passes the
        // deadline. Less than 1 ms left truncates to 0 and stops the loop.
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
        if (r <= 0)
            break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

// Marks the reply as connected because it is only called after a successful connect. Without a
// blank line the whole text becomes the head, status stays 0 and the body stays empty.
Reply ParseReply(const std::vector<uint8_t>& bytes, bool closed) {
    Reply r;
    r.connected = true;
    r.closedByDevice = closed;
    const std::string text(bytes.begin(), bytes.end());
    const size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) {
        r.head = text;
        return r;
    }
    r.head = text.substr(0, end);
    // Skips the four separator bytes. The body is everything after them, whatever Content-Length
    // says.
    r.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(end + 4), bytes.end());
    const size_t sp = r.head.find(' ');
    if (r.head.rfind("HTTP/1.1 ", 0) == 0 && sp != std::string::npos)
        r.status = std::atoi(r.head.c_str() + sp + 1);
    const size_t cl = r.head.find("Content-Length: ");
    if (cl != std::string::npos)
        r.contentLength = std::atol(r.head.c_str() + cl + 16);
    return r;
}

// If the connection fails, the result is a default Reply with connected false and status 0. The
// body is appended after the head in every case; withBody only decides whether Content-Length is
// written.
Reply Exchange(uint16_t port, const std::string& target, const std::vector<uint8_t>& body, bool withBody,
               int timeoutMs) {
    Reply r;
    const int fd = Connect(port);
    if (fd < 0)
        return r;
    std::string req = ClientRequestHead(target, withBody ? static_cast<long>(body.size()) : -1);
    req.append(body.begin(), body.end());
    // The send result is not checked. A failed send shows up as an empty or short reply.
    SendBytes(fd, req);
    bool closed = false;
    const std::vector<uint8_t> bytes = ReadAll(fd, timeoutMs, &closed);
    ::close(fd);
    return ParseReply(bytes, closed);
}

// Takes the text after the first match of key, up to the next ';' or the end. For example,
// "Session-ID=ab12;X=1" with "Session-ID=" gives "ab12". A missing key gives an empty string.
std::string KeyValue(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size();
    const size_t end = text.find(';', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Returns empty on any non-200 status. A 200 reply without the key also gives empty.
std::string Login(uint16_t port, const std::string& user, const std::string& password) {
    const Reply r = Exchange(port, "/Login.cgi?Username=" + user + "&Password=" + password);
    if (r.status != 200)
        return {};
    return KeyValue(r.Text(), "Session-ID=");
}

// A negative ch leaves out CH. The session id is returned only when both the login and the device
// information request answer 200.
std::string LoginWithDeviceInfo(uint16_t port, bool newHeader, int res, int qua, int ch) {
    const std::string sid = Login(port);
    if (sid.empty())
        return sid;
    std::string target =
        "/Getdeviceinfo.cgi?Cookie=" + sid + "&RES=" + std::to_string(res) + "&QUA=" + std::to_string(qua);
    if (ch >= 0)
        target += "&CH=" + std::to_string(ch);
    if (newHeader)
        target += "&NEWHR=1";
    const Reply r = Exchange(port, target);
    return r.status == 200 ? sid : std::string();
}

// Works on a copy of pos and writes pos back only after a whole frame (header plus payload) fits
// in b. A false result therefore leaves pos unchanged and f reset, so the caller can retry once
// more bytes arrive.
bool ParseFrame(const std::vector<uint8_t>& b, size_t& pos, bool newFormat, bool lengthIncludesHeader,
                Frame& f) {
    f = Frame{};
    f.newFormat = newFormat;
    size_t p = pos;
    auto need = [&](size_t n) { return p + n <= b.size(); };
    if (!newFormat) {
        if (!need(4))
            return false;
        f.flags = Le(b, p, 4);
        p += 4;
        struct Field {
            uint32_t bit;
            int size;
        };
        // Fields follow the flag word in this table order, not in bit order: 0x2000 comes before
        // 0x1000. Each set bit advances p by its size even when no case reads it, as with 0x0010's
        // one byte. Size-0 entries only set a flag.
        static const Field fields[] = {{0x0001, 4}, {0x0002, 16}, {0x0004, 2}, {0x0008, 1}, {0x0010, 1},
                                       {0x0020, 4}, {0x0040, 1},  {0x0080, 2}, {0x0100, 2}, {0x0200, 2},
                                       {0x0400, 0}, {0x0800, 1},  {0x2000, 4}, {0x1000, 0}};
        for (const Field& fd : fields) {
            if (!(f.flags & fd.bit))
                continue;
            if (!need(static_cast<size_t>(fd.size)))
                return false;
            switch (fd.bit) {
            case 0x0001:
                f.frameLength = Le(b, p, 4);
                break;
            case 0x0002:
                f.text.assign(reinterpret_cast<const char*>(&b[p]),
                              strnlen(reinterpret_cast<const char*>(&b[p]), 16));
                break;
            case 0x0004:
                f.retr = b[p];
                break;
            case 0x0008:
                f.resolution = b[p];
                break;
            case 0x0020:
                f.timeValue = Le(b, p, 4);
                break;
            case 0x0040:
                f.channel = b[p];
                break;
            case 0x0080:
                f.hasAlarm = true;
                f.alarm = static_cast<uint16_t>(Le(b, p, 2));
                break;
            case 0x0100:
                f.hasMotion = true;
                f.motion = static_cast<uint16_t>(Le(b, p, 2));
                break;
            case 0x0200:
                f.hasVideoLoss = true;
                f.videoLoss = static_cast<uint16_t>(Le(b, p, 2));
                break;
            case 0x0400:
                f.backupNotice = true;
                break;
            case 0x0800:
                f.currentChannel = b[p];
                break;
            case 0x2000:
                f.packedDateTime = Le(b, p, 4);
                break;
            case 0x1000:
                f.videoLossFrame = true;
                break;
            default:
                break;
            }
            p += static_cast<size_t>(fd.size);
        }
    } else {
        // The new layout starts with a fixed 8-byte head whose first 16-bit value must be 1. A
        // wrong marker and too few bytes both return false, so ReadFrames just waits for more data
        // until its deadline.
        if (!need(8) || Le(b, p, 2) != 1)
            return false;
        f.frameLength = Le(b, p + 2, 2);
        // The channel is the low nibble of byte 4, and the current channel is the high nibble of
        // byte 5.
        f.channel = b[p + 4] & 0x0F;
        f.currentChannel = b[p + 5] >> 4;
        f.flags = Le(b, p + 6, 2);
        p += 8;
        // Reads one optional 16-bit field, sets its has-flag and advances p. It fails when fewer
        // than 2 bytes remain.
        auto take16 = [&](bool& has, uint16_t& v) {
            if (!need(2))
                return false;
            has = true;
            v = static_cast<uint16_t>(Le(b, p, 2));
            p += 2;
            return true;
        };
        if ((f.flags & 0x0002) && !take16(f.hasMotion, f.motion))
            return false;
        if ((f.flags & 0x0004) && !take16(f.hasAlarm, f.alarm))
            return false;
        if ((f.flags & 0x0008) && !take16(f.hasVideoLoss, f.videoLoss))
            return false;
        if (f.flags & 0x0020) {
            if (!need(4))
                return false;
            f.timeValue = Le(b, p, 4);
            p += 4;
        }
        if (f.flags & 0x0040) {
            if (!need(4))
                return false;
            f.packedDateTime = Le(b, p, 4);
            p += 4;
        }
        if (f.flags & 0x0080) {
            if (!need(16))
                return false;
            f.text.assign(reinterpret_cast<const char*>(&b[p]),
                          strnlen(reinterpret_cast<const char*>(&b[p]), 16));
            p += 16;
        }
        // Flag 0x0100 carries one byte that is skipped unread.
        if (f.flags & 0x0100) {
            if (!need(1))
                return false;
            p += 1;
        }
        // The extension is parsed only when flag 0x2000 is set and the next byte equals 0x32.
        // Otherwise p stays put and the payload starts at that byte.
        if ((f.flags & 0x2000) && need(1) && b[p] == 0x32) {
            if (!need(4))
                return false;
            // The extension head is 4 bytes, and its flags are the 16-bit value in bytes 2 and 3.
            // The optional bytes that follow come in the order resolution, retr, camera state.
            // Flags 0x0004, 0x0008 and 0x0020 carry no bytes.
            f.extFlags = static_cast<uint16_t>(Le(b, p + 2, 2));
            p += 4;
            if (f.extFlags & 0x0001) {
                if (!need(1))
                    return false;
                f.resolution = b[p++];
            }
            if (f.extFlags & 0x0002) {
                if (!need(1))
                    return false;
                f.retr = b[p++];
            }
            if (f.extFlags & 0x0008)
                f.backupNotice = true;
            if (f.extFlags & 0x0004)
                f.videoLossFrame = true;
            if (f.extFlags & 0x0020)
                f.currentChannel = 16;
            if (f.extFlags & 0x0010) {
                if (!need(1))
                    return false;
                f.hasCameraState = true;
                f.cameraState = b[p++];
            }
        }
    }
    // For example, a new-layout frame with only flag 0x0002 has a header of 8 + 2 = 10 bytes. With
    // lengthIncludesHeader and frameLength 1010, the payload is 1000 bytes.
    f.headerLength = p - pos;
    size_t payload = f.frameLength;
    if (newFormat && lengthIncludesHeader) {
        // A length smaller than the header it is supposed to include is treated as invalid.
        if (payload < f.headerLength)
            return false;
        payload -= f.headerLength;
    }
    if (!need(payload))
        return false;
    f.jpeg.assign(b.begin() + static_cast<std::ptrdiff_t>(p),
                  b.begin() + static_cast<std::ptrdiff_t>(p + payload));
    // Moves past the payload so the next call starts at the following frame.
    pos = p + payload;
    return true;
}

// Each pass first tries to parse at pos on a copy, so a partial frame leaves pos in place. It
// reads more only when parsing fails. The buffer is never trimmed, so the whole stream read stays
// in memory. It returns fewer than count frames on timeout or when the device closes.
std::vector<Frame> ReadFrames(uint16_t port, const std::string& sessionId, bool newFormat, size_t count,
                              bool lengthIncludesHeader, int timeoutMs) {
    std::vector<Frame> frames;
    const int fd = Connect(port);
    if (fd < 0)
        return frames;
    SendBytes(fd, StreamRequestHead(sessionId));
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    uint8_t buf[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (frames.size() < count && std::chrono::steady_clock::now() < deadline) {
        Frame f;
        size_t p = pos;
        if (ParseFrame(bytes, p, newFormat, lengthIncludesHeader, f)) {
            frames.push_back(std::move(f));
            pos = p;
            continue;
        }
        pollfd pf{fd, POLLIN, 0};
        // Each wait is a fixed 1 s, so the loop can run up to about a second past the deadline. A
        // quiet second just rechecks the deadline.
        if (::poll(&pf, 1, 1000) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return frames;
}

// Reads the size from the header first and sizes rgb to width × height × 3. A pitch of 0 asks
// libjpeg-turbo for tightly packed rows of width × 3 bytes. If decoding fails after the header
// succeeded, width and height are already set. The handle is destroyed on both paths.
bool DecodeJpeg(const std::vector<uint8_t>& jpeg, Picture& picture) {
    tjhandle h = tjInitDecompress();
    if (!h)
        return false;
    int w = 0, hgt = 0, sub = 0, cs = 0;
    bool ok = tjDecompressHeader3(h, jpeg.data(), jpeg.size(), &w, &hgt, &sub, &cs) == 0;
    if (ok) {
        picture.width = w;
        picture.height = hgt;
        picture.rgb.resize(static_cast<size_t>(w) * hgt * 3);
        ok = tjDecompress2(h, jpeg.data(), jpeg.size(), picture.rgb.data(), w, 0, hgt, TJPF_RGB, 0) == 0;
    }
    tjDestroy(h);
    return ok;
}

std::unique_ptr<sim::DeviceSimulator> StartSimulator(sim::SimOptions options) {
    // Only exactly 10 is raised to 50. Any other rate is kept as given.
    if (options.fps == 10)
        options.fps = 50; // tests read many frames
    auto s = std::make_unique<sim::DeviceSimulator>(std::move(options));
    std::string error;
    // A failed Start is a non-fatal expectation, so the test goes on with the unstarted simulator
    // and fails later.
    EXPECT_TRUE(s->Start(&error)) << error;
    return s;
}

} // namespace simtest
