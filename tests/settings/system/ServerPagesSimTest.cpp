// The pages of the two-channel server, the camera and the K77S family against
// simulated devices: values shown, changes stored by the device, "Sync Time",
// the pages a model does not offer, account changes on every model, and
// where each peripheral value lands in the PERI section.
#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstring>
#include <vector>

#include "PagesSimFixture.h"
#include "core/config/SysCfgFieldText.h"
#include "sim/DefaultSections.h"
#include "sim/SectionTable.h"
#include "widgets/CIPAddressCtrl.h"

using namespace pagestest;

class ServerPagesTest : public PagesSimTest {};

TEST_F(ServerPagesTest, TwoChannelServerShowsAndStoresItsPages) {
    Open("K32R");
    EXPECT_FALSE(Show(&dialog->m_DevicePage));
    EXPECT_FALSE(Show(&dialog->m_CameraPage));
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    EXPECT_TRUE(Ctl<QComboBox>(&dialog->m_NetworkPage, 1526)->isHidden()); // no bit rate on K32R
    ASSERT_TRUE(Show(&dialog->m_GeneralPage));
    ToolBoxPropertyPage& general = dialog->m_GeneralPage;
    EXPECT_EQ(Ctl<QLineEdit>(&general, 1474)->text(), "QUENNET-");
    EXPECT_EQ(Ctl<QLineEdit>(&general, 1475)->text(), "CH1");
    Type(Ctl<QLineEdit>(&general, 1476), "DOOR");
    EXPECT_EQ(Ctl<QLineEdit>(&general, 1476)->text(), "DOO");
    ASSERT_TRUE(Show(&dialog->m_PeripheralPage));
    CPeripheralPage& peri = dialog->m_PeripheralPage;
    EXPECT_EQ(Ctl<QComboBox>(&peri, 1303)->currentText(), "PTZ(NORMAL)");
    EXPECT_EQ(Ctl<QComboBox>(&peri, 1301)->currentText(), "9600");
    Ctl<QComboBox>(&peri, 1303)->setCurrentIndex(10);
    Type(Ctl<QLineEdit>(&peri, 1041), "255");
    ASSERT_TRUE(Show(&dialog->m_MailPage));
    EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_MailPage, 1045)->text(), "dvr@example.test"); // the rest from SYSTEM
    ASSERT_TRUE(Show(&dialog->m_OnlineUserPage));
    QTreeWidget* online = Ctl<QTreeWidget>(&dialog->m_OnlineUserPage, 1349);
    ASSERT_EQ(online->topLevelItemCount(), 1);
    EXPECT_EQ(online->columnCount(), 5);
    EXPECT_EQ(online->topLevelItem(0)->text(3), "704*480");

    dialog->OnClickApply();
    EXPECT_TRUE(boxes.Texts().empty());
    const auto rs = Stored(sim::kSecRS485);
    EXPECT_EQ(TextAt(rs, 0x2c, 8), "CH1");
    EXPECT_EQ(TextAt(rs, 0x34, 8), "DOO");
    const auto peri2 = Stored(sim::kSecPERI);
    EXPECT_EQ(peri2[0x03], 25);
    EXPECT_EQ(peri2[0x0d], 255);
    EXPECT_EQ(Sent("/SetSysCfg.cgi", "SYSTEM"), 0); // the title was left alone
}

TEST_F(ServerPagesTest, SyncTimeSendsTheZoneAndStoresTheSntpSection) {
    Open("K32R");
    ASSERT_TRUE(Show(&dialog->m_SNTPPage));
    CSNTPPage& page = dialog->m_SNTPPage;
    Ctl<QRadioButton>(&page, 1449)->click();
    Ctl<QRadioButton>(&page, 1452)->click();
    Type(Ctl<QLineEdit>(&page, 1040), "pool ntp_1.example&x");
    EXPECT_EQ(Ctl<QLineEdit>(&page, 1040)->text(), "poolntp1.examplex");
    // The longest zone names show whole, inside the page.
    QComboBox* zones = Ctl<QComboBox>(&page, 1195);
    EXPECT_GE(zones->width(), zones->sizeHint().width());
    EXPECT_LE(zones->geometry().right(), page.width());
    zones->setCurrentIndex(18);
    Ctl<QPushButton>(&page, 1068)->click();
    EXPECT_TRUE(boxes.Texts().empty());
    const auto sync = device->State().LastTimeSync();
    ASSERT_TRUE(sync.has_value());
    EXPECT_EQ(sync->mode, 1);
    EXPECT_EQ(sync->server, "poolntp1.examplex");
    EXPECT_EQ(sync->nationId, 18);
    EXPECT_EQ(sync->gmtHour, -3);
    EXPECT_EQ(sync->gmtMinute, -30);
    // The window stores the SNTP values once the handler has returned.
    for (int i = 0; i < 200 && Sent("/SetSysCfg.cgi", "SNTP") == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto sntp = Stored(sim::kSecSNTP);
    EXPECT_EQ(sntp[0x05], 18);
    EXPECT_EQ(sntp[0x06], 1);
    EXPECT_EQ(static_cast<int8_t>(sntp[0x02]), -3);
    EXPECT_EQ(static_cast<int8_t>(sntp[0x03]), -30);
    EXPECT_EQ(TextAt(sntp, 0x08, 28), "poolntp1.examplex");

    // A named server left empty is refused before anything is sent.
    Type(Ctl<QLineEdit>(&page, 1040), "");
    Ctl<QLineEdit>(&page, 1040)->clear();
    Ctl<QPushButton>(&page, 1068)->click();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(Sent("/SyncTime.cgi"), 1);
}

TEST_F(ServerPagesTest, CameraOffersTheBitRateAndNoPeripheral) {
    Open("K40T");
    EXPECT_FALSE(Show(&dialog->m_PeripheralPage));
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    QComboBox* bitRate = Ctl<QComboBox>(&dialog->m_NetworkPage, 1526);
    EXPECT_FALSE(bitRate->isHidden());
    EXPECT_EQ(bitRate->currentIndex(), 4);
    ASSERT_TRUE(Show(&dialog->m_GeneralPage));
    EXPECT_TRUE(Ctl<QLineEdit>(&dialog->m_GeneralPage, 1474)->isHidden());
    EXPECT_FALSE(Ctl<QPushButton>(&dialog->m_GeneralPage, 1068)->isHidden());
    ASSERT_TRUE(Show(&dialog->m_OnlineUserPage));
    EXPECT_EQ(Ctl<QTreeWidget>(&dialog->m_OnlineUserPage, 1349)->topLevelItem(0)->text(3), "640*480");
    ASSERT_TRUE(Show(&dialog->m_FTPPage));
    Type(Ctl<QLineEdit>(&dialog->m_FTPPage, 1040), "camuser");
    dialog->OnClickApply();
    EXPECT_EQ(TextAt(Stored(sim::kSecFTP), 0x24, 16), "camuser");
    EXPECT_EQ(Sent("/SetSysCfg.cgi"), 1);
}

TEST_F(ServerPagesTest, SmallServerHidesTheNetworkPageAndWritesNoIpSection) {
    Open("K77S");
    EXPECT_FALSE(Show(&dialog->m_DDNSPage));
    EXPECT_FALSE(Show(&dialog->m_SNTPPage));
    EXPECT_FALSE(Show(&dialog->m_PeripheralPage));
    g_bSelectedIPType = 2;
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    for (QWidget* w : dialog->m_NetworkPage.findChildren<QWidget*>())
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(g_bSelectedIPType, 2);
    ASSERT_TRUE(Show(&dialog->m_MailPage));
    Type(Ctl<QLineEdit>(&dialog->m_MailPage, 1044), "smtp.k77s.test");
    ASSERT_TRUE(Show(&dialog->m_GeneralPage));
    EXPECT_TRUE(Ctl<QPushButton>(&dialog->m_GeneralPage, 1068)->isHidden());
    dialog->OnClickApply();
    EXPECT_EQ(TextAt(Stored(sim::kSecSMTP), 0x08, 64), "smtp.k77s.test");
    EXPECT_EQ(Sent("/SetSysCfg.cgi", "IP"), 0);
}

// On every model, the DVR family as the others, an account added or given a
// new password and level is what the device checks at the next login; the
// old password is refused, a password keeps only what its box lets through
// and a name cut at 15 characters logs in by its cut form.
TEST_F(ServerPagesTest, AccountChangesHoldAtTheNextLoginOnEveryModel) {
    for (const char* model : {"K87R", "K32R", "K40T", "K77S"}) {
        SCOPED_TRACE(model);
        Open(model);
        ASSERT_TRUE(Show(&dialog->m_AccountPage));
        AccountPropertyPage& page = dialog->m_AccountPage;
        QTreeWidget* list = Ctl<QTreeWidget>(&page, 1284);
        // The operator account gets a new password and becomes a high user.
        list->setCurrentItem(list->topLevelItem(2));
        Ctl<QPushButton>(&page, 1287)->click();
        Type(Ctl<QLineEdit>(&page, 1042), "5 6&7#8");
        Ctl<QComboBox>(&page, 1294)->setCurrentIndex(1);
        Ctl<QPushButton>(&page, 1288)->click();
        EXPECT_EQ(list->topLevelItem(2)->text(1), "HIGH USER");
        // A fifth account with a name longer than a slot holds.
        Ctl<QPushButton>(&page, 1285)->click();
        Type(Ctl<QLineEdit>(&page, 1041), "watcher-of-the-night");
        Type(Ctl<QLineEdit>(&page, 1042), "4321");
        Ctl<QComboBox>(&page, 1291)->setCurrentIndex(5);
        Ctl<QComboBox>(&page, 1294)->setCurrentIndex(3);
        Ctl<QPushButton>(&page, 1288)->click();
        ASSERT_EQ(list->topLevelItemCount(), 5);
        EXPECT_EQ(list->topLevelItem(4)->text(0), "watcher-of-the-");
        EXPECT_EQ(list->topLevelItem(4)->text(1), "GUEST");
        dialog->OnClickApply();
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_EQ(Sent("/SetSysCfg.cgi", "SECURE"), 1);
        EXPECT_FALSE(LogIn("operator", "1470"));
        EXPECT_TRUE(LogIn("operator", "5678"));
        EXPECT_TRUE(LogIn("watcher-of-the-", "4321"));
        EXPECT_TRUE(LogIn("admin", "1234"));
        EXPECT_EQ(Stored(sim::kSecSECURE)[0xa8 + 2], 20); // HIGH USER
        dialog.reset();
    }
}

// Each value of either peripheral lands in its own bytes of the device's
// PERI section and nothing else there moves.
TEST_F(ServerPagesTest, EachPeripheralValueLandsInItsOwnBytes) {
    struct Field {
        const char* what;
        int control; // ID box or list
        bool list;
        int value; // the ID, or the list position
        size_t offset;
        std::vector<uint8_t> bytes; // what the device then holds there
    } fields[] = {
        {"peripheral 1 ID", 1040, false, 77, 0x0c, {77}},
        {"peripheral 2 ID", 1041, false, 201, 0x0d, {201}},
        {"peripheral 1 model", 1302, true, 9, 0x02, {9}},                          // 4CH MPEG2 DVR
        {"peripheral 2 model", 1303, true, 10, 0x03, {25}},                        // PTZ(P-D)
        {"peripheral 1 baud rate", 1301, true, 6, 0x04, {0x00, 0xc2, 0x01, 0x00}}, // 115200
        {"peripheral 2 baud rate", 1304, true, 1, 0x08, {0xc0, 0x12, 0x00, 0x00}}, // 4800
    };
    Open("K32R");
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        Reopen();
        ASSERT_TRUE(Show(&dialog->m_PeripheralPage));
        const std::vector<uint8_t> before = Stored(sim::kSecPERI);
        ASSERT_EQ(before.size(), 16u);
        std::vector<uint8_t> expected = before;
        std::memcpy(expected.data() + f.offset, f.bytes.data(), f.bytes.size());
        ASSERT_NE(expected, before);
        if (f.list)
            Ctl<QComboBox>(&dialog->m_PeripheralPage, f.control)->setCurrentIndex(f.value);
        else
            Type(Ctl<QLineEdit>(&dialog->m_PeripheralPage, f.control), QString::number(f.value));
        dialog->OnClickApply();
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_EQ(Sent("/SetSysCfg.cgi", "PERI"), 1);
        EXPECT_EQ(Stored(sim::kSecPERI), expected);
    }
}
