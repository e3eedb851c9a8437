// The copy of the program into another folder, over real files.
#include "login/LoginTestSupport.h"

#include "login/tools/copy/CCopyProgramDialog.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "services/copy/ProgramFileTable.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using logintest::LoginEnvironment;

namespace {

// Runs the copy as the window does (its timer) and waits for it.
void RunCopy(CCopyProgramDialog& copy) {
    copy.OnInitDialog();
    copy.show();
    EXPECT_EQ(copy.PercentText()->text(), "  0%");
    EXPECT_FALSE(copy.OkButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy.OkButton()->isEnabled(); }, 20000));
}

} // namespace

TEST(CopyProgram, CopiesTheProgramFilesAndEverySkinThenPointsTheSettingsAtTheCopy) {
    LoginEnvironment env; // the program folder holds the built skins
    const std::string home = env.Home().Path();
    env.Home().Write("CtrlFile.ini", "[K87R]\r\n");
    env.Home().Write("Setting.ini", "[Quennet]\r\nRecord Path=/old/rec/\r\nUsername=op\r\n");
    env.Home().Write("quennet", "#!/bin/sh\n");
    std::filesystem::permissions(home + "/quennet", std::filesystem::perms::owner_all);
    // No alarm.wav, AlarmData.dat or Replayon: skipped without a word.
    QTemporaryDir target;
    const QString dest = target.path() + "/Client"; // without a final "/"
    QDir().mkpath(dest);

    CCopyProgramDialog copy(nullptr, QString::fromStdString(home + "/"), dest);
    RunCopy(copy);
    EXPECT_TRUE(copy.m_failedFiles.isEmpty()) << copy.m_failedFiles.join(",").toStdString();
    EXPECT_EQ(copy.PercentText()->text(), "100%");
    EXPECT_EQ(copy.Progress()->value(), 100);
    EXPECT_TRUE(env.Messages().empty());

    const std::string d = dest.toStdString() + "/";
    // The program files the source holds and skins of each group, by name.
    for (const char* name : {"CtrlFile.ini", "quennet", "Setting.ini", "BMP/N_VGA_BG.bmp", "BMP/cut8.BMP",
                             "BMP/login_ok_over.bmp", "BMP/OMBRIX_LOGO.bmp", "BMP/LOGIN/search.bmp",
                             "BMP/LOGIN/address.BMP", "BMP/LOGIN/login_0.bmp"})
        EXPECT_TRUE(std::filesystem::is_regular_file(d + name)) << name;
    // Every skin of the source, whole.
    int skins = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/BMP")) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') // the build's stamp
            continue;
        ++skins;
        const std::string relative = std::filesystem::relative(entry.path(), home).generic_string();
        EXPECT_EQ(std::filesystem::file_size(d + relative), entry.file_size()) << relative;
    }
    EXPECT_GT(skins, 100);
    // What the source lacks is skipped.
    for (const char* name : {"AlarmData.dat", "alarm.wav", "Replayon"})
        EXPECT_FALSE(std::filesystem::exists(d + name)) << name;
    EXPECT_TRUE((std::filesystem::status(d + "quennet").permissions() & std::filesystem::perms::owner_exec) !=
                std::filesystem::perms::none);

    platform::ProfileFile settings(d + "Setting.ini");
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.GetString("Quennet", "Record Path", ""), d);
    EXPECT_EQ(settings.GetString("Quennet", "Snapshot Path", ""), d);
    EXPECT_EQ(settings.GetString("Quennet", "Trigger Wav Path", ""), d + "alarm.wav");
    EXPECT_EQ(settings.GetString("Quennet", "Username", ""), "op");
    // The source's own settings are untouched.
    EXPECT_NE(env.Home().Read("Setting.ini").find("/old/rec/"), std::string::npos);
}

TEST(CopyProgram, TheProgramFolderItselfIsRefused) {
    LoginEnvironment env(false);
    env.Home().Write("CtrlFile.ini", "[K87R]\r\n");
    env.Home().Write("Setting.ini", "[Quennet]\r\nRecord Path=/old/rec/\r\n");
    const QString home = QString::fromStdString(env.Home().Path());
    CCopyProgramDialog copy(nullptr, home + "/", home + "/../" + QDir(home).dirName());
    RunCopy(copy);
    EXPECT_EQ(env.Messages(), std::vector<std::string>{"The program cannot be copied into its own folder."});
    EXPECT_NE(env.Home().Read("Setting.ini").find("/old/rec/"), std::string::npos);
}

TEST(CopyProgram, FilesThatCannotBeWrittenAreListed) {
    LoginEnvironment env; // with the skins
    env.Home().Write("CtrlFile.ini", "[K87R]\r\n");
    const QString home = QString::fromStdString(env.Home().Path());
    // A destination where "BMP" is a file and "CtrlFile.ini" a folder: no
    // skin and no device-key file can land there (whoever runs the test).
    QTemporaryDir target;
    QFile bmp(target.path() + "/BMP");
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    bmp.close();
    QDir(target.path()).mkpath("CtrlFile.ini/x");
    CCopyProgramDialog copy(nullptr, home, target.path());
    RunCopy(copy);
    EXPECT_TRUE(copy.m_failedFiles.contains("CtrlFile.ini"));
    EXPECT_TRUE(copy.m_failedFiles.contains("BMP/LOGIN/search.bmp"));
    EXPECT_FALSE(copy.m_failedFiles.contains("alarm.wav")); // not in the source: skipped
    ASSERT_EQ(env.Messages().size(), 1u);
    EXPECT_EQ(env.Messages()[0].rfind("These files could not be copied:\nCtrlFile.ini\n", 0), 0u);
    EXPECT_NE(env.Messages()[0].find(" more"), std::string::npos);
}
