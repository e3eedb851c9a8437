/*
 * Checks the free helpers declared in Helpers.h, mostly through tables of inputs and expected
 * results covering parsers, model predicates, formatting, timing and drawing. Output buffers are
 * pre-filled with 0xEE, so a test can see which bytes a helper wrote and that it stayed within the
 * size it was given. The elapsed-timer test drives the shared g_fElapsedRestart and
 * g_dwElapsedStart globals, so it sets them itself before relying on them.
 */
#include "core/session/Helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Tags must match exactly, in upper case and at full length: lower case, a shorter tag, a longer
// one and the empty string all give 0 from every predicate.
TEST(Helpers, ModelPredicatesMatchExactTags) {
    struct Case {
        const char* id;
        BYTE k87r, k32r, k40t, k77s;
    } cases[] = {
        {"K87R", 1, 0, 0, 0}, {"K85R", 1, 0, 0, 0}, {"K83R", 1, 0, 0, 0},  {"K32R", 0, 1, 0, 0},
        {"K40T", 0, 0, 1, 0}, {"K77S", 0, 0, 0, 1}, {"K75S", 0, 0, 0, 1},  {"K73S", 0, 0, 0, 1},
        {"k87r", 0, 0, 0, 0}, {"K87", 0, 0, 0, 0},  {"K87RX", 0, 0, 0, 0}, {"", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsModelK87RFamily(c.id), c.k87r) << c.id;
        EXPECT_EQ(IsModelK32R(c.id), c.k32r) << c.id;
        EXPECT_EQ(IsModelK40T(c.id), c.k40t) << c.id;
        EXPECT_EQ(IsModelK77SFamily(c.id), c.k77s) << c.id;
    }
    EXPECT_EQ(IsMultiChannelDevice(3), 3);
    EXPECT_TRUE(IsFeatureSupported(0x201, FEATURE_DDNS_PROVIDERS | FEATURE_ALARM_INPUT_NAMES));
    EXPECT_FALSE(IsFeatureSupported(0x200, FEATURE_LINKED_DEVICE | FEATURE_KEY_PANEL_VARIANT));
}

TEST(Helpers, PeripheralDeviceTypeList) {
    // List positions 0..10 map to types 0..9 and 25 and back again; positions past 10 and types
    // 10..24 both fall back to 0, the same answer as for position 0 and type 0.
    const BYTE types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 25};
    for (BYTE i = 0; i < 11; ++i) {
        EXPECT_EQ(ListIndexToDeviceType(i), types[i]);
        EXPECT_EQ(DeviceTypeToListIndex(types[i]), i);
    }
    EXPECT_EQ(ListIndexToDeviceType(11), 0);
    EXPECT_EQ(ListIndexToDeviceType(255), 0);
    EXPECT_EQ(DeviceTypeToListIndex(10), 0);
    EXPECT_EQ(DeviceTypeToListIndex(24), 0);
}

// As tested, 0 means equal, 1 means the first is lower, 2 means it is higher, and -1 means the
// lengths differ or both are empty. Characters are compared by code rather than as digits only, so
// "A000" is above "9999", and the high byte 0xE9 sorts below '0'.
TEST(Helpers, CompareVersion) {
    struct Case {
        const char *a, *b;
        int want;
    } cases[] = {
        {"1046", "1046", 0},
        {"1035", "1046", 1},
        {"1058", "1046", 2},
        {"104", "1046", -1},
        {"1046", "104", -1},
        {"10460", "1046", -1},
        {"", "", -1},
        {"", "1046", -1},
        {"1046", "10465", -1},
        {"0999", "1000", 1},
        {"A000", "9999", 2},
        {"1\xE9"
         "00",
         "1000", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersion(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

// Mode 0 keeps digits and a minus only when it is the first character kept, so "a-5" keeps "-5"
// while "-12-3a" drops its second minus; mode 1 keeps digits only, and mode 2 empties the text.
TEST(Helpers, FilterDigits) {
    struct Case {
        const char* in;
        BYTE mode;
        const char* out;
    } cases[] = {
        {"-12-3a", 0, "-123"}, {"a-5", 0, "-5"}, {"-12", 1, "12"}, {"1 2\t3", 1, "123"},
        {"--7", 0, "-7"},      {"x", 0, ""},     {"123", 2, ""},   {"", 0, ""},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        EXPECT_TRUE(FilterDigits(t, c.mode));
        EXPECT_EQ(t, c.out) << c.in << " mode " << int(c.mode);
    }
    // Text of 256 characters makes FilterDigits return false and leaves it untouched, while 255
    // characters are still accepted.
    std::string longText(256, 'a');
    EXPECT_FALSE(FilterDigits(longText, 0));
    EXPECT_EQ(longText, std::string(256, 'a'));
    std::string justFits(255, '7');
    EXPECT_TRUE(FilterDigits(justFits, 1));
}

// Each field becomes one byte: 256 gives 0 and -1 gives 255, as a wrap to 8 bits would, "7x" keeps
// its leading 7, and "y" gives 0. Empty fields are skipped, fields past size are dropped, unused
// slots are zeroed, and FALSE comes back when no field is found.
TEST(Helpers, SplitStringToBytes) {
    struct Case {
        const char* text;
        const char* delims;
        size_t size;
        std::vector<BYTE> want;
        BOOL ok;
    } cases[] = {
        {"192.168.1.10", ".", 4, {192, 168, 1, 10}, TRUE},
        {"1.2.3.4.5", ".", 4, {1, 2, 3, 4}, TRUE},
        {"10..20", ".", 4, {10, 20, 0, 0}, TRUE},
        {"256.-1.7x.y", ".", 4, {0, 255, 7, 0}, TRUE},
        {"1,2;3", ",;", 3, {1, 2, 3}, TRUE},
        {"...", ".", 4, {0, 0, 0, 0}, FALSE},
        {"", ".", 2, {0, 0}, FALSE},
    };
    for (const auto& c : cases) {
        std::array<BYTE, 8> buf;
        buf.fill(0xEE);
        EXPECT_EQ(SplitStringToBytes(c.text, buf.data(), c.size, c.delims), c.ok) << c.text;
        EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + c.size), c.want) << c.text;
        EXPECT_EQ(buf[c.size], 0xEE) << "wrote past the size: " << c.text;
    }
}

// Hex digits of either case are read in pairs, with the separator skipped where it appears;
// "ABCDEF" has none and still parses.
TEST(Helpers, HexStringToBytes) {
    struct Case {
        const char* text;
        char sep;
        size_t size;
        std::vector<BYTE> want;
    } cases[] = {
        {"00:a0:B1:c2:d3:e4", ':', 6, {0x00, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4}},
        {"C0-A8-01-0A", '-', 4, {0xC0, 0xA8, 0x01, 0x0A}},
        {"ABCDEF", ':', 2, {0xAB, 0xCD}}, // at most size bytes
        {"ABC", ':', 2, {0xAB, 0xEE}},    // the unpaired last character is ignored
    };
    for (const auto& c : cases) {
        std::array<BYTE, 8> buf;
        buf.fill(0xEE);
        EXPECT_TRUE(HexStringToBytes(c.text, buf.data(), c.size, c.sep));
        EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + c.size), c.want) << c.text;
        EXPECT_EQ(buf[c.size], 0xEE) << c.text;
    }
}

TEST(Helpers, MACStringToBytes) {
    BYTE mac[6];
    // The accepted form is exactly 12 hex digits with no separators.
    EXPECT_TRUE(MACStringToBytes("00a0b1c2d3e4", mac));
    EXPECT_EQ(std::vector<BYTE>(mac, mac + 6), (std::vector<BYTE>{0x00, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4}));
    for (const char* bad : {"00:a0:b1:c2:d3:e4", "00a0b1c2d3e", "00a0b1c2d3e4f", ""}) {
        std::fill(mac, mac + 6, 0xEE);
        EXPECT_FALSE(MACStringToBytes(bad, mac)) << bad;
        EXPECT_EQ(mac[0], 0xEE) << bad; // a wrong length leaves the buffer alone
    }
    EXPECT_FALSE(MACStringToBytes("00a0b1c2d3eg", mac));
    EXPECT_EQ(std::vector<BYTE>(mac, mac + 6), std::vector<BYTE>(6, 0)); // cleared before the bad character
    // A null output buffer is refused even for valid text.
    EXPECT_FALSE(MACStringToBytes("00a0b1c2d3e4", nullptr));
}

TEST(Helpers, FormatTwoDigitsFolderAndAddressType) {
    // The last two decimal digits are kept, and a single digit is padded with a zero: 2006 → "06",
    // 123 → "23", 7 → "07".
    EXPECT_EQ(FormatTwoDigits(2006), "06");
    EXPECT_EQ(FormatTwoDigits(7), "07");
    EXPECT_EQ(FormatTwoDigits(123), "23");
    EXPECT_EQ(FormatTwoDigits(59), "59");
    EXPECT_EQ(FormatTwoDigits(0), "00");

    struct Case {
        std::string path, folder;
    } folders[] = {
        {"/home/op/b.txt", "/home/op"},        {"a/b/c", "a/b"}, {"name", ""}, {"/top", ""}, {"", ""},
        {std::string(300, 'x') + "/tail", ""}, // only the first 255 characters count
    };
    // The folder is the text before the last '/', but a slash at index 0 or no slash gives an
    // empty folder; "stale" shows the output is always overwritten, and in the long path the slash
    // at index 300 lies past the characters examined.
    for (const auto& c : folders) {
        std::string out = "stale";
        EXPECT_TRUE(GetFolderOfPath(c.path, out));
        EXPECT_EQ(out, c.folder) << c.path;
    }

    // As tested, a trailing space turns a dotted address into a host name, while the empty string
    // counts as dotted.
    EXPECT_EQ(GetAddressType("192.168.1.10"), ADDRESS_TYPE_DOTTED);
    EXPECT_EQ(GetAddressType(""), ADDRESS_TYPE_DOTTED);
    EXPECT_EQ(GetAddressType("dvr1"), ADDRESS_TYPE_HOST_NAME);
    EXPECT_EQ(GetAddressType("10.0.0.1 "), ADDRESS_TYPE_HOST_NAME);
}

// Text looked up by number is split at "$"; text without "$" fills only the first part, and an
// unknown number empties both.
TEST(Helpers, LoadStringPairSplitsAtTheDollar) {
    char first[STRING_PAIR_SIZE], second[STRING_PAIR_SIZE];
    EXPECT_TRUE(LoadStringPair(1005, first, second));
    EXPECT_STREQ(first, "RECORD");
    EXPECT_STREQ(second, "RECORDING");
    std::string a, b;
    LoadStringPair(8331, a, b);
    EXPECT_EQ(a, "R.E.T.R.(Enable)");
    EXPECT_EQ(b, "R.E.T.R.(Disable)");
    LoadStringPair(4056, a, b); // no "$"
    EXPECT_EQ(a, "Read DeskTop Path Error!!");
    EXPECT_EQ(b, "");
    LoadStringPair(999999, first, second); // no such text
    EXPECT_STREQ(first, "");
    EXPECT_STREQ(second, "");
}

// RestartElapsedTimer resets the start only while g_fElapsedRestart is set, and it clears the
// flag. ElapsedSecondsReached sets the flag once the given seconds have passed, so the next
// restart begins a new period. With the start moved back 5000 ms, 3600 s is not reached but 4 s
// is.
TEST(Helpers, ElapsedTimerMeasuresFromTheFirstRestartOfAPeriod) {
    // Setting the flag first forces a fresh start, whatever earlier tests left in these globals.
    g_fElapsedRestart = TRUE;
    RestartElapsedTimer();
    EXPECT_FALSE(g_fElapsedRestart.load());
    g_dwElapsedStart = GetTickCount() - 5000; // as if started 5 s ago
    const DWORD start = g_dwElapsedStart;
    RestartElapsedTimer(); // not due: the start stays
    EXPECT_EQ(g_dwElapsedStart.load(), start);
    EXPECT_FALSE(ElapsedSecondsReached(3600));
    EXPECT_FALSE(g_fElapsedRestart.load());
    EXPECT_TRUE(ElapsedSecondsReached(4));
    EXPECT_TRUE(g_fElapsedRestart.load());
    RestartElapsedTimer(); // due: a new period starts now
    EXPECT_FALSE(ElapsedSecondsReached(4));
}

// The answer is the one the kernel gives for this processor: "mmx" among the
// flags of /proc/cpuinfo (a processor without MMX, such as an ARM one, lists
// no such flag and must be answered FALSE).
TEST(Helpers, MMXTestAgreesWithTheProcessorsFlags) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    if (!cpuinfo)
        GTEST_SKIP() << "no /proc/cpuinfo";
    std::string line;
    bool listed = false, sawFlags = false;
    while (!sawFlags && std::getline(cpuinfo, line)) {
        // Both "flags" and "Features" lines are accepted, and reading stops after the first such
        // line.
        if (line.rfind("flags", 0) != 0 && line.rfind("Features", 0) != 0)
            continue;
        sawFlags = true;
        // Words after the colon are compared whole, so a longer flag that only contains "mmx" does
        // not count.
        std::istringstream words(line.substr(line.find(':') + 1));
        for (std::string w; words >> w;)
            listed = listed || w == "mmx";
    }
    ASSERT_TRUE(sawFlags);
    EXPECT_EQ(IsMMXSupported() != FALSE, listed);
}

namespace {
// Holds a 24-bit picture in blue, green, red order with 16 spare zero bytes after the pixels, so
// any write past the picture shows up there. Lit reads the red byte. A drawing y maps to stored
// row h - y, so y 15 in a 30-row picture is row 15, and y 0 in a 10-row picture is row 10,
// outside.
struct Picture {
    int w, h;
    std::vector<BYTE> px;
    Picture(int width, int height) : w(width), h(height), px(size_t(width * height * 3) + 16, 0) {}
    bool Lit(int col, int row) const { return px[size_t((row * w + col) * 3 + 2)] == 0xFF; }
    int Count() const {
        int n = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                n += Lit(c, r);
        return n;
    }
};
} // namespace

TEST(Helpers, DrawCrossMarkStaysInsideThePicture) {
    Picture p(40, 30);
    EXPECT_TRUE(DrawCrossMark(p.px.data(), p.w, p.h, 0xFF0000, 20, 15));
    // Worked out: the two bars are 51 pixels each, less the 9 pixels of their 3x3 overlap, giving
    // 93, and the four brackets add 28, for 121.
    EXPECT_EQ(p.Count(), 121); // two 17x3 bars and four 7-pixel brackets
    const int row = 30 - 15;
    EXPECT_TRUE(p.Lit(20, row));
    EXPECT_EQ(p.px[size_t((row * 40 + 20) * 3)], 0x00); // blue, green, red order
    // The upper-left bracket runs along row-8 over columns 12..15 and down column 12 over rows
    // row-8..row-5, so it has 4 + 4 - 1 = 7 pixels.
    EXPECT_TRUE(p.Lit(12, row - 8) && p.Lit(15, row - 8) && p.Lit(12, row - 5));
    EXPECT_FALSE(p.Lit(16, row - 8) || p.Lit(12, row - 4));

    Picture edge(40, 30);
    DrawCrossMark(edge.px.data(), edge.w, edge.h, 0xFF0000, 0, 15);
    // Columns left of 0 are clipped, not wrapped onto the previous row: 27 pixels from the
    // horizontal bar, plus 34 from the two vertical-bar columns, minus 6 overlap, plus the two
    // right-hand brackets' 14, gives 69.
    EXPECT_EQ(edge.Count(), 69); // only the columns from 0 up

    Picture corner(10, 10);
    DrawCrossMark(corner.px.data(), corner.w, corner.h, 0xFFFFFF, 9, 0); // centre row 10: below the picture
    // The spare bytes past the pixel area must still be zero.
    for (size_t i = size_t(10 * 10 * 3); i < corner.px.size(); ++i)
        EXPECT_EQ(corner.px[i], 0) << "wrote past the picture at " << i;
    // A null pixel buffer is still answered TRUE.
    EXPECT_TRUE(DrawCrossMark(nullptr, 10, 10, 0xFF, 5, 5));
}
