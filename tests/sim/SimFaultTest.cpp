// Fault modes of commands and of the stream.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <unistd.h>

#include "SimTestClient.h"
#include "sim/FaultPlan.h"
#include "sim/SectionTable.h"

using namespace simtest;

namespace {

// Parses a fault spec for a test. A text that fails to parse is reported as a test failure that
// names the text, and a default FaultSpec is returned so the test can go on.
sim::FaultSpec Fault(const char* text) {
    const auto f = sim::ParseFaultSpec(text);
    EXPECT_TRUE(f) << text;
    return f.value_or(sim::FaultSpec{});
}

// Reads the stream until count whole frames have come (or 20 s have passed);
// the number that came. bytes holds all that was read, pos the end of the last
// whole frame.
size_t ReadWholeFrames(int fd, size_t count, std::vector<uint8_t>& bytes, size_t& pos) {
    // The count can end up above count when one read brings in several frames, because the inner
    // loop counts every whole frame that is already buffered.
    size_t frames = 0;
    // Up to 20 rounds, each waiting at most 1000 ms for at least one byte, which gives the 20 s
    // bound.
    for (int i = 0; i < 20 && frames < count; ++i) {
        const auto more = ReadAtLeast(fd, 1, 1000);
        bytes.insert(bytes.end(), more.begin(), more.end());
        Frame f;
        // Parses every whole frame buffered so far; an incomplete tail stays after pos for the
        // next round.
        while (ParseFrame(bytes, pos, true, false, f))
            ++frames;
    }
    return frames;
}

} // namespace

// Specs take the form target:kind[=value][@frame]. The target is a path starting with '/', '*' for
// any command, or "stream".
TEST(SimFault, ParsesSpecs) {
    EXPECT_TRUE(sim::ParseFaultSpec("/Login.cgi:status=202"));
    EXPECT_TRUE(sim::ParseFaultSpec("*:stall"));
    EXPECT_TRUE(sim::ParseFaultSpec("stream:junk@5"));
    EXPECT_TRUE(sim::ParseFaultSpec("/GetSysCfg.cgi:longer=100"));
    // A kind is accepted only for its own target: status belongs to commands and junk to the
    // stream.
    EXPECT_FALSE(sim::ParseFaultSpec("stream:status=500"));    // not a stream fault
    EXPECT_FALSE(sim::ParseFaultSpec("/Login.cgi:junk"));      // not a command fault
    // A two-digit status is refused, while 202 and 500 pass.
    EXPECT_FALSE(sim::ParseFaultSpec("/Login.cgi:status=20")); // not a status
    // A command path must start with '/'.
    EXPECT_FALSE(sim::ParseFaultSpec("Login.cgi:stall"));
    // The frame index after '@' must be a number.
    EXPECT_FALSE(sim::ParseFaultSpec("stream:close@x"));
    EXPECT_TRUE(sim::ParseFaultSpec("/Login.cgi:nosession=1@2"));
    // nosession is accepted only on /Login.cgi, and only with the value 1.
    EXPECT_FALSE(sim::ParseFaultSpec("/GetSysCfg.cgi:nosession")); // the login's alone
    EXPECT_FALSE(sim::ParseFaultSpec("/Login.cgi:nosession=2"));
    // With both parts given, the value 2000 and the frame 40 are kept apart in value and frame.
    const auto midFrame = sim::ParseFaultSpec("stream:stall=2000@40");
    ASSERT_TRUE(midFrame);
    EXPECT_EQ(midFrame->kind, sim::FaultKind::Stall);
    EXPECT_EQ(midFrame->value, 2000);
    EXPECT_EQ(midFrame->frame, 40u);
    // Event specs take the form kind:bits:from-to, and the bits may be hex: "0x8" gives 8.
    const auto ev = sim::ParseEventSpec("motion:0x8:10-20");
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->kind, sim::EventKind::Motion);
    EXPECT_EQ(ev->bits, 8);
    EXPECT_EQ(ev->fromFrame, 10u);
    EXPECT_EQ(ev->toFrame, 20u);
    // A range whose end comes before its start is refused.
    EXPECT_FALSE(sim::ParseEventSpec("alarm:1:20-10"));
}

TEST(SimFault, CommandReplies) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    const std::string info = "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=" + sid;

    sim->SetFaults({Fault("/Login.cgi:status=202")});
    EXPECT_EQ(Exchange(port, "/Login.cgi?Username=admin&Password=1234").status, 202);

    sim->SetFaults({Fault("/GetSysCfg.cgi:status=500")});
    EXPECT_EQ(Exchange(port, info).status, 500);

    // longer with no value adds 16 bytes, so the 44 asked for by Size=44 become 60. Content-Length
    // grows too, so the reply stays consistent.
    sim->SetFaults({Fault("/GetSysCfg.cgi:longer")});
    Reply r = Exchange(port, info);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), 44u + 16u);
    EXPECT_EQ(r.contentLength, 60);

    // shorter sends half: 44 becomes 22, and the head announces 22.
    sim->SetFaults({Fault("/GetSysCfg.cgi:shorter")});
    r = Exchange(port, info);
    EXPECT_EQ(r.body.size(), 22u);
    EXPECT_EQ(r.contentLength, 22);

    // closemidbody keeps the announced length of 44 but sends only 22 bytes before closing. '*'
    // applies it to any command.
    sim->SetFaults({Fault("*:closemidbody")});
    r = Exchange(port, info);
    EXPECT_EQ(r.contentLength, 44);
    EXPECT_EQ(r.body.size(), 22u);
    EXPECT_TRUE(r.closedByDevice);

    // Written in three pieces; read back whole.
    sim->SetFaults({Fault("/GetSysCfg.cgi:split")});
    r = Exchange(port, info);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), 44u);

    sim->SetFaults({Fault("/GetColor.cgi:stall")});
    // A stalled reply sends nothing and does not close, so the exchange comes back with an empty
    // head and no close seen.
    r = Exchange(port, "/GetColor.cgi?Cookie=" + sid, {}, false, 500);
    EXPECT_TRUE(r.head.empty());
    EXPECT_FALSE(r.closedByDevice);
    // Other paths are untouched.
    EXPECT_EQ(Exchange(port, info).status, 200);
}

// A change the device carries out before its answer goes wrong: the
// connection closed unanswered, a reset, or bytes that are no HTTP reply.
// Each time the device holds the new section.
TEST(SimFault, ChangesCarriedOutWhoseAnswerIsLost) {
    // In each case below the section compared afterwards equals what was sent, so the change was
    // applied even though no usable answer came.
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    const std::string target = "/SetSysCfg.cgi?Option=FTP&Cookie=" + sid;
    // reset is a command fault only and is refused for the stream.
    EXPECT_FALSE(sim::ParseFaultSpec("stream:reset@1")); // commands only
    uint8_t mark = 0;
    // Copies the current FTP section and sets its first byte to a fresh mark: 1, then 2, then 3.
    // Each write therefore differs from the one before, and the later comparison shows that this
    // write landed.
    auto changedFtp = [&] {
        std::vector<uint8_t> ftp = sim->State().Section(sim::kSecFTP);
        ftp[0] = ++mark;
        return ftp;
    };

    sim->SetFaults({Fault("/SetSysCfg.cgi:noreply")});
    std::vector<uint8_t> ftp = changedFtp();
    Reply r = Exchange(port, target, ftp, true, 5000);
    EXPECT_TRUE(r.head.empty());
    EXPECT_TRUE(r.closedByDevice);
    EXPECT_EQ(sim->State().Section(sim::kSecFTP), ftp);

    // garbage sends a head, but the reply parses to status 0 because it does not start with
    // "HTTP/".
    sim->SetFaults({Fault("/SetSysCfg.cgi:garbage")});
    ftp = changedFtp();
    r = Exchange(port, target, ftp, true, 5000);
    EXPECT_FALSE(r.head.empty());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.head.rfind("HTTP/", 0), std::string::npos);
    EXPECT_EQ(sim->State().Section(sim::kSecFTP), ftp);

    // Done over a raw socket, because Exchange does not expose errno and the reset shows only
    // there.
    sim->SetFaults({Fault("/SetSysCfg.cgi:reset")});
    ftp = changedFtp();
    const int fd = Connect(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(
        SendBytes(fd, ClientRequestHead(target, long(ftp.size())) + std::string(ftp.begin(), ftp.end())));
    pollfd p{fd, POLLIN, 0};
    // A reset also makes the socket readable, so poll returns 1 well within the 5 s.
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    uint8_t byte = 0;
    // The pending reset makes recv fail with ECONNRESET instead of returning 0 as an orderly close
    // would.
    EXPECT_EQ(::recv(fd, &byte, 1, 0), -1);
    EXPECT_EQ(errno, ECONNRESET);
    ::close(fd);
    EXPECT_EQ(sim->State().Section(sim::kSecFTP), ftp);
}

TEST(SimFault, StreamJunkApp0AndSplitHeader) {
    sim::SimOptions o;
    o.faults = {Fault("stream:junk@1"), Fault("stream:app0@2"), Fault("stream:split@3")};
    // Firmware 1040 together with the false passed at login gives frames in the old header format.
    o.firmware = "1040";
    auto sim = StartSimulator(o);
    const std::string sid = LoginWithDeviceInfo(sim->Port(), false);
    const int fd = Connect(sim->Port());
    SendBytes(fd, StreamRequestHead(sid));
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    Frame f;
    // Tries to parse from a copy of pos, so a failed parse leaves pos at the last whole frame. It
    // reads more, up to 50 times with 2 s each, until a frame parses.
    auto next = [&](Frame& out) {
        for (int i = 0; i < 50; ++i) {
            size_t p = pos;
            if (ParseFrame(bytes, p, false, false, out)) {
                pos = p;
                return true;
            }
            const std::vector<uint8_t> more = ReadAtLeast(fd, 1, 2000);
            bytes.insert(bytes.end(), more.begin(), more.end());
        }
        return false;
    };
    ASSERT_TRUE(next(f)); // frame 0
    // Frame 1 is preceded by junk.
    while (bytes.size() < pos + 40) {
        const std::vector<uint8_t> more = ReadAtLeast(fd, 1, 5000);
        ASSERT_FALSE(more.empty());
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    const std::string junk = "JUNK-BYTES";
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                          bytes.begin() + static_cast<std::ptrdiff_t>(pos + junk.size())),
              junk);
    // Steps over the junk block (28 bytes here, of which only the first 10 were compared) so
    // parsing resumes at frame 1's header.
    pos += 28;
    ASSERT_TRUE(next(f)); // frame 1 after the junk
    ASSERT_TRUE(next(f)); // frame 2 with APP0
    ASSERT_GE(f.jpeg.size(), 4u);
    // The app0 fault puts a JPEG APP0 marker (FF E0) right after SOI.
    EXPECT_EQ(f.jpeg[3], 0xE0);
    ASSERT_TRUE(next(f)); // frame 3, header split, still whole
    // The split frame still starts SOI then DQT (FF DB), like an untouched frame, so splitting the
    // header changed no bytes.
    EXPECT_EQ(f.jpeg[3], 0xDB);
    ::close(fd);
}

TEST(SimFault, StreamOversizeSizeChangeAndClose) {
    sim::SimOptions o;
    // close@4 ends the stream before frame 4, so frames 0 to 3 arrive and ReadAll sees the close.
    o.faults = {Fault("stream:oversize@1"), Fault("stream:sizechange@2"), Fault("stream:close@4")};
    o.firmware = "1040";
    auto sim = StartSimulator(o);
    const std::string sid = LoginWithDeviceInfo(sim->Port(), false);
    const int fd = Connect(sim->Port());
    SendBytes(fd, StreamRequestHead(sid));
    bool closed = false;
    const std::vector<uint8_t> bytes = ReadAll(fd, 5000, &closed);
    ::close(fd);
    EXPECT_TRUE(closed);
    std::vector<Frame> frames;
    size_t pos = 0;
    Frame f;
    while (ParseFrame(bytes, pos, false, false, f))
        frames.push_back(f);
    ASSERT_EQ(frames.size(), 4u);
    // The oversize fault announces 150000 in the old header's length.
    EXPECT_EQ(frames[1].frameLength, 150000u); // more than the client's slot
    Picture p;
    ASSERT_TRUE(DecodeJpeg(frames[0].jpeg, p));
    EXPECT_EQ(p.width, 640);
    // sizechange at frame 2 switches to the small picture, 320 wide with resolution 1, and frame 3
    // keeps that size.
    ASSERT_TRUE(DecodeJpeg(frames[2].jpeg, p));
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(frames[2].resolution, 1);
    ASSERT_TRUE(DecodeJpeg(frames[3].jpeg, p));
    EXPECT_EQ(p.width, 320);
}

// In the new header the oversize length is 0xFFFF, where the old header carried 150000.
TEST(SimFault, NewHeaderOversizeIsTheLargest16BitLength) {
    sim::SimOptions o;
    o.faults = {Fault("stream:oversize@0"), Fault("stream:close@1")};
    auto sim = StartSimulator(o);
    const std::string sid = LoginWithDeviceInfo(sim->Port(), true);
    const std::vector<Frame> frames = ReadFrames(sim->Port(), sid, true, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frameLength, 0xFFFFu);
}

TEST(SimFault, StreamStallKeepsTheConnectionWithoutBytes) {
    sim::SimOptions o;
    o.faults = {Fault("stream:stall@2")};
    auto sim = StartSimulator(o);
    const std::string sid = LoginWithDeviceInfo(sim->Port(), true);
    const int fd = Connect(sim->Port());
    SendBytes(fd, StreamRequestHead(sid));
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    ASSERT_EQ(ReadWholeFrames(fd, 2, bytes, pos), 2u);
    // Starts true, so the later check passes only if ReadAll reports the connection as still open.
    bool closed = true;
    const std::vector<uint8_t> after = ReadAll(fd, 600, &closed);
    // pos equal to the buffer's size means no byte of frame 2 came: the stall falls between
    // frames.
    EXPECT_EQ(pos, bytes.size());
    EXPECT_TRUE(after.empty());
    EXPECT_FALSE(closed);
    // Stopping the simulator ends the stall at once.
    const auto t0 = std::chrono::steady_clock::now();
    // Stop has to end the stalled sender without it ever sending again; the 10 s bound catches a
    // hang.
    sim->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    ::close(fd);
}

// A stall with a byte count stops inside the frame: its header and the first
// bytes of its picture arrive, the rest never does, and the connection stays.
TEST(SimFault, StreamStallInsideAFrameSendsOnlyItsFirstBytes) {
    sim::SimOptions o;
    // stall=2000@2 sends frames 0 and 1 whole, then only the first 2000 bytes of frame 2.
    o.faults = {Fault("stream:stall=2000@2")};
    auto sim = StartSimulator(o);
    const std::string sid = LoginWithDeviceInfo(sim->Port(), true);
    const int fd = Connect(sim->Port());
    SendBytes(fd, StreamRequestHead(sid));
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    ASSERT_EQ(ReadWholeFrames(fd, 2, bytes, pos), 2u);
    bool closed = true;
    const std::vector<uint8_t> after = ReadAll(fd, 600, &closed);
    bytes.insert(bytes.end(), after.begin(), after.end());
    EXPECT_FALSE(closed);
    // Exactly 2000 bytes of the third frame: a header announcing a longer picture.
    ASSERT_EQ(bytes.size() - pos, 2000u);
    Frame partial;
    size_t at = pos;
    EXPECT_FALSE(ParseFrame(bytes, at, true, false, partial));
    // The announced length is read little-endian from bytes 2 and 3 of the partial frame's header.
    const uint32_t announced = uint32_t(bytes[pos + 2]) | uint32_t(bytes[pos + 3]) << 8;
    EXPECT_EQ(bytes[pos], 1);
    EXPECT_GT(announced, 2000u);
    sim->Stop();
    ::close(fd);
}
