// Kernel request 7 starts the playback program on a finished download.
#include "core/CoreTestSupport.h"

#include "core/session/KernelChannel.h"
#include "platform/MessageBox.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

TEST(KernelPlayerRequest, StartsReplayonWithTheFileAndConvert) {
    testsupport::TempProgramFolder home;
    const std::string out = home.File("args.txt");
    // A stand-in "Replayon" that writes the arguments it got, one a line.
    home.Write("Replayon", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out +
                               ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n");
    std::filesystem::permissions(home.File("Replayon"), std::filesystem::perms::owner_all);
    std::vector<std::string> boxes;
    auto previous = platform::SetMessageBoxHandler([&](const std::string& t, const std::string&, unsigned) {
        boxes.push_back(t);
        return int(platform::IDOK);
    });
    {
        coretest::SystemObjectScope scope;
        ASSERT_TRUE(InitProcessResource());
        static const char path[] = "/backup dir/CH01_0001.dvr";
        ASSERT_TRUE(SendKernelMessage(Execute_Player_Message, path));
        for (int i = 0; i < 2000 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(home.Read("args.txt"), "/backup dir/CH01_0001.dvr\nCONVERT=0\n");

        // Without the program: the message, and the channel goes on.
        std::filesystem::remove(home.File("Replayon"));
        ASSERT_TRUE(SendKernelMessage(Execute_Player_Message, path));
        ASSERT_TRUE(SendKernelMessage(No_Operation_Message)); // waits until request 7 gave the slot back
        // The box of a worker thread is shown on the interface thread.
        for (int i = 0; i < 500 && boxes.empty(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, std::vector<std::string>{"Execuate player is failed"});
}
