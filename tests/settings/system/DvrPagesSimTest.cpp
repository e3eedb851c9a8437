// The DVR family's system and network pages against a simulated K87R: each
// page opens with the device's values, a change applied is stored by the
// device (a gateway or mask alone in its own field), and the pages of the
// servers are absent.
#include <QComboBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>

#include "PagesSimFixture.h"
#include "core/config/SysCfgFieldText.h"
#include "sim/DefaultSections.h"
#include "sim/SectionTable.h"
#include "widgets/CIPAddressCtrl.h"

using namespace pagestest;

class DvrPagesTest : public PagesSimTest {};

TEST_F(DvrPagesTest, PagesOpenWithTheDevicesValuesAndTheServersPagesAreAbsent) {
    Open("K87R");
    ASSERT_TRUE(Show(&dialog->m_NetworkPage));
    DWORD address = 0;
    Ctl<CIPAddressCtrl>(&dialog->m_NetworkPage, 1248)->GetAddress(address);
    EXPECT_EQ(address, 0x7F000001u);
    EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_NetworkPage, 1040)->text(), QString::number(device->Port()));
    EXPECT_TRUE(Ctl<QRadioButton>(&dialog->m_NetworkPage, 1252)->isChecked());
    // Firmware "1058" (older than "3000"): no bit rate.
    EXPECT_TRUE(Ctl<QComboBox>(&dialog->m_NetworkPage, 1526)->isHidden());

    ASSERT_TRUE(Show(&dialog->m_FTPPage));
    EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_FTPPage, 1283)->text(), "ftp.example.test");
    EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_FTPPage, 1042)->text(), "21");
    ASSERT_TRUE(Show(&dialog->m_MailPage));
    EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_MailPage, 1044)->text(), "mail.example.test");
    // 15 characters in the sender field, the rest kept in the SNTP server field.
    EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_MailPage, 1045)->text(), "dvr@example.test");
    ASSERT_TRUE(Show(&dialog->m_DDNSPage));
    EXPECT_EQ(Ctl<QComboBox>(&dialog->m_DDNSPage, 1195)->currentText(), "dyndns");
    ASSERT_TRUE(Show(&dialog->m_GeneralPage));
    EXPECT_EQ(Ctl<QLineEdit>(&dialog->m_GeneralPage, 1474)->text(), "QUENNET");
    EXPECT_EQ(Ctl<QLabel>(&dialog->m_GeneralPage, 1305)->text(), "1.0.5.8");
    EXPECT_TRUE(Ctl<QLineEdit>(&dialog->m_GeneralPage, 1475)->isHidden());
    ASSERT_TRUE(Show(&dialog->m_AccountPage));
    EXPECT_EQ(Ctl<QTreeWidget>(&dialog->m_AccountPage, 1284)->topLevelItemCount(), 4);
    ASSERT_TRUE(Show(&dialog->m_OnlineUserPage));
    QTreeWidget* online = Ctl<QTreeWidget>(&dialog->m_OnlineUserPage, 1349);
    ASSERT_EQ(online->topLevelItemCount(), 1);
    EXPECT_EQ(online->topLevelItem(0)->text(0), "admin");
    EXPECT_EQ(online->topLevelItem(0)->text(2), "SUPERVISOR");
    EXPECT_EQ(online->topLevelItem(0)->text(5), "DVR");
    // Every cell and title shows whole: its column holds its text and margins.
    const QFontMetrics metrics(online->font());
    // Every online-user column must be at least as wide as both its cell text and its header text,
    // plus 6 pixels.
    for (int c = 0; c < online->columnCount(); ++c) {
        for (const QString& text : {online->topLevelItem(0)->text(c), online->headerItem()->text(c)})
            EXPECT_GE(online->columnWidth(c), metrics.horizontalAdvance(text) + 6) << text.toStdString();
    }
    ASSERT_TRUE(Show(&dialog->m_DevicePage));
    EXPECT_EQ(Ctl<QTreeWidget>(&dialog->m_DevicePage, 1404)->topLevelItemCount(), 16);
    ASSERT_TRUE(Show(&dialog->m_CameraPage));
    QTreeWidget* cameras = Ctl<QTreeWidget>(&dialog->m_CameraPage, 1425);
    ASSERT_EQ(cameras->topLevelItemCount(), 16);
    EXPECT_EQ(cameras->topLevelItem(1)->text(1), "CAM02 ");

    // Show returns false for pages this model does not offer.
    EXPECT_FALSE(Show(&dialog->m_SNTPPage));
    EXPECT_FALSE(Show(&dialog->m_PeripheralPage));
    EXPECT_FALSE(Show(&dialog->m_VideoSettingPage));
}

TEST_F(DvrPagesTest, ChangesAppliedAreStoredByTheDevice) {
    Open("K87R");
    ASSERT_TRUE(Show(&dialog->m_FTPPage));
    Type(Ctl<QLineEdit>(&dialog->m_FTPPage, 1283), "ftp.new.test");
    Type(Ctl<QLineEdit>(&dialog->m_FTPPage, 1042), "2121");
    ASSERT_TRUE(Show(&dialog->m_MailPage));
    Type(Ctl<QLineEdit>(&dialog->m_MailPage, 1045), "alarm.sender@example.test"); // 25 characters
    ASSERT_TRUE(Show(&dialog->m_DDNSPage));
    Ctl<QRadioButton>(&dialog->m_DDNSPage, 1380)->click();
    Type(Ctl<QLineEdit>(&dialog->m_DDNSPage, 1040), "ddnsuser");
    ASSERT_TRUE(Show(&dialog->m_GeneralPage));
    Type(Ctl<QLineEdit>(&dialog->m_GeneralPage, 1474), "LOBBY-CAMERAS"); // cut to 8
    ASSERT_TRUE(Show(&dialog->m_CameraPage));
    CameraPage& camera = dialog->m_CameraPage;
    Ctl<QTreeWidget>(&camera, 1425)->setCurrentItem(Ctl<QTreeWidget>(&camera, 1425)->topLevelItem(2));
    // WithModal clicks the button that opens a modal dialog and hands that modal to the callback,
    // which fills it in and confirms with its button 1.
    WithModal([&] { Ctl<QPushButton>(&camera, 1068)->click(); },
              [](QWidget* modal) {
                  // For the third camera, "300" is stored as 255 and "ab-1 c" as "AB1C" padded
                  // with zeros to 6 bytes; both checks appear after apply.
                  Type(pagectl::Control<QLineEdit>(modal, 1434), "300");
                  Type(pagectl::Control<QLineEdit>(modal, 1439), "ab-1 c");
                  pagectl::Control<QPushButton>(modal, 1)->click();
              });
    ASSERT_TRUE(Show(&dialog->m_DevicePage));
    DevicePage& devices = dialog->m_DevicePage;
    Ctl<QTreeWidget>(&devices, 1404)->setCurrentItem(Ctl<QTreeWidget>(&devices, 1404)->topLevelItem(4));
    // For the fifth device, the three edits land at one byte per device from 0x1c and from 0x0c,
    // and at a 32-bit value per device from 0x3c, so index 4 reads offsets +4 and +16.
    WithModal([&] { Ctl<QPushButton>(&devices, 1119)->click(); },
              [](QWidget* modal) {
                  pagectl::Control<QComboBox>(modal, 1195)->setCurrentIndex(1);
                  Type(pagectl::Control<QLineEdit>(modal, 1040), "777");
                  pagectl::Control<QComboBox>(modal, 1412)->setCurrentIndex(2);
                  pagectl::Control<QPushButton>(modal, 1)->click();
              });

    dialog->OnClickApply();
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // when at least one box was shown.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    const auto ftp = Stored(sim::kSecFTP);
    EXPECT_EQ(TextAt(ftp, 0x04, 32), "ftp.new.test");
    // The port is little-endian at 0x64: 2121 is 0x0849, stored as 0x49 then 0x08.
    EXPECT_EQ(ftp[0x64] | ftp[0x65] << 8, 2121);
    // The sender's first 15 characters in SMTP, the rest in SNTP's server field.
    EXPECT_EQ(TextAt(Stored(sim::kSecSMTP), 0x48, 16), "alarm.sender@ex");
    EXPECT_EQ(TextAt(Stored(sim::kSecSNTP), 0x08, 28), "ample.test");
    // The DDNS radio choice is stored as 1 in SMTP byte 0x05, and the DDNS user name at SMTP
    // offset 0x68.
    EXPECT_EQ(Stored(sim::kSecSMTP)[0x05], 1);
    EXPECT_EQ(TextAt(Stored(sim::kSecSMTP), 0x68, 16), "ddnsuser");
    EXPECT_EQ(TextAt(Stored(sim::kSecSYSTEM), 0x14, 16), "LOBBY-CA");
    const auto live = Stored(sim::kSecDVRLIVE);
    EXPECT_EQ(live[0x004 + 2], 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&live[0x074 + 2 * 6]), 6),
              std::string("AB1C\0\0", 6));
    const auto rs = Stored(sim::kSecRS485);
    EXPECT_EQ(rs[0x1c + 4], 1);
    EXPECT_EQ(rs[0x0c + 4], 255);
    EXPECT_EQ(sim::GetLe32(rs, 0x3c + 16), 9600u);
    // Nothing the operator left alone was sent.
    EXPECT_EQ(Sent("/SetSysCfg.cgi", "IP"), 0);
    EXPECT_EQ(Sent("/SetSysCfg.cgi", "SECURE"), 0);
}

// A gateway or a net mask changed alone reaches its own four bytes of the
// device's IP section (mask at 0x08, gateway at 0x0c); nothing else moves.
TEST_F(DvrPagesTest, AGatewayOrAMaskChangedAloneIsStoredInItsOwnField) {
    struct Case {
        const char* what;
        int control;
        size_t offset;
        std::array<uint8_t, 4> typed;
    } cases[] = {
        {"gateway", 1249, 0x0c, {10, 1, 2, 254}},
        {"net mask", 1250, 0x08, {255, 255, 240, 0}},
    };
    // Each case opens its own device and dialog. The dialog is reset before the device stops, so
    // the next Open starts from the default sections.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("K87R");
        // The expected section is the device's own IP section with only the four typed bytes
        // replaced at the case's offset.
        std::vector<uint8_t> expected = Stored(sim::kSecIP);
        // The IP section is 24 bytes, so offsets 0x08 and 0x0c each leave room for four bytes.
        ASSERT_EQ(expected.size(), 24u);
        std::copy(c.typed.begin(), c.typed.end(), expected.begin() + long(c.offset));
        ASSERT_TRUE(Show(&dialog->m_NetworkPage));
        Ctl<CIPAddressCtrl>(&dialog->m_NetworkPage, c.control)
            ->SetAddress(c.typed[0], c.typed[1], c.typed[2], c.typed[3]);
        // The dialog's address-change pause is set to zero before apply.
        dialog->m_dwAddressChangePauseMs = 0;
        dialog->OnClickApply();
        EXPECT_TRUE(boxes.Texts().empty());
        // Exactly one IP write is expected, and the stored section must then equal the expected
        // bytes everywhere.
        EXPECT_EQ(Sent("/SetSysCfg.cgi", "IP"), 1);
        EXPECT_EQ(Stored(sim::kSecIP), expected);
        dialog.reset();
        device->Stop();
    }
}
