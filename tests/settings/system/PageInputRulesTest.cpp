// What the pages do while the operator types and clicks: number boxes, cut
// texts, refusals and their messages, the account list's protections.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "PagesSimFixture.h"
#include "settings/network/CMailAccountEditDialog.h"
#include "settings/network/MailAddressForm.h"
#include "settings/system/CSetQuiloCmdPage.h"
#include "settings/system/CameraPage.h"
#include "settings/system/DevicePage.h"
#include "sim/SectionTable.h"
#include "widgets/CIPAddressCtrl.h"

using namespace pagestest;

// The shared simulator fixture with no additions.
class PageInputRulesTest : public PagesSimTest {};

TEST_F(PageInputRulesTest, NetworkPortBoxAndAStoredPortAboveItsRange) {
    Open("K87R");
    // The device's port is above 9999, the box's typing limit. This lets the test check that a
    // stored port outside the typed range survives loading and an unrelated apply.
    ASSERT_GT(device->Port(), 9999); // an ephemeral port
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    NetworkConfigPage& page = dialog->m_NetworkPage;
    QLineEdit* port = Ctl<QLineEdit>(&page, 1040);
    // The box shows the port the device holds, not the typing limit.
    EXPECT_EQ(port->text(), QString::number(device->Port()));
    // Another field applied: the port goes back as the device holds it.
    Ctl<CIPAddressCtrl>(&page, 1250)->SetAddress(255, 255, 0, 0);
    // Set to zero so that this apply adds no pause.
    dialog->m_dwAddressChangePauseMs = 0;
    dialog->OnClickApply();
    std::vector<uint8_t> ip = Stored(sim::kSecIP);
    // The port is stored little-endian at 0x10 and 0x11, and bytes 0x08 to 0x0a hold the first
    // three octets of the address set above.
    EXPECT_EQ(ip[0x10] | ip[0x11] << 8, device->Port());
    EXPECT_EQ(ip[0x08], 255);
    EXPECT_EQ(ip[0x09], 255);
    EXPECT_EQ(ip[0x0a], 0);

    // Reading the sections again makes Reopen build the window from what the device now holds.
    ASSERT_TRUE(GetSysCfg(SYSCFG_OPT_ALL, nullptr, 0));
    Reopen();
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    NetworkConfigPage& again = dialog->m_NetworkPage;
    port = Ctl<QLineEdit>(&again, 1040);
    // Non-digits are removed, and the cursor ends after the four digits that are kept.
    Type(port, "12a34");
    EXPECT_EQ(port->text(), "1234");
    EXPECT_EQ(port->cursorPosition(), 4);
    // Typed values are clamped to 1..9999: "70000" becomes "9999", and "0" becomes "1".
    Type(port, "70000");
    EXPECT_EQ(port->text(), "9999");
    Type(port, "0");
    EXPECT_EQ(port->text(), "1");
    port->clear();
    // An empty port box keeps the page open and raises exactly one message box.
    EXPECT_FALSE(again.OnKillActive());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "You should type the port number");
    // PPPoE boxes: 31 characters from firmware "1052" on the DVR family.
    QLineEdit* user = Ctl<QLineEdit>(&again, 1043);
    // Choosing this option sets the global g_bSelectedIPType to 1 and reveals the user box.
    Ctl<QRadioButton>(&again, 1253)->click();
    EXPECT_EQ(g_bSelectedIPType, 1);
    EXPECT_FALSE(user->isHidden());
    // Forty typed characters are cut to 31.
    Type(user, QString(40, QChar('u')));
    EXPECT_EQ(user->text().size(), 31);
}

TEST_F(PageInputRulesTest, FtpPortOutOfRangeIsRefusedWithItsMessage) {
    Open("K32R");
    ASSERT_TRUE(Show(&dialog->m_FTPPage));
    QLineEdit* port = Ctl<QLineEdit>(&dialog->m_FTPPage, 1042);
    QLineEdit* server = Ctl<QLineEdit>(&dialog->m_FTPPage, 1283);
    Type(server, "typed.but.not.applied");
    Type(port, "65536");
    // An FTP port out of range is not clamped: the box returns to "21" with a message, and the
    // server box keeps what was typed.
    EXPECT_EQ(port->text(), "21");
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Port number is wrong");
    EXPECT_EQ(server->text(), "typed.but.not.applied");
    Type(port, "8021");
    EXPECT_EQ(port->text(), "8021");
    Type(server, QString(40, QChar('s')));
    EXPECT_EQ(server->text().size(), 31);
    // A user name cut on a whole character: "é" takes two of the 15 bytes.
    QLineEdit* user = Ctl<QLineEdit>(&dialog->m_FTPPage, 1040);
    Type(user, QString::fromUtf8("abcdefghijklmné"));
    // "é" would make 16 bytes, one past the limit of 15, so it is dropped whole rather than split.
    EXPECT_EQ(user->text(), "abcdefghijklmn");
}

TEST_F(PageInputRulesTest, AccountListProtectsTheOwnAccountAndTheLimits) {
    Open("K87R");
    ASSERT_TRUE(Show(&dialog->m_AccountPage));
    AccountPropertyPage& page = dialog->m_AccountPage;
    QTreeWidget* list = Ctl<QTreeWidget>(&page, 1284);
    QLineEdit* maxUsers = Ctl<QLineEdit>(&page, 1040);
    // The box starts at "5". Typing "7" is refused and leaves "5". Typing "0" is refused too but
    // leaves "3". Each refusal raises the range message once.
    EXPECT_EQ(maxUsers->text(), "5");
    Type(maxUsers, "7");
    EXPECT_EQ(maxUsers->text(), "5");
    Type(maxUsers, "0");
    EXPECT_EQ(maxUsers->text(), "3");
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"Max user should be 1 ~ 5", "Max user should be 1 ~ 5"}));

    // The logged-in account cannot be deleted.
    list->setCurrentItem(list->topLevelItem(0));
    Ctl<QPushButton>(&page, 1286)->click();
    EXPECT_EQ(boxes.Texts().back(), "This account is that you login right now.It couldn't be delete");
    // The refused delete leaves all four rows.
    EXPECT_EQ(list->topLevelItemCount(), 4);

    // Four accounts and at most three users: ADD is refused at once.
    Ctl<QPushButton>(&page, 1285)->click();
    // Four accounts against a maximum of three means ADD is refused before any edit starts.
    EXPECT_EQ(boxes.Texts().back(), "Add the account is failed");

    // Editing the own account: the level stays, the row shows it, the client's password follows.
    list->setCurrentItem(list->topLevelItem(0));
    Ctl<QPushButton>(&page, 1287)->click();
    // Apply is disabled while an account edit is open, and saving the edit enables it again.
    EXPECT_FALSE(dialog->m_btnApply->isEnabled());
    Ctl<QComboBox>(&page, 1294)->setCurrentIndex(3);
    // Spaces are removed from the name as it is typed.
    Type(Ctl<QLineEdit>(&page, 1041), "ad min");
    EXPECT_EQ(Ctl<QLineEdit>(&page, 1041)->text(), "admin");
    Type(Ctl<QLineEdit>(&page, 1042), QString(20, QChar('p')));
    // The password is cut to 15 characters.
    EXPECT_EQ(Ctl<QLineEdit>(&page, 1042)->text().size(), 15);
    Ctl<QPushButton>(&page, 1288)->click();
    EXPECT_TRUE(dialog->m_btnApply->isEnabled());
    // The level combo was set to index 3, yet the own account keeps code 30, and its row shows
    // "SUPERVISOR".
    EXPECT_EQ(list->topLevelItem(0)->text(1), "SUPERVISOR");
    // Saving the own account copies its new password into the client's stored settings.
    EXPECT_EQ(g_lpApp->CSettingINI.m_strUserPassword, std::string(15, 'p'));
    EXPECT_EQ(g_lpApp->m_AccountList[0].wLevel, 30);

    // A duplicate name is refused; deleting another account frees a slot.
    list->setCurrentItem(list->topLevelItem(3));
    Ctl<QPushButton>(&page, 1286)->click();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // Deleting row 3 leaves three accounts. Raising the maximum to 5 then lets ADD open an edit.
    Type(maxUsers, "5");
    Ctl<QPushButton>(&page, 1285)->click();
    Type(Ctl<QLineEdit>(&page, 1041), "manager");
    Type(Ctl<QLineEdit>(&page, 1042), "x");
    Ctl<QComboBox>(&page, 1291)->setCurrentIndex(0);
    Ctl<QComboBox>(&page, 1294)->setCurrentIndex(2);
    Ctl<QPushButton>(&page, 1288)->click();
    EXPECT_EQ(boxes.Texts().back(), "Username is existed.");
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // A name of 15 wide letters shows whole in its row.
    Ctl<QPushButton>(&page, 1285)->click();
    Type(Ctl<QLineEdit>(&page, 1041), QString(15, QChar('W')));
    Type(Ctl<QLineEdit>(&page, 1042), "x");
    Ctl<QComboBox>(&page, 1291)->setCurrentIndex(0);
    Ctl<QComboBox>(&page, 1294)->setCurrentIndex(2);
    Ctl<QPushButton>(&page, 1288)->click();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const QFontMetrics metrics(list->font());
    // The first column is widened to at least the name's pixel width plus 6.
    EXPECT_GE(list->columnWidth(0), metrics.horizontalAdvance(list->topLevelItem(3)->text(0)) + 6);
    list->setCurrentItem(list->topLevelItem(3));
    Ctl<QPushButton>(&page, 1286)->click();
    EXPECT_EQ(list->topLevelItemCount(), 3);

    // A name keeps only what a login request carries (printable ASCII but
    // "&" and "#"); leaving the page during an edit cancels it and gives the
    // window its buttons back.
    Ctl<QPushButton>(&page, 1285)->click();
    Type(Ctl<QLineEdit>(&page, 1041), QString::fromUtf8("r\u00e9gie&#2"));
    // "é", "&" and "#" are dropped, which leaves "rgie2".
    EXPECT_EQ(Ctl<QLineEdit>(&page, 1041)->text(), "rgie2");
    EXPECT_FALSE(dialog->m_btnApply->isEnabled());
    // Leaving the page during an edit is allowed: the edit is cancelled, Apply comes back and no
    // row is added.
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(dialog->m_btnApply->isEnabled());
    EXPECT_TRUE(Ctl<QLineEdit>(&page, 1041)->isHidden());
    EXPECT_EQ(list->topLevelItemCount(), 3);

    // An empty maximum-users box keeps the page.
    maxUsers->clear();
    // Unlike an open edit, an empty maximum-users box keeps the page.
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(boxes.Texts().back(), "Max user setting should not be empty");
}

TEST_F(PageInputRulesTest, MailRecipientsAndTheirStoredForm) {
    EXPECT_EQ(FormatMailAddress("alarm@example.test", 0), "alarm <alarm@example.test>");
    EXPECT_EQ(FormatMailAddress("@example.test", 0), "<@example.test>");
    EXPECT_EQ(FormatMailAddress("", 0), "<>");
    EXPECT_EQ(FormatMailAddress("alarm <alarm@example.test>", 1), "alarm@example.test");
    EXPECT_EQ(FormatMailAddress("no brackets", 1), "no brackets");
    EXPECT_EQ(FormatMailAddress("a>b<", 1), "a>b<");

    Open("K87R", "1026");
    ASSERT_TRUE(Show(&dialog->m_MailPage));
    MailPropertyPage& page = dialog->m_MailPage;
    QLineEdit* from = Ctl<QLineEdit>(&page, 1045);
    Type(from, "a.very.long.sender@example.test");
    EXPECT_EQ(from->text().size(), 15); // no continuation before "1027"
    // The device's one recipient sits in its second slot; the list has no gap.
    ASSERT_EQ(Ctl<QTreeWidget>(&page, 1267)->topLevelItemCount(), 1);
    EXPECT_EQ(Ctl<QTreeWidget>(&page, 1267)->topLevelItem(0)->text(0), "alarm@example.test");
    // Each press opens a modal edit dialog. WithModal queues a zero-delay callback that types an
    // address into the dialog and clicks its button with id 1.
    for (int i = 0; i < 3; ++i) {
        WithModal([&] { Ctl<QPushButton>(&page, 1118)->click(); },
                  [i](QWidget* modal) {
                      Type(pagectl::Control<QLineEdit>(modal, 1040), QString("user%1@example.test").arg(i));
                      pagectl::Control<QPushButton>(modal, 1)->click();
                  });
    }
    // The device's one recipient plus three added ones makes four, the maximum, so a fifth add is
    // refused.
    EXPECT_EQ(Ctl<QTreeWidget>(&page, 1267)->topLevelItemCount(), 4);
    Ctl<QPushButton>(&page, 1118)->click();
    EXPECT_EQ(boxes.Texts().back(), "Max email account number is 4");
    Ctl<QTreeWidget>(&page, 1267)->clearSelection();
    Ctl<QPushButton>(&page, 1117)->click();
    EXPECT_EQ(boxes.Texts().back(), "You should select a email address before press delete button");
    dialog->OnClickApply();
    const auto smtp = Stored(sim::kSecSMTP);
    // Applying packs the recipients into 48-byte slots from offset 0x88. The device's recipient
    // now sits in slot 0, and the last one added sits in slot 3.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&smtp[0x88])), "alarm <alarm@example.test>");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&smtp[0x88 + 48 * 3])), "user2 <user2@example.test>");
}

// The two-channel server from "1010" keeps 15 continuation bytes beside its
// title: the sender box takes 30 there, and what is typed comes back whole.
TEST_F(PageInputRulesTest, MailSenderTakesWhatTheFirmwareCanStore) {
    // At 38 characters, the sender is longer than the limit of 30, so only that case cuts it.
    const QString sender = "a.very.long.sender.address@example.org"; // 38 characters
    struct Case {
        const char* model;
        const char* firmware;
        int limit;
    } cases[] = {{"K32R", "1010", 30}, {"K32R", "1009", 38}, {"K87R", "1030", 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.firmware);
        Open(c.model, c.firmware);
        ASSERT_TRUE(Show(&dialog->m_MailPage));
        QLineEdit* from = Ctl<QLineEdit>(&dialog->m_MailPage, 1045);
        Type(from, sender);
        // The typed sender is checked against sender.left(c.limit): the first 30 characters for
        // "1010", the whole text otherwise.
        EXPECT_EQ(from->text(), sender.left(c.limit));
        dialog->OnClickApply();
        ASSERT_TRUE(GetSysCfg(SYSCFG_OPT_ALL, nullptr, 0));
        Reopen();
        ASSERT_TRUE(Show(&dialog->m_MailPage));
        // After the sender is applied, the sections are read again and the window is rebuilt, so
        // this shows that the device stored exactly what the box held.
        EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_MailPage, 1045)->text(), sender.left(c.limit));
    }
}

// An ID above 255 is refused with the range message when the page is left
// or applied, never made 255 on the quiet.
TEST_F(PageInputRulesTest, PeripheralIdOutOfRangeIsRefused) {
    Open("K32R");
    ASSERT_TRUE(Show(&dialog->m_PeripheralPage));
    CPeripheralPage& page = dialog->m_PeripheralPage;
    QLineEdit* id1 = Ctl<QLineEdit>(&page, 1040);
    // A snapshot of the section, used to show that a refused apply writes nothing.
    const std::vector<uint8_t> before = Stored(sim::kSecPERI);
    Type(id1, "300");
    // The box takes "300" as typed; the range is checked only when the page is left or applied.
    EXPECT_EQ(id1->text(), "300");
    EXPECT_FALSE(page.OnKillActive());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Please enter an integer between 0 and 255.");
    // APPLY refuses as well: nothing is written and the window stays.
    dialog->OnClickApply();
    // The refused apply raises a second message box.
    EXPECT_EQ(boxes.Texts().size(), 2u);
    // The refusal happens before any request reaches the device.
    EXPECT_EQ(Sent("/SetSysCfg.cgi"), 0);
    EXPECT_EQ(Stored(sim::kSecPERI), before);
    EXPECT_TRUE(dialog->IsWindowAlive());
    Type(id1, "254");
    EXPECT_TRUE(page.OnKillActive());
    dialog->OnClickApply();
    // Byte 0x0c of the section holds the first ID.
    EXPECT_EQ(Stored(sim::kSecPERI)[0x0c], 254);
}

TEST_F(PageInputRulesTest, DdnsAutoBoxFollowsTheNetworkPagesIpType) {
    Open("K87R");
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    // With this IP type chosen on the network page, the DDNS page shows its auto box and disables
    // the DNS address.
    Ctl<QRadioButton>(&dialog->m_NetworkPage, 1254)->click();
    ASSERT_TRUE(Show(&dialog->m_DDNSPage));
    QCheckBox* autoBox = Ctl<QCheckBox>(&dialog->m_DDNSPage, 1469);
    CIPAddressCtrl* dns = Ctl<CIPAddressCtrl>(&dialog->m_DDNSPage, 1251);
    EXPECT_FALSE(autoBox->isHidden());
    EXPECT_TRUE(autoBox->isChecked()); // the simulator's DNS is automatic
    EXPECT_FALSE(dns->isEnabled());
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    // Choosing another IP type hides the auto box and enables the DNS address again.
    Ctl<QRadioButton>(&dialog->m_NetworkPage, 1252)->click();
    ASSERT_TRUE(Show(&dialog->m_DDNSPage));
    EXPECT_TRUE(autoBox->isHidden());
    EXPECT_TRUE(dns->isEnabled());
    // PPPoE with DDNS off: APPLY refuses and sends nothing.
    Ctl<QRadioButton>(&dialog->m_DDNSPage, 1381)->click();
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    Ctl<QRadioButton>(&dialog->m_NetworkPage, 1253)->click();
    // Apply is refused without any SetSysCfg request, and at least one message box explains why.
    dialog->OnClickApply();
    EXPECT_EQ(Sent("/SetSysCfg.cgi"), 0);
    EXPECT_FALSE(boxes.Texts().empty());
}

// K83R's camera list has four rows. Pressing Edit with no row selected is refused with a message.
TEST_F(PageInputRulesTest, CameraEditDialogFiltersTheTitleAndClampsValues) {
    Open("K83R");
    ASSERT_TRUE(Show(&dialog->m_CameraPage));
    EXPECT_EQ(Ctl<QTreeWidget>(&dialog->m_CameraPage, 1425)->topLevelItemCount(), 4);
    Ctl<QPushButton>(&dialog->m_CameraPage, 1068)->click();
    EXPECT_EQ(boxes.Texts().back(), "No item could be edited");
    CCameraEditDialog dlg;
    dlg.m_strPresetTitle = "CAM01";
    dlg.show();
    // The title keeps only letters and digits, in upper case, so "ab-1 c" becomes "AB1C".
    Type(dlg.TitleBox(), "ab-1 c");
    EXPECT_EQ(dlg.TitleBox()->text(), "AB1C");
    // Titles are cut to six characters, with a message.
    Type(dlg.TitleBox(), "ABCDEFGH");
    EXPECT_EQ(dlg.TitleBox()->text(), "ABCDEF");
    EXPECT_EQ(boxes.Texts().back(), "Title is limited to 6 characters.");
    // Values are clamped to at most 255, and 0 is kept.
    Type(dlg.ValueBox(0), "300");
    EXPECT_EQ(dlg.ValueBox(0)->text(), "255");
    Type(dlg.ValueBox(3), "0");
    EXPECT_EQ(dlg.ValueBox(3)->text(), "0");
    // Only the record switch changed: only DVRREC goes.
    CCameraEditDialog rec;
    // The values are set so that the record switch is the only difference from camera 1's stored
    // settings.
    rec.m_iBrightness = rec.m_iContrast = rec.m_iSaturation = rec.m_iHue = 128;
    rec.m_strTitle = "CAM02 ";
    rec.m_iCovert = 0;
    rec.m_iRecord = 0;
    dialog->m_CameraPage.ApplyEdit(1, rec);
    // ApplyEdit compares the edit with the stored settings and flags only the record part as
    // changed.
    EXPECT_FALSE(dialog->m_CameraPage.m_fLiveChanged);
    EXPECT_TRUE(dialog->m_CameraPage.m_fRecChanged);
    dialog->OnClickApply();
    // Apply sends only the sections that are flagged: one DVRREC request and no DVRLIVE.
    EXPECT_EQ(Sent("/SetSysCfg.cgi", "DVRLIVE"), 0);
    EXPECT_EQ(Sent("/SetSysCfg.cgi", "DVRREC"), 1);
    // The byte at 0x14 + 1 holds camera 1's record switch, now 0.
    EXPECT_EQ(Stored(sim::kSecDVRREC)[0x14 + 1], 0);
}

// Pressing Return in the first line edit accepts each of the three dialogs.
TEST_F(PageInputRulesTest, EnterInABoxConfirmsTheEditDialogs) {
    CMailAccountEditDialog mail;
    CCameraEditDialog camera;
    CDeviceEditDialog device;
    for (QDialog* dlg : std::initializer_list<QDialog*>{&mail, &camera, &device}) {
        dlg->show();
        QLineEdit* box = dlg->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        Type(box, "12");
        // The key goes to the line edit, not to a button, so this checks that Return in a box
        // confirms the dialog.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(dlg->result(), QDialog::Accepted) << dlg->windowTitle().toStdString();
    }
    // The mail dialog's first line edit feeds m_strAddress.
    EXPECT_EQ(mail.m_strAddress, "12");
}

TEST_F(PageInputRulesTest, VideoSettingPageOpensFromTheRecordAndThePicture) {
    // Bit rate 20 maps to index 0, 21 to index 1 and 153 to index 6. Quality 0 has no index, shown
    // as -1, and 69 maps to index 1.
    EXPECT_EQ(VideoBitRateIndex(20), 0);
    EXPECT_EQ(VideoBitRateIndex(21), 1);
    EXPECT_EQ(VideoBitRateIndex(153), 6);
    EXPECT_EQ(VideoQualityIndex(0), -1);
    EXPECT_EQ(VideoQualityIndex(69), 1);
    Open("K32R");
    // These globals are set before OnInitDialog because the page reads them there: a 352 by 288
    // picture and bit rate 21, which is index 1 and shows as "640K".
    g_lpApp->b_VideoMode = 1;
    g_lpApp->w_ImageWidth = 352;
    g_lpApp->w_ImageHeight = 288;
    g_lpApp->m_VideoSetting.bVideoType = 4;
    g_lpApp->m_VideoSetting.wBitRate = 21;
    CSetQuiloCmdPage page;
    ASSERT_TRUE(page.OnInitDialog());
    EXPECT_EQ(Ctl<QComboBox>(&page, 1195)->currentText(), "352 x 288");
    EXPECT_EQ(Ctl<QComboBox>(&page, 1198)->currentText(), "640K");
    EXPECT_TRUE(page.BitRateShown());
    Ctl<QComboBox>(&page, 1196)->setCurrentIndex(0);
    // activated is emitted by hand because setCurrentIndex raises only currentIndexChanged, while
    // activated is the signal for an operator's choice.
    emit Ctl<QComboBox>(&page, 1196)->activated(0);
    EXPECT_TRUE(page.QualityShown());
}
