// The settings window without a device: the page set and tree of each model,
// the frame's caption, tree navigation, a page that refuses to be left,
// placement beside the main window, and the progress bar driven through the
// mailbox from another thread.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/session/App_Struct.h"
#include "core/session/SystemDialogLink.h"
#include "core/session/SystemObject.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageBoxUi.h"
#include "settings/MySystemDialog.h"
#include "settings/pages/PageControls.h"
#include "settings/sheet/CSheetPageFrame.h"
#include "settings/sheet/ProgressMailbox.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

// Waits (bounded) for a condition, pumping events.
bool WaitUntil(const std::function<bool()>& done) {
    // This runs up to 400 rounds of event pumping and a 5 ms sleep, about two seconds plus event
    // time. The check after the loop gives the condition one more chance.
    for (int i = 0; i < 400; ++i) {
        QApplication::processEvents();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// "Parent (child, child)" for every top-level item of the tree.
std::vector<std::string> Tree(const CTreePropSheet& sheet) {
    std::vector<std::string> out;
    QTreeWidget* tree = sheet.GetTreeControl();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        std::string line = top->text(0).toStdString();
        // A top item without children stays bare, as Alarm does for K83R; children are joined with
        // ", ", with no separator before the first.
        if (top->childCount() > 0) {
            line += " (";
            for (int c = 0; c < top->childCount(); ++c)
                line += (c ? ", " : "") + top->child(c)->text(0).toStdString();
            line += ")";
        }
        out.push_back(line);
    }
    return out;
}

QTreeWidgetItem* Item(const CTreePropSheet& sheet, const char* text) {
    // Exact text is matched at every depth; the first match wins, and nullptr comes back when
    // nothing matches.
    const auto found = sheet.GetTreeControl()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class SettingsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ASSERT here ends the test before any step when no system object can be made; g_lpApp is
        // then kept as app for the cases.
        ASSERT_TRUE(NewSystemObject());
        app = g_lpApp;
        app->fl_ScaleFactor = 1.0f;
        app->str_FWVersion = "1060";
    }
    void TearDown() override {
        // The dialog goes before the system object, so it is torn down while g_lpApp still exists.
        dialog.reset();
        DeleteSystemObject();
    }
    // Each call replaces the product and device list and builds a fresh dialog, dropping any
    // earlier one. The returned reference lives only until the next Open or reset.
    MySystemDialog& Open(const char* product, bool dvrDevice = true) {
        app->str_ProductID = product;
        app->C_ControlD.Clear();
        if (dvrDevice)
            app->C_ControlD.AddDevice(0, 0, 19, CControlDeviceList::kDisplayDevice);
        dialog = std::make_unique<MySystemDialog>("System setting", nullptr, 0);
        EXPECT_TRUE(dialog->Create());
        return *dialog;
    }

    testsupport::TempProgramFolder home;
    App_Struct* app = nullptr;
    std::unique_ptr<MySystemDialog> dialog;
};

TEST_F(SettingsWindowTest, EachModelGetsItsPagesAndTree) {
    struct Case {
        const char* product;
        bool dvrDevice;
        std::vector<std::string> tree;
        bool reboot;
    } cases[] = {
        {"K87R",
         true,
         {"Network (DDNS, Mail, FTP)",
          "DVR (Device, Detection, Network Backup, Search List, Timer Record, Date, Record Setting)",
          "Alarm (Alarm List)", "General (Account, Online User Info, File Path)"},
         false},
        {"K83R",
         false,
         {"Network (DDNS, Mail, FTP)",
          "DVR (Device, Detection, Network Backup, Search List, Timer Record, Date, Record Setting)", "Alarm",
          "General (Account, Online User Info, File Path)"},
         false},
        {"K32R",
         false,
         {"Network (DDNS, Mail, FTP, Server Time Config)", "Alarm (Alarm List)",
          "General (Account, Peripheral, Online User Info, File Path)"},
         true},
        {"K40T",
         false,
         {"Network (DDNS, Mail, FTP, Server Time Config)", "Alarm (Alarm List)",
          "General (Account, Online User Info, File Path)"},
         true},
        {"K75S",
         false,
         {"Network (Mail, FTP)", "Alarm", "General (Account, Online User Info, File Path)"},
         false},
    };
    // Each case builds its own dialog and resets it at the end, so the pages of one model never
    // carry into the next.
    for (const Case& c : cases) {
        MySystemDialog& d = Open(c.product, c.dvrDevice);
        EXPECT_EQ(Tree(d), c.tree) << c.product;
        // Every page's name shows whole in the tree, indented as it stands.
        QTreeWidget* tree = d.GetTreeControl();
        const QFontMetrics metrics(tree->font());
        // Each cell must fit its text width plus 6 pixels and end inside the viewport, so no name
        // is clipped on either side.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QRect cell = tree->visualItemRect(*it);
            EXPECT_GE(cell.width(), metrics.horizontalAdvance((*it)->text(0)) + 6)
                << (*it)->text(0).toStdString();
            EXPECT_LE(cell.right(), tree->viewport()->width()) << (*it)->text(0).toStdString();
        }
        EXPECT_EQ(d.GetActivePage(), &d.m_NetworkPage) << c.product;
        ASSERT_NE(d.m_btnApply, nullptr);
        // Only K32R and K40T get a reboot button, while every listed model gets Apply.
        EXPECT_EQ(d.m_btnReboot != nullptr, c.reboot) << c.product;
        // Only the shown page has a window.
        EXPECT_TRUE(d.m_NetworkPage.hasWindow());
        // Pages are built when first shown, so Alarm, never selected, has no window yet.
        EXPECT_FALSE(d.m_AlarmPage.hasWindow());
        dialog.reset();
    }
    // An unknown product gets no page and no tree row; of the two buttons checked, it gets only
    // Exit.
    MySystemDialog& other = Open("K99X", false);
    EXPECT_EQ(other.GetPageCount(), 0);
    EXPECT_EQ(other.GetTreeControl()->topLevelItemCount(), 0);
    EXPECT_NE(other.m_btnExit, nullptr);
    EXPECT_EQ(other.m_btnApply, nullptr);
}

TEST_F(SettingsWindowTest, TreeSelectionShowsThePageAndItsCaption) {
    MySystemDialog& d = Open("K87R");
    // Choosing a parent row shows that row's own page, here the camera page, and hides the page
    // shown before.
    d.GetTreeControl()->setCurrentItem(Item(d, "DVR"));
    EXPECT_EQ(d.GetActivePage(), &d.m_CameraPage);
    EXPECT_TRUE(d.m_CameraPage.hasWindow());
    EXPECT_TRUE(d.m_CameraPage.isVisible());
    EXPECT_FALSE(d.m_NetworkPage.isVisible());
    // The caption is the page's own text, not the tree row's: the DVR row shows DVR-CAMERA.
    EXPECT_EQ(d.GetPageFrame()->GetCaptionText(), "DVR-CAMERA");
    d.GetTreeControl()->setCurrentItem(Item(d, "Record Setting"));
    EXPECT_EQ(d.GetPageFrame()->GetCaptionText(), "DVR-Record");
    // A click below the last item keeps the shown page's item selected.
    QTreeWidget* tree = d.GetTreeControl();
    // The click lands 5 pixels above the viewport's bottom, below the last row of this tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(20, tree->viewport()->height() - 5));
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems().front()->text(0), "Record Setting");
    EXPECT_EQ(d.GetActivePage(), &d.m_RecordSettingPage);
    // Selecting by resource id moves the tree as selecting by index does.
    ASSERT_TRUE(d.SetActivePageById(320));
    EXPECT_EQ(d.GetTreeControl()->currentItem()->text(0), "Device");
    EXPECT_EQ(d.GetPageFrame()->GetCaptionText(), "DVR-Device");
    dialog.reset();
    MySystemDialog& k32r = Open("K32R");
    EXPECT_EQ(k32r.GetPageFrame()->GetCaptionText(), "Network");
}

TEST_F(SettingsWindowTest, CtrlTabWrapsThroughTheTree) {
    MySystemDialog& d = Open("K87R");
    d.GetTreeControl()->setCurrentItem(Item(d, "File Path"));
    // Stepping forward from the last row wraps to the first, and stepping back from the first
    // returns to the last.
    d.StepToNextPage();
    EXPECT_EQ(d.GetTreeControl()->currentItem()->text(0), "Network");
    d.StepToPreviousPage();
    EXPECT_EQ(d.GetTreeControl()->currentItem()->text(0), "File Path");
    EXPECT_EQ(d.GetActivePage(), &d.m_FilePathPage);
    d.GetTreeControl()->setCurrentItem(Item(d, "FTP"));
    d.StepToNextPage(); // FTP is the last child of Network
    EXPECT_EQ(d.GetTreeControl()->currentItem()->text(0), "DVR");
    d.StepToPreviousPage();
    EXPECT_EQ(d.GetTreeControl()->currentItem()->text(0), "FTP");
}

// A page that may refuse to be left.
class StubbornPage : public CPropertyPage {
  public:
    // Every stub is built with id 1; rows are matched by title, as the Nowhere page below shows.
    StubbornPage(const char* title) : CPropertyPage(1, title) {}
    // Returning FALSE refuses the switch, and the sheet then keeps this page shown.
    BOOL OnKillActive() override { return leave; }
    // This counts builds, so the test can tell a page built once from one rebuilt on each visit.
    BOOL OnInitDialog() override {
        ++built;
        return TRUE;
    }
    bool leave = true;
    int built = 0;
};

TEST_F(SettingsWindowTest, APageThatRefusesToBeLeftKeepsTheSelection) {
    // The product picks the tree layout, so K32R's rows decide which titles find a place.
    app->str_ProductID = "K32R";
    CTreePropSheet sheet("sheet", nullptr, 0);
    StubbornPage network("Network"), ddns("DDNS"), unknown("Nowhere"), later("Mail");
    for (CPropertyPage* p : {static_cast<CPropertyPage*>(&network), static_cast<CPropertyPage*>(&ddns),
                             static_cast<CPropertyPage*>(&unknown), static_cast<CPropertyPage*>(&later)})
        sheet.AddPage(p);
    ASSERT_TRUE(sheet.Create());
    // A tab whose title has no row ends the tree: it and every later page stay out.
    EXPECT_EQ(Tree(sheet), std::vector<std::string>{"Network (DDNS)"});
    // With Network refusing, choosing DDNS leaves Network active, puts the current row back on it
    // and never builds DDNS.
    network.leave = false;
    sheet.GetTreeControl()->setCurrentItem(Item(sheet, "DDNS"));
    EXPECT_EQ(sheet.GetActivePage(), &network);
    EXPECT_EQ(sheet.GetTreeControl()->currentItem()->text(0), "Network");
    EXPECT_EQ(ddns.built, 0);
    network.leave = true;
    sheet.GetTreeControl()->setCurrentItem(Item(sheet, "DDNS"));
    EXPECT_EQ(sheet.GetActivePage(), &ddns);
    EXPECT_EQ(ddns.built, 1);
    // Leaving and coming back reuses DDNS's window rather than building it again.
    sheet.GetTreeControl()->setCurrentItem(Item(sheet, "Network"));
    sheet.GetTreeControl()->setCurrentItem(Item(sheet, "DDNS"));
    EXPECT_EQ(ddns.built, 1); // built once
    // DestroyWindow also takes down the windows of the pages that were built.
    sheet.DestroyWindow();
    EXPECT_FALSE(ddns.hasWindow());
    EXPECT_FALSE(network.hasWindow());
}

// This stands in for the main window: it reports fixed rectangles and records where the sheet
// moves it.
class FakeMainWindow : public SheetPlacementHost {
  public:
    QRect main;
    QRect work;
    QRect MainWindowRect() const override { return main; }
    QRect DesktopWorkArea() const override { return work; }
    void MoveMainWindow(const QPoint& p) override { main.moveTopLeft(p); }
};

// The Peripheral page refuses to be left while an ID is out of range: after
// its message the page stays shown, and the tree highlights it, not the
// page the operator clicked.
TEST_F(SettingsWindowTest, ARefusedTreeClickLeavesTheShownPageHighlighted) {
    testsupport::MessageBoxRecorder boxes;
    MySystemDialog& d = Open("K32R");
    QTreeWidget* tree = d.GetTreeControl();
    tree->setCurrentItem(Item(d, "Peripheral"));
    ASSERT_EQ(d.GetActivePage(), &d.m_PeripheralPage);
    // Control 1040 is an ID field of the Peripheral page, and 300 lies outside 0-255.
    pagectl::Control<QLineEdit>(&d.m_PeripheralPage, 1040)->setText("300");
    for (const char* clicked : {"Account", "Network", "File Path"}) {
        SCOPED_TRACE(clicked);
        boxes.Clear();
        // Each click raises exactly one box and changes nothing: the page, current row, selection
        // and caption all stay on Peripheral.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(Item(d, clicked)).center());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Please enter an integer between 0 and 255."});
        EXPECT_EQ(d.GetActivePage(), &d.m_PeripheralPage);
        EXPECT_TRUE(d.m_PeripheralPage.isVisible());
        EXPECT_EQ(tree->currentItem()->text(0), "Peripheral");
        ASSERT_EQ(tree->selectedItems().size(), 1);
        EXPECT_EQ(tree->selectedItems().front()->text(0), "Peripheral");
        EXPECT_EQ(d.GetPageFrame()->GetCaptionText(), "Peripheral");
    }
    // With a valid ID the click goes through, highlight and all.
    pagectl::Control<QLineEdit>(&d.m_PeripheralPage, 1040)->setText("30");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(Item(d, "Account")).center());
    EXPECT_EQ(d.GetActivePage(), &d.m_AccountPage);
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems().front()->text(0), "Account");
}

// Real message boxes: the one a settings page raises opens over the settings
// window, centred on it; once the main window is the active one again, its
// own boxes open over it.
TEST_F(SettingsWindowTest, BoxesOpenCentredOnTheWindowTheOperatorIsIn) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    // A small main window is placed in the top-left corner of the free screen area.
    main.setGeometry(screen.left(), screen.top(), 150, 200);
    main.show();
    struct WidgetBoxes {
        // Member initialisers run before the constructor body, so the old handler is saved before
        // InstallWidgetMessageBoxes puts the widget boxes in. The destructor puts it back and
        // clears the box parent.
        platform::MessageBoxHandler previous = platform::SetMessageBoxHandler({});
        WidgetBoxes() { platform::InstallWidgetMessageBoxes(); }
        ~WidgetBoxes() {
            platform::SetMessageBoxHandler(previous);
            platform::SetMessageBoxParent(nullptr);
        }
    } widgetBoxes;
    // The settings window goes before the main window it belongs to.
    struct CloseFirst {
        std::unique_ptr<MySystemDialog>& d;
        // Locals are destroyed in reverse order, so the dialog goes before widgetBoxes restores
        // the handler and before main, its parent, is destroyed. TearDown would reset it only
        // after main was gone.
        ~CloseFirst() { d.reset(); }
    } closeFirst{dialog};
    platform::SetMessageBoxParent(&main); // as the main window does once shown
    ASSERT_TRUE(WaitUntil([&] { return main.isActiveWindow(); }));

    app->str_ProductID = "K32R";
    dialog = std::make_unique<MySystemDialog>("System setting", &main, 0);
    FakeMainWindow placement;
    // The placement host reports the real main window's frame and the real work area.
    placement.main = main.frameGeometry();
    placement.work = screen;
    ASSERT_TRUE(dialog->Create(&placement));
    ASSERT_TRUE(WaitUntil([&] { return dialog->isActiveWindow(); }));

    struct Seen {
        QWidget* parent = nullptr;
        QRect geometry;
        std::string text;
    };
    // Answers the next box once it is open, noting where it was.
    auto answerNextBox = [](Seen& seen) {
        // A zero timer fires inside the box's own modal event loop once the blocking call has
        // opened it. With no modal box it returns and leaves seen empty, so the checks below fail.
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Parent, frame and text are noted before accept closes the box and the blocking call
            // returns.
            seen = {box->parentWidget(), box->frameGeometry(), box->text().toStdString()};
            box->accept();
        });
    };
    auto centreDistance = [](const QRect& a, const QRect& b) {
        // This is the sum of the x and y gaps between the two centres; the check below allows 4
        // pixels.
        return (a.center() - b.center()).manhattanLength();
    };

    ASSERT_TRUE(dialog->SetActivePage(&dialog->m_PeripheralPage));
    pagectl::Control<QLineEdit>(&dialog->m_PeripheralPage, 1041)->setText("999");
    Seen fromPage;
    answerNextBox(fromPage);
    // IdsValid raises the box while checking the 999 in control 1041, and the queued timer answers
    // it before the call returns.
    EXPECT_FALSE(dialog->m_PeripheralPage.IdsValid());
    EXPECT_EQ(fromPage.text, "Please enter an integer between 0 and 255.");
    EXPECT_EQ(fromPage.parent, dialog.get());
    EXPECT_LE(centreDistance(fromPage.geometry, dialog->frameGeometry()), 4)
        << "box centred at " << fromPage.geometry.center().x() << "," << fromPage.geometry.center().y();

    main.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return main.isActiveWindow(); }));
    Seen fromMain;
    answerNextBox(fromMain);
    // With the main window active again, a box raised outside any page takes main as its parent.
    platform::ShowMessageText("From the main window");
    EXPECT_EQ(fromMain.text, "From the main window");
    EXPECT_EQ(fromMain.parent, &main);
}

TEST_F(SettingsWindowTest, PlacesItselfBesideTheMainWindow) {
    app->str_ProductID = "K40T";
    struct Case {
        QRect main, work;
        QPoint mainAfter;
        bool sheetBeside; // else centred alone
    } cases[] = {
        {QRect(10, 20, 700, 500), QRect(0, 0, 3000, 2000), QPoint(10, 20), true},
        {QRect(1500, 20, 700, 500), QRect(0, 0, 1600, 1000), QPoint(-1, -1), true},
        {QRect(10, 20, 700, 500), QRect(0, 0, 500, 400), QPoint(10, 20), false},
    };
    // The three layouts are room for both windows, a main window running past the work area's
    // right edge, and a work area narrower than the sheet.
    for (const Case& c : cases) {
        FakeMainWindow host;
        host.main = c.main;
        host.work = c.work;
        MySystemDialog d("System setting", nullptr, 0);
        ASSERT_TRUE(d.Create(&host));
        const QSize s = d.size();
        if (c.sheetBeside) {
            // QPoint(-1, -1) marks the case where main is moved and the pair is centred: main goes
            // to ((work width - main width - sheet width) / 2, (work height - main height) / 2).
            // For a 1600x1000 area and a 700x500 main, y is (1000 - 500) / 2 = 250.
            if (c.mainAfter == QPoint(-1, -1))
                EXPECT_EQ(host.main.topLeft(), QPoint((c.work.width() - c.main.width() - s.width()) / 2,
                                                      (c.work.height() - c.main.height()) / 2));
            else
                EXPECT_EQ(host.main.topLeft(), c.mainAfter);
            // The sheet sits to main's right and overlaps its edge by 2 pixels: a main window at x
            // 10 and 700 wide puts it at x 708.
            EXPECT_EQ(d.pos(), QPoint(host.main.left() + host.main.width() - 2, host.main.top()));
        } else {
            EXPECT_EQ(host.main.topLeft(), c.mainAfter);
            // Alone, the sheet is centred across the work width and pinned to y 0; being wider
            // than the 500-pixel area, it starts at a negative x.
            EXPECT_EQ(d.pos().x(), (c.work.width() - s.width()) / 2);
            EXPECT_LT(d.pos().x(), 0);
            EXPECT_EQ(d.pos().y(), 0);
        }
    }
}

QColor PixelAt(QWidget& w, QPoint p) {
    // Renders the widget and reads one pixel in widget coordinates.
    return w.grab().toImage().pixelColor(p);
}

TEST_F(SettingsWindowTest, ProgressBarFollowsTheMailboxFromAnotherThread) {
    MySystemDialog& d = Open("K87R");
    mainwnd_test::ProcessEvents();
    const QRect bar = d.m_rcProgressBar;
    // The commands come from another thread through the mailbox; the wait below is for the window
    // to take them in.
    std::thread sender([] {
        SendProgressCommand(PROGRESS_SHOW);
        SendProgressCommand(PROGRESS_TOTAL, 200);
        SendProgressCommand(PROGRESS_POSITION, 150);
    });
    sender.join();
    ASSERT_TRUE(WaitUntil([&] { return d.m_iBarPosition.load() == 150 && d.m_fBarShown.load(); }));
    mainwnd_test::ProcessEvents();
    // Three quarters filled in yellow-green, the rest blue.
    const int w = 150 * (bar.width() - 4) / 200;
    EXPECT_EQ(PixelAt(d, QPoint(bar.left() + w / 2, bar.center().y())), QColor(196, 255, 0));
    EXPECT_EQ(PixelAt(d, QPoint(bar.left() + w + 10, bar.center().y())), QColor(0, 100, 255));
    // A position past the total fills the whole bar.
    SendProgressCommand(PROGRESS_POSITION, 400);
    ASSERT_TRUE(WaitUntil([&] { return d.m_iBarPosition.load() == 400; }));
    // At 400 of 200 the fill reaches the bar's right end, sampled here 4 pixels in.
    EXPECT_EQ(PixelAt(d, QPoint(bar.right() - 4, bar.center().y())), QColor(196, 255, 0));
    SendProgressCommand(PROGRESS_HIDE);
    ASSERT_TRUE(WaitUntil([&] { return !d.m_fBarShown.load(); }));
    // Once hidden, the bar's place no longer shows the empty colour.
    EXPECT_NE(PixelAt(d, QPoint(bar.left() + 5, bar.center().y())), QColor(0, 100, 255));
    // The window gone, commands are dropped.
    d.DestroyWindow();
    EXPECT_FALSE(SendProgressCommand(PROGRESS_SHOW));
    EXPECT_EQ(g_lpProgress.load(), nullptr);
}

TEST_F(SettingsWindowTest, ATotalOfZeroDrawsAnEmptyBar) {
    QImage image(300, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRect bar(10, 5, 200, 25);
    // A total of zero gives no fill, so 100 pixels into the bar still shows the empty colour. The
    // pixel 5 past the bar's right edge checks that nothing is painted outside it.
    CTreePropSheet::PaintProgressBar(p, bar, 0, 50);
    p.end();
    EXPECT_EQ(image.pixelColor(bar.left() + 100, bar.top() + 20), QColor(0, 100, 255));
    EXPECT_EQ(image.pixelColor(bar.right() + 5, bar.top() + 10),
              QColor(Qt::white)); // nothing outside the bar
}

} // namespace

namespace {

class FakeHost : public SettingsWindowHost {
  public:
    QWidget* SettingsHostWindow() override { return nullptr; }
    QRect DesktopWorkArea() const override { return QRect(0, 0, 1920, 1080); }
    // This counts resets and makes the display device current, which the test then checks on the
    // list.
    void ResetPtzControlKey() override {
        ++ptzResets;
        g_lpApp->C_ControlD.MakeCurrent(CControlDeviceList::kDisplayDevice, 0);
    }
    void ChangeItemPositionForDeviceModified() override { ++relayouts; }
    int ptzResets = 0;
    int relayouts = 0;
};

TEST_F(SettingsWindowTest, LinkedDevicesFollowTheRs485Section) {
    app->str_ProductID = "K87R";
    app->b_MultiChannel = 0;
    CControlDeviceList& list = app->C_ControlD;
    list.Clear();
    list.AddDevice(0, 0, 19, CControlDeviceList::kDisplayDevice);
    list.AddDevice(2400, 1, 11, CControlDeviceList::kPtzDevice);
    list.AddDevice(2400, 2, 18, CControlDeviceList::kPtzDevice);
    list.MakeCurrent(CControlDeviceList::kPtzDevice, 1); // the second PTZ camera drives the keys
    SYSCFG_RS485& rs = app->m_SysCfgRS485;
    rs.bDeviceKind[0] = 1;
    rs.bDeviceID[0] = 1;
    rs.bDeviceKind[1] = 0; // the current camera became a plain camera
    rs.bDeviceID[1] = 2;
    FakeHost host;
    MySystemDialog d("System setting", nullptr, 0);
    d.SetHost(&host);
    d.m_fRs485Changed = TRUE;
    // The rebuild turns camera 2 into a plain device of type 0. The host's reset, called once,
    // makes the display device current, and the layout is redone once.
    d.RebuildLinkedDevices();
    EXPECT_EQ(host.ptzResets, 1);
    EXPECT_EQ(host.relayouts, 1);
    EXPECT_TRUE(list.IsCurrentDisplayDevice());
    EXPECT_EQ(list.GetPtzDeviceType(0), 11);
    EXPECT_EQ(list.GetPtzDeviceType(1), 0);
    // Still a PTZ camera at the remembered index: it stays current.
    list.MakeCurrent(CControlDeviceList::kPtzDevice, 0);
    rs.bProtocol[0] = 1;
    // Changing the first camera's protocol asks for no further reset: the PTZ camera at index 0
    // stays current and reports type 18.
    d.RebuildLinkedDevices();
    EXPECT_EQ(host.ptzResets, 1);
    EXPECT_FALSE(list.IsCurrentDisplayDevice());
    EXPECT_EQ(list.GetCurrentType(), 18);
}

TEST_F(SettingsWindowTest, LinkedDevicesFollowThePeripherals) {
    app->str_ProductID = "K32R";
    SYSCFG_PERI& p = app->m_SysCfgPERI;
    p.bModel[0] = 0;
    p.bDeviceID[0] = 7;
    p.bModel[1] = 8;
    p.bDeviceID[1] = 9;
    FakeHost host;
    MySystemDialog d("System setting", nullptr, 0);
    d.SetHost(&host);
    d.m_fPeriChanged = TRUE;
    // For each selected channel the rebuild lists both peripherals and makes current the one with
    // that channel's ID: channel 1 gives 7 and channel 2 gives 9.
    for (auto [channel, id] : {std::pair<BYTE, BYTE>{1, 7}, {2, 9}}) {
        app->CSettingINI.m_bSelectedChannel = channel;
        d.RebuildLinkedDevices();
        EXPECT_EQ(app->C_ControlD.GetCount(), 2);
        EXPECT_EQ(app->C_ControlD.GetCurrentID(), id);
    }
    EXPECT_EQ(host.relayouts, 2);
}

} // namespace
