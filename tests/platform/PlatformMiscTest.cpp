#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

TEST(StringTable, HasNoDuplicateIdsAndFindsTexts) {
    EXPECT_EQ(platform::DuplicateStringId(), 0u);
    EXPECT_EQ(platform::LoadStringText(4094), "Open device control file is failed");
    EXPECT_EQ(platform::LoadStringText(1), "");
}

TEST(MessageBox, HandlerReceivesStringTableText) {
    std::string seen;
    auto old = platform::SetMessageBoxHandler([&](const std::string& t, const std::string&, unsigned) {
        seen = t;
        return int(platform::IDYES);
    });
    EXPECT_EQ(platform::ShowMessageId(IDS_CONTROL_FILE_OPEN_FAILED, platform::MB_YESNO), platform::IDYES);
    EXPECT_EQ(seen, "Open device control file is failed");
    platform::SetMessageBoxHandler(old);
}

TEST(Paths, ProgramFolderFollowsQuennetHome) {
    testsupport::TempProgramFolder dir;
    EXPECT_EQ(platform::GetProgramFolder(), dir.Path());
    EXPECT_EQ(platform::ProgramFile("Setting.ini"), dir.Path() + "/Setting.ini");
    EXPECT_FALSE(platform::GetLocalIPv4Address().empty());
}
