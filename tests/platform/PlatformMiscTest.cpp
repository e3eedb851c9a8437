#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StringTable, HasNoDuplicateIdsAndFindsTexts) {
    EXPECT_EQ(platform::DuplicateStringId(), 0u);
    EXPECT_EQ(platform::LoadStringText(4094), "Open device control file is failed");
    EXPECT_EQ(platform::LoadStringText(1), "");
}

// The places are filled in order, and a part is never searched for places:
// a folder or file name holding "%s" (or ending in "%" before the text's own
// "s") is shown as it is, and the next part goes to the text's next place.
TEST(StringTable, FillTextPutsEachPartInTheTextsNextPlace) {
    struct Case {
        const char* text;
        std::vector<std::string> parts;
        const char* expect;
    } cases[] = {
        {"Copy %s to %s", {"/rec/%s/cam", "/media/disc"}, "Copy /rec/%s/cam to /media/disc"},
        {"%s%s", {"%s", "x"}, "%sx"},
        {"%s holds %s.", {"a%s%sb.qnt", "3 MB"}, "a%s%sb.qnt holds 3 MB."},
        {"Disk %ss: %s", {"A%", "B"}, "Disk A%s: B"},
        {"%s of %s", {"%", "100"}, "% of 100"},
        {"Saved %s", {"50%"}, "Saved 50%"},
        {"%s and %s", {"x"}, "x and %s"},  // a place without a part stays
        {"only %s", {"a", "b"}, "only a"}, // a part without a place is left out
        {"no places", {"%s"}, "no places"},
        {"%", {"x"}, "%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FillText(c.text, c.parts), c.expect) << c.text;
    // The same for a text of the table.
    EXPECT_EQ(platform::FillText(4940, {"/home/op/%s.ini", "7", "Key%s=1", "x"}),
              "The device-key file /home/op/%s.ini cannot use line 7:\nKey%s=1\nx");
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
