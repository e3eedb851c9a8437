// The settings pages' own conversions: recipients' stored form, account
// codes and texts, and the online users' rows.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/network/MailAddressForm.h"
#include "settings/system/AccountCodes.h"
#include "settings/system/OnlineUserRows.h"

// With mode 0 the stored form is the part before "@" as a name, followed by the whole address in
// angle brackets. If that part is empty or there is no "@", only the bracketed address is stored.
// With mode 1 the text between the brackets is taken back out.
TEST(PageHelpers, RecipientStoredFormBothWays) {
    EXPECT_EQ(FormatMailAddress("alarm@example.test", 0), "alarm <alarm@example.test>");
    EXPECT_EQ(FormatMailAddress("@example.test", 0), "<@example.test>");
    EXPECT_EQ(FormatMailAddress("nobody", 0), "<nobody>");
    EXPECT_EQ(FormatMailAddress("", 0), "<>");
    EXPECT_EQ(FormatMailAddress("alarm <alarm@example.test>", 1), "alarm@example.test");
    EXPECT_EQ(FormatMailAddress("<>", 1), "");
    // A slot written by other means comes back as it stands, never read past.
    EXPECT_EQ(FormatMailAddress("no brackets", 1), "no brackets");
    // In "a>b<" the ">" comes before the "<", so there is no bracketed span and the text comes
    // back unchanged.
    EXPECT_EQ(FormatMailAddress("a>b<", 1), "a>b<");
}

// Index 7 lies outside the level list and gives code 0. Code 99 maps to index 3 and reads
// "SUPERVISOR".
TEST(PageHelpers, AccountLevelsAndLifeTimes) {
    EXPECT_EQ(LevelCodeOfIndex(1), 20);
    EXPECT_EQ(LevelCodeOfIndex(7), 0);
    EXPECT_EQ(LevelIndexOfCode(10), 2);
    EXPECT_EQ(LevelIndexOfCode(99), 3);
    EXPECT_EQ(LevelListText(99), "SUPERVISOR");
    EXPECT_EQ(LevelListText(20), "HIGH USER");
    // Index 5 stands for -1, which loads as "INFINITY". Index -1 gives 1 minute, and 7 minutes
    // maps to index 5.
    EXPECT_EQ(LifeTimeMinutesOfIndex(5), -1);
    EXPECT_EQ(LifeTimeMinutesOfIndex(-1), 1);
    EXPECT_EQ(LifeTimeIndexOfMinutes(1440), 4);
    EXPECT_EQ(LifeTimeIndexOfMinutes(7), 5);
    EXPECT_EQ(LifeTimeLoadText(-1), "INFINITY");
    EXPECT_EQ(LifeTimeLoadText(10), "10 MIN");
    // The edit text for index 0 has two spaces before "MIN", and the check keeps both.
    EXPECT_EQ(LifeTimeEditText(0), "1  MIN");
    EXPECT_EQ(LifeTimeEditText(3), "1 HOUR");
}

// Each entry is 24 bytes: a 16-byte name, four address bytes at 0x10, then level, channel, size
// and quality. Entry 1 stays all zero, which is why only two rows come out.
TEST(PageHelpers, OnlineUserRowsSkipEmptyEntriesAndFollowTheModel) {
    SYSCFG_ONLINE online{};
    auto put = [&](int i, const char* name, int level, int channel, int res, int quality) {
        uint8_t* e = online.bytes + 24 * i;
        std::memcpy(e, name, std::strlen(name));
        e[0x10] = 192;
        e[0x11] = 168;
        e[0x12] = 0;
        e[0x13] = 7;
        e[0x14] = static_cast<uint8_t>(level);
        e[0x15] = static_cast<uint8_t>(channel);
        e[0x16] = static_cast<uint8_t>(res);
        e[0x17] = static_cast<uint8_t>(quality);
    };
    put(0, "admin", 30, 0, 1, 0);
    // The name fills all 16 bytes with no terminator, and the row still reads exactly those 16
    // characters.
    put(2, "sixteencharacter", 5, 3, 9, 2); // a full 16-byte name, unknown level and size
    const auto dvr = OnlineUserRows(online, OnlineModelKind::DvrOrOther, false, true);
    ASSERT_EQ(dvr.size(), 2u);
    EXPECT_EQ(dvr[0].cells[1], "192.168.0.7");
    EXPECT_EQ(dvr[0].cells[2], "SUPERVISOR");
    EXPECT_EQ(dvr[0].cells[3], "320*228");
    EXPECT_EQ(dvr[0].cells[5], "DVR");
    EXPECT_EQ(dvr[1].cells[0], "sixteencharacter");
    // An unknown level or size leaves its cell empty. Quality 2 reads "LOW", and for DvrOrOther
    // the channel is shown as " 3".
    EXPECT_EQ(dvr[1].cells[2], "");
    EXPECT_EQ(dvr[1].cells[3], "");
    EXPECT_EQ(dvr[1].cells[4], "LOW");
    EXPECT_EQ(dvr[1].cells[5], " 3");
    // Size 1 reads differently per model kind: "320*228" for DvrOrOther, "352*288" for
    // ServerOrSmall and "320*240" for Camera. A Camera row leaves its last cell empty.
    EXPECT_EQ(OnlineUserRows(online, OnlineModelKind::ServerOrSmall, true, false)[0].cells[3], "352*288");
    EXPECT_EQ(OnlineUserRows(online, OnlineModelKind::Camera, true, false)[0].cells[3], "320*240");
    EXPECT_EQ(OnlineUserRows(online, OnlineModelKind::Camera, true, false)[0].cells[5], "");
}
