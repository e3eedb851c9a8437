/*
 * Tests how CSettingRecord loads and saves Setting.ini in a temporary program folder and a
 * temporary home. The fixture points HOME and XDG_CONFIG_HOME into that home, puts both variables
 * back afterwards and records every message box. The tests cover start values, defaults for a
 * missing file, the key order of a new file, keeping unknown lines on a round trip, lenient number
 * parsing, path rules, the host-name and turbo-step rules on save, a failing save, and copying the
 * server address while another thread changes it.
 */
#include "core/config/CSettingRecord.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A program folder and a home folder of their own, so that the desktop folder
// the record falls back on lies in the temporary folder too.
class SettingRecordTest : public ::testing::Test {
  protected:
    // Each old value is remembered before it is overwritten, so TearDown can put it back.
    void SetUp() override {
        Remember("HOME");
        Remember("XDG_CONFIG_HOME");
        ::setenv("HOME", m_home.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_home.Path() + "/.config").c_str(), 1);
        // Every message box is answered OK and its text kept; the missing-file test expects none.
        m_oldHandler =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                m_messages.push_back(text);
                return int(platform::IDOK);
            });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(m_oldHandler);
        // value.second tells whether the variable existed before; one that did not is unset again
        // rather than set empty.
        for (auto& [name, value] : m_saved)
            value.second ? ::setenv(name.c_str(), value.first.c_str(), 1) : ::unsetenv(name.c_str());
    }
    void Remember(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        m_saved.push_back({name, {v ? v : "", v != nullptr}});
    }
    std::string Desktop() const { return m_home.Path() + "/Desktop"; }
    // Ends in a slash, as the record's m_strProgramFolder does.
    std::string Folder() const { return m_program.Path() + "/"; }
    void WriteSettings(const std::string& body) { m_program.Write("Setting.ini", body); }
    std::string ReadSettings() const { return m_program.Read("Setting.ini"); }
    // Keys of section "Quennet" in file order.
    std::vector<std::string> FileKeys() const {
        // Uses the platform's own profile parser, so keys are read as the program would read them.
        platform::ProfileFile f;
        f.Parse(ReadSettings());
        return f.Keys("Quennet");
    }

    testsupport::TempProgramFolder m_program; // sets QUENNET_HOME
    struct Home {
        QTemporaryDir dir;
        std::string Path() const { return dir.path().toStdString(); }
    } m_home;
    // Each entry holds a name, its old value, and whether it was set.
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> m_saved;
    platform::MessageBoxHandler m_oldHandler;
    std::vector<std::string> m_messages;
};

} // namespace

// A fresh record holds these start values before any Load, and the built-in password has 5
// characters.
TEST_F(SettingRecordTest, ConstructionSetsTheStartValues) {
    CSettingRecord r;
    EXPECT_STREQ(r.m_strKeyName[0], "Quennet");
    EXPECT_EQ(r.m_iContrast, 96);
    EXPECT_EQ(r.m_iImageResolution, 0);
    EXPECT_EQ(r.m_strServerName, "192.168.1.10");
    EXPECT_EQ(r.m_wWebPort, 80);
    EXPECT_EQ(r.m_iSubPortNumber, 8888);
    EXPECT_EQ(r.m_wZoomRatio, 100);
    EXPECT_EQ(r.m_strUserName, CSettingRecord::BuiltInUserName());
    EXPECT_EQ(r.m_strUserPassword, CSettingRecord::BuiltInUserPassword());
    EXPECT_EQ(r.m_strUserPassword.size(), 5u);
    EXPECT_TRUE(r.m_szHostName.empty());
    EXPECT_EQ(r.m_bSelectedChannel, 0);
}

// With no Setting.ini, Load succeeds without a message and gives defaults, some of which differ
// from the start values: Image Resolution goes from 0 to 1 and Selected Channel from 0 to 1.
TEST_F(SettingRecordTest, MissingFileLoadsDefaultsAndSaveWritesEveryKeyInOrder) {
    CSettingRecord r;
    BYTE turbo = 0;
    ASSERT_TRUE(r.Load(&turbo));
    EXPECT_TRUE(m_messages.empty());
    // Comes from the QUENNET_HOME that TempProgramFolder sets, with a trailing slash.
    EXPECT_EQ(r.m_strProgramFolder, Folder());
    struct {
        const char* what;
        long long got, want;
    } numbers[] = {
        {"brightness", r.m_iBrightness, 0},
        {"contrast", r.m_iContrast, 96},
        {"saturation", r.m_iSaturation, 0},
        {"Image Resolution", r.m_iImageResolution, 1},
        {"ServerPort", r.m_wWebPort, 80},
        {"Sub Port Number", r.m_iSubPortNumber, 8888},
        {"Zoom Ratio", r.m_wZoomRatio, 100},
        {"Frame Rate", r.m_wFrameRate, 30},
        {"Target Bit Rate", r.m_wTargetBitRate, 400},
        {"Peak Bit Rate", r.m_wPeakBitRate, 450},
        {"Control Bit Rate Type", r.m_wControlBitRateType, 1},
        {"Resolution Type", r.m_bResolutionType, 3},
        {"Image Quility", r.m_bImageQuility, 0},
        {"Selected Channel", r.m_bSelectedChannel, 1},
        {"Last Connection MAC1", r.m_wLastConnectionMAC1, 255},
        {"Last Connection MAC2", r.m_wLastConnectionMAC2, 255},
        {"Alarm Trigger Record", r.m_bAlarmTriggerRecord, 1},
        {"RETR Alarm Record", r.m_bRETRAlarmRecord, 1},
        {"Alarm Enable Button", r.m_wAlarmEnableButton, 3},
        {"Turbo repeat step", turbo, 5},
        {"Alarm Trigger Quality", r.m_iAlarmTriggerQuality, 0},
        {"Alarm Trigger Resolution", r.m_iAlarmTriggerResolution, 1},
        {"Search List Max Number", r.m_wSearchListMaxNumber, 128},
        {"Search List HDD", r.m_wSearchListHDD, 0},
    };
    // The streamed name tells which entry failed.
    for (auto& n : numbers)
        EXPECT_EQ(n.got, n.want) << n.what;
    EXPECT_EQ(r.m_strUserName, CSettingRecord::BuiltInUserName());
    EXPECT_EQ(r.m_strServerName, "192.168.1.10");
    EXPECT_EQ(r.m_strDesktopPath, Desktop());
    EXPECT_EQ(r.m_strRecordPath, Desktop());
    EXPECT_EQ(r.m_strSnapshotPath, Desktop());
    // Of the paths taken from the desktop, only this one gets a trailing slash.
    EXPECT_EQ(r.m_strUpgradeFWPath, Desktop() + "/");
    EXPECT_EQ(r.m_strUpgradeDVRFWPath, Desktop());
    // The trigger sound defaults into the program folder, and the network folder defaults to the
    // home folder with a slash.
    EXPECT_EQ(r.m_strTriggerWavPath, Folder() + "alarm.wav");
    EXPECT_EQ(r.m_strNetworkFileDirectory, m_home.Path() + "/");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Desktop())).isDir()); // the record folder was created

    // Save must never write the password: it has no key in the list, and its text must not appear
    // anywhere in the file.
    r.m_strUserPassword = "never-on-disk";
    ASSERT_TRUE(r.Save(&turbo));
    // The order a new file gets, as the format has it.
    const std::vector<std::string> expected = {"brightness",
                                               "contrast",
                                               "saturation",
                                               "Image Resolution",
                                               "Username",
                                               "Server Name",
                                               "ServerPort",
                                               "Sub Port Number",
                                               "Zoom Ratio",
                                               "Frame Rate",
                                               "Target Bit Rate",
                                               "Peak Bit Rate",
                                               "Control Bit Rate Type",
                                               "Resolution Type",
                                               "Image Quility",
                                               "Selected Channel",
                                               "Dynamic Download Option",
                                               "Write CD Option",
                                               "Write CD Close Option",
                                               "Last Connection MAC1",
                                               "Last Connection MAC2",
                                               "Alarm Trigger Record",
                                               "RETR Alarm Record",
                                               "Alarm Enable Button",
                                               "Turbo repeat step",
                                               "Alarm Trigger Quality",
                                               "Alarm Trigger Resolution",
                                               "Trigger Wav Path LOWORD",
                                               "Trigger Close Time Hour",
                                               "Trigger Close Time Min",
                                               "Trigger Close Time date",
                                               "Alarm auto switch video",
                                               "Search List HDD",
                                               "Search List Type",
                                               "Search List Max Number",
                                               "Record Path",
                                               "Snapshot Path",
                                               "Upgrade FW Path",
                                               "Upgrade DVR FW Path",
                                               "Trigger Wav Path",
                                               "Network File Directory"};
    EXPECT_EQ(FileKeys(), expected);
    EXPECT_EQ(ReadSettings().find("never-on-disk"), std::string::npos);
    // rfind from position 0 can only match at the start, so this checks that the file begins with
    // exactly these lines.
    EXPECT_EQ(ReadSettings().rfind("[Quennet]\r\nbrightness=0\r\ncontrast=96\r\n", 0), 0u);
}

// Load reads only known keys of section Quennet. Save rewrites those values in place and keeps
// comments, garbage lines, unknown keys, other sections and the file's spelling Image Quility.
TEST_F(SettingRecordTest, RoundTripKeepsUnknownLinesAndTheFileSpellings) {
    WriteSettings("; written by hand\r\n"
                  "[Quennet]\r\n"
                  "LANGUAGE=1041\r\n"
                  "Image Quility=2\r\n"
                  "AvSwitch Option=1\r\n"
                  "Enable_ALARM=1\r\n"
                  "this line is garbage\r\n"
                  "ALARM_DURATION=30\r\n"
                  "Trigger Close Time date=5\r\n"
                  "Alarm Trigger Audio=1\r\n"
                  "Alarm Audio New Path III=/tmp/x.wav\r\n"
                  "Some Future Key=keep\r\n"
                  "Server Name=dvr.example\r\n"
                  "[Other]\r\n"
                  "brightness=77\r\n");
    CSettingRecord r;
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(r.m_bImageQuility, 2);
    EXPECT_EQ(r.m_bTriggerCloseTimeDate, 5);
    EXPECT_EQ(r.m_strServerName, "dvr.example");
    EXPECT_EQ(r.m_iBrightness, 0); // another section's key is not ours
    r.m_bImageQuility = 1;
    ASSERT_TRUE(r.Save());

    const std::string text = ReadSettings();
    for (const char* line :
         {"; written by hand\r\n", "LANGUAGE=1041\r\n", "AvSwitch Option=1\r\n", "Enable_ALARM=1\r\n",
          "this line is garbage\r\n", "ALARM_DURATION=30\r\n", "Alarm Trigger Audio=1\r\n",
          "Alarm Audio New Path III=/tmp/x.wav\r\n", "Some Future Key=keep\r\n",
          "[Other]\r\nbrightness=77\r\n", "Image Quility=1\r\n", "Trigger Close Time date=5\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // No corrected spelling is added as a second key.
    EXPECT_EQ(text.find("Image Quality"), std::string::npos);

    // A second load of the saved file sees the changed value and the kept server name.
    CSettingRecord again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.m_bImageQuility, 1);
    EXPECT_EQ(again.m_strServerName, "dvr.example");
}

// Numbers are cut to the field's width, so 70000 mod 65536 = 4464 and -1 as a byte is 255. A value
// that is not a number, overflows 32 bits or is empty falls back to the default. A leading number
// is kept, so 12fps gives 12, and strings are cut to 255 characters.
TEST_F(SettingRecordTest, BadValuesLoadWithDefaults) {
    const std::string longText(300, 'p');
    WriteSettings("[Quennet]\r\n"
                  "ServerPort=70000\r\n"
                  "contrast=abc\r\n"
                  "Frame Rate=12fps\r\n"
                  "Zoom Ratio=99999999999999999999\r\n"
                  "Selected Channel=-1\r\n"
                  "Peak Bit Rate=\r\n"
                  "Sub Port Number=-7\r\n"
                  "=no key\r\n"
                  "Username=" +
                  longText +
                  "\r\n"
                  "RETR Alarm Record=0\r\n"
                  "Turbo repeat step=x\r\n");
    CSettingRecord r;
    BYTE turbo = 0;
    ASSERT_TRUE(r.Load(&turbo));
    EXPECT_EQ(r.m_wWebPort, 4464);        // 70000 keeps its low 16 bits
    EXPECT_EQ(r.m_iContrast, 96);         // not a number
    EXPECT_EQ(r.m_wFrameRate, 12);        // leading number
    EXPECT_EQ(r.m_wZoomRatio, 100);       // does not fit in 32 bits
    EXPECT_EQ(r.m_bSelectedChannel, 255); // truncated to the byte
    EXPECT_EQ(r.m_wPeakBitRate, 450);     // empty value
    EXPECT_EQ(r.m_iSubPortNumber, -7);
    EXPECT_EQ(r.m_strUserName, longText.substr(0, 255));
    // A 0 in the file still loads as 1 for this key, and Save writes 1 back.
    EXPECT_EQ(r.m_bRETRAlarmRecord, 1);
    EXPECT_EQ(turbo, 5);
    EXPECT_EQ(r.m_wLastConnectionMAC1, 255); // missing
    ASSERT_TRUE(r.Save(&turbo));
    EXPECT_NE(ReadSettings().find("RETR Alarm Record=1\r\n"), std::string::npos);
    EXPECT_NE(ReadSettings().find("ServerPort=4464\r\n"), std::string::npos);
    // A line with no key survives the save.
    EXPECT_NE(ReadSettings().find("=no key\r\n"), std::string::npos);
}

// Upgrade FW Path gains a trailing slash and Upgrade DVR FW Path loses one. An empty Record Path
// falls back to the desktop, a missing snapshot folder is created, and the sound path is kept as
// written.
TEST_F(SettingRecordTest, PathRules) {
    const std::string fw = m_program.Path() + "/fw";
    WriteSettings("[Quennet]\r\n"
                  "Upgrade FW Path=" +
                  fw +
                  "\r\n"
                  "Upgrade DVR FW Path=" +
                  fw +
                  "/\r\n"
                  "Record Path=\r\n"
                  "Snapshot Path=" +
                  m_program.Path() +
                  "/shots\r\n"
                  "Trigger Wav Path=/sounds/bell.wav\r\n");
    CSettingRecord r;
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(r.m_strUpgradeFWPath, fw + "/");
    EXPECT_EQ(r.m_strUpgradeDVRFWPath, fw);
    EXPECT_EQ(r.m_strRecordPath, Desktop()); // present but empty
    EXPECT_EQ(r.m_strSnapshotPath, m_program.Path() + "/shots");
    EXPECT_TRUE(m_program.Exists("shots"));
    EXPECT_EQ(r.m_strTriggerWavPath, "/sounds/bell.wav");
}

// A non-empty host name is saved as Server Name in place of the address; once the host name is
// cleared, the address is written again.
TEST_F(SettingRecordTest, SaveWritesTheHostNameAndTheGivenTurboStep) {
    CSettingRecord r;
    ASSERT_TRUE(r.Load());
    r.m_strServerName = "10.1.2.3";
    r.m_szHostName = "dvr1";
    BYTE turbo = 9;
    ASSERT_TRUE(r.Save(&turbo));
    platform::ProfileFile f;
    f.Parse(ReadSettings());
    EXPECT_EQ(f.GetString("Quennet", "Server Name", ""), "dvr1");
    EXPECT_EQ(f.GetString("Quennet", "Turbo repeat step", ""), "9");

    r.m_szHostName.clear();
    // A path holding CR LF must not add a key when it is saved.
    r.m_strRecordPath = "/a\r\nInjected=1";
    ASSERT_TRUE(r.Save()); // no step given: the last one stays
    f.Parse(ReadSettings());
    EXPECT_EQ(f.GetString("Quennet", "Server Name", ""), "10.1.2.3");
    EXPECT_EQ(f.GetString("Quennet", "Turbo repeat step", ""), "9");
    EXPECT_FALSE(f.HasKey("Quennet", "Injected"));
}

// Save returns false when the program folder does not exist.
TEST_F(SettingRecordTest, SaveReportsAFileThatCannotBeWritten) {
    CSettingRecord r;
    ASSERT_TRUE(r.Load());
    r.m_strProgramFolder = m_program.Path() + "/no/such/folder/";
    EXPECT_FALSE(r.Save());
}

TEST_F(SettingRecordTest, TheServerAddressIsCopiedOutWhole) {
    CSettingRecord r;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            std::lock_guard<std::mutex> lock(r.ServerLock());
            r.m_strServerName = (i % 2) ? "10.0.0.1" : "dvr-with-a-much-longer-name.example";
            r.m_wWebPort = (i % 2) ? 8001 : 9002;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        auto s = r.CopyServerAddress();
        ASSERT_EQ(s.wWebPort == 8001, s.strServerName == "10.0.0.1") << s.strServerName << ":" << s.wWebPort;
    }
    stop = true;
    writer.join();
    // Copied after the writer has joined, so the copy holds the last port written.
    CSettingRecord copy = r; // the record stays copyable
    EXPECT_EQ(copy.CopyServerAddress().wWebPort, r.m_wWebPort);
}
