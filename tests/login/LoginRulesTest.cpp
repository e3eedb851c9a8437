/*
 * Table checks of the pure rules behind the login window: the upgrade gate by user level, model
 * and firmware, the port field filter, the search for the newest recording, and the static tables
 * of buttons, labels and version glyphs. No window is opened; only the recording search touches
 * the disk, in a temporary folder.
 */
#include "login/LoginTables.h"
#include "login/NewestRecordFile.h"
#include "login/PortField.h"
#include "login/UpgradeGate.h"
#include "support/TempProgramFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(UpgradeGate, LevelModelAndFirmware) {
    using R = UpgradeGateResult;
    struct Case {
        WORD level;
        const char* model;
        const char* firmware;
        R expected;
    };
    // Below level 30 the answer is always NotAdministrator. At 30, K87R needs at least 1031 and
    // K85R is refused at 0999, while the other listed models pass with any firmware. An unknown,
    // empty or lower-case model is refused.
    const Case cases[] = {
        {20, "K87R", "1040", R::NotAdministrator},
        {10, "K32R", "1040", R::NotAdministrator},
        {0, "K40T", "1040", R::NotAdministrator},
        {30, "K87R", "1030", R::NotSupported},
        {30, "K85R", "0999", R::NotSupported},
        {30, "K87R", "1031", R::Allowed},
        {30, "K83R", "1032", R::Allowed},
        {30, "K87R", "103", R::Allowed}, // not four long: passes
        {30, "K32R", "0001", R::Allowed},
        {30, "K77S", "0001", R::Allowed},
        {30, "K75S", "", R::Allowed},
        {30, "K73S", "1000", R::Allowed},
        {30, "K40T", "0001", R::Allowed},
        {30, "K99X", "1040", R::NotSupported},
        {30, "", "1040", R::NotSupported},
        {30, "k87r", "1040", R::NotSupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckUpgradeGate(c.level, c.model, c.firmware), c.expected)
            << c.level << c.model << c.firmware;
    EXPECT_STREQ(UpgradeGateText(R::NotAdministrator),
                 "Only administrator could use upgrade firmware function");
    EXPECT_STREQ(UpgradeGateText(R::NotSupported), "Device doesn't support network upgrade FW");
}

TEST(PortField, DigitsOnlyAndAtMost9999) {
    struct Case {
        std::string typed;
        int previous;
        std::string shown;
        int value;
    };
    // Over 9999 clamps to 9999, and leading zeros go ("0080" shows "80"). Text with no digits left
    // shows empty and keeps the previous value (81). A 30-digit input still clamps, while 300
    // digits give back the previous value 42.
    const Case cases[] = {{"80", 0, "80", 80},
                          {"99999", 0, "9999", 9999},
                          {"10000", 0, "9999", 9999},
                          {"0", 5, "0", 0},
                          {"8a0b", 0, "80", 80},
                          {"0080", 0, "80", 80},
                          {"x", 81, "", 81},
                          {"123456789012345678901234567890", 0, "9999", 9999},
                          {std::string(300, '1'), 42, "42", 42}};
    for (const Case& c : cases) {
        auto r = FilterPortField(c.typed, c.previous);
        ASSERT_TRUE(r) << c.typed;
        EXPECT_EQ(r->text, c.shown) << c.typed;
        EXPECT_EQ(r->value, c.value) << c.typed;
    }
    // Empty input gives no result at all, unlike "x", which gives an empty text.
    EXPECT_FALSE(FilterPortField("", 7));
}

TEST(NewestRecordFile, LatestWriteTimeWithCaseKeptAndTiesToTheFirstName) {
    testsupport::TempProgramFolder dir;
    // A missing folder gives an empty string rather than an error.
    EXPECT_EQ(FindNewestRecordFile(dir.File("Rec")), ""); // no folder
    const auto now = fs::file_time_type::clock::now();
    auto make = [&](const std::string& name, int secondsAgo) {
        dir.Write("Rec/" + name, "x");
        fs::last_write_time(dir.File("Rec/" + name), now - std::chrono::seconds(secondsAgo));
    };
    EXPECT_EQ(FindNewestRecordFile(dir.File("Rec")), "");
    // Two files tie at 10 s. Newer files with other extensions, and a directory named like a
    // recording, must be passed over.
    make("old.qnt", 100);
    make("Alarm_b.QNT", 10);
    make("alarm_c.qnt", 10);
    make("newer.jpg", 1);
    make("x.qnt.bak", 1);
    fs::create_directory(dir.File("Rec/dir.qnt"));
    // Of the tied pair, Alarm_b.QNT is expected, and the extension is matched whatever its case
    // while the returned name keeps its own case.
    EXPECT_EQ(FindNewestRecordFile(dir.File("Rec")), dir.File("Rec/Alarm_b.QNT"));
    // A closing slash on the folder gives the same path with no doubled separator.
    EXPECT_EQ(FindNewestRecordFile(dir.File("Rec") + "/"), dir.File("Rec/Alarm_b.QNT"));
    make("zz.qnt", 0);
    EXPECT_EQ(FindNewestRecordFile(dir.File("Rec")), dir.File("Rec/zz.qnt"));
}

TEST(LoginTables, ButtonsLabelsAndVersionGlyphs) {
    // Every button is 34 or 32 pixels square, its tip the string of its id.
    for (const LOGIN_BUTTON_ITEM& b : g_LoginButtonTable) {
        // Every entry is square, and its tip id equals its command id.
        EXPECT_EQ(b.right - b.left, b.bottom - b.top);
        EXPECT_EQ(b.wCommandID, b.wToolTipID);
        EXPECT_EQ(b.dwFlag, 0u);
        // The image at index 0 equals the one at index 3.
        EXPECT_STREQ(b.lpszImage[0], b.lpszImage[3]);
    }
    EXPECT_EQ(g_LoginButtonTable[3].wCommandID, IDC_LOGIN_UPGRADE);
    EXPECT_EQ(g_LoginButtonTable[5].wCommandID, IDC_LOGIN_CONNECT);
    for (const LOGIN_LABEL_ITEM& l : g_LoginLabelTable)
        EXPECT_EQ(l.right - l.left, 28);
    // "1.0.6.1": seven glyphs from x 182 to x 252.
    const std::string version = "1.0.6.1";
    // 252 minus 182 is 70, so the seven glyphs are 10 pixels wide each.
    EXPECT_EQ(LOGIN_VERSION_X + LOGIN_GLYPH_WIDTH * int(version.size()), 252);
    EXPECT_EQ(LoginGlyphIndex('6'), 6);
    // Digits map to their own value, while '.' and any other character share index 10.
    EXPECT_EQ(LoginGlyphIndex('.'), 10);
    EXPECT_EQ(LoginGlyphIndex('b'), 10);
}
