// The device search, set-IP and reset against simulated devices on loopback.
#include "DiscoveryTestSupport.h"

#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "login/LoginDialog.h"
#include "login/LoginMessages.h"
#include "login/tools/discovery/CConfirmAuthorityDialog.h"
#include "login/tools/discovery/CSearchDeviceDialog.h"
#include "platform/MessageBox.h"
#include "sim/DefaultSections.h"
#include "sim/SectionTable.h"
#include "widgets/CVtxButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using logintest::DiscoveryNet;
using logintest::LoginEnvironment;

namespace {

// Upper bound for every wait in this file (a search, a reply or the login); qWaitFor returns false
// once it passes, so a device that never answers fails the test instead of hanging it.
constexpr int kWaitMs = 20000;

// Opens the dialog and waits for its search to end.
std::unique_ptr<CSearchDeviceDialog> Search() {
    // The dialog is built on the heap and handed back, so the caller owns it after the wait and
    // can keep driving it.
    auto dlg = std::make_unique<CSearchDeviceDialog>();
    dlg->OnInitDialog();
    dlg->show();
    // OnInitDialog has already started the search, so it is running and SEARCH AGAIN stays
    // disabled until it ends; the wait then pumps the event loop so the answers can arrive.
    EXPECT_TRUE(dlg->Searching());
    EXPECT_FALSE(dlg->Button(IDC_SEARCH_AGAIN)->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->Searching(); }, kWaitMs));
    return dlg;
}

// Counts the log lines that hold the quoted "UDP" marker. Tests compare the count before and after
// an action: 3 before and 4 after means exactly one request reached the device.
int UdpRequests(const sim::DeviceSimulator& device) {
    int n = 0;
    for (const std::string& line : device.LogLines())
        n += line.find("\"UDP\"") != std::string::npos;
    return n;
}

// Answers the next "Confirm Authority" prompt (Cancel when ok is false).
void AnswerPrompt(const QString& user, const QString& password, bool ok = true) {
    // The prompt is modal, so it cannot be answered after the call that opens it returns. A heap
    // timer polling every 10 ms answers it from inside that call's event loop, then stops and
    // deletes itself, so each call answers one prompt.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, user, password, ok] {
        CConfirmAuthorityDialog* prompt = CConfirmAuthorityDialog::Current();
        // Until a visible prompt exists there is nothing to answer, and Current() may still be
        // null.
        if (!prompt || !prompt->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // The password field must mask what is typed before the test fills it in.
        EXPECT_EQ(prompt->Field(IDC_AUTHORITY_PASSWORD)->echoMode(), QLineEdit::Password);
        prompt->Field(IDC_AUTHORITY_USER)->setText(user);
        prompt->Field(IDC_AUTHORITY_PASSWORD)->setText(password);
        ok ? prompt->accept() : prompt->reject();
    });
    timer->start(10);
}

// Returns the row whose column 1 (the MAC text) equals mac, or -1 when no row matches. Rows are
// ordered newest first and the two devices may answer in either order, so the row has to be found
// by MAC.
int RowOfMac(const CSearchDeviceDialog& dlg, const std::string& mac) {
    for (int r = 0; r < dlg.List()->topLevelItemCount(); ++r)
        if (dlg.List()->topLevelItem(r)->text(1).toStdString() == mac)
            return r;
    return -1;
}

// Uses the same MacText formatting as the list, so the result compares equal to column 1.
std::string MacOf(sim::DeviceSimulator& d) {
    return MacText(d.State().MacBytes());
}

} // namespace

TEST(SearchDevice, ListsEveryAnswerNewestFirstAndMarksThePreviousDevice) {
    LoginEnvironment env(false);
    DiscoveryNet net;
    sim::DeviceSimulator* dvr = net.AddDevice("K87R");
    sim::DeviceSimulator* server = net.AddDevice("K32R");
    ASSERT_TRUE(dvr && server);
    // The server's last two MAC bytes are stored as the last connection. That is what must mark
    // its row PREVIOUS in column 4, while the other row's column 4 stays empty.
    const auto mac = server->State().MacBytes();
    g_lpApp->CSettingINI.m_wLastConnectionMAC1 = mac[4];
    g_lpApp->CSettingINI.m_wLastConnectionMAC2 = mac[5];

    auto dlg = Search();
    ASSERT_EQ(dlg->DeviceCount(), 2);
    EXPECT_EQ(dlg->windowTitle(), "Stop_Search");
    for (int id : {IDC_SEARCH_AGAIN, IDC_SEARCH_APPLY, IDC_SEARCH_RESET, int(platform::IDOK)})
        EXPECT_TRUE(dlg->Button(id)->isEnabled()) << id;
    // Row r holds the device with key count - 1 - r.
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(dlg->List()->topLevelItem(r)->text(1).toStdString(), dlg->FindDevice(1 - r)->szMAC);
    QTreeWidgetItem* dvrRow = dlg->List()->topLevelItem(RowOfMac(*dlg, MacOf(*dvr)));
    QTreeWidgetItem* serverRow = dlg->List()->topLevelItem(RowOfMac(*dlg, MacOf(*server)));
    EXPECT_EQ(dvrRow->text(0), "127.0.0.1");
    EXPECT_EQ(dvrRow->text(2), QString::number(dvr->Port()));
    EXPECT_EQ(dvrRow->text(3), "16CH MPEG4 DVR");
    EXPECT_EQ(dvrRow->text(4), "");
    EXPECT_EQ(serverRow->text(3), "Video Server");
    EXPECT_EQ(serverRow->text(4), "PREVIOUS");
    // No text is cut: each column is as wide as its texts need.
    for (int c = 0; c < 5; ++c) {
        // Each column is fitted to its contents, and the fitted width must not exceed the width
        // the dialog chose. The original width is then put back so later checks see the dialog's
        // own layout.
        const int width = dlg->List()->columnWidth(c);
        dlg->List()->resizeColumnToContents(c);
        EXPECT_GE(width, dlg->List()->columnWidth(c)) << c;
        dlg->List()->setColumnWidth(c, width);
    }

    // Selecting the first row selects key 1 and shows its settings.
    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    // With two devices, row r holds key 1 - r, so row 0 is key 1.
    EXPECT_EQ(dlg->SelectedKey(), 1);
    const DEVICE_NODE* node = dlg->FindDevice(1);
    EXPECT_EQ(dlg->Field(IDC_SEARCH_MAC)->text().toStdString(), node->szMAC);
    EXPECT_EQ(dlg->Field(IDC_SEARCH_PORT)->text(), QString::number(node->dwWebPort));
    EXPECT_EQ(dlg->Field(IDC_SEARCH_NETMASK)->text(), "255.0.0.0");
    EXPECT_TRUE(dlg->Field(IDC_SEARCH_IP)->isEnabled());

    // SEARCH AGAIN starts over; Esc does not close the dialog; OK hands over
    // the selected device.
    dlg->OnSearchAgain();
    // Starting over clears the list and the selection at once, before any new answer arrives; the
    // wait that follows must then see both devices again.
    EXPECT_EQ(dlg->DeviceCount(), 0);
    EXPECT_EQ(dlg->SelectedKey(), -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->Searching(); }, kWaitMs));
    EXPECT_EQ(dlg->DeviceCount(), 2);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    dlg->OnOK();
    EXPECT_FALSE(dlg->m_fChosen); // nothing selected
    EXPECT_EQ(env.Messages(), std::vector<std::string>{});
}

TEST(SearchDevice, StrayDatagramsAndRepeatsAreIgnored) {
    LoginEnvironment env(false);
    DiscoveryNet net;
    // The third argument turns on the simulator's noise, so the stray and repeated datagrams all
    // reach this dialog.
    sim::DeviceSimulator* noisy = net.AddDevice("K32R", -1, true);
    ASSERT_TRUE(noisy);
    auto dlg = Search();
    // Short, long and repeated answers: one row.
    ASSERT_EQ(dlg->DeviceCount(), 1);
    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    // Another device's "done" comes first; the target's refusal decides.
    dlg->Field(IDC_SEARCH_PORT)->setText("8090");
    // A wrong password is given: the only message shown must be the target's refusal, and its port
    // must stay as it was.
    AnswerPrompt("admin", "wrong");
    dlg->OnApply();
    EXPECT_EQ(env.Messages(), std::vector<std::string>{"Username or password is not correct"});
    EXPECT_NE(noisy->State().GetNetwork().webPort, 8090);
}

TEST(SearchDevice, ApplyChangesTheSelectedDevicesNetworkSettings) {
    LoginEnvironment env(false);
    DiscoveryNet net;
    sim::DeviceSimulator* device = net.AddDevice("K32R");
    ASSERT_TRUE(device);
    auto dlg = Search();
    ASSERT_EQ(dlg->DeviceCount(), 1);

    // Nothing selected: nothing sent.
    const int searches = UdpRequests(*device);
    dlg->OnApply();
    dlg->OnResetDefault();
    // Apply and reset each show the same message, hence two copies.
    EXPECT_EQ(env.Messages(), std::vector<std::string>(2, "Need select a item form list"));
    EXPECT_EQ(UdpRequests(*device), searches);
    env.ClearMessages();

    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    // Refused before anything is sent; a port alone is a change and goes out.
    struct Refusal {
        const char* name;
        const char* user;
        const char* password;
        bool ok;
        const char* address;
        const char* port; // null: as the device reported it
        std::vector<std::string> messages;
        bool sent = false;
    } refusals[] = {
        {"cancelled", "admin", "1234", false, "10.0.0.9", nullptr, {}},
        {"no password", "admin", "", true, "10.0.0.9", nullptr, {"password is wrong"}},
        {"no user", "", "1234", true, "10.0.0.9", nullptr, {"username is wrong"}},
        {"unchanged",
         "admin",
         "1234",
         true,
         "127.0.0.1",
         nullptr,
         {"The apply network setting is not changed"}},
        {"bad address",
         "admin",
         "1234",
         true,
         "10.0.0.300",
         nullptr,
         {"Server IP: the address must be four numbers from 0 to 255 separated by dots"}},
        {"only the port differs",
         "admin",
         "1234",
         true,
         "127.0.0.1",
         "8089",
         {"Apply setting is successfully"},
         true},
    };
    // The reported port is kept so each case can restore it. It must differ from 8089, or the last
    // case would not be a change.
    const QString reportedPort = dlg->Field(IDC_SEARCH_PORT)->text();
    ASSERT_NE(reportedPort, "8089");
    // Each case starts with no messages and its own request count, so a case that sends adds
    // exactly one UDP request and the others add none; m_fChosen is set only by the case that is
    // sent.
    for (const Refusal& r : refusals) {
        env.ClearMessages();
        const int before = UdpRequests(*device);
        dlg->Field(IDC_SEARCH_IP)->setText(r.address);
        dlg->Field(IDC_SEARCH_PORT)->setText(r.port ? QString(r.port) : reportedPort);
        AnswerPrompt(r.user, r.password, r.ok);
        dlg->OnApply();
        EXPECT_EQ(env.Messages(), r.messages) << r.name;
        EXPECT_EQ(bool(dlg->m_fChosen), r.sent) << r.name;
        EXPECT_EQ(UdpRequests(*device), before + int(r.sent)) << r.name;
    }
    // Only the last case reached the device, so its stored port is now 8089.
    EXPECT_EQ(device->State().GetNetwork().webPort, 8089);

    // A supervisor changes address, mask and port.
    env.ClearMessages();
    dlg->Field(IDC_SEARCH_IP)->setText("10.0.0.9");
    dlg->Field(IDC_SEARCH_NETMASK)->setText("255.255.255.0");
    dlg->Field(IDC_SEARCH_PORT)->setText("8090");
    AnswerPrompt("admin", "1234");
    dlg->OnApply();
    EXPECT_EQ(env.Messages(), std::vector<std::string>{"Apply setting is successfully"});
    // The simulator's state is read back, so the check covers what the device stored and not only
    // the message.
    const auto n = device->State().GetNetwork();
    EXPECT_EQ(n.address, (std::array<uint8_t, 4>{10, 0, 0, 9}));
    EXPECT_EQ(n.netMask, (std::array<uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_EQ(n.webPort, 8090);
    EXPECT_TRUE(dlg->m_fChosen);
    EXPECT_EQ(dlg->m_strChosenAddress, "10.0.0.9");
    // The device's password never reaches its request log.
    for (const std::string& line : device->LogLines())
        EXPECT_EQ(line.find("31323334"), std::string::npos) << line;

    // Not a static address: the device refuses with status 2.
    std::vector<uint8_t> ip = device->State().Section(sim::kSecIP);
    ip[sim::field::kIpType] = 2; // DHCP
    ASSERT_TRUE(device->State().SetSection(sim::kSecIP, ip));
    env.ClearMessages();
    // A new port makes the request a change, so it reaches the device instead of stopping at "not
    // changed".
    dlg->Field(IDC_SEARCH_PORT)->setText("8091");
    AnswerPrompt("admin", "1234");
    dlg->OnApply();
    EXPECT_EQ(env.Messages(),
              std::vector<std::string>{
                  "Server connection type is not static mode.You couldn't change networking setting here."});

    // Reset to defaults.
    ip[sim::field::kIpType] = 0;
    ASSERT_TRUE(device->State().SetSection(sim::kSecIP, ip));
    env.ClearMessages();
    AnswerPrompt("admin", "1234");
    dlg->OnResetDefault();
    EXPECT_EQ(env.Messages(),
              std::vector<std::string>{"Reset to default is successfully.It will take several "
                                       "seconds to finish reset process"});
    EXPECT_EQ(device->State().GetNetwork().address, (std::array<uint8_t, 4>{127, 0, 0, 1}));
}

TEST(SearchDevice, NoAnswerAndUnchangeableKinds) {
    LoginEnvironment env(false);
    DiscoveryNet net;
    sim::DeviceSimulator* camera = net.AddDevice("K40T", 'q');
    ASSERT_TRUE(camera);
    auto dlg = Search();
    ASSERT_EQ(dlg->DeviceCount(), 1);
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(3), "4CH NETWORK DVR");
    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    // Kind 'q' is not offered set-IP or reset: the prompt never opens.
    dlg->OnApply();
    dlg->OnResetDefault();
    EXPECT_EQ(env.Messages(), std::vector<std::string>(2, "It couldn't modify the Network setting"));
}

TEST(SearchDevice, WithNoAnswerOkClosesWithoutAChoice) {
    LoginEnvironment env(false);
    DiscoveryNet net;
    // No device is added, so the search ends at its total time with an empty list.
    auto dlg = Search();
    EXPECT_EQ(dlg->DeviceCount(), 0);
    // The detail fields are empty and cannot be typed into: OK reads none of
    // them back, shows no range message and closes.
    EXPECT_FALSE(dlg->Field(IDC_SEARCH_PORT)->isEnabled());
    dlg->Button(platform::IDOK)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->m_fChosen);
    EXPECT_EQ(env.Messages(), std::vector<std::string>{});
}

TEST(SearchDevice, ADeviceThatStaysSilentTimesOut) {
    LoginEnvironment env(false);
    DiscoveryNet net;
    sim::DeviceSimulator* device = net.AddDevice("K83R");
    ASSERT_TRUE(device);
    auto dlg = Search();
    ASSERT_EQ(dlg->DeviceCount(), 1);
    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    // The device answers only requests for its own MAC.
    dlg->Field(IDC_SEARCH_IP)->setText("10.1.1.1");
    // Both the member and the visible field are set, so the request names a MAC that no simulator
    // has. The real device ignores it and the dialog gives up after the set-IP wait.
    dlg->m_strMAC = "02:00:00:00:00:01";
    dlg->Field(IDC_SEARCH_MAC)->setText("02:00:00:00:00:01");
    AnswerPrompt("admin", "1234");
    dlg->OnApply();
    EXPECT_EQ(env.Messages(), std::vector<std::string>{"Send command timeout"});
    // Even after the timeout, the typed address is kept as the choice.
    EXPECT_TRUE(dlg->m_fChosen);
    EXPECT_EQ(dlg->m_strChosenAddress, "10.1.1.1");
}

TEST(SearchDevice, TheLoginWindowsSearchFillsTheFieldsAndTheLoginWorks) {
    LoginEnvironment env;
    DiscoveryNet net;
    sim::DeviceSimulator* device = net.AddDevice("K87R");
    ASSERT_TRUE(device);
    LoginDialog login;
    login.m_strUser = "admin";
    login.OnInitDialog();
    login.show();
    CVtxButton* search = login.Button(IDC_LOGIN_SEARCH);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isEnabled());
    // The search window is modal: a timer picks the device once it is listed,
    // or past the wait closes the window, so a search that finds nothing
    // fails here instead of waiting for ever.
    bool chosen = false;
    QElapsedTimer waited;
    waited.start();
    QTimer driver;
    // click() below does not return until the modal search window closes. This timer runs inside
    // that window's nested event loop, and activeModalWidget finds the window.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dlg = qobject_cast<CSearchDeviceDialog*>(modal);
        if (!chosen && dlg && !dlg->Searching() && dlg->DeviceCount() > 0) {
            chosen = true;
            dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
            dlg->Button(platform::IDOK)->click();
        } else if (waited.elapsed() > kWaitMs) {
            if (dlg)
                dlg->Button(platform::IDOK)->click(); // its only way out
            else if (modal)
                modal->close();
        }
    });
    driver.start(20);
    search->click();
    // The driver is stopped at once, so it cannot act on any window opened later.
    driver.stop();
    ASSERT_TRUE(chosen) << "the search listed no device within " << kWaitMs << " ms";
    EXPECT_EQ(login.Edit(IDC_LOGIN_ADDRESS)->text(), "127.0.0.1");
    EXPECT_EQ(login.Edit(IDC_LOGIN_PORT)->text(), QString::number(device->Port()));
    // Picking the device also sets the shared server target, not only the visible fields.
    EXPECT_EQ(GetServerTarget().webPort, device->Port());

    login.Edit(IDC_LOGIN_PASSWORD)->setText("1234");
    login.OnConnectButton();
    // Ends when the login window closes or reports failure; result IDOK shows it closed because
    // the login succeeded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !login.isVisible() || login.IsLoginFailed(); }, kWaitMs));
    EXPECT_EQ(login.result(), platform::IDOK);
    EXPECT_EQ(g_lpApp->str_ProductID.Get(), "K87R");
}
