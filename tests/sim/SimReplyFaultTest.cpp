// Command faults that leave the client without a whole reply: no reply, a
// reset, bytes that are no HTTP reply, a head cut off.
#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SimTestClient.h"
#include "sim/FaultPlan.h"

using namespace simtest;

namespace {

// What came back for one request, and how the connection ended.
struct RawReply {
    std::string bytes;
    bool closed = false; // the device closed its side
    bool reset = false;  // the device reset the connection
};

// Sends the request and reads until the device closes or resets the
// connection, or 5 s pass without data.
RawReply ReadRaw(uint16_t port, const std::string& target) {
    RawReply r;
    const int fd = Connect(port);
    if (fd < 0)
        return r;
    SendBytes(fd, ClientRequestHead(target));
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            r.bytes.append(buf, static_cast<size_t>(n));
            continue;
        }
        r.closed = n == 0;
        r.reset = n < 0 && errno == ECONNRESET;
        break;
    }
    ::close(fd);
    return r;
}

} // namespace

TEST(SimReplyFault, ParsesOnlyForCommands) {
    for (const char* kind : {"noreply", "reset", "garbage", "closemidhead"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(sim::ParseFaultSpec(std::string("/GetDvrHDD.cgi:") + kind));
        EXPECT_TRUE(sim::ParseFaultSpec(std::string("*:") + kind + "@2"));
        EXPECT_FALSE(sim::ParseFaultSpec(std::string("stream:") + kind));
        EXPECT_FALSE(sim::ParseFaultSpec(std::string("firmware:") + kind));
    }
}

TEST(SimReplyFault, NoWholeReplyComes) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    ASSERT_FALSE(sid.empty());
    const std::string disks = "/GetDvrHDD.cgi?Cookie=" + sid;
    auto with = [&](const char* spec) {
        const auto f = sim::ParseFaultSpec(spec);
        EXPECT_TRUE(f) << spec;
        sim->SetFaults({f.value_or(sim::FaultSpec{})});
        return ReadRaw(port, disks);
    };

    RawReply r = with("/GetDvrHDD.cgi:noreply");
    EXPECT_EQ(r.bytes, "");
    EXPECT_TRUE(r.closed);

    r = with("/GetDvrHDD.cgi:reset");
    EXPECT_EQ(r.bytes, "");
    EXPECT_TRUE(r.reset);

    // Up to a blank line, but no status line: no space, so no status word.
    r = with("/GetDvrHDD.cgi:garbage");
    EXPECT_TRUE(r.closed);
    ASSERT_GE(r.bytes.size(), 4u);
    EXPECT_EQ(r.bytes.substr(r.bytes.size() - 4), "\r\n\r\n");
    EXPECT_EQ(r.bytes.find(' '), std::string::npos);
    EXPECT_EQ(r.bytes.find("HTTP"), std::string::npos);

    // The status line and a part of the headers, no blank line.
    r = with("/GetDvrHDD.cgi:closemidhead");
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(r.bytes.find("\r\n\r\n"), std::string::npos);

    // Without a fault the whole reply comes.
    sim->SetFaults({});
    r = ReadRaw(port, disks);
    EXPECT_TRUE(r.closed);
    EXPECT_NE(r.bytes.find("\r\n\r\n"), std::string::npos);
}
