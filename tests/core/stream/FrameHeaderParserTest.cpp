/*
 * Tests the frame-header parser, the RTPH_Struct event state built on it, and the GET video
 * request text. Headers are built by hand with little-endian 16- and 32-bit writes. Old headers
 * open with a 32-bit flag word and a frame length, then the fields in flag order. New headers open
 * with marker 1, a 16-bit length, a channel byte pair and 16-bit flags. ParseFrameHeaderBytes
 * returns a status, the length consumed (or needed) and a filled block. RTPH_Struct::ParseHeader
 * also carries event state from call to call and reports notes.
 */
#include "core/stream/FrameHeaderParser.h"
#include "core/media/ByteOrder.h"
#include "core/stream/RTPH_Struct.h"
#include "core/stream/StreamRequest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Writes the low byte first. Add32 writes the low word and then the high word, so 0x3FFF goes out
// as FF 3F 00 00.
void Add16(Bytes& b, WORD v) {
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}
void Add32(Bytes& b, DWORD v) {
    Add16(b, WORD(v));
    Add16(b, WORD(v >> 16));
}

// Old header with every field present.
Bytes FullOldHeader() {
    Bytes b;
    // Flags 0x3FFF set every bit from 0x0001 to 0x2000. Bits 0x0400 and 0x1000 add no bytes: the
    // fields below total 44 bytes, and the test still expects networkBackupNotice and
    // fVideoLossFrame to be set.
    Add32(b, 0x3FFF);
    Add32(b, 1234); // 0x0001 length
    const char text[16] = "CAM01";
    b.insert(b.end(), text, text + 16); // 0x0002 text
    // R.E.T.R. takes two bytes. Only the first, 3, is reported as retrState.
    b.push_back(3);                     // 0x0004 R.E.T.R.
    b.push_back(9);
    b.push_back(1);       // 0x0008 resolution
    b.push_back(0x77);    // 0x0010 extra
    Add32(b, 0x40000000); // 0x0020 time (x5 wraps)
    b.push_back(5);       // 0x0040 channel
    Add16(b, 0x0004);     // 0x0080 alarm
    Add16(b, 0x0002);     // 0x0100 motion
    Add16(b, 0x0001);     // 0x0200 video loss
    b.push_back(7);       // 0x0800 current channel
    SYSTEMTIME st{2006, 12, 0, 21, 9, 30, 5, 0};
    Add32(b, PackHeaderDateTime(st)); // 0x2000 date-time
    return b;
}

TEST(FrameHeaderParser, OldHeaderTakesEveryFieldInFlagOrder) {
    const Bytes b = FullOldHeader();
    ParsedFrameHeader p = ParseFrameHeaderBytes(b, false, false);
    ASSERT_EQ(p.status, HeaderParseStatus::Ok);
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.length, b.size());
    EXPECT_EQ(p.block.dwFrameLength, 1234u);
    EXPECT_STREQ(p.block.szHeaderText, "CAM01");
    EXPECT_TRUE(p.hasRetrState);
    EXPECT_EQ(p.retrState, 3);
    EXPECT_EQ(p.block.bResolution, 1);
    EXPECT_EQ(p.block.bExtraByte, 0x77);
    // 0x40000000 × 5 is 2^32 + 2^30, so in 32 bits the expected stamp is 0x40000000 again.
    EXPECT_EQ(p.block.dwTimeStamp, DWORD(0x40000000u * 5u));
    EXPECT_EQ(p.block.bChannel, 5);
    EXPECT_EQ(p.block.wAlarmDetect, 4);
    EXPECT_EQ(p.block.wMotionDetect, 2);
    EXPECT_EQ(p.block.wVideoLoss, 1);
    EXPECT_EQ(p.block.bCurrentChannel, 7);
    EXPECT_TRUE(p.networkBackupNotice);
    EXPECT_EQ(p.block.fVideoLossFrame, 1);
    EXPECT_EQ(p.block.stFrameTime.wYear, 2006);
    EXPECT_EQ(p.block.stFrameTime.wSecond, 5);
    EXPECT_EQ(p.block.dwHeaderFlags, 0x3FFFu);
}

// For both formats, every prefix shorter than the whole header must be Incomplete. Its length must
// be larger than the bytes given, so a caller knows to wait for more.
TEST(FrameHeaderParser, EveryCutOfAHeaderIsIncompleteNeverAnOverread) {
    for (bool isNew : {false, true}) {
        Bytes b;
        if (isNew) {
            Add16(b, 1);
            Add16(b, 500);
            b.push_back(0x03);
            b.push_back(0x20);
            Add16(b, 0x21EE);
            Add16(b, 1), Add16(b, 2), Add16(b, 4);
            Add32(b, 100), Add32(b, 0x12345678);
            for (int i = 0; i < 16; ++i)
                b.push_back('x');
            b.push_back(1);
            b.push_back(0x32), b.push_back(0), Add16(b, 0x3F);
            b.push_back(1), b.push_back(2), b.push_back(9);
        } else {
            b = FullOldHeader();
        }
        const ParsedFrameHeader whole = ParseFrameHeaderBytes(b, isNew, false);
        ASSERT_EQ(whole.status, HeaderParseStatus::Ok);
        ASSERT_EQ(whole.length, b.size());
        for (size_t cut = 0; cut < b.size(); ++cut) {
            // The prefix is copied into a vector of exactly cut bytes, so reading even one byte
            // past it is caught by the address sanitizer.
            Bytes part(b.begin(), b.begin() + long(cut)); // exact size: ASan sees any overread
            const ParsedFrameHeader p = ParseFrameHeaderBytes(part, isNew, false);
            EXPECT_EQ(p.status, HeaderParseStatus::Incomplete) << "cut " << cut;
            EXPECT_GT(p.length, cut);
        }
    }
}

// One table row: the bytes to parse, whether the K40T rule applies, and the expected status,
// consumed length, frame length and timestamp.
struct NewCase {
    const char* name;
    Bytes bytes;
    bool isK40T;
    HeaderParseStatus status;
    DWORD length;
    DWORD frameLength;
    DWORD timeStamp;
};

// 0x33333333 × 5 is exactly 0xFFFFFFFF. One below it, the stamp is the value times five; at it,
// the stamp is 0. A marker other than 1 is Rejected, and rejected rows skip the field checks.
TEST(FrameHeaderParser, NewHeaderCases) {
    auto header = [](WORD marker, WORD len, WORD flags) {
        Bytes b;
        Add16(b, marker);
        Add16(b, len);
        b.push_back(0xA3); // channel 3 (low bits)
        b.push_back(0x5C); // current channel 5 (high bits)
        Add16(b, flags);
        return b;
    };
    Bytes time1 = header(1, 900, 0x20);
    Add32(time1, 0x33333332);
    Bytes time2 = header(1, 900, 0x20);
    Add32(time2, 0x33333333);
    Bytes noExt = header(1, 900, 0x2000);
    // With flag 0x2000 set, a first byte of 0x31 means the extension takes no bytes, so the header
    // stays 8 bytes.
    noExt.push_back(0x31); // not 0x32: the extension takes no bytes
    Bytes k40t = header(1, 900, 0x2000);
    // Six extension bytes make the header 8 + 6 = 14 bytes. Under the K40T rule the frame length
    // 900 includes the header, so 886 is expected. A K40T length of 4, shorter than the header,
    // gives 0 rather than wrapping.
    k40t.push_back(0x32), k40t.push_back(0), Add16(k40t, 0x0011), k40t.push_back(1), k40t.push_back(0xCC);
    const std::vector<NewCase> cases = {
        {"marker not 1", header(2, 900, 0), false, HeaderParseStatus::Rejected, 0, 0, 0},
        {"plain", header(1, 900, 0), false, HeaderParseStatus::Ok, 8, 900, 0},
        {"time below limit", time1, false, HeaderParseStatus::Ok, 12, 900, 0x33333332u * 5u},
        {"time at limit", time2, false, HeaderParseStatus::Ok, 12, 900, 0},
        {"extension absent", noExt, false, HeaderParseStatus::Ok, 8, 900, 0},
        {"K40T length counts header", k40t, true, HeaderParseStatus::Ok, 14, 900 - 14, 0},
        {"K40T length shorter than header", header(1, 4, 0), true, HeaderParseStatus::Ok, 8, 0, 0},
    };
    for (const NewCase& c : cases) {
        const ParsedFrameHeader p = ParseFrameHeaderBytes(c.bytes, true, c.isK40T);
        EXPECT_EQ(p.status, c.status) << c.name;
        if (c.status != HeaderParseStatus::Ok)
            continue;
        EXPECT_EQ(p.length, c.length) << c.name;
        EXPECT_EQ(p.block.dwFrameLength, c.frameLength) << c.name;
        EXPECT_EQ(p.block.dwTimeStamp, c.timeStamp) << c.name;
        EXPECT_EQ(p.block.bChannel, 3) << c.name;
        EXPECT_EQ(p.block.bCurrentChannel, 5) << c.name;
    }
    // The same K40T bytes also carry resolution 1 and camera state 0xCC.
    const ParsedFrameHeader cam = ParseFrameHeaderBytes(k40t, true, true);
    EXPECT_EQ(cam.block.bResolution, 1);
    EXPECT_TRUE(cam.hasCameraState);
    EXPECT_EQ(cam.cameraState, 0xCC);
}

TEST(FrameHeaderParser, PackedDateTimeRoundTrips) {
    // The largest month, day, hour, minute and second, with year 2063, must survive packing and
    // unpacking.
    SYSTEMTIME st{2063, 12, 0, 31, 23, 59, 58, 0};
    SYSTEMTIME back = UnpackHeaderDateTime(PackHeaderDateTime(st));
    EXPECT_EQ(back.wYear, 2063);
    EXPECT_EQ(back.wMonth, 12);
    EXPECT_EQ(back.wDay, 31);
    EXPECT_EQ(back.wHour, 23);
    EXPECT_EQ(back.wMinute, 59);
    EXPECT_EQ(back.wSecond, 58);
}

// Builds a new-format header with marker 1, length 100 and fixed channel bytes, followed by each
// field as a 16-bit word.
Bytes NewWith(WORD flags, std::initializer_list<WORD> fields) {
    Bytes b;
    Add16(b, 1);
    Add16(b, 100);
    b.push_back(1);
    b.push_back(0x10);
    Add16(b, flags);
    for (WORD f : fields)
        Add16(b, f);
    return b;
}

Bytes OldWith(DWORD flags, std::initializer_list<WORD> fields) {
    Bytes b;
    // Bit 1 is always set, so the length word is always present and followed by the 100.
    Add32(b, flags | 1);
    Add32(b, 100);
    for (WORD f : fields)
        Add16(b, f);
    return b;
}

// The same notes object is reused across calls. In the new format, a header with no motion field
// ends the motion event before the alarm field starts a new one; the old format does not report
// that end.
TEST(RTPH_Struct, MotionThenAlarmEndsAndBeginsInTheNewFormatOnly) {
    HeaderParseInputs in;
    in.alarmSoundOn = true;
    in.alarmTriggerRecord = true;
    HeaderNotes n;
    int L = 0;
    RTPH_FrameBlock slot{};

    RTPH_Struct r;
    r.fNewHeader = 1;
    r.ParseHeader(NewWith(0x0002, {0x0004}), &L, &slot, in, &n);
    EXPECT_EQ(r.dwEventType, kEventMotion);
    EXPECT_TRUE(n.activeRecording);
    EXPECT_TRUE(n.motionFieldSeen);
    r.ParseHeader(NewWith(0x0004, {0x0001}), &L, &slot, in, &n);
    EXPECT_TRUE(n.eventEnd); // the motion kind ended before the alarm field
    EXPECT_EQ(r.dwEventType, kEventAlarmInput);
    EXPECT_EQ(r.m_wAlarmData.load(), 1);

    RTPH_Struct o;
    o.ParseHeader(OldWith(0x0100, {0x0004}), &L, &slot, in, &n);
    EXPECT_EQ(o.dwEventType, kEventMotion);
    o.ParseHeader(OldWith(0x0080, {0x0001}), &L, &slot, in, &n);
    EXPECT_FALSE(n.eventEnd); // alarm came first, so the missing motion field finds another kind
    EXPECT_EQ(o.dwEventType, kEventAlarmInput);
}

TEST(RTPH_Struct, ZeroMotionStartsTheSoundButNoRecording) {
    HeaderParseInputs in;
    in.alarmTriggerRecord = true;
    HeaderNotes n;
    int L = 0;
    RTPH_FrameBlock slot{};
    RTPH_Struct r;
    // Motion value 0 sets soundStart but not activeRecording. L is 10: 4 flag bytes, 4 length
    // bytes and the 2-byte motion field. With the trigger-record input off and motion 1, neither
    // note is set.
    r.ParseHeader(OldWith(0x0100, {0}), &L, &slot, in, &n);
    EXPECT_TRUE(n.soundStart);
    EXPECT_FALSE(n.activeRecording);
    EXPECT_EQ(L, 10);
    EXPECT_EQ(slot.dwFrameLength, 100u);
    in.alarmTriggerRecord = false;
    r.ParseHeader(OldWith(0x0100, {1}), &L, &slot, in, &n);
    EXPECT_FALSE(n.soundStart);
    EXPECT_FALSE(n.activeRecording);
}

TEST(RTPH_Struct, IncompleteHeaderChangesNothing) {
    RTPH_Struct r;
    HeaderParseInputs in;
    HeaderNotes n;
    RTPH_FrameBlock slot{};
    slot.dwFrameLength = 77;
    int L = 3;
    Bytes b = OldWith(0x0080, {1});
    // Dropping the last byte leaves the header one short. The parser must ask for more than it has
    // and leave the slot and the event type untouched.
    b.pop_back();
    r.ParseHeader(b, &L, &slot, in, &n);
    EXPECT_GT(L, int(b.size()));
    EXPECT_EQ(slot.dwFrameLength, 77u);
    EXPECT_EQ(r.dwEventType, 0u);
}

TEST(RTPH_Struct, RejectedHeaderKeepsLengthAndSlot) {
    RTPH_Struct r;
    r.fNewHeader = 1;
    HeaderParseInputs in;
    RTPH_FrameBlock slot{};
    int L = 17;
    Bytes b = NewWith(0, {});
    // With marker 2, ParseNewHeader returns false and leaves L at 17, yet ParseHeader still
    // returns true on the same bytes.
    b[0] = 2;
    EXPECT_FALSE(r.ParseNewHeader(b, &L, &slot, in, nullptr));
    EXPECT_EQ(L, 17);
    EXPECT_TRUE(r.ParseHeader(b, &L, &slot, in, nullptr));
}

TEST(RTPH_Struct, TestAndClearAlarm) {
    RTPH_Struct r;
    // Returns whether the alarm data is non-zero and clears it in the same call.
    EXPECT_FALSE(r.TestAndClearAlarm());
    r.m_wAlarmData = 4;
    EXPECT_TRUE(r.TestAndClearAlarm());
    EXPECT_EQ(r.m_wAlarmData.load(), 0);
}

TEST(RTPH_Struct, FindStreamStart) {
    RTPH_Struct r;
    DWORD pos = 99;
    // The match is reported at index 1. On a miss, or on empty input, the result is false and pos
    // keeps its old value.
    const Bytes hit = {0x11, 0x22, 0x80, 0x00, 0x00, 0xE0, 0x01, 0x00};
    EXPECT_TRUE(r.FindStreamStart(hit, &pos));
    EXPECT_EQ(pos, 1u);
    const Bytes miss = {0x11, 0x80, 0x00, 0x00, 0xB0, 0x01, 0x00, 0x00};
    pos = 99;
    EXPECT_FALSE(r.FindStreamStart(miss, &pos));
    EXPECT_EQ(pos, 99u);
    EXPECT_FALSE(r.FindStreamStart({}, &pos));
}

TEST(RTPH_Struct, StepEventStateTable) {
    struct Row {
        DWORD enable;
        WORD state, input, nextState;
        BOOL result;
    };
    // Each row gives enable, current state, input, expected next state and expected result. A
    // fresh RTPH_Struct per row stops state leaking between rows. With stepping off, state 15
    // resets to 0 while state 3 stays.
    const Row rows[] = {
        {1, 0, 1, 1, TRUE},  {1, 0, 2, 2, TRUE},  {1, 0, 0, 0, TRUE},  {1, 1, 1, 1, FALSE},
        {1, 1, 2, 2, TRUE},  {1, 1, 0, 1, FALSE}, {1, 2, 1, 1, TRUE},  {1, 2, 2, 2, FALSE},
        {1, 7, 1, 7, FALSE}, {0, 15, 0, 0, TRUE}, {0, 3, 0, 3, FALSE},
    };
    for (const Row& row : rows) {
        RTPH_Struct r;
        r.dwEventStepEnable = row.enable;
        r.m_wAlarmData = row.state;
        r.wEventStepInput = row.input;
        EXPECT_EQ(r.StepEventState(), row.result) << row.enable << "/" << row.state << "/" << row.input;
        EXPECT_EQ(r.m_wAlarmData.load(), row.nextState);
    }
}

} // namespace

namespace {

TEST(StreamRequest, GoesOutExactlyAsTheDeviceKnowsIt) {
    // The expected text is matched byte for byte, since the whole request is one literal.
    EXPECT_EQ(BuildGetVideoRequest("A1B2C3", "192.168.1.5"),
              "GET /Getvideo.cgi?Cookie=A1B2C3 HTTP/1.1\r\nAccept: */* \r\n"
              "Accept-Language: zh-tw/r/nAccept-Encoding: gzip, deflate\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
              "Host: 192.168.1.5\r\nConnection: Keep-Alive\r\n\r\n");
    // Device text never changes the request's shape.
    const std::string r = BuildGetVideoRequest("ab c\r\nX: y&z#", "10.0.0.1");
    // Spaces, CR, LF, '&' and '#' are stripped from the cookie, while the colon is kept, so "ab
    // c\r\nX: y&z#" becomes abcX:yz.
    EXPECT_EQ(r.substr(0, r.find("\r\n")), "GET /Getvideo.cgi?Cookie=abcX:yz HTTP/1.1");
}

} // namespace
