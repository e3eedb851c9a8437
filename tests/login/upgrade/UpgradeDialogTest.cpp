// The firmware upgrade dialog against the simulated device: both protocols
// end to end for packed images and part files, cancel, the device's faults,
// bad files, Find, and the login window's Upgrade button.
#include "UpgradeTestSupport.h"

#include "core/session/App_Struct.h"
#include "core/session/CoreThread.h"
#include "core/session/SessionGlobals.h"
#include "login/LoginDialog.h"
#include "login/LoginMessages.h"
#include "login/LoginTools.h"
#include "login/upgrade/CUpgradeFWDlg.h"
#include "login/upgrade/FirmwarePickers.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageBoxUi.h"
#include "services/firmware/UpgradeTimings.h"
#include "widgets/CDlgGetPath.h"
#include "widgets/CVtxButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include <gtest/gtest.h>

using namespace upgradetest;

namespace {

// The exact message-box text recorded after a successful upload.
const std::string kDone = "Overwrite flash right now.It will take 1 ~ 2 minutes.";
// The exact text recorded for every failed upload in these tests.
const std::string kError = "Upgrade firmware error";

// These three models take firmware as separate part files in a folder; every other model here
// takes one packed KERNEL.BIN image.
bool IsPartFilesModel(const std::string& model) {
    return model == "K87R" || model == "K85R" || model == "K83R";
}

// Any model other than K87R or K85R falls through to KERNEL4.BIN, which is the K83R name among the
// part-file models.
std::string KernelName(const std::string& model) {
    return model == "K87R" ? "KERNEL16.BIN" : model == "K85R" ? "KERNEL8.BIN" : "KERNEL4.BIN";
}

// A dialog opened on the device, with its firmware file or folder chosen.
class UpgradeFixture {
  public:
    // The live thread count is taken before the device starts. The file-path setting gets a
    // trailing slash and the folder setting gets none, the forms the Find test later checks.
    UpgradeFixture(const std::string& model, const std::string& firmware,
                   std::vector<sim::FaultSpec> faults = {})
        : m_liveThreads(CoreThread::LiveCount()) {
        m_device = StartLoggedInDevice(model, firmware, std::move(faults));
        m_folder = m_env.Home().File("firmware");
        std::filesystem::create_directory(m_folder);
        g_lpApp->CSettingINI.m_strUpgradeFWPath = m_folder + "/";
        g_lpApp->CSettingINI.m_strUpgradeDVRFWPath = m_folder;
    }
    // The dialog is destroyed first, then the upgrade thread is given 5 s to end. After that the
    // live thread count must drop back to its value at construction within 10 s, so no thread
    // started by a test outlives it.
    ~UpgradeFixture() {
        dialog.reset();
        // Every upload and cancel thread has ended.
        EndThread(g_lpApp->h_UpgradeFirmwareThread, 5000);
        EXPECT_TRUE(WaitFor([&] { return CoreThread::LiveCount() <= m_liveThreads; }, 10000));
    }

    sim::DeviceSimulator& Sim() { return *m_device.sim; }
    const std::string& Folder() const { return m_folder; }
    logintest::LoginEnvironment& Env() { return m_env; }

    // OnInitDialog runs after show. The progress tracker is connected after init, so only values
    // set during the upload count.
    void Open() {
        dialog = std::make_unique<CUpgradeFWDlg>();
        dialog->show();
        dialog->OnInitDialog();
        QObject::connect(dialog->Progress(), &QProgressBar::valueChanged,
                         [this](int v) { maxProgress = std::max(maxProgress, v); });
    }
    // Upgrade, then wait until the thread has ended and the dialog closed or
    // a message showed.
    void Upgrade() {
        dialog->Button(IDC_UPGRADE_START)->click();
        // Both conditions are needed: the thread can end before the outcome reaches the dialog,
        // and a message can appear while the thread is still winding down.
        EXPECT_TRUE(
            WaitFor([&] { return !dialog->UploadRunning() && (Closed() || !Env().Messages().empty()); }));
        QCoreApplication::processEvents(); // what the thread posted before it ended
    }
    // Closing only hides the dialog, so its fields and buttons can still be read afterwards.
    bool Closed() const { return !dialog->isVisible(); }

    std::unique_ptr<CUpgradeFWDlg> dialog;
    // Highest progress value seen; the bar is hidden at the end, so its final value cannot show
    // that 100 was reached.
    int maxProgress = 0;

  private:
    // Declared first, so it is built before the device and destroyed after it.
    logintest::LoginEnvironment m_env{false};
    UpgradeDevice m_device;
    std::string m_folder;
    int m_liveThreads;
};

// One part the device must record: the type text it reports, the bytes whose size and checksum it
// must match, and whether the part carries the reboot flag.
struct ExpectedPart {
    std::string type;
    std::vector<uint8_t> data;
    bool reboot;
};

// Writes the firmware of the model (a packed image, or part files with one
// in lower case and an empty last file) and returns what the device must get.
std::vector<ExpectedPart> WriteFirmware(const std::string& model, const std::string& folder, bool streamed) {
    // Four files yield three expected parts. The lower-case boot.bin must still be found, the
    // empty PLAYER.BIN sends nothing, and only the last sent part (LANGU3.GZ, one byte) asks for a
    // reboot.
    if (IsPartFilesModel(model)) {
        const auto kernel = PartBytes(2601, 1), boot = PartBytes(900, 2), language = PartBytes(1, 3);
        WriteFile(folder + "/" + KernelName(model), kernel);
        WriteFile(folder + "/boot.bin", boot);
        WriteFile(folder + "/LANGU3.GZ", language);
        WriteFile(folder + "/PLAYER.BIN", {});
        return {{"0", kernel, false}, {"1", boot, false}, {"8", language, true}};
    }
    // The packed image has four entries; the empty entry with id 0 yields no part. Ids 1, 2 and 4
    // become the kernel, extra and html parts.
    const auto kernel = PartBytes(2601, 4), extra = PartBytes(300, 5), html = PartBytes(500, 6);
    WriteFile(folder + "/KERNEL.BIN", PackedImage({{1, kernel}, {0, {}}, {2, extra}, {4, html}}));
    // The streamed protocol reports part types as numbers and the chunked protocol reports them as
    // names.
    if (streamed)
        return {{"0", kernel, false}, {"1", extra, false}, {"2", html, true}};
    return {{"KERNEL", kernel, false}, {"BOOT", extra, false}, {"HTML", html, true}};
}

} // namespace

// The protocol follows the version the login reported, not the device. K32R on 1012 is chunked,
// but the same device with "101" reported is streamed, and K83R on 1069 with "10690" reported is
// streamed too.
TEST(UpgradeDialog, UploadsEndToEndByTheProtocolOfModelAndFirmware) {
    ShortTimings timings;
    struct Case {
        const char* model;
        const char* firmware;
        const char* clientFirmware; // what the login reported, when it differs
        bool streamed;
    };
    const Case cases[] = {
        {"K32R", "1013", nullptr, true},  {"K32R", "1012", nullptr, false}, {"K32R", "1012", "101", true},
        {"K77S", "2000", nullptr, false}, {"K73S", "1001", nullptr, false}, {"K40T", "1070", nullptr, false},
        {"K87R", "1070", nullptr, true},  {"K85R", "1069", nullptr, false}, {"K83R", "1069", "10690", true},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.model) + " " + c.firmware;
        UpgradeFixture f(c.model, c.firmware);
        // Set after the fixture has logged in and before Open, so the dialog reads the overriding
        // value.
        if (c.clientFirmware)
            g_lpApp->str_FWVersion = c.clientFirmware;
        const auto expected = WriteFirmware(c.model, f.Folder(), c.streamed);
        f.Open();
        f.Upgrade();
        EXPECT_TRUE(f.Closed()) << label;
        EXPECT_EQ(f.Env().Messages(), std::vector<std::string>{kDone}) << label;
        EXPECT_EQ(f.maxProgress, 100) << label;
        EXPECT_FALSE(f.dialog->Progress()->isVisible()) << label;
        // The parts come in the order the device received them and are matched to the expected
        // list by index.
        const auto parts = f.Sim().State().FirmwareParts();
        ASSERT_EQ(parts.size(), expected.size()) << label;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].streamed, c.streamed) << label << " #" << i;
            EXPECT_EQ(parts[i].typeText, expected[i].type) << label << " #" << i;
            EXPECT_EQ(parts[i].size, expected[i].data.size()) << label << " #" << i;
            EXPECT_EQ(parts[i].checksum, Checksum(expected[i].data)) << label << " #" << i;
            EXPECT_EQ(parts[i].reboot, expected[i].reboot) << label << " #" << i;
        }
        // The device reboots after its last answer is written, so the client can
        // finish before the reboot is counted.
        EXPECT_TRUE(WaitFor([&] { return f.Sim().State().RebootCount() == 1; })) << label;
        EXPECT_EQ(f.Sim().State().RebootCount(), 1) << label;
    }
}

TEST(UpgradeDialog, CancelMidPartEndsTheThreadAndTellsTheDevice) {
    struct Case {
        const char* model;
        const char* firmware;
        size_t size;
        const char* cancelPath;
    };
    // Small chunked parts stall on the request; 4 MiB streamed parts stall mid-write. Each
    // protocol logs its cancel under a different path.
    const Case cases[] = {
        {"K87R", "1069", 20000, "/UpgradeFW.cgi"},    // chunked: a request the device never answers
        {"K87R", "1070", 4 << 20, "/CancelUPFW.cgi"}, // streamed: a part the device stopped reading
        {"K32R", "1013", 4 << 20, "/CancelUPFW.cgi"},
        {"K77S", "1000", 20000, "/UpgradeFW.cgi"},
    };
    // Short pauses; the stalled request or write would wait far longer than the test.
    ShortTimings timings;
    // The send and request time-outs are raised to 60 s while the short pauses are kept, so only
    // the cancel, not a time-out, can end the stalled upload. ShortTimings restores the defaults
    // at the end of the test.
    UpgradeTimings t = GetUpgradeTimings();
    t.requestTimeoutS = t.partsSendTimeoutS = t.kernelSendTimeoutS = 60;
    SetUpgradeTimings(t);
    for (const Case& c : cases) {
        const std::string label = std::string(c.model) + " " + c.firmware;
        sim::FaultSpec stall{sim::kFirmwareFaultTarget, sim::FaultKind::Stall, 1000, 0};
        UpgradeFixture f(c.model, c.firmware, {stall});
        if (IsPartFilesModel(c.model))
            WriteFile(f.Folder() + "/" + KernelName(c.model), PartBytes(c.size, 1));
        else
            WriteFile(f.Folder() + "/KERNEL.BIN", PackedImage({{1, PartBytes(c.size, 1)}}));
        f.Open();
        f.dialog->Button(IDC_UPGRADE_START)->click();
        // Progress above zero means sending has begun, so the cancel lands inside a part.
        ASSERT_TRUE(WaitFor([&] { return f.dialog->Progress()->value() > 0; })) << label;
        EXPECT_FALSE(f.dialog->Button(IDC_UPGRADE_START)->isEnabled()) << label;
        // Enter does not end the dialog while the upload runs.
        QTest::keyClick(f.dialog.get(), Qt::Key_Return);
        EXPECT_TRUE(f.dialog->isVisible()) << label;
        f.dialog->Button(IDC_UPGRADE_CANCEL)->click();
        // Checked at once after the click, with no wait: the dialog closes while the upload thread
        // is still winding down.
        EXPECT_TRUE(f.Closed()) << label;
        EXPECT_FALSE(f.dialog->Progress()->isVisible()) << label;
        // The device must count exactly one cancel, even though the dialog sends it from a thread
        // after closing.
        ASSERT_TRUE(WaitFor([&] { return f.Sim().State().FirmwareCancels() == 1; })) << label;
        EXPECT_TRUE(WaitFor([&] { return !f.dialog->UploadRunning(); })) << label;
        bool cancelLogged = false;
        for (const std::string& line : f.Sim().LogLines())
            if (line.find(c.cancelPath) != std::string::npos && line.find("Cancel") != std::string::npos)
                cancelLogged = true;
        EXPECT_TRUE(cancelLogged) << label;
        // The cancelled part was never recorded as complete.
        EXPECT_TRUE(f.Sim().State().FirmwareParts().empty()) << label;
        EXPECT_TRUE(f.Env().Messages().empty()) << label; // a cancel shows nothing
    }
}

TEST(UpgradeDialog, DeviceFaultsEndTheUploadWithTheErrorMessage) {
    ShortTimings timings;
    using sim::FaultKind;
    struct Case {
        const char* model;
        const char* firmware;
        sim::FaultSpec fault;
        size_t size;
        size_t partsKept;
        bool dialogCloses;
    };
    const std::string fw = sim::kFirmwareFaultTarget;
    // partsKept is how many parts the device recorded whole before the fault. dialogCloses fixes,
    // per case, whether the error closes the dialog or leaves it open for a retry.
    const Case cases[] = {
        // A refused part.
        {"K87R", "1069", {fw, FaultKind::Status, 500, 1}, 3000, 1, true},
        {"K87R", "1070", {fw, FaultKind::Status, 400, 1}, 3000, 1, true},
        {"K32R", "1013", {fw, FaultKind::Status, 500, 0}, 3000, 0, false},
        {"K40T", "1000", {fw, FaultKind::Status, 500, 0}, 3000, 0, true},
        // A device that stops reading.
        {"K32R", "1013", {fw, FaultKind::Stall, 1000, 0}, 4 << 20, 0, false},
        {"K85R", "1070", {fw, FaultKind::Stall, 1000, 0}, 4 << 20, 0, true},
        {"K77S", "1000", {fw, FaultKind::Stall, 0, 0}, 5000, 0, true},
        // A dropped connection.
        {"K87R", "1070", {fw, FaultKind::Close, 1000, 0}, 4 << 20, 0, true},
        {"K32R", "1012", {fw, FaultKind::Close, 0, 0}, 5000, 0, true},
        // A part connection closed right after its head, with no reply: the
        // part never reached the device.
        {"K32R", "1013", {fw, FaultKind::CloseAfterHead, 0, 0}, 901, 0, false},
        {"K87R", "1070", {fw, FaultKind::CloseAfterHead, 0, 1}, 901, 1, true},
        // Every part taken whole, and then the connection of the last part's
        // "Finished" request refused: the device never heard the end.
        {"K87R", "1069", {fw, FaultKind::Refuse, 0, 1}, 900, 2, true},
        {"K32R", "1012", {fw, FaultKind::Refuse, 0, 0}, 500, 1, true},
    };
    for (const Case& c : cases) {
        // The fault kind and frame go into the label so cases of the same model can be told apart.
        const std::string label = std::string(c.model) + " " + c.firmware + " fault " +
                                  std::to_string(int(c.fault.kind)) + "@" + std::to_string(c.fault.frame);
        UpgradeFixture f(c.model, c.firmware, {c.fault});
        // Two equal-sized part files let a fault on frame 1 land on the second part. For example,
        // K87R 1069 with status 500 at frame 1 keeps one part.
        if (IsPartFilesModel(c.model)) {
            WriteFile(f.Folder() + "/" + KernelName(c.model), PartBytes(c.size, 1));
            WriteFile(f.Folder() + "/BOOT.BIN", PartBytes(c.size, 2));
        } else {
            WriteFile(f.Folder() + "/KERNEL.BIN", PackedImage({{1, PartBytes(c.size, 1)}}));
        }
        f.Open();
        f.Upgrade();
        EXPECT_EQ(f.Env().Messages(), std::vector<std::string>{kError}) << label;
        EXPECT_EQ(f.Closed(), c.dialogCloses) << label;
        // Either the dialog closed, or it stayed open with Start enabled again for another try.
        EXPECT_TRUE(f.dialog->Button(IDC_UPGRADE_START)->isEnabled() || f.Closed()) << label;
        EXPECT_FALSE(f.dialog->Progress()->isVisible()) << label;
        EXPECT_EQ(f.Sim().State().FirmwareParts().size(), c.partsKept) << label;
        // No failure reboots the device, not even the refused "Finished" request after every part
        // was taken whole.
        EXPECT_EQ(f.Sim().State().RebootCount(), 0) << label;
    }
}

// The outcome's box stays up over the open dialog until the operator closes
// it; only then does the dialog close.
TEST(UpgradeDialog, TheOutcomeWaitsForTheOperatorsOk) {
    ShortTimings timings;
    struct Case {
        const char* firmware;
        std::vector<sim::FaultSpec> faults;
        std::string text;
    };
    const Case cases[] = {
        {"1070", {}, kDone},
        {"1069", {{sim::kFirmwareFaultTarget, sim::FaultKind::Status, 500, 0}}, kError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        UpgradeFixture f("K87R", c.firmware, c.faults);
        // Installed after the fixture so real QMessageBox widgets replace the message recorder,
        // letting activeModalWidget find the box.
        platform::InstallWidgetMessageBoxes(); // real boxes, in place of the recorder
        WriteFile(f.Folder() + "/BOOT.BIN", PartBytes(2000, 1));
        f.Open();
        QString text;
        bool dialogShownUnderTheBox = false;
        // Polls every 10 ms for a visible modal box. The first time it finds one, it records the
        // text and schedules an accept 300 ms later.
        QTimer operatorReads;
        QObject::connect(&operatorReads, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The empty-text check keeps a second poll from scheduling another accept for the same
            // box.
            if (text.isEmpty()) {
                text = box->text();
                // The operator reads for a while; the dialog must still be there then.
                QTimer::singleShot(300, box, [&, box] {
                    // Checked while the box is still up: the upload thread is still running and
                    // the dialog is still shown behind the box.
                    dialogShownUnderTheBox = f.dialog->isVisible() && f.dialog->UploadRunning();
                    box->accept();
                });
            }
        });
        operatorReads.start(10);
        f.dialog->Button(IDC_UPGRADE_START)->click();
        // The dialog closes only after the box is accepted, and the thread ends after that.
        EXPECT_TRUE(WaitFor([&] { return !text.isEmpty() && f.Closed() && !f.dialog->UploadRunning(); }));
        operatorReads.stop();
        EXPECT_EQ(text.toStdString(), c.text);
        EXPECT_TRUE(dialogShownUnderTheBox);
    }
}

TEST(UpgradeDialog, NoDeviceToReachLeavesTheDialogOpen) {
    ShortTimings timings;
    UpgradeFixture f("K87R", "1070");
    WriteFile(f.Folder() + "/BOOT.BIN", PartBytes(10, 1));
    f.Open();
    // The target is changed after Open, so the dialog's init still reached the device but the
    // upload finds the port closed.
    SetServerTarget("127.0.0.1", logintest::ClosedPort());
    f.Upgrade();
    EXPECT_EQ(f.Env().Messages(), std::vector<std::string>{kError});
    EXPECT_FALSE(f.Closed());
    EXPECT_TRUE(f.dialog->Button(IDC_UPGRADE_START)->isEnabled());
}

TEST(UpgradeDialog, BadFilesStartNothing) {
    struct Case {
        const char* model;
        std::function<void(const std::string& folder)> write;
        std::string message;
    };
    // The cases are a missing folder; a K83R folder holding only another model's kernel file name;
    // no KERNEL.BIN at all; an empty KERNEL.BIN; and an image cut short.
    const Case cases[] = {
        {"K87R", [](const std::string& folder) { std::filesystem::remove(folder); },
         "The directory is not contain any firmware file.Check your path again."},
        {"K83R", [](const std::string& folder) { WriteFile(folder + "/KERNEL16.BIN", PartBytes(10, 1)); },
         "The directory is not contain any firmware file.Check your path again."},
        {"K32R", [](const std::string&) {}, "Open firmware file is failed"},
        {"K77S", [](const std::string& folder) { WriteFile(folder + "/KERNEL.BIN", {}); },
         "Read Firmware file is failed"},
        {"K40T",
         [](const std::string& folder) {
             auto bytes = PackedImage({{1, PartBytes(100, 1)}});
             // The image is cut to 60 bytes, short of the whole 100-byte part.
             bytes.resize(60);
             WriteFile(folder + "/KERNEL.BIN", bytes);
         },
         "Read Firmware file is failed"},
    };
    for (const Case& c : cases) {
        UpgradeFixture f(c.model, "1070");
        c.write(f.Folder());
        f.Open();
        f.dialog->Button(IDC_UPGRADE_START)->click();
        // Read right after the click, with no wait: these checks fail before any thread starts.
        EXPECT_EQ(f.Env().Messages(), std::vector<std::string>{c.message}) << c.model;
        EXPECT_FALSE(f.dialog->UploadRunning()) << c.model;
        EXPECT_FALSE(f.dialog->Progress()->isVisible()) << c.model;
        EXPECT_TRUE(f.dialog->isVisible()) << c.model;
    }
}

// Escape with no upload running still sends the device a cancel, under both protocols.
TEST(UpgradeDialog, CancelWithNothingRunningStillTellsTheDevice) {
    const std::pair<const char*, const char*> cases[] = {{"K32R", "1012"}, {"K87R", "1070"}};
    for (const auto& [model, firmware] : cases) {
        UpgradeFixture f(model, firmware);
        f.Open();
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(f.Closed()) << model;
        // A result of 0 means the dialog was rejected, not accepted.
        EXPECT_EQ(f.dialog->result(), 0) << model;
        EXPECT_TRUE(WaitFor([&] { return f.Sim().State().FirmwareCancels() == 1; })) << model;
    }
}

TEST(UpgradeDialog, OpeningShowsVersionAndPathAndFindKeepsTheChoice) {
    {
        UpgradeFixture f("K32R", "1013");
        f.Open();
        EXPECT_EQ(f.dialog->m_strVersion, "1.0.1.3");
        // The path edit is found by its object name and shows the folder setting with KERNEL.BIN
        // appended.
        EXPECT_EQ(f.dialog->findChild<QLineEdit*>("1387")->text().toStdString(), f.Folder() + "/KERNEL.BIN");
        // Opening also writes the firmware's four characters into the device info record, 8 bytes
        // in.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_lpApp->m_DeviceInfoRecord + 8), 4), "1013");
        EXPECT_FALSE(f.dialog->Progress()->isVisible());

        // Giving up changes nothing; a chosen file keeps its folder for next time.
        SetFirmwareFileChooser([](QWidget*, const std::string&) { return std::string(); });
        f.dialog->Button(IDC_UPGRADE_FIND)->click();
        EXPECT_EQ(f.dialog->m_strFilePath.toStdString(), f.Folder() + "/KERNEL.BIN");
        std::string startedIn;
        SetFirmwareFileChooser([&](QWidget*, const std::string& folder) {
            startedIn = folder;
            return std::string("/srv/images/new_fw.bin");
        });
        f.dialog->Button(IDC_UPGRADE_FIND)->click();
        SetFirmwareFileChooser(nullptr);
        // The chooser opens in the file-path setting, trailing slash included.
        EXPECT_EQ(startedIn, f.Folder() + "/");
        EXPECT_EQ(f.dialog->m_strFilePath, "/srv/images/new_fw.bin");
        // Only the folder of the chosen file is saved, with a trailing slash:
        // "/srv/images/new_fw.bin" gives "/srv/images/".
        EXPECT_EQ(g_lpApp->CSettingINI.m_strUpgradeFWPath, "/srv/images/");
        f.dialog->Button(IDC_UPGRADE_CANCEL)->click();
        CUpgradeFWDlg again;
        again.OnInitDialog();
        // A fresh dialog builds its path from the saved folder plus KERNEL.BIN.
        EXPECT_EQ(again.m_strFilePath, "/srv/images/KERNEL.BIN");
    }
    {
        UpgradeFixture f("K87R", "1069");
        f.Open();
        EXPECT_EQ(f.dialog->m_strVersion, "1.0.6.9"); // the device's "/GetVersion.cgi" text
        // Part-file models show the folder itself, not a file.
        EXPECT_EQ(f.dialog->m_strFilePath.toStdString(), f.Folder());
        SetFirmwareFolderChooser([](QWidget*, const std::string&) { return std::nullopt; });
        f.dialog->Button(IDC_UPGRADE_FIND)->click();
        EXPECT_EQ(f.dialog->m_strFilePath.toStdString(), f.Folder());
        std::string preset;
        SetFirmwareFolderChooser([&](QWidget*, const std::string& p) {
            preset = p;
            return std::optional<std::string>("/srv/dvr fw/");
        });
        f.dialog->Button(IDC_UPGRADE_FIND)->click();
        SetFirmwareFolderChooser(nullptr);
        EXPECT_EQ(preset, f.Folder());
        // The trailing slash is trimmed, and the space in the name is kept.
        EXPECT_EQ(f.dialog->m_strFilePath, "/srv/dvr fw");
        EXPECT_EQ(g_lpApp->CSettingINI.m_strUpgradeDVRFWPath, "/srv/dvr fw");

        // The program's own folder picker opens on the current path; OK with
        // no folder selected keeps it.
        f.dialog->m_strFilePath = QString::fromStdString(f.Folder());
        f.dialog->DoDataExchange(false);
        QString pickerPreset;
        // With both choosers reset to nullptr, Find opens the program's own CDlgGetPath. This
        // timer fires while the Find click is still inside that picker, reads its preset, and
        // presses OK with no folder selected.
        QTimer::singleShot(50, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* picker = qobject_cast<CDlgGetPath*>(top); picker && picker->isVisible()) {
                    pickerPreset = picker->GetPath();
                    picker->accept();
                }
        });
        f.dialog->Button(IDC_UPGRADE_FIND)->click();
        EXPECT_EQ(pickerPreset.toStdString(), f.Folder());
        EXPECT_EQ(f.dialog->m_strFilePath.toStdString(), f.Folder());
        EXPECT_EQ(g_lpApp->CSettingINI.m_strUpgradeDVRFWPath, f.Folder());
        f.dialog->Button(IDC_UPGRADE_CANCEL)->click();
    }
    {
        // Without "/GetVersion.cgi" the fields stay empty and the dialog opens.
        UpgradeFixture f("K83R", "1070");
        // The target is closed before Open, so the version request fails during init.
        SetServerTarget("127.0.0.1", logintest::ClosedPort());
        f.Open();
        EXPECT_TRUE(f.dialog->m_strVersion.isEmpty());
        EXPECT_TRUE(f.dialog->m_strFilePath.isEmpty());
    }
}

TEST(UpgradeDialog, LoginWindowUpgradeButtonOpensTheDialogAfterTheGate) {
    logintest::LoginEnvironment env;
    auto device = logintest::StartSimulator("K87R", "1070");
    ASSERT_TRUE(device);
    RegisterUpgradeFirmwareTool();
    LoginDialog w;
    w.m_strIPAddress = "127.0.0.1";
    w.m_strUser = "admin";
    w.m_strPort = QString::number(device->Port());
    w.OnInitDialog();
    w.Edit(IDC_LOGIN_PASSWORD)->setText("1234");
    ASSERT_TRUE(w.Button(IDC_LOGIN_UPGRADE)->isEnabled());
    QString shownVersion;
    QTimer poll;
    poll.setInterval(20);
    // Every 20 ms it looks for a visible upgrade dialog, records its version and closes it with
    // Escape. The click below returns only after that, so the poll can be stopped straight away.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CUpgradeFWDlg*>(top); d && d->isVisible()) {
                shownVersion = d->m_strVersion;
                QTest::keyClick(d, Qt::Key_Escape);
            }
    });
    poll.start();
    w.Button(IDC_LOGIN_UPGRADE)->click();
    poll.stop();
    SetLoginTool(LoginTool::UpgradeFirmware, nullptr);
    EXPECT_EQ(shownVersion, "1.0.7.0");
    // Closing the dialog opened from the login window still sends the device one cancel.
    EXPECT_TRUE(WaitFor([&] { return device->State().FirmwareCancels() == 1; }));
    // Ends the upgrade thread before the device and environment go away.
    EndThread(g_lpApp->h_UpgradeFirmwareThread, 5000);
    EXPECT_TRUE(env.Messages().empty());
}
