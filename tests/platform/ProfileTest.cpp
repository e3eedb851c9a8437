#include "platform/Profile.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

using platform::ProfileFile;

TEST(Profile, CaseInsensitiveLookupDefaultsOnlyWhenMissing) {
    ProfileFile f;
    f.Parse("[Quennet]\r\nServer Name = 10.0.0.5 \r\nEmpty=\r\nQuoted=\"a b\"\r\n[Other]\r\nX=1\r\n");
    EXPECT_EQ(f.GetString("quennet", "SERVER NAME", "d"), "10.0.0.5");
    EXPECT_EQ(f.GetString("Quennet", "Empty", "d"), "");
    EXPECT_EQ(f.GetString("Quennet", "Missing", "d"), "d");
    EXPECT_EQ(f.GetString("Quennet", "Quoted", ""), "a b");
    EXPECT_EQ(f.GetString("Quennet", "X", "none"), "none");
    EXPECT_EQ(f.GetString("Quennet", "Server Name", "", 4), "10.0");
}

TEST(Profile, IntegersReadLikeTheClassicCall) {
    ProfileFile f;
    f.Parse("[s]\na=70000\nb=abc\nc=-1\nd=12xyz\n");
    struct Case {
        const char* key;
        uint32_t expect;
    } cases[] = {{"a", 70000u}, {"b", 0u}, {"c", 0xFFFFFFFFu}, {"d", 12u}, {"missing", 42u}};
    for (auto& c : cases)
        EXPECT_EQ(f.GetInt("s", c.key, 42), c.expect) << c.key;
    EXPECT_EQ(uint16_t(f.GetInt("s", "a", 0)), 4464);
}

TEST(Profile, SaveKeepsUnknownLinesAndUpdatesInPlace) {
    testsupport::TempProgramFolder dir;
    std::string path = dir.Write("x.ini", "; comment\n[Quennet]\nUnknown=keep me\nPort=80\ngarbage line\n[Tail]\nZ=9\n");
    ProfileFile f(path);
    ASSERT_TRUE(f.Load());
    f.SetString("QUENNET", "port", "8080");
    f.SetString("Quennet", "New Key", "v");
    f.SetString("Fresh", "K", "1");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(dir.Read("x.ini"), "; comment\r\n[Quennet]\r\nUnknown=keep me\r\nPort=8080\r\ngarbage line\r\n"
                                 "New Key=v\r\n[Tail]\r\nZ=9\r\n[Fresh]\r\nK=1\r\n");
    EXPECT_EQ(platform::GetPrivateProfileString("Quennet", "Unknown", "", path), "keep me");
    EXPECT_TRUE(platform::WritePrivateProfileString("Tail", "Z", "10", path));
    EXPECT_EQ(platform::GetPrivateProfileInt("tail", "z", 0, path), 10u);
}

TEST(Profile, MissingFileIsEmptyAndUnwritableFolderFails) {
    ProfileFile f("/nonexistent-folder/x.ini");
    EXPECT_FALSE(f.Load());
    EXPECT_EQ(f.GetString("a", "b", "def"), "def");
    f.SetString("a", "b", "c");
    EXPECT_FALSE(f.Save());
}
