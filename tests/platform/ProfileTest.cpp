/*
 * Exercises ProfileFile and the free GetPrivateProfileString, GetPrivateProfileInt and
 * WritePrivateProfileString calls. These read and write sectioned key=value text, either held in
 * memory through Parse or bound to a path through Load and Save. Section and key names match
 * case-insensitively and only as whole names, and the default is used only when a key is absent.
 * Save rewrites every line with CRLF endings, keeps lines it does not understand, changes a known
 * key where it stands, and appends new keys to their own section and new sections to the end of
 * the file.
 */
#include "platform/Profile.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>

using platform::ProfileFile;

TEST(Profile, CaseInsensitiveLookupDefaultsOnlyWhenMissing) {
    ProfileFile f;
    // The text has a trailing space, an empty value and a quoted value; the reads below show the
    // space trimmed, the quotes stripped and the empty value returned as empty rather than
    // replaced by the default.
    f.Parse("[Quennet]\r\nServer Name = 10.0.0.5 \r\nEmpty=\r\nQuoted=\"a b\"\r\n[Other]\r\nX=1\r\n");
    EXPECT_EQ(f.GetString("quennet", "SERVER NAME", "d"), "10.0.0.5");
    EXPECT_EQ(f.GetString("Quennet", "Empty", "d"), "");
    EXPECT_EQ(f.GetString("Quennet", "Missing", "d"), "d");
    EXPECT_EQ(f.GetString("Quennet", "Quoted", ""), "a b");
    // X lives in [Other], so a lookup under Quennet misses and yields the default.
    EXPECT_EQ(f.GetString("Quennet", "X", "none"), "none");
    // The fourth argument caps the returned length: 4 keeps only the first four characters,
    // "10.0".
    EXPECT_EQ(f.GetString("Quennet", "Server Name", "", 4), "10.0");
}

TEST(Profile, IntegersReadLikeTheClassicCall) {
    ProfileFile f;
    // Lines end with LF only here, which Parse accepts as well as CRLF.
    f.Parse("[s]\na=70000\nb=abc\nc=-1\nd=12xyz\n");
    struct Case {
        const char* key;
        uint32_t expect;
    } cases[] = {{"a", 70000u}, {"b", 0u}, {"c", 0xFFFFFFFFu}, {"d", 12u}, {"missing", 42u}};
    for (auto& c : cases)
        EXPECT_EQ(f.GetInt("s", c.key, 42), c.expect) << c.key;
    // A caller narrowing to 16 bits gets 70000 mod 65536 = 4464, since GetInt returned the full
    // 70000.
    EXPECT_EQ(uint16_t(f.GetInt("s", "a", 0)), 4464);
}

TEST(Profile, SaveKeepsUnknownLinesAndUpdatesInPlace) {
    testsupport::TempProgramFolder dir;
    // The source file uses LF endings and holds a comment, a key nobody sets and a line with no
    // equals sign, and all of them must survive Save.
    std::string path = dir.Write("x.ini", "; comment\n[Quennet]\nUnknown=keep me\nPort=80\ngarbage line\n[Tail]\nZ=9\n");
    ProfileFile f(path);
    ASSERT_TRUE(f.Load());
    // An upper-case section and a lower-case key still hit the existing Port line, which keeps its
    // own spelling and position and only gets the new value.
    f.SetString("QUENNET", "port", "8080");
    // A key new to an existing section is written after that section's last line, ahead of [Tail].
    f.SetString("Quennet", "New Key", "v");
    // A section that does not exist yet is appended after everything else.
    f.SetString("Fresh", "K", "1");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(dir.Read("x.ini"), "; comment\r\n[Quennet]\r\nUnknown=keep me\r\nPort=8080\r\ngarbage line\r\n"
                                 "New Key=v\r\n[Tail]\r\nZ=9\r\n[Fresh]\r\nK=1\r\n");
    // The free functions open the same file by path, so they see what Save wrote.
    EXPECT_EQ(platform::GetPrivateProfileString("Quennet", "Unknown", "", path), "keep me");
    EXPECT_TRUE(platform::WritePrivateProfileString("Tail", "Z", "10", path));
    // The names differ in case from the file, and the value written as text comes back as the
    // number 10.
    EXPECT_EQ(platform::GetPrivateProfileInt("tail", "z", 0, path), 10u);
}

TEST(Profile, MissingFileIsEmptyAndUnwritableFolderFails) {
    // The folder does not exist, so Load fails but leaves an empty profile that still answers with
    // defaults and accepts SetString.
    ProfileFile f("/nonexistent-folder/x.ini");
    EXPECT_FALSE(f.Load());
    EXPECT_EQ(f.GetString("a", "b", "def"), "def");
    f.SetString("a", "b", "c");
    // Only Save reports the failure to write.
    EXPECT_FALSE(f.Save());
}

// Names match whole: a key or section whose name starts another's is a key
// or section of its own, and lines above the first section belong to none.
TEST(Profile, KeysAndSectionsMatchOnlyTheirWholeName) {
    testsupport::TempProgramFolder dir;
    // Owner sits above the first section, the two sections share a name prefix, and each section
    // holds a key whose name is another key's name plus " LOWORD".
    const std::string path = dir.Write("Setting.ini", "Owner=above every section\r\n"
                                                      "[Quennet]\r\n"
                                                      "Trigger Wav Path=/snd/alarm.wav\r\n"
                                                      "Trigger Wav Path LOWORD=12\r\n"
                                                      "Server Name=10.0.0.5\r\n"
                                                      "[Quennet List]\r\n"
                                                      "Index Path LOWORD=7\r\n"
                                                      "Index Path=/rec/index.dat\r\n");
    struct Read {
        const char* section;
        const char* key;
        const char* expect;
    };
    // Each row probes a near miss: a key that is a prefix or an extension of a real key, a key
    // from the other section, the sectionless Owner line, and section names cut short.
    const Read reads[] = {
        {"Quennet", "Trigger Wav Path", "/snd/alarm.wav"},
        {"Quennet", "trigger wav path loword", "12"},
        {"Quennet", "Trigger Wav", "none"},
        {"Quennet", "Trigger Wav Path LOWORD2", "none"},
        {"Quennet List", "Index Path", "/rec/index.dat"},
        {"Quennet List", "Index Path LOWORD", "7"},
        {"Quennet List", "Trigger Wav Path", "none"},
        {"Quennet List", "Server Name", "none"},
        {"Quennet", "Index Path", "none"},
        {"Quennet", "Owner", "none"},
        {"Quennet List", "Owner", "none"},
        {"Quennet Lis", "Index Path", "none"},
        {"Quen", "Server Name", "none"},
    };
    for (const Read& r : reads)
        EXPECT_EQ(platform::GetPrivateProfileString(r.section, r.key, "none", path), r.expect)
            << "[" << r.section << "] " << r.key;
    EXPECT_EQ(platform::GetPrivateProfileInt("Quennet", "Trigger Wav Path LOWORD", -1, path), 12u);

    // Each write changes its own key's line, or adds the key to its own section.
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    // Owner goes into [Quennet] even though a sectionless Owner line exists, and "Quennet Lis"
    // becomes a new section instead of matching [Quennet List].
    const Write writes[] = {
        {"Quennet", "Trigger Wav Path LOWORD", "34"},
        {"Quennet List", "Index Path", "/rec/new.dat"},
        {"Quennet List", "Trigger Wav Path", "/snd/list.wav"},
        {"Quennet", "Owner", "op"},
        {"Quennet Lis", "Index Path", "x"},
    };
    for (const Write& w : writes)
        ASSERT_TRUE(platform::WritePrivateProfileString(w.section, w.key, w.value, path)) << w.key;
    EXPECT_EQ(dir.Read("Setting.ini"), "Owner=above every section\r\n"
                                       "[Quennet]\r\n"
                                       "Trigger Wav Path=/snd/alarm.wav\r\n"
                                       "Trigger Wav Path LOWORD=34\r\n"
                                       "Server Name=10.0.0.5\r\n"
                                       "Owner=op\r\n"
                                       "[Quennet List]\r\n"
                                       "Index Path LOWORD=7\r\n"
                                       "Index Path=/rec/new.dat\r\n"
                                       "Trigger Wav Path=/snd/list.wav\r\n"
                                       "[Quennet Lis]\r\n"
                                       "Index Path=x\r\n");
    // Changing the LOWORD key left the shorter key, whose name is its prefix, with its old value.
    EXPECT_EQ(platform::GetPrivateProfileString("Quennet", "Trigger Wav Path", "", path), "/snd/alarm.wav");
    EXPECT_EQ(platform::GetPrivateProfileString("Quennet List", "Trigger Wav Path", "", path),
              "/snd/list.wav");
    EXPECT_EQ(platform::GetPrivateProfileString("Quennet", "Owner", "", path), "op");
}
