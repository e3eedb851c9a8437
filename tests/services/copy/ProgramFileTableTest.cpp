// The copy program's file list against the skins the build drew.
#include "services/copy/ProgramFileTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

TEST(ProgramFileTable, TheTableIsTheProgramFilesThenTheSkins) {
    const std::vector<std::string> table = ProgramFileTable();
    const std::vector<std::string> programFiles = {"AlarmData.dat", "alarm.wav", "CtrlFile.ini",
                                                   "quennet",       "Replayon",  "Setting.ini"};
    ASSERT_GT(table.size(), programFiles.size());
    EXPECT_EQ(std::vector<std::string>(table.begin(), table.begin() + 6), programFiles);
    for (size_t i = programFiles.size(); i < table.size(); ++i)
        EXPECT_EQ(table[i].rfind("BMP/", 0), 0u) << table[i];
    // Names keep their case: the two cut8 skins and the login images in capitals.
    for (const char* skin :
         {"BMP/cut8.BMP", "BMP/cut8_a.BMP", "BMP/LOGIN/address.BMP", "BMP/LOGIN/login_0.bmp",
          "BMP/Channel_16_Disable_over.bmp", "BMP/P_QVGA_UP_TURBO_OVER.bmp"})
        EXPECT_NE(std::find(table.begin(), table.end(), skin), table.end()) << skin;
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
