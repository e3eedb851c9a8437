/*
 * Tests the device-control file reader, from single lines to whole files. The pure parser turns
 * text into device records plus a list of refused-line message numbers, and these tests check it
 * directly. The file-level tests go through ReadCtrlFile, which reads CtrlFile.ini from a
 * temporary program folder and reports problems in message boxes. That is followed by
 * BindDeviceTypesToCtrlFile, which links records to device types by name, and
 * FreeCtrlDeviceRecords, which releases them and clears those links. Each file test frees the
 * records so the next test starts with none loaded.
 */
#include "mainwnd/remote/CtrlFile.h"
#include "mainwnd/remote/CtrlDefaultText.h"
#include "mainwnd/remote/DeviceKeyLayout.h"
#include "mainwnd/remote/DeviceTypeNames.h"
#include "platform/MessageBox.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Hands the text to the parser as a span of characters with no copy, matching how file contents
// are passed.
CtrlFileParse Parse(const std::string& text) {
    return ParseCtrlFileText(std::span<const char>(text));
}

// Copies a command's byCount data bytes so tests can compare them as a whole vector.
std::vector<BYTE> Bytes(const CtrlCommand_Struct& c) {
    return {c.lpbyData, c.lpbyData + c.byCount};
}

// A one-device file with the given body lines after the device's name.
std::string OneDevice(const std::string& lines, const std::string& name = "ZQ K87R") {
    // Declares exactly one device and closes with the EOF section and END, so any body that is
    // valid parses with no messages.
    return "[DEVICE NUMBER]\n1\n[DEVICE NAME]\n" + name + "\n" + lines + "[EOF]\nEND\n";
}

// Reads a file from the source tree in binary so line endings are kept as written; a missing file
// yields an empty string, which the caller asserts against.
std::string SourceFile(const std::string& rel) {
    std::ifstream in(std::string(QUENNET_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

// Section names and device names match regardless of case, and CR LF endings and tabs between
// values read like LF and spaces.
TEST(CtrlFileLines, CaseEndingsAndTabsReadTheSame) {
    // The first value is the count (5) and the rest are data; "0x%D" reads as 0*16+13 = 13 and
    // marks its position, the third data byte, so the mask is 1<<2 = 0x4.
    const std::string plain = OneDevice("[POWER]\n0x05 0xFF 0xC0 0x%D 0x57 0x7F\n[DISPLAY]\n0x01\n");
    const std::string messy = "[device number]\r\n1\r\n[Device Name]\r\nzq k87r\r\n[Power]\r\n"
                              "0x05\t0xff\t0xc0\t0x%d\t0x57\t0x7f\r\n[display]\r\n0x01\r\n[eof]\r\nend\r\n";
    for (const std::string& text : {plain, messy}) {
        CtrlFileParse p = Parse(text);
        EXPECT_TRUE(p.messages.empty());
        EXPECT_TRUE(p.fEndSeen);
        ASSERT_EQ(p.records.i_CtrlDeviceCount, 1);
        const CtrlDevice_Struct& r = p.records.lp_CtrlDeviceRecords[0];
        EXPECT_STREQ(r.szName, "ZQ K87R");
        EXPECT_EQ(Bytes(r.cmdPower), (std::vector<BYTE>{0xFF, 0xC0, 13, 0x57, 0x7F}));
        EXPECT_EQ(r.cmdPower.dwVarMask, 0x4u);
        // Each command keeps a pointer back to the record that holds it.
        EXPECT_EQ(r.cmdPower.lpOwner, &r);
        EXPECT_EQ(r.byDisplay, 1);
    }
}

// Control bytes and bytes above 0x7F are dropped and the rest upper-cased. The return value counts
// every character consumed, including the line ending.
TEST(CtrlFileLines, ReadCtrlLineKeepsPrintableUpperCasedAndCutsLongLines) {
    std::string line;
    const std::string text = "a\x01"
                             "b\x80"
                             " c\r\nnext";
    // "a", 0x01, "b", 0x80, space, "c", CR, LF is 8 characters consumed, leaving "AB C".
    EXPECT_EQ(ReadCtrlLine(text, line), 8u);
    EXPECT_EQ(line, "AB C");
    // The last line has no ending, so all 4 characters are consumed and the line ends at the end
    // of the text.
    EXPECT_EQ(ReadCtrlLine(std::span<const char>(text).subspan(8), line), 4u);
    EXPECT_EQ(line, "NEXT");
    const std::string longLine(300, 'x');
    // All 300 characters are consumed so the next read starts on the next line, but only
    // kCtrlLineMax are kept.
    EXPECT_EQ(ReadCtrlLine(longLine, line), 300u);
    EXPECT_EQ(line.size(), kCtrlLineMax);
}

// The result is high*16+low, and any character that is not a hex digit counts as 0 in its place:
// '5',' ' gives 0x50, '%','D' gives 13.
TEST(CtrlFileLines, HexCharactersOutsideTheDigitsCountZero) {
    EXPECT_EQ(ParseHexByte('7', 'f'), 0x7F);
    EXPECT_EQ(ParseHexByte('5', ' '), 0x50);
    EXPECT_EQ(ParseHexByte('%', 'D'), 13);
    EXPECT_EQ(ParseHexByte('G', 'z'), 0);
}

// A trailing or leading space inside the brackets makes a header unknown, so two lines are refused
// with 4084. The correctly named third header, in mixed case, still opens the device.
TEST(CtrlFileSections, OnlyExactNamesMatch) {
    CtrlFileParse p =
        Parse("[DEVICE NAME] \nX\n[ DEVICE NAME]\nY\n[DEVICE NUMBER]\n1\n[Device Name]\nZQ PTZ\n"
              "[EOF]\nEND\n");
    EXPECT_EQ(p.messages, (std::vector<unsigned>{4084, 4084}));
    ASSERT_EQ(p.records.i_CtrlDeviceCount, 1);
    EXPECT_STREQ(p.records.lp_CtrlDeviceRecords[0].szName, "ZQ PTZ");
}

TEST(CtrlFileSections, EofIgnoresOtherLinesAndEndsReading) {
    // After [EOF], lines other than END are skipped, including section headers. END stops reading,
    // so the later [POWER] row is never applied.
    CtrlFileParse p = Parse(OneDevice("[EOF]\nSTOP\n[POWER]\n") + "[POWER]\n0x01 0x57\n");
    EXPECT_TRUE(p.messages.empty());
    EXPECT_TRUE(p.fEndSeen);
    EXPECT_EQ(p.records.lp_CtrlDeviceRecords[0].cmdPower.byCount, 0);
    // Without "END" reading stops at the end of the text and keeps what it read.
    CtrlFileParse q = Parse("[DEVICE NUMBER]\n1\n[DEVICE NAME]\nA\n[CH1]\n0x01 0x31\n");
    EXPECT_FALSE(q.fEndSeen);
    EXPECT_EQ(q.records.lp_CtrlDeviceRecords[0].cmdKey[0].byCount, 1);
}

TEST(CtrlFileRows, ParametersRowsAndTheVariableMask) {
    // Spaces around '=' are optional. A second CH2 row overrides the first, and CH3's zero count
    // leaves slot 2 empty without a message.
    CtrlFileParse p = Parse(OneDevice("[PARAMETER]\n%0 = 0x11\n%9=0XAB\n"
                                      "[CH2]\n0x02 0x%1 0x%2\n0x02 0x10 0x20\n"
                                      "[CH3]\n0x00 0x41\n"));
    EXPECT_TRUE(p.messages.empty());
    const CtrlDevice_Struct& r = p.records.lp_CtrlDeviceRecords[0];
    // Parameter %0 fills byParam[0] and %9 fills byParam[9].
    EXPECT_EQ(r.byParam[0], 0x11);
    EXPECT_EQ(r.byParam[9], 0xAB);
    // "0x5" and a blank reads 0x50: the row wants 80 values and is refused below.
    CtrlFileParse q = Parse(OneDevice("[CH1]\n0x5 0x01\n"));
    EXPECT_EQ(q.messages, std::vector<unsigned>{4051});
    // A second row of a section replaces the first, variable marks included.
    EXPECT_EQ(Bytes(r.cmdKey[1]), (std::vector<BYTE>{0x10, 0x20}));
    EXPECT_EQ(r.cmdKey[1].dwVarMask, 0u);
    EXPECT_EQ(r.cmdKey[2].byCount, 0);
}

TEST(CtrlFileRows, MalformedLinesAreRefusedWithTheirMessage) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<unsigned> messages;
    };
    // Count 0x21 = 33 values: 32 plain ones then a variable at index 32. The variable mask is 32
    // bits wide and holds only indexes 0 to 31, so this row is refused. The values are introduced
    // by "X" alone, with no separators.
    const std::string tooManyVarsAt32 = [] {
        std::string row = "0x21";
        for (int i = 0; i < 32; ++i)
            row += "X00";
        return row + "X%D\n";
    }();
    const Case cases[] = {
        {"fewer values than the count", OneDevice("[CH1]\n0x03 0x01 0x02\n"), {4051}},
        {"a count past what a row holds", OneDevice("[CH1]\n0x41" + std::string(40, ' ') + "\n"), {4051}},
        {"a variable past the 32nd byte", OneDevice("[CH1]\n" + tooManyVarsAt32), {4051}},
        {"a variable without its code", OneDevice("[CH1]\n0x01 0x%\n"), {4051}},
        {"a row without any X", OneDevice("[CH1]\n5 1 2\n"), {4051}},
        {"a parameter line without a digit after %", OneDevice("[PARAMETER]\n%A = 0x11\n"), {4051}},
        {"a stray % at the end of a parameter line", OneDevice("[PARAMETER]\n0x11 %\n"), {4051}},
        {"a parameter line without a value", OneDevice("[PARAMETER]\n%1 = 11\n"), {4051}},
        {"a display line without a value", OneDevice("[DISPLAY]\n01\n"), {4051}},
        {"data before any section", "0x01 0x02\n" + OneDevice(""), {4084}},
        {"a device's line before the first name",
         "[DEVICE NUMBER]\n1\n[PARAMETER]\n%0 = 0x11\n[CH1]\n0x01 0x31\n"
         "[DEVICE NAME]\nA\n[EOF]\nEND\n",
         {4084, 4084}},
        {"more names than declared", OneDevice("[DEVICE NAME]\nSECOND\n[CH1]\n0x01 0x31\n"), {4084, 4084}},
        {"names without a device number", "[DEVICE NAME]\nA\n[CH1]\n0x01 0x31\n", {4084, 4084}},
        {"a second device number", OneDevice("[DEVICE NUMBER]\n5\n"), {4084}},
        {"a device number past the limit", "[DEVICE NUMBER]\n100000\n", {4084}},
    };
    // Whatever the refusal, the device records created so far must have their first key left
    // empty, with no variable marks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrlFileParse p = Parse(c.text);
        EXPECT_EQ(p.messages, c.messages);
        // Some cases refuse lines before any record exists, so the device count may be zero and
        // the inner check is skipped.
        for (int i = 0; i < p.records.i_CtrlDeviceCount; ++i) {
            const CtrlDevice_Struct& r = p.records.lp_CtrlDeviceRecords[i];
            EXPECT_EQ(r.cmdKey[0].byCount, 0);
            EXPECT_EQ(r.cmdKey[0].dwVarMask, 0u);
        }
    }
}

// A 120-character name is cut to kCtrlNameMax characters, so the name is held inside the record's
// fixed array.
TEST(CtrlFileRows, LongNamesAreCutAndStayWithinTheRecord) {
    CtrlFileParse p = Parse(OneDevice("", std::string(120, 'N')));
    ASSERT_EQ(p.records.i_CtrlDeviceCount, 1);
    EXPECT_EQ(std::string(p.records.lp_CtrlDeviceRecords[0].szName), std::string(kCtrlNameMax, 'N'));
}

// With no CtrlFile.ini in the program folder, the reader fails and shows exactly one box.
TEST(CtrlFileFile, MissingFileShowsMessageAndFails) {
    testsupport::TempProgramFolder home;
    testsupport::MessageBoxRecorder box;
    EXPECT_EQ(ReadCtrlFile(), FALSE);
    EXPECT_EQ(box.Texts(), std::vector<std::string>{"Open device control file is failed"});
}

// A damaged file is told in one box before the login: the file, the first
// line the reader cannot use (its number and its text as written) and that
// line's own message, with the count when there are more; the lines that can
// be read still are.
TEST(CtrlFileFile, ADamagedFileIsToldInOneBoxNamingTheFileAndItsFirstBadLine) {
    // Each case gives a file body and the expected text of the single box.
    struct Case {
        const char* what;
        std::string text;
        std::string told; // after "The device-key file <path> cannot use "
    };
    const std::string head = "[DEVICE NUMBER]\n1\n[DEVICE NAME]\nZQ PTZ\n"; // lines 1 to 4
    // When several lines are bad, the box counts them and quotes only the first. An unknown
    // section yields a different message from a short row.
    const Case cases[] = {
        {"one short row", head + "[CH1]\n0x03 0x01 0x02\n[CH2]\n0x01 0x32\n[EOF]\nEND\n",
         "line 6:\n0x03 0x01 0x02\nPlease input server command!"},
        {"a run of short rows, written with tabs and CR LF",
         "[DEVICE NUMBER]\r\n1\r\n[DEVICE NAME]\r\nzq ptz\r\n[CH1]\r\n\t0x05\t0xFF\t0xC0\r\n"
         "[CH2]\r\n0x01 0x32\r\n[CH3]\r\n0x04 0x01\r\n[POWER]\r\n0x02\r\n[EOF]\r\nEND\r\n",
         "3 of its lines; the first is line 6:\n0x05 0xFF 0xC0\nPlease input server command!"},
        {"rows under a section name it does not know",
         head + "[Channel]\n0x05    0xFF    0xC0    0x%d    0x31    0x7F\n0x00\n[CH2]\n0x01 0x32\n"
                "[EOF]\nEND\n",
         "2 of its lines; the first is line 6:\n0x05    0xFF    0xC0    0x%d    0x31    0x7F\n"
         "Web Server don't support this command!"},
        {"a very long bad line is cut",
         head + "[CH1]\n0x30" + std::string(100, 'Z') + "\n[CH2]\n0x01 0x32\n[EOF]\nEND\n",
         "line 6:\n0x30" + std::string(76, 'Z') + "...\nPlease input server command!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempProgramFolder home;
        home.Write("CtrlFile.ini", c.text);
        testsupport::MessageBoxRecorder box;
        // A damaged file still counts as read, so the caller goes on to bind the types.
        EXPECT_EQ(ReadCtrlFile(), TRUE);
        EXPECT_EQ(box.Texts(), std::vector<std::string>{"The device-key file " + home.File("CtrlFile.ini") +
                                                        " cannot use " + c.told});
        // The rest of the file is read as before.
        BindDeviceTypesToCtrlFile();
        const CtrlDevice_Struct* ptz = GetDeviceTypeRecord(8);
        ASSERT_NE(ptz, nullptr);
        // The good CH2 row is applied even though the CH1 row above it was refused.
        EXPECT_EQ(Bytes(ptz->cmdKey[1]), std::vector<BYTE>{0x32});
        EXPECT_EQ(ptz->cmdKey[0].byCount, 0);
        FreeCtrlDeviceRecords();
    }
}

// Checks the file shipped with the program: each device type gets a record, with a power command
// and a command for each key it shows.
TEST(CtrlFileFile, ShippedFileBindsEveryTypeWithoutAMessage) {
    testsupport::TempProgramFolder home;
    const std::string text = SourceFile("res/CtrlFile.ini");
    ASSERT_FALSE(text.empty());
    home.Write("CtrlFile.ini", text);
    testsupport::MessageBoxRecorder box;
    EXPECT_EQ(ReadCtrlFile(), TRUE);
    EXPECT_EQ(BindDeviceTypesToCtrlFile(), TRUE);
    EXPECT_TRUE(box.Texts().empty());
    for (int t = 0; t < kDeviceTypeCount; ++t) {
        const CtrlDevice_Struct* r = GetDeviceTypeRecord(t);
        ASSERT_NE(r, nullptr) << "type " << t;
        EXPECT_GT(r->cmdPower.byCount, 0);
        // Every key the type shows that sends a command has one.
        for (int slot = 0; slot < 67; ++slot) {
            const bool sends = slot != 25 && (slot < 59 || slot > 61);
            if (sends && (g_DeviceKeyLayout[size_t(t)].key[size_t(slot)].wFlags & KEY_PRESENT)) {
                EXPECT_GT(r->cmdKey[slot].byCount, 0) << "type " << t << " slot " << slot;
            }
        }
    }
    // Freeing the records also clears the bindings, so a type that was bound reads null
    // afterwards.
    FreeCtrlDeviceRecords();
    EXPECT_EQ(GetDeviceTypeRecord(19), nullptr);
}

// The built-in default text is written with LF endings only and reads back without any message.
TEST(CtrlFileFile, DefaultTextWritesAndReadsBackWithoutAMessage) {
    testsupport::TempProgramFolder home;
    testsupport::MessageBoxRecorder box;
    EXPECT_EQ(WriteDefaultCtrlFile(home.File("CtrlFile.ini")), TRUE);
    EXPECT_EQ(home.Read("CtrlFile.ini"), DefaultCtrlFileText());
    EXPECT_EQ(home.Read("CtrlFile.ini").find('\r'), std::string::npos);
    EXPECT_EQ(ReadCtrlFile(), TRUE);
    EXPECT_EQ(BindDeviceTypesToCtrlFile(), TRUE);
    EXPECT_TRUE(box.Texts().empty());
    const CtrlFileRecords& recs = CtrlDeviceRecords();
    ASSERT_EQ(recs.i_CtrlDeviceCount, 1);
    const CtrlDevice_Struct& r = recs.lp_CtrlDeviceRecords[0];
    // The name has no space, so it binds to no type; that is why every GetDeviceTypeRecord below
    // is null while binding still reports TRUE.
    EXPECT_STREQ(r.szName, "ZQK32S");
    EXPECT_EQ(r.byParam[0], 0x11);
    // As in the power row above, "0x%D" becomes 13 in the third data byte.
    EXPECT_EQ(Bytes(r.cmdKey[0]), (std::vector<BYTE>{0xFF, 0xC0, 13, 0x31, 0x7F}));
    EXPECT_EQ(Bytes(r.cmdKey[16]), (std::vector<BYTE>{0xFF, 0xC0, 13, 0x70, 0x7F}));
    EXPECT_EQ(r.cmdKey[4].byCount, 0);
    EXPECT_EQ(Bytes(r.cmdKey[56]), (std::vector<BYTE>{0xFF, 0xC0, 13, 0x4D, 0x7F}));
    EXPECT_EQ(r.byDisplay, 1);
    for (int t = 0; t < kDeviceTypeCount; ++t)
        EXPECT_EQ(GetDeviceTypeRecord(t), nullptr);
    FreeCtrlDeviceRecords();
    // The folder does not exist, so the write fails and shows a box.
    EXPECT_EQ(WriteDefaultCtrlFile(home.File("no/such/folder/CtrlFile.ini")), FALSE);
    EXPECT_EQ(box.Texts().back(), "Can't read or create a CtrlFile.ini!!");
}

// When two records share a name, the first one in the file binds. A name that matches no type
// binds nothing, and out-of-range type numbers return null.
TEST(CtrlFileBinding, FirstRecordOfANameBinds) {
    testsupport::TempProgramFolder home;
    home.Write("CtrlFile.ini",
               "[DEVICE NUMBER]\n3\n[DEVICE NAME]\nZQ PTZ\n[CH1]\n0x01 0x01\n"
               "[DEVICE NAME]\nZQ PTZ\n[CH1]\n0x01 0x02\n[DEVICE NAME]\nUNKNOWN\n[EOF]\nEND\n");
    testsupport::MessageBoxRecorder box;
    ASSERT_EQ(ReadCtrlFile(), TRUE);
    BindDeviceTypesToCtrlFile();
    ASSERT_NE(GetDeviceTypeRecord(8), nullptr);
    // The first record's CH1 data byte is 0x01; the duplicate's 0x02 must not win.
    EXPECT_EQ(GetDeviceTypeRecord(8)->cmdKey[0].lpbyData[0], 0x01);
    EXPECT_EQ(GetDeviceTypeRecord(19), nullptr);
    EXPECT_EQ(GetDeviceTypeRecord(-1), nullptr);
    EXPECT_EQ(GetDeviceTypeRecord(26), nullptr);
    FreeCtrlDeviceRecords();
}
