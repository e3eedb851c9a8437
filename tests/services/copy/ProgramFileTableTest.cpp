// The copy program's file list against the skins the build drew.
#include "services/copy/ProgramFileTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

TEST(ProgramFileTable, TheTableIsTheProgramFilesThenTheSkinGeneratorsList) {
    const std::vector<std::string> table = ProgramFileTable();
    ASSERT_GT(table.size(), 6u);
    EXPECT_EQ(table[0], "AlarmData.dat");
    EXPECT_EQ(table[5], "Setting.ini");
    // Every bitmap the generator drew into the build's program folder is listed.
    size_t drawn = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(QUENNET_BIN_DIR) + "/BMP")) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
            continue;
        ++drawn;
        const std::string relative =
            std::filesystem::relative(entry.path(), QUENNET_BIN_DIR).generic_string();
        EXPECT_NE(std::find(table.begin(), table.end(), relative), table.end()) << relative;
    }
    EXPECT_EQ(drawn, table.size() - 6);
}
