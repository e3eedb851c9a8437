// The live stream parsed from raw bytes: both header formats, scripted events,
// pictures, and the commands whose effect shows in the stream.
#include <gtest/gtest.h>

#include <unistd.h>

#include "SimTestClient.h"
#include "sim/TestPicture.h"

using namespace simtest;

namespace {

// Grey value, from the first channel, of the pixel at the centre of the picture's CentreBlock.
uint8_t CentreGrey(const Picture& p) {
    const sim::BlockRect b = sim::CentreBlock(p.width, p.height);
    return p.At(b.x + b.width / 2, b.y + b.height / 2)[0];
}

sim::SimOptions WithEvents() {
    sim::SimOptions o;
    // Each event is {kind, bits, from frame, to frame}, where the to frame is excluded: {3, 6}
    // covers frames 3, 4 and 5.
    o.events = {{sim::EventKind::Alarm, 0x0001, 3, 6},
                {sim::EventKind::Motion, 0x0004, 5, 8},
                {sim::EventKind::VideoLoss, 0x0002, 8, 9},
                {sim::EventKind::NetworkBackup, 1, 9, 10}};
    return o;
}

} // namespace

TEST(SimStream, OldHeaderFramesWithEventsAtTheScriptedFrames) {
    sim::SimOptions o = WithEvents();
    o.firmware = "1040"; // a DVR that does not speak the new header; the client then asks without NEWHR
    auto sim = StartSimulator(o);
    // The last argument, 2, comes back as the frames' channel and current channel.
    const std::string sid = LoginWithDeviceInfo(sim->Port(), false, 0, 0, 2);
    ASSERT_FALSE(sid.empty());
    const std::vector<Frame> frames = ReadFrames(sim->Port(), sid, false, 11);
    ASSERT_EQ(frames.size(), 11u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        SCOPED_TRACE(i);
        // Every always-present field of the old format.
        const uint32_t always =
            0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0800 | 0x2000;
        EXPECT_EQ(f.flags & always, always);
        EXPECT_EQ(f.frameLength, f.jpeg.size());
        ASSERT_GE(f.jpeg.size(), 4u);
        EXPECT_EQ(f.jpeg[0], 0xFF);
        EXPECT_EQ(f.jpeg[1], 0xD8);
        EXPECT_EQ(f.jpeg[2], 0xFF);
        EXPECT_EQ(f.jpeg[3], 0xDB);
        EXPECT_EQ(f.channel, 2);
        EXPECT_EQ(f.currentChannel, 2);
        EXPECT_EQ(f.text, "CAM02");
        EXPECT_EQ(f.resolution, 0);
        // Alarm on frames 3 to 5 and motion on 5 to 7, following the half-open ranges in
        // WithEvents.
        EXPECT_EQ(f.hasAlarm, i >= 3 && i < 6);
        EXPECT_EQ(f.hasMotion, i >= 5 && i < 8);
        EXPECT_EQ(f.hasVideoLoss, i == 8);
        EXPECT_EQ(f.videoLossFrame, i == 8); // channel 2 lost: bit 1
        EXPECT_EQ(f.backupNotice, i == 9);
        if (f.hasAlarm) {
            EXPECT_EQ(f.alarm, 0x0001);
        }
        if (f.hasMotion) {
            EXPECT_EQ(f.motion, 0x0004);
        }
        // Year is the top 6 bits and month the 4 bits at shift 22 of the packed date and time.
        const uint32_t year = f.packedDateTime >> 26, month = (f.packedDateTime >> 22) & 0xF;
        EXPECT_GE(year, 24u);
        EXPECT_TRUE(month >= 1 && month <= 12);
    }
    EXPECT_GE(frames[10].timeValue, frames[1].timeValue);
    // Pictures: 640 x 228 (NTSC, large) and the centre block's grey is the frame number.
    for (size_t i : {size_t{0}, size_t{7}}) {
        Picture p;
        ASSERT_TRUE(DecodeJpeg(frames[i].jpeg, p));
        EXPECT_EQ(p.width, 640);
        EXPECT_EQ(p.height, 228);
        EXPECT_NEAR(CentreGrey(p), static_cast<int>(i), 2);
        const uint8_t* tl = p.At(10, 10);
        EXPECT_NEAR(tl[0], sim::kQuadrantColours[0][0], 4);
        const uint8_t* br = p.At(p.width - 10, p.height - 10);
        EXPECT_NEAR(br[1], sim::kQuadrantColours[3][1], 4);
    }
}

TEST(SimStream, NewHeaderFramesWithTheExtension) {
    auto sim = StartSimulator(WithEvents());
    // Resolution 1 and channel 16, which the new header carries through its extension.
    const std::string sid = LoginWithDeviceInfo(sim->Port(), true, 1, 0, 16);
    ASSERT_FALSE(sid.empty());
    const std::vector<Frame> frames = ReadFrames(sim->Port(), sid, true, 10);
    ASSERT_EQ(frames.size(), 10u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.flags & 0x21E0u, 0x21E0u); // time, date-time, text, extra byte, extension
        EXPECT_EQ(f.extFlags & 0x0003, 0x0003);
        EXPECT_EQ(f.frameLength, f.jpeg.size());
        EXPECT_EQ(f.resolution, 1);
        EXPECT_EQ(f.currentChannel, 16); // through the extension flag 0x0020
        EXPECT_EQ(f.hasAlarm, i >= 3 && i < 6);
        EXPECT_EQ(f.hasMotion, i >= 5 && i < 8);
        EXPECT_EQ(f.hasVideoLoss, i == 8);
        // The video loss bits 0x0002 do not include channel 16, so the event flag is set while the
        // frame's own loss stays false.
        EXPECT_FALSE(f.videoLossFrame); // channel 16 did not lose video
        EXPECT_EQ(f.backupNotice, i == 9);
        EXPECT_FALSE(f.hasCameraState);
    }
    Picture p;
    ASSERT_TRUE(DecodeJpeg(frames[4].jpeg, p));
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 228);
    EXPECT_NEAR(CentreGrey(p), 4, 2);
}

TEST(SimStream, CameraModelCountsTheHeaderInTheLengthAndReportsItsState) {
    sim::SimOptions o;
    // The K40T counts its header in frameLength and carries a camera state byte.
    o.model = "K40T";
    auto sim = StartSimulator(o);
    const std::string sid = LoginWithDeviceInfo(sim->Port(), true);
    ASSERT_EQ(Exchange(sim->Port(), "/OV9653Zoom.cgi?Cookie=" + sid + "&MODE=3").status, 200);
    ASSERT_EQ(Exchange(sim->Port(), "/OV9653Rotate.cgi?Cookie=" + sid + "&HR=1&VR=1").status, 200);
    // Zoom mode 6 is refused with 400 while mode 3 is accepted.
    EXPECT_EQ(Exchange(sim->Port(), "/OV9653Zoom.cgi?Cookie=" + sid + "&MODE=6").status, 400);
    const std::vector<Frame> frames = ReadFrames(sim->Port(), sid, true, 3, true);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].frameLength, frames[0].jpeg.size() + frames[0].headerLength);
    EXPECT_TRUE(frames[0].hasCameraState);
    // The state that results from zoom mode 3 and both rotations.
    EXPECT_EQ(frames[0].cameraState, 0xC3);
    Picture p;
    ASSERT_TRUE(DecodeJpeg(frames[0].jpeg, p));
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
}

TEST(SimStream, CommandsShowInLaterFrames) {
    sim::SimOptions o;
    o.model = "K32R";
    // On the K32R, channel 3 and quality 3 are refused, while channel 2, resolution 1, quality 2
    // and RETR 1 pass.
    auto sim = StartSimulator(o);
    const uint16_t port = sim->Port();
    const std::string sid = LoginWithDeviceInfo(port, true, 0, 0, 1);
    EXPECT_EQ(Exchange(port, "/SetChannel.cgi?Cookie=" + sid + "&CH=2").status, 200);
    EXPECT_EQ(Exchange(port, "/SetChannel.cgi?Cookie=" + sid + "&CH=3").status, 400);
    EXPECT_EQ(Exchange(port, "/Setresolution.cgi?Cookie=" + sid + "&RES=1").status, 200);
    EXPECT_EQ(Exchange(port, "/Setquality.cgi?Cookie=" + sid + "&QUA=2").status, 200);
    EXPECT_EQ(Exchange(port, "/Setquality.cgi?Cookie=" + sid + "&QUA=3").status, 400);
    EXPECT_EQ(Exchange(port, "/SetRetr.cgi?Cookie=" + sid + "&SET=1").status, 200);
    const std::vector<Frame> frames = ReadFrames(port, sid, true, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].channel, 2);
    EXPECT_EQ(frames[0].resolution, 1);
    EXPECT_EQ(frames[0].retr, 1);
    Picture p;
    ASSERT_TRUE(DecodeJpeg(frames[0].jpeg, p));
    // Resolution 1 on this model gives 352 x 240, not the 320 seen on the default model.
    EXPECT_EQ(p.width, 352);
    EXPECT_EQ(p.height, 240);

    EXPECT_EQ(Exchange(port, "/SetColor.cgi?Cookie=" + sid + "&CON=200&BRI=10&HUE=0").status, 200);
    EXPECT_EQ(Exchange(port, "/GetColor.cgi?Cookie=" + sid).Text(), "CON=200;BRI=10;HUE=0;");
    // CON 256 is refused while 200 passes.
    EXPECT_EQ(Exchange(port, "/SetColor.cgi?Cookie=" + sid + "&CON=256&BRI=10&HUE=0").status, 400);
}

TEST(SimStream, StreamWithoutValidSessionIsRefused) {
    auto sim = StartSimulator();
    const int fd = Connect(sim->Port());
    ASSERT_GE(fd, 0);
    // A stream request with an unknown cookie gets a 401 HTTP reply instead of frames.
    SendBytes(fd, StreamRequestHead("NOSUCHSESSION"));
    bool closed = false;
    const Reply r = ParseReply(ReadAll(fd, 5000, &closed), closed);
    ::close(fd);
    EXPECT_EQ(r.status, 401);
}

TEST(SimKeys, Rs485BodyAndPtzReset) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    const std::vector<uint8_t> key = {0x05, 0xFF, 0xC0, 0x03, 0x57, 0x7F, 0x01, 0x32};
    EXPECT_EQ(Exchange(port, "/RS485Cmd.cgi?Control=K87R&MASTER=1&Cookie=" + sid, key, true).status, 200);
    // Only the first byte differs from the accepted key, and that alone turns 200 into 400.
    const std::vector<uint8_t> bad = {0x06, 0xFF, 0xC0, 0x03, 0x57, 0x7F, 0x01, 0x32};
    EXPECT_EQ(Exchange(port, "/RS485Cmd.cgi?Control=K87R&MASTER=1&Cookie=" + sid, bad, true).status, 400);
    // A 65-byte body is refused with 400.
    EXPECT_EQ(Exchange(port, "/RS485Cmd.cgi?Control=K87R&MASTER=1&Cookie=" + sid,
                       std::vector<uint8_t>(65, 62), true)
                  .status,
              400);
    const auto pelco = sim->WaitForRequest("/RS485Cmd.cgi", 0);
    ASSERT_TRUE(pelco);
    EXPECT_EQ(pelco->body, key);
    // With MASTER=0 and PELOCO=1 the command is accepted only with PROTOCOL=PELCO; without it the
    // answer is 400.
    EXPECT_EQ(Exchange(port, "/RS485Cmd.cgi?Control=K87R&CH=2&MASTER=0&PELOCO=1&PROTOCOL=PELCO&Cookie=" + sid,
                       key, true)
                  .status,
              200);
    EXPECT_EQ(
        Exchange(port, "/RS485Cmd.cgi?Control=K87R&CH=2&MASTER=0&PELOCO=1&Cookie=" + sid, key, true).status,
        400);
    const auto records = sim->Requests();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[1].path, "/RS485Cmd.cgi");
    EXPECT_EQ(records[1].body, key);
    // Parameters are recorded in URL order, Cookie being the third.
    ASSERT_EQ(records[1].params.size(), 3u);
    EXPECT_EQ(records[1].params[0].first, "Control");
    EXPECT_EQ(records[1].params[1].first, "MASTER");
    EXPECT_EQ(Exchange(port, "/PTZReset.cgi?Cookie=" + sid).Text(),
              "SLAVENUM=2;SID=1;STYPE=1;SPROTOCOL=0;SID=2;STYPE=1;SPROTOCOL=1;");
}

TEST(SimStream, QualityFollowsSetquality) {
    auto sim = StartSimulator();
    // Quality starts at 0 here; Setquality then lowers it to 2.
    const std::string sid = LoginWithDeviceInfo(sim->Port(), true, 0, 0);
    const std::vector<Frame> high = ReadFrames(sim->Port(), sid, true, 1);
    ASSERT_EQ(Exchange(sim->Port(), "/Setquality.cgi?Cookie=" + sid + "&QUA=2").status, 200);
    const std::vector<Frame> low = ReadFrames(sim->Port(), sid, true, 1);
    ASSERT_EQ(high.size(), 1u);
    ASSERT_EQ(low.size(), 1u);
    // At quality 2 the same scene encodes to fewer JPEG bytes than at quality 0.
    EXPECT_LT(low[0].jpeg.size(), high[0].jpeg.size());
}
