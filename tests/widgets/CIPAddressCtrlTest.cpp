// The IP-address field: four boxes of 0..255.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "support/widgets/WidgetTestApp.h"

#include "widgets/CIPAddressCtrl.h"

// The address is a DWORD with box 0 in the top byte: 0xC0A80A01 shows 192 in box 0 and 1 in box 3.
TEST(CIPAddressCtrl, HoldsTheAddressFirstOctetHighest) {
    CIPAddressCtrl ip;
    EXPECT_TRUE(ip.IsBlank());
    DWORD a = 1;
    // GetAddress returns the number of filled boxes and writes 0 when all of them are blank.
    EXPECT_EQ(ip.GetAddress(a), 0);
    EXPECT_EQ(a, 0u);
    ip.SetAddress(0xC0A80A01u);
    EXPECT_EQ(ip.Field(0)->text(), "192");
    EXPECT_EQ(ip.Field(3)->text(), "1");
    BYTE b0, b1, b2, b3;
    EXPECT_EQ(ip.GetAddress(b0, b1, b2, b3), 4);
    EXPECT_EQ(b0, 192);
    EXPECT_EQ(b2, 10);
    ip.Field(2)->clear();
    EXPECT_EQ(ip.GetAddress(a), 3); // a blank box reads as 0
    // Clearing box 2 zeroes its byte, 0x0A, and three filled boxes are counted.
    EXPECT_EQ(a, 0xC0A80001u);
    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
}

TEST(CIPAddressCtrl, TypingKeepsDigitsClampsAndMovesOn) {
    CIPAddressCtrl ip;
    ip.show();
    ip.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ip));
    QSignalSpy refused(&ip, &CIPAddressCtrl::fieldRefused);
    QSignalSpy changed(&ip, &CIPAddressCtrl::addressChanged);
    ip.SetFieldFocus(0);
    // The letter is dropped, which leaves 10; the period then moves focus to box 1.
    QTest::keyClicks(ip.Field(0), "1a0");
    EXPECT_EQ(ip.Field(0)->text(), "10");
    QTest::keyClick(ip.Field(0), Qt::Key_Period);
    // 300 is over 255, so the box is clamped to 255. fieldRefused reports box 1 together with the
    // typed 300.
    QTest::keyClicks(QApplication::focusWidget(), "300");
    EXPECT_EQ(ip.Field(1)->text(), "255");
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toInt(), 1);
    EXPECT_EQ(refused.at(0).at(1).toInt(), 300);
    // The third digit moved on to box 2.
    QTest::keyClicks(QApplication::focusWidget(), "7");
    EXPECT_EQ(ip.Field(2)->text(), "7");
    // Backspace in an empty box goes back.
    QTest::keyClick(ip.Field(2), Qt::Key_Backspace);
    QTest::keyClick(ip.Field(2), Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), ip.Field(1));
    EXPECT_GT(changed.count(), 0);
    DWORD a = 0;
    ip.GetAddress(a);
    EXPECT_EQ(a, 0x0AFF0000u);
}
