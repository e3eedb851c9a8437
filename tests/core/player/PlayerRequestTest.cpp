// Kernel request 7: the playback program started on a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "core/CoreTestSupport.h"
#include "core/session/KernelChannel.h"
#include "platform/MessageBox.h"
#include "support/TempProgramFolder.h"

using namespace coretest;

namespace {

// Records each message box text under boxLock because boxes can arrive from the channel's worker
// thread. SetUp installs the handler before starting the process resources, and TearDown undoes
// both in reverse. Members are destroyed in reverse order, so the SystemObjectScope ends before
// the program folder goes away.
class PlayerRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                std::lock_guard<std::mutex> lock(boxLock);
                boxes.push_back(text);
                return int(platform::IDOK);
            });
        ASSERT_TRUE(InitProcessResource());
    }
    void TearDown() override {
        ExitProcessResource();
        platform::SetMessageBoxHandler(previous);
    }
    void WriteFakePlayer() {
        // The script writes each argument on its own line to a file named after itself plus
        // ".args".
        std::string path =
            folder.Write(kPlayerProgramName, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        ::chmod(path.c_str(), 0700);
    }
    // Polls up to five seconds (200 times 25 ms) for the file to exist and be non-empty, so a
    // half-started write is not read as empty.
    bool WaitForFile(const std::string& name) {
        for (int i = 0; i < 200; ++i) {
            if (folder.Exists(name) && !folder.Read(name).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    bool WaitForBox() {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard<std::mutex> lock(boxLock);
                if (!boxes.empty())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    testsupport::TempProgramFolder folder;
    SystemObjectScope app;
    platform::MessageBoxHandler previous;
    std::mutex boxLock;
    std::vector<std::string> boxes;
};

} // namespace

TEST_F(PlayerRequestTest, StartsThePlayerWithThePathAndConvert) {
    WriteFakePlayer();
    // Spaces and shell characters in the path must reach the program unchanged as one argument, as
    // the exact file content shows.
    static const char path[] = "/tmp/backup file; rm -rf $HOME.qnt";
    ASSERT_TRUE(SendKernelMessage(Execute_Player_Message, path));
    ASSERT_TRUE(WaitForFile(std::string(kPlayerProgramName) + ".args"));
    EXPECT_EQ(folder.Read(std::string(kPlayerProgramName) + ".args"), std::string(path) + "\nCONVERT=0\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayerRequestTest, AMissingPlayerOrAnOverlongPathShowsTheMessage) {
    static const char path[] = "/tmp/a.qnt";
    ASSERT_TRUE(SendKernelMessage(Execute_Player_Message, path));
    // With no program in the folder, the start fails and the message box appears.
    ASSERT_TRUE(WaitForBox());
    WriteFakePlayer();
    // One character past kMaxPlayerPathLength is refused even though the program now exists; the
    // missing .args file checked below shows nothing was started.
    static const std::string longPath(kMaxPlayerPathLength + 1, 'p');
    ASSERT_TRUE(SendKernelMessage(Execute_Player_Message, longPath.c_str()));
    // Waits up to five seconds for the second box before comparing.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard<std::mutex> lock(boxLock);
            if (boxes.size() >= 2)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    {
        std::lock_guard<std::mutex> lock(boxLock);
        EXPECT_EQ(boxes, (std::vector<std::string>{"Execuate player is failed", "Execuate player is failed"}));
    }
    EXPECT_FALSE(folder.Exists(std::string(kPlayerProgramName) + ".args"));
    // The channel goes on after a failed start: the next request is taken and
    // the player starts.
    ASSERT_TRUE(SendKernelMessage(Execute_Player_Message, path));
    ASSERT_TRUE(WaitForFile(std::string(kPlayerProgramName) + ".args"));
    EXPECT_EQ(folder.Read(std::string(kPlayerProgramName) + ".args"), std::string(path) + "\nCONVERT=0\n");
}
