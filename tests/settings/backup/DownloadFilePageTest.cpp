// The Network Backup page in a DVR's settings window against the simulated
// device: the next free file name, the page's input rules, the picked event,
// Start's checks, the download with the settings window's progress bar, the
// disc written at the end on a file-backed drive, and the playback program
// that follows the download.
#include "settings/backup/DownloadFilePage.h"
#include "core/player/RuntimeFolder.h"
#include "player/CPlayerChannelServer.h"
#include "services/backup/BackupTestSupport.h"
#include "services/backup/NetBackupProtocol.h"
#include "services/backup/PlayerHandOff.h"
#include "services/disc/CCDWriter.h"
#include "services/disc/DiscTestImage.h"
#include "services/search/SearchTestSupport.h"
#include "settings/MySystemDialog.h"
#include "settings/backup/BackupProgress.h"
#include "settings/backup/CNetworkBackupDialog.h"
#include "settings/disc/CWriteCDSettingDialog.h"
#include "settings/search/PickedEvent.h"
#include "settings/sheet/ProgressMailbox.h"
#include "widgets/CDlgGetPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>

#include <filesystem>
#include <signal.h>

using backuptest::ExpectedSpan;
using backuptest::ReadFile;

namespace {

// Looks up a page control by its dialog id, which the widgets carry as their object name in
// decimal. Returns null when no child of that type has the name, so a wrong id fails at the call
// that uses the pointer.
template <class T> T* Ctl(QWidget* page, int id) {
    return page->findChild<T*>(QString::number(id));
}

// Acts on the modal dialogs as they come up: the handler gets the active
// modal widget on every tick while one is shown.
class ModalDriver {
  public:
    // The timer fires every 10 ms for as long as the driver lives. A button whose click opens a
    // modal dialog runs that dialog's own event loop, so the ticks still arrive and the handler
    // can act on the dialog while click() is blocked.
    explicit ModalDriver(std::function<void(QWidget*)> handler) : m_handler(std::move(handler)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget())
                m_handler(w);
        });
        m_timer.start(10);
    }

  private:
    std::function<void(QWidget*)> m_handler;
    QTimer m_timer;
};

const sim::RecordingStart kStart{2026, 11, 24, 8, 15, 30};

// Each test gets a fresh settings window whose backup folder sits under the fixture's temporary
// home. The device's span starts at kStart, which is what ExpectedSpan(0, kStart, ...) reproduces.
class NetworkBackupPage : public backuptest::BackupFixture {
  protected:
    void SetUp() override {
        BackupFixture::SetUp();
        g_lpApp->fl_ScaleFactor = 1.0f;
        m_folder = m_home.Path() + "/backup";
        std::filesystem::create_directories(m_folder);
    }
    // Besides the window, the disc writer and the remembered player are global. They are reset
    // here so one test's drive or player process does not carry into the next.
    void TearDown() override {
        m_dialog.reset();
        TheDiscWriter().ExitNero();
        ForgetPlayer();
        g_lpApp->f_PlayerLaunched = FALSE;
        BackupFixture::TearDown();
    }
    // The settings window of a DVR showing the Network Backup page.
    DownloadFilePage& Open(const std::string& folder) {
        // The local options are filled in before Create, so the page reads the folder and the
        // Dynamic Download choice as it is built. Assigning to m_dialog destroys any window an
        // earlier Open left.
        m_dialog = std::make_unique<MySystemDialog>("System setting", nullptr, 0);
        m_dialog->m_LocalOptions.strNetworkFileDirectory = folder;
        m_dialog->m_LocalOptions.iDynamicDownloadOption = g_lpApp->CSettingINI.m_iDynamicDownloadOption;
        EXPECT_TRUE(m_dialog->Create());
        m_dialog->SetActivePage(&m_dialog->m_NetworkBackupPage);
        DownloadFilePage& page = m_dialog->m_NetworkBackupPage;
        EXPECT_TRUE(page.hasWindow());
        // The date and time edits, named 239 and 238, are set to kStart so a download's bytes can
        // be compared with ExpectedSpan built from the same start.
        page.findChild<QDateEdit*>("239")->setDate(QDate(kStart.year, kStart.month, kStart.day));
        page.findChild<QTimeEdit*>("238")->setTime(QTime(kStart.hour, kStart.minute, kStart.second));
        return page;
    }
    void Type(DownloadFilePage& page, int id, const QString& text) {
        // Selecting all and then sending real key clicks replaces the old text and fires the line
        // edit's user-edit signals. The page reacts to those, for instance by proposing a new file
        // name for a typed channel; setText would not fire them.
        QLineEdit* edit = Ctl<QLineEdit>(&page, id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Presses a button (Start), closing the download dialog once it shows how it ended; its text.
    QString StartAndWait(DownloadFilePage& page, bool play = false,
                         int button = DownloadFilePage::IDC_START) {
        // Stays empty when no download dialog comes up, for example when Start is refused with a
        // message box, which m_boxes then holds instead.
        QString status;
        // The handler waits until the dialog has a status and its Cancel button reads Exit, which
        // is the sign the download has ended. It then records the text and whether Play was
        // offered, and closes the dialog. Any other modal dialog goes to m_onOtherModal.
        ModalDriver driver([&](QWidget* w) {
            if (auto* d = qobject_cast<CNetworkBackupDialog*>(w)) {
                if (!d->StatusText().isEmpty() && d->CancelButton()->text() == "Exit") {
                    status = d->StatusText();
                    m_playShown = d->PlayButton()->isVisible();
                    (play ? d->PlayButton() : d->CancelButton())->click();
                }
            } else if (m_onOtherModal) {
                m_onOtherModal(w);
            }
        });
        // click() returns only after every modal dialog it opened has closed, so by then status
        // holds the outcome.
        Ctl<QPushButton>(&page, button)->click();
        return status;
    }

    // The device holds the span after each block, while asked, until the
    // download dialog has the player's answer: the player is attached before
    // the download ends, however slowly the window's thread runs.
    void HoldUntilThePlayerAnswers(sim::SimOptions& o) {
        // backupBlockSent runs on the simulated device after each block. While the flag is set,
        // the device waits there until the download dialog has recorded the player's
        // acknowledgement, so the player is always attached before the last block. The flag is
        // atomic because the device's thread reads it, and a test clears it to let later downloads
        // run freely.
        m_holdForPlayer = true;
        o.backupBlockSent = [this](uint64_t) {
            if (m_holdForPlayer.load())
                backuptest::WaitFor([] { return g_lpApp->f_PlayerAcknowledged.load(); });
        };
    }

    std::string m_folder;
    std::atomic<bool> m_holdForPlayer{false};
    std::unique_ptr<MySystemDialog> m_dialog;
    std::function<void(QWidget*)> m_onOtherModal;
    // Whether the download dialog showed Play when StartAndWait closed it.
    bool m_playShown = false;
};

} // namespace

// CreateBackupFile makes a new empty file only when the name is free and its folder exists. It
// returns false otherwise, and an existing file keeps its contents.
TEST(BackupFileNames, AFileIsCreatedOnlyWhereNoneIs) {
    testsupport::TempProgramFolder home;
    const std::string existing = home.Write("b/CH02_0001.dvr", "x");
    EXPECT_FALSE(CreateBackupFile(existing));
    EXPECT_EQ(ReadFile(existing), "x");
    EXPECT_TRUE(CreateBackupFile(home.Path() + "/b/CH02_0002.dvr"));
    EXPECT_EQ(ReadFile(home.Path() + "/b/CH02_0002.dvr"), "");
    EXPECT_FALSE(CreateBackupFile(home.Path() + "/missing/CH02_0001.dvr"));
}

TEST_F(NetworkBackupPage, OpensWithTheDisksTheNextNameAndTheOptions) {
    StartDevice();
    g_lpApp->CSettingINI.m_iDynamicDownloadOption = 1;
    g_lpApp->CSettingINI.m_iWriteCDOption = 1;
    // CH01_0001.dvr is taken, so the page must propose CH01_0002.dvr.
    m_home.Write("backup/CH01_0001.dvr", "x");
    // The folder is given with a trailing slash, yet the proposed path has a single slash between
    // folder and name.
    DownloadFilePage& page = Open(m_folder + "/");
    QComboBox* hdd = Ctl<QComboBox>(&page, DownloadFilePage::IDC_HDD);
    ASSERT_EQ(hdd->count(), 3);
    EXPECT_EQ(hdd->itemText(0), "MASTER1");
    EXPECT_EQ(hdd->itemText(2), "EXT-02");
    EXPECT_EQ(hdd->currentIndex(), 0);
    EXPECT_EQ(Ctl<QLineEdit>(&page, DownloadFilePage::IDC_PATH)->text().toStdString(),
              m_folder + "/CH01_0002.dvr");
    EXPECT_EQ(Ctl<QLineEdit>(&page, DownloadFilePage::IDC_SIZE)->text(), "5");
    EXPECT_EQ(Ctl<QLineEdit>(&page, DownloadFilePage::IDC_CHANNEL)->text(), "1");
    EXPECT_TRUE(Ctl<QCheckBox>(&page, DownloadFilePage::IDC_DYNAMIC_DOWNLOAD)->isChecked());
    EXPECT_TRUE(Ctl<QCheckBox>(&page, DownloadFilePage::IDC_COPY_TO_CD)->isChecked());

    // The boxes store their choice at once; APPLY hands back Dynamic Download and a changed folder.
    Ctl<QCheckBox>(&page, DownloadFilePage::IDC_COPY_TO_CD)->click();
    Ctl<QCheckBox>(&page, DownloadFilePage::IDC_DYNAMIC_DOWNLOAD)->click();
    EXPECT_EQ(g_lpApp->CSettingINI.m_iWriteCDOption, 0);
    EXPECT_EQ(g_lpApp->CSettingINI.m_iDynamicDownloadOption, 0);
    SettingsLocalOptions options;
    options.iDynamicDownloadOption = 1;
    page.StoreLocalOptions(options);
    EXPECT_EQ(options.iDynamicDownloadOption, 0);
    EXPECT_FALSE(options.fNetworkFileDirectoryChanged);

    // A channel typed proposes that channel's next name.
    Type(page, DownloadFilePage::IDC_CHANNEL, "4");
    // No CH04 file exists in the folder, so channel 4 starts at number 0001.
    EXPECT_EQ(page.FilePath(), m_folder + "/CH04_0001.dvr");
}

TEST_F(NetworkBackupPage, FilePathChoosesTheFolderAndApplyKeepsIt) {
    StartDevice();
    m_home.Write("backup/other/CH01_0001.dvr", "x");
    DownloadFilePage& page = Open(m_folder);
    // The folder picker is a modal dialog that the driver passes here. The handler selects the
    // other folder and confirms; no download dialog appears, so the returned status stays empty.
    m_onOtherModal = [&](QWidget* w) {
        if (auto* picker = qobject_cast<CDlgGetPath*>(w)) {
            QTreeWidgetItem* other = picker->FindItem(QString::fromStdString(m_folder + "/other"));
            ASSERT_NE(other, nullptr);
            picker->Tree()->setCurrentItem(other);
            picker->OkButton()->click();
        }
    };
    StartAndWait(page, false, DownloadFilePage::IDC_FILE_PATH_BUTTON);
    EXPECT_EQ(page.Folder(), m_folder + "/other");
    // The picked folder already holds CH01_0001.dvr, so the proposal moves on to 0002 there.
    // StoreLocalOptions then reports the new folder as changed.
    EXPECT_EQ(Ctl<QLineEdit>(&page, DownloadFilePage::IDC_PATH)->text().toStdString(),
              m_folder + "/other/CH01_0002.dvr");
    SettingsLocalOptions options;
    page.StoreLocalOptions(options);
    EXPECT_TRUE(options.fNetworkFileDirectoryChanged);
    EXPECT_EQ(options.strNetworkFileDirectory, m_folder + "/other");
}

TEST_F(NetworkBackupPage, StartRefusesBadInputBeforeAnythingIsSent) {
    StartDevice();
    struct Case {
        const char* what;
        const char* size;
        const char* channel;
        const char* message;
    };
    const Case cases[] = {
        {"size 0", "0", "1", "The size of backup file is wrong"},
        {"channel 0", "5", "0", "DVR doesn't contain the record data."},
        {"channel 17", "5", "17", "DVR doesn't contain the record data."},
    };
    DownloadFilePage& page = Open(m_folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(page, DownloadFilePage::IDC_SIZE, c.size);
        Type(page, DownloadFilePage::IDC_CHANNEL, c.channel);
        // Each refusal comes as a message box, recorded in m_boxes. No download dialog opens, so
        // StartAndWait returns an empty text.
        StartAndWait(page);
        ASSERT_FALSE(m_boxes.Texts().empty());
        EXPECT_EQ(m_boxes.Texts().back(), c.message);
    }
    // A size over 500 MB is shown as 500.
    Type(page, DownloadFilePage::IDC_SIZE, "800");
    EXPECT_EQ(Ctl<QLineEdit>(&page, DownloadFilePage::IDC_SIZE)->text(), "500");
    EXPECT_EQ(page.SizeMB(), 500);
    // Refused Starts send no request to the device and create no file in the folder.
    EXPECT_FALSE(m_device->WaitForRequest("/NetworkBk.cgi", 100).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));

    // Without a folder the path asks for one, and Start refuses.
    m_dialog.reset();
    // With an empty folder the path field shows a prompt instead of a file name, and Start refuses
    // with its own message.
    DownloadFilePage& bare = Open("");
    EXPECT_EQ(Ctl<QLineEdit>(&bare, DownloadFilePage::IDC_PATH)->text(),
              "Please set file path at first time!");
    StartAndWait(bare);
    EXPECT_EQ(m_boxes.Texts().back(), "Download file path is invalid.");
}

TEST_F(NetworkBackupPage, ADiskListThatDidNotComeIsSaidAtOpenAndAtStart) {
    using Texts = std::vector<std::string>;
    sim::SimOptions o;
    o.disks = searchtest::kDiskListFaultDisks;
    StartDevice(o);
    for (const searchtest::DiskListFault& f : searchtest::kDiskListFaults) {
        SCOPED_TRACE(f.name);
        const auto fault = sim::ParseFaultSpec(f.fault);
        ASSERT_TRUE(fault);
        // The fault applies to the device that is already running. Each round opens a new window
        // because the page asks for the disk list when it is built.
        m_device->SetFaults({*fault});
        m_boxes.Clear();
        DownloadFilePage& page = Open(m_folder);
        EXPECT_EQ(Ctl<QComboBox>(&page, DownloadFilePage::IDC_HDD)->count(), 0);
        // The fault's text is said once at open and once more at Start, instead of the
        // no-record-data message.
        EXPECT_EQ(m_boxes.Texts(), Texts{f.said});
        // Start says it again, not that the device holds no record data.
        Ctl<QPushButton>(&page, DownloadFilePage::IDC_START)->click();
        EXPECT_EQ(m_boxes.Texts(), (Texts{f.said, f.said}));
        m_dialog.reset();
    }
    EXPECT_FALSE(m_device->WaitForRequest("/NetworkBk.cgi", 100).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));

    // A disk list that came and lists no disk: nothing at open, and Start keeps its own message.
    o.disks = {};
    StartDevice(o);
    m_boxes.Clear();
    DownloadFilePage& page = Open(m_folder);
    EXPECT_TRUE(m_boxes.Texts().empty());
    Ctl<QPushButton>(&page, DownloadFilePage::IDC_START)->click();
    EXPECT_EQ(m_boxes.Texts(), Texts{"DVR doesn't contain the record data."});
}

TEST_F(NetworkBackupPage, APickedEventFillsTheSpanWhenThePageShows) {
    StartDevice();
    DownloadFilePage& page = Open(m_folder);
    // The picked event is posted while another page is active. The window has to bring the backup
    // page forward, which the wait on isVisible checks.
    m_dialog->SetActivePage(&m_dialog->m_SearchListPage);
    g_PickedEvent = PICKED_EVENT{1, 26, 12, 9, 23, 59, 58, 2, 3};
    QCoreApplication::postEvent(m_dialog.get(), new platform::WindowMessageEvent(WM_POSTPICKEVENT, 0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isVisible(); }, 5000));
    // The page clears bValid once it has taken the event.
    EXPECT_EQ(g_PickedEvent.bValid, 0);
    EXPECT_EQ(Ctl<QLineEdit>(&page, DownloadFilePage::IDC_CHANNEL)->text(), "3");
    EXPECT_EQ(Ctl<QComboBox>(&page, DownloadFilePage::IDC_HDD)->currentText(), "EXT-02");
    EXPECT_EQ(page.findChild<QDateEdit*>("239")->date(), QDate(2026, 12, 9));
    EXPECT_EQ(page.findChild<QTimeEdit*>("238")->time(), QTime(23, 59, 58));
    // The proposed name keeps the earlier channel until the channel is edited or Start runs.
    EXPECT_EQ(page.FilePath(), m_folder + "/CH01_0001.dvr");

    // The span goes to the device as picked: disk 5, channel 3 counted from 0.
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    const auto request = m_device->WaitForRequest("/NetworkBk.cgi", 5000);
    ASSERT_TRUE(request.has_value());
    // Returns an empty string for a parameter the request lacks, so a missing field fails the
    // comparison instead of throwing.
    auto param = [&](const char* name) {
        for (const auto& [k, v] : request->params)
            if (k == name)
                return v;
        return std::string();
    };
    EXPECT_EQ(param("Year"), "2026");
    EXPECT_EQ(param("Day"), "9");
    EXPECT_EQ(param("Num"), "5");
    // The page shows channel 3 and sends it counted from 0, which is 2 on the wire.
    EXPECT_EQ(param("CH"), "2");
    EXPECT_EQ(param("Size"), "5");
    // The download used the name proposed before Start, CH01_0001.dvr. Only afterwards does the
    // proposal follow channel 3.
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/CH01_0001.dvr"));
    EXPECT_EQ(page.FilePath(), m_folder + "/CH03_0001.dvr");
}

TEST_F(NetworkBackupPage, StartDownloadsIntoTheNextFreeFileWithTheBarShowingProgress) {
    sim::SimOptions o;
    o.backupLimitBytes = 600 * 1024;
    o.backupBytesPerSecond = 2 * 1024 * 1024;
    StartDevice(o);
    m_home.Write("backup/CH01_0001.dvr", "earlier");
    DownloadFilePage& page = Open(m_folder);
    Type(page, DownloadFilePage::IDC_SIZE, "1");
    // Each position the window takes is read back once its bar holds it.
    std::atomic<int> barPosition{-1};
    // This wraps the real progress path and runs on the download's thread. For each positive
    // position the window accepts, it waits up to 5 s for the window's bar to hold that value.
    // Only positions seen while the bar was shown with a total of 100 count, which shows the
    // settings window's own bar tracked the download.
    const BackupProgressSender previous = SetBackupProgressSender([&](int command, int value) {
        const BOOL taken = SendProgressCommand(command, value);
        if (!taken || command != PROGRESS_POSITION || value <= 0)
            return;
        backuptest::WaitFor([&] { return m_dialog->m_iBarPosition.load() == value; }, 5000);
        if (m_dialog->m_fBarShown.load() && m_dialog->m_iBarTotal.load() == 100)
            barPosition = std::max(barPosition.load(), int(m_dialog->m_iBarPosition.load()));
    });
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    // Restores the earlier sender so later tests and the fixture's teardown do not call into this
    // test's captures.
    SetBackupProgressSender(previous);
    EXPECT_TRUE(m_playShown);
    // The file that was already there is untouched. The download took the next free name, and the
    // proposal then moves to 0003.
    EXPECT_EQ(ReadFile(m_folder + "/CH01_0001.dvr"), "earlier");
    EXPECT_TRUE(ReadFile(m_folder + "/CH01_0002.dvr") == ExpectedSpan(0, kStart, 600 * 1024));
    EXPECT_GT(barPosition.load(), 0); // the settings window's own bar showed the download
    EXPECT_FALSE(m_dialog->m_fBarShown.load());
    EXPECT_EQ(page.LastDownloadPath(), m_folder + "/CH01_0002.dvr");
    EXPECT_EQ(page.FilePath(), m_folder + "/CH01_0003.dvr");
    EXPECT_EQ(g_lpApp->CSettingINI.m_strNetworkFileDirectory, m_folder);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(NetworkBackupPage, CopyToCDWritesEachFinishedFileAsANewSessionOfTheDisc) {
    sim::SimOptions o;
    o.backupLimitBytes = 300 * 1024;
    StartDevice(o);
    const std::string disc = m_home.File("disc.iso");
    // The disc drive is a stdio: target backed by disc.iso, so each write lands in a file the test
    // can read back.
    m_home.Write("Setting.ini", "[Quennet]\r\nDisc Drives=stdio:" + disc + "\r\n");
    g_lpApp->CSettingINI.m_iWriteCDOption = 1;
    DownloadFilePage& page = Open(m_folder);
    Type(page, DownloadFilePage::IDC_SIZE, "1");
    int settingDialogs = 0;
    std::string discName = "clip.DVR";
    m_onOtherModal = [&](QWidget* w) {
        auto* d = qobject_cast<CWriteCDSettingDialog*>(w);
        if (!d)
            return;
        ++settingDialogs;
        const int drive = d->WriterBox()->findText(QString::fromStdString("stdio:" + disc));
        ASSERT_GE(drive, 0);
        d->WriterBox()->setCurrentIndex(drive);
        // activated and textEdited are emitted by hand because setCurrentIndex and setText do not
        // emit these user-interaction signals, and the dialog listens to them.
        d->WriterBox()->activated(drive);
        d->FileNameEdit()->setText(QString::fromStdString(discName));
        d->FileNameEdit()->textEdited(d->FileNameEdit()->text());
        d->OkButton()->click();
    };
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    // The settings dialog comes up once per download with the disc option on. The second Start
    // writes CH01_0002.dvr as a second session, so the disc root then holds both files.
    EXPECT_EQ(settingDialogs, 1);
    discName = "CH01_0002.dvr";
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    const auto files = disctest::ReadRootFiles(disc);
    ASSERT_EQ(files.size(), 2u);
    const std::string span = ExpectedSpan(0, kStart, 300 * 1024);
    EXPECT_TRUE(files.at("clip.DVR") == span);
    EXPECT_TRUE(files.at("CH01_0002.dvr") == span);
    EXPECT_TRUE(ReadFile(m_folder + "/CH01_0001.dvr") == span); // the local file keeps its name

    // A name already on the disc is refused, and the dialog comes again.
    settingDialogs = 0;
    m_onOtherModal = [&](QWidget* w) {
        auto* d = qobject_cast<CWriteCDSettingDialog*>(w);
        if (!d)
            return;
        ++settingDialogs;
        if (settingDialogs == 1) {
            d->WriterBox()->setCurrentIndex(
                d->WriterBox()->findText(QString::fromStdString("stdio:" + disc)));
            d->WriterBox()->activated(d->WriterBox()->currentIndex());
            // This name differs from one on the disc only in letter case and is still refused. The
            // dialog comes back, and its second showing is cancelled.
            d->FileNameEdit()->setText("ch01_0002.dvr");
            d->FileNameEdit()->textEdited(d->FileNameEdit()->text());
            d->OkButton()->click();
        } else {
            d->CancelWritingButton()->click();
        }
    };
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    EXPECT_EQ(settingDialogs, 2);
    ASSERT_FALSE(m_boxes.Texts().empty());
    EXPECT_EQ(m_boxes.Texts().back(), "FileName is tha same as other existed file,please modify it");
    // "CANCEL WRITING CD": the download ran without the disc, for this download only.
    EXPECT_TRUE(ReadFile(m_folder + "/CH01_0003.dvr") == span);
    EXPECT_EQ(disctest::ReadRootFiles(disc).size(), 2u);
    // Cancel Writing unchecks the page's box for this download only; the stored option stays 1.
    EXPECT_FALSE(Ctl<QCheckBox>(&page, DownloadFilePage::IDC_COPY_TO_CD)->isChecked());
    EXPECT_EQ(g_lpApp->CSettingINI.m_iWriteCDOption, 1);
}

TEST_F(NetworkBackupPage, ARunningPlayerGetsTheNewFileOnlyWithDynamicDownload) {
    sim::SimOptions o;
    o.backupLimitBytes = 100 * 1024;
    o.backupBytesPerSecond = 200 * 1024;
    HoldUntilThePlayerAnswers(o);
    StartDevice(o);
    CPlayerChannelServer player; // this process plays the player
    ASSERT_TRUE(player.Listen());
    QSignalSpy files(&player, &CPlayerChannelServer::newFile);
    // Launched flag, pid and window all name this test's process, so the page treats the
    // in-process channel server as a running player.
    g_lpApp->f_PlayerLaunched = TRUE;
    g_lpApp->dw_PlayerProcessID = DWORD(::getpid());
    g_lpApp->h_PlayerWindow = uintptr_t(::getpid());
    g_lpApp->CSettingINI.m_iDynamicDownloadOption = 1;
    DownloadFilePage& page = Open(m_folder);
    Type(page, DownloadFilePage::IDC_SIZE, "1");
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.count() > 0; }, 5000));
    // With Dynamic Download on, the player is handed the new file's path.
    EXPECT_EQ(files[0][0].toString().toStdString(), m_folder + "/CH01_0001.dvr");
    EXPECT_FALSE(m_playShown); // the player followed the download
    EXPECT_EQ(g_lpApp->h_PlayerWindow.load(), uintptr_t(::getpid()));

    // Dynamic Download off: the player is forgotten and told nothing.
    m_holdForPlayer = false;
    // Dynamic Download off: the page forgets the player, clearing its window and pid, offers Play,
    // and sends no second file. The 100 ms wait gives a stray notice time to arrive.
    Ctl<QCheckBox>(&page, DownloadFilePage::IDC_DYNAMIC_DOWNLOAD)->click();
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    EXPECT_TRUE(m_playShown);
    EXPECT_EQ(g_lpApp->h_PlayerWindow.load(), 0u);
    EXPECT_EQ(g_lpApp->dw_PlayerProcessID.load(), 0u);
    QTest::qWait(100);
    EXPECT_EQ(files.count(), 1);
}

TEST_F(NetworkBackupPage, DynamicDownloadStartsThePlayerOnTheGrowingFile) {
    sim::SimOptions o;
    o.backupLimitBytes = 800 * 1024;
    o.backupBytesPerSecond = 400 * 1024;
    HoldUntilThePlayerAnswers(o);
    StartDevice(o);
    // The real player binary is copied into the program folder, taken from the QUENNET_BIN
    // environment variable if set and from the build directory otherwise.
    const char* bin = std::getenv("QUENNET_BIN");
    std::filesystem::copy_file(std::string(bin ? bin : QUENNET_BIN_DIR) + "/Replayon",
                               m_home.File("Replayon"));
    g_lpApp->CSettingINI.m_iDynamicDownloadOption = 1;
    DownloadFilePage& page = Open(m_folder);
    Type(page, DownloadFilePage::IDC_SIZE, "1");
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    const DWORD pid = g_lpApp->dw_PlayerProcessID.load();
    ASSERT_NE(pid, 0u) << (m_boxes.Texts().empty() ? "" : m_boxes.Texts().back());
    EXPECT_TRUE(g_lpApp->f_PlayerLaunched.load());
    EXPECT_EQ(g_lpApp->h_PlayerWindow.load(), uintptr_t(pid));
    // /proc/<pid>/comm confirms that the recorded pid is the launched player and not some other
    // process.
    EXPECT_EQ(ReadFile("/proc/" + std::to_string(pid) + "/comm"), "Replayon\n");
    EXPECT_STRNE(g_lpApp->sz_DownloadFileMutexName, "");
    EXPECT_TRUE(g_lpApp->f_PlayerAcknowledged.load());
    EXPECT_FALSE(m_playShown);
    EXPECT_TRUE(ReadFile(m_folder + "/CH01_0001.dvr") == ExpectedSpan(0, kStart, 800 * 1024));
    EXPECT_TRUE(m_boxes.Texts().empty());
    ::kill(pid_t(pid), SIGTERM);
    // After SIGTERM the test waits until PlayerWindowProcessId no longer finds the process, so no
    // player is left running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlayerWindowProcessId(pid) == 0; }, 10000));
}

TEST_F(NetworkBackupPage, APlayerThatIsMissingOrEndsAtOnceLeavesTheDownloadRunning) {
    sim::SimOptions o;
    o.backupLimitBytes = 100 * 1024;
    StartDevice(o);
    g_lpApp->CSettingINI.m_iDynamicDownloadOption = 1;
    DownloadFilePage& page = Open(m_folder);
    Type(page, DownloadFilePage::IDC_SIZE, "1");
    // With no player program in the home folder, the launch fails with a message, yet the download
    // still finishes and Play is offered.
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts().back(), "Execuate player is failed");
    EXPECT_TRUE(m_playShown);

    // A player that exits at once with status 3: the same message appears, the pid is reset to 0,
    // and CH01_0002.dvr still receives the whole span.
    m_home.Write("Replayon", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(m_home.File("Replayon"), std::filesystem::perms::owner_all);
    EXPECT_EQ(StartAndWait(page), "Download process is finished");
    ASSERT_EQ(m_boxes.Texts().size(), 2u);
    EXPECT_EQ(m_boxes.Texts().back(), "Execuate player is failed");
    EXPECT_EQ(g_lpApp->dw_PlayerProcessID.load(), 0u);
    EXPECT_TRUE(ReadFile(m_folder + "/CH01_0002.dvr") == ExpectedSpan(0, kStart, 100 * 1024));
}

// A download that fails tells what its file holds; one that received nothing
// leaves no empty file behind, and its name is proposed again.
TEST_F(NetworkBackupPage, AFailedDownloadTellsWhatItsFileHoldsAndLeavesNoEmptyFile) {
    sim::SimOptions o;
    o.backupLimitBytes = 400000;
    // The first Start meets the busy answer and the second the dropped connection, as the two
    // outcomes below show.
    o.faults = {{"/NetworkBk.cgi", sim::FaultKind::Busy, 0, 1},
                {"/NetworkBk.cgi", sim::FaultKind::Close, 100000, 2}};
    StartDevice(o);
    DownloadFilePage& page = Open(m_folder);
    Type(page, DownloadFilePage::IDC_SIZE, "1");
    EXPECT_EQ(StartAndWait(page).toStdString(),
              "Wait a monent and retry again. The empty file CH01_0001.dvr was removed.");
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    // The busy answer left an empty file, which was removed, so the same name is proposed again.
    EXPECT_EQ(page.FilePath(), m_folder + "/CH01_0001.dvr");

    EXPECT_EQ(StartAndWait(page).toStdString(),
              "Download file is failed! CH01_0001.dvr holds only the 98 KB received before the failure.");
    const std::string kept = ReadFile(m_folder + "/CH01_0001.dvr");
    // 100352 bytes is 98 × 1024, the 98 KB the message reports. The bytes kept match the start of
    // the expected span.
    EXPECT_EQ(kept.size(), 100352u);
    EXPECT_TRUE(kept == ExpectedSpan(0, kStart, 400000).substr(0, kept.size()));
    // The kept partial file occupies CH01_0001.dvr, so the next proposal is 0002.
    EXPECT_EQ(page.FilePath(), m_folder + "/CH01_0002.dvr");
    EXPECT_TRUE(m_boxes.Texts().empty()) << testing::PrintToString(m_boxes.Texts());
}
