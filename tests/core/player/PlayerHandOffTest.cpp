/*
 * Tests the hand-off between a download and the playback program. Player messages encode to a
 * fixed header plus an optional copy-data block, and decoding reports NeedMore for any incomplete
 * input and Bad for a header whose kind and length cannot go together. CFileMutex accepts only
 * short plain names, maps each to a lock file in the runtime folder, and needs Create on one side
 * before Open can succeed on the other. The creator's Close removes that lock file. The launcher
 * builds the argument list for each start mode and runs the program found in the program folder.
 */
#include "core/player/CFileMutex.h"
#include "core/player/PlayerLauncher.h"
#include "core/player/PlayerMessage.h"
#include "core/player/PlayerProtocol.h"
#include "core/player/RuntimeFolder.h"
#include "platform/Sync.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

TEST(PlayerMessage, RoundTripsAndRefusesImpossibleHeaders) {
    PlayerMessage m;
    m.message = WM_POSTPLAYERNEWDATA;
    m.wParam = 0;
    m.lParam = 0x1122334455667788ull;
    std::vector<uint8_t> bytes = EncodePlayerMessage(m);
    ASSERT_EQ(bytes.size(), PLAYER_MESSAGE_HEADER_SIZE);
    PlayerMessage d;
    size_t used = 0;
    // Every shorter prefix of a complete header yields NeedMore, so the decoder waits for more
    // bytes instead of rejecting a partial read.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(DecodePlayerMessage({bytes.data(), cut}, &d, &used), PlayerDecode::NeedMore);
    ASSERT_EQ(DecodePlayerMessage(bytes, &d, &used), PlayerDecode::Ok);
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(d.lParam, m.lParam);

    PlayerMessage file;
    ASSERT_TRUE(MakeCopyDataMessage(COPYDATA_NEWFILE, "/rec/a.qnt", &file));
    // The file block has a fixed size whatever the path length, and the encoded length covers it:
    // losing the last byte gives NeedMore.
    EXPECT_EQ(file.data.size(), COPYDATA_NEWFILE_SIZE);
    bytes = EncodePlayerMessage(file);
    ASSERT_EQ(DecodePlayerMessage(bytes, &d, &used), PlayerDecode::Ok);
    EXPECT_EQ(CopyDataText(d), "/rec/a.qnt");
    EXPECT_EQ(DecodePlayerMessage({bytes.data(), bytes.size() - 1}, &d, &used), PlayerDecode::NeedMore);

    struct Case {
        const char* name;
        uint32_t message, wParam, length;
    };
    const Case bad[] = {{"data on a notice", WM_POSTPLAYERNEWDATA, 0, 4},
                        {"longer than any block", WM_COPYDATA, COPYDATA_NEWFILE, 5000},
                        {"wrong size for its kind", WM_COPYDATA, COPYDATA_MUTEXNAME, 1024},
                        {"unknown kind", WM_COPYDATA, 9, 32}};
    for (const Case& c : bad) {
        PlayerMessage h;
        h.message = c.message;
        h.wParam = c.wParam;
        std::vector<uint8_t> b = EncodePlayerMessage(h);
        // Writes the case's length, low byte first, into bytes 16 to 19 of an otherwise valid
        // header so that only the length field is wrong.
        for (int i = 0; i < 4; ++i)
            b[16 + size_t(i)] = uint8_t(c.length >> (8 * i));
        EXPECT_EQ(DecodePlayerMessage(b, &d, &used), PlayerDecode::Bad) << c.name;
    }
    // Blocks keep their last byte NUL.
    EXPECT_TRUE(MakeCopyDataMessage(COPYDATA_MUTEXNAME, std::string(31, 'N'), &d));
    // A 32-character mutex name is refused while 31 fit. A path with an embedded NUL and kind 7
    // are also refused.
    EXPECT_FALSE(MakeCopyDataMessage(COPYDATA_MUTEXNAME, std::string(32, 'N'), &d));
    EXPECT_FALSE(MakeCopyDataMessage(COPYDATA_NEWFILE, std::string("a\0b", 3), &d));
    EXPECT_FALSE(MakeCopyDataMessage(7, "x", &d));
}

TEST(FileMutex, NamesStayInsideTheRuntimeFolder) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {{"NETWORKBK_12345", true},
                          {"", false},
                          {"../x", false},
                          {"a/b", false},
                          {"a b", false},
                          {std::string(31, 'A'), true},
                          {std::string(32, 'A'), false}};
    // Only non-empty names of at most 31 characters with no slash, dot-dot or space are valid.
    for (const Case& c : cases)
        EXPECT_EQ(CFileMutex::IsValidName(c.name), c.valid) << c.name;
    EXPECT_EQ(CFileMutex::MakeDownloadMutexName(987654), "NETWORKBK_987654");
    EXPECT_EQ(CFileMutex::LockFilePath("NETWORKBK_1"), GetRuntimeFolder() + "/NETWORKBK_1.lock");
    // An invalid name gives an empty path, so no lock file can be placed outside the runtime
    // folder.
    EXPECT_EQ(CFileMutex::LockFilePath("../../etc/passwd"), "");
}

TEST(FileMutex, TheDownloadAndThePlayerExcludeEachOther) {
    const std::string name = "NETWORKBK_T" + std::to_string(::getpid());
    CFileMutex download, player;
    EXPECT_FALSE(player.Open(name)); // nothing to open before the download creates it
    ASSERT_TRUE(download.Create(name));
    EXPECT_FALSE(download.IsLocked()); // created unowned
    ASSERT_TRUE(player.Open(name));
    ASSERT_TRUE(download.Lock(platform::INFINITE_WAIT));
    // While the download holds the lock, the player gives up after its 50 ms wait.
    EXPECT_FALSE(player.Lock(50));
    platform::Event stop(true, true);
    // Without the stop event this infinite wait would block for as long as the download holds the
    // lock.
    EXPECT_FALSE(player.Lock(platform::INFINITE_WAIT, &stop)); // the wait also ends on a stop
    // Unlock is called from a thread other than the one that locked, and the player's waiting Lock
    // must wake on it within 30 s.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        download.Unlock();
    });
    EXPECT_TRUE(player.Lock(30000));
    releaser.join();
    player.Unlock();
    const std::string path = CFileMutex::LockFilePath(name);
    // The lock file outlives both unlocks and disappears only when the creating side closes.
    EXPECT_TRUE(std::filesystem::exists(path));
    download.Close();
    EXPECT_FALSE(std::filesystem::exists(path)); // the creator cleans up
}

TEST(PlayerLauncher, ArgumentListsForEachStart) {
    using V = std::vector<std::string>;
    EXPECT_EQ(BuildPlayerArguments("/rec/a b.qnt", PlayerStartMode::FileAlone), V{"/rec/a b.qnt"});
    // An empty path gives no arguments at all, not an empty one.
    EXPECT_EQ(BuildPlayerArguments("", PlayerStartMode::FileAlone), V{});
    EXPECT_EQ(BuildPlayerArguments("/bk/CH01_0001.dvr", PlayerStartMode::Convert),
              (V{"/bk/CH01_0001.dvr", "CONVERT=0"}));
    EXPECT_EQ(BuildPlayerArguments("/bk/CH01_0001_Temp.dvr", PlayerStartMode::DynamicLoad),
              (V{"/bk/CH01_0001_Temp.dvr", "DYNAMICLOAD=1"}));
    // A leading '-' gets a "./" prefix so the program cannot take the file for an option.
    EXPECT_EQ(BuildPlayerArguments("-style.qnt", PlayerStartMode::FileAlone), V{"./-style.qnt"});
}

// A stand-in "Replayon" that writes the arguments it got, one a line.
TEST(PlayerLauncher, StartsTheProgramInTheProgramFolderWithoutAShell) {
    testsupport::TempProgramFolder home;
    const std::string out = home.File("args.txt");
    home.Write("Replayon", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out +
                               ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n");
    std::filesystem::permissions(home.File("Replayon"), std::filesystem::perms::owner_all);
    // PlayerProgramPath resolves to Replayon inside the program folder that TempProgramFolder sets
    // up.
    EXPECT_EQ(PlayerProgramPath(), home.File("Replayon"));

    struct Case {
        std::string path;
        PlayerStartMode mode;
        std::string expected;
    };
    const Case cases[] = {
        {"/rec/a b;$(touch x).qnt", PlayerStartMode::FileAlone, "/rec/a b;$(touch x).qnt\n"},
        {"/bk/CH01_0001.dvr", PlayerStartMode::Convert, "/bk/CH01_0001.dvr\nCONVERT=0\n"},
        {"", PlayerStartMode::FileAlone, ""}};
    for (const Case& c : cases) {
        // Removing the previous output makes the wait below see only this launch's file, which the
        // script renames into place whole.
        std::filesystem::remove(out);
        int64_t pid = 0;
        ASSERT_TRUE(LaunchPlayerProgram(c.path, c.mode, &pid));
        EXPECT_GT(pid, 0);
        for (int i = 0; i < 2000 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(home.Read("args.txt"), c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists(home.File("x")));
    std::filesystem::remove(home.File("Replayon"));
    // With the program removed, launching fails.
    EXPECT_FALSE(LaunchPlayerProgram("/rec/a.qnt", PlayerStartMode::FileAlone));
}
