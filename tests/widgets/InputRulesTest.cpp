// The typing rules of the settings boxes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>

#include "widgets/InputRules.h"

using namespace inputrules;

TEST(InputRules, NumberBoxKeepsDigitsAndClamps) {
    // The cases cover these rules: digits are kept and other characters dropped, values are
    // clamped into [lo, hi], and no digits means empty. "-5" loses its minus sign and gives an
    // unclamped 5. A 23-digit input clamps to hi rather than overflowing.
    struct Case {
        const char* typed;
        long long lo, hi;
        bool empty, clamped;
        long long value;
    } cases[] = {
        {"12a34", 1, 9999, false, false, 1234},
        {"0", 1, 9999, false, true, 1},
        {"70000", 1, 9999, false, true, 9999},
        {"abc", 1, 9999, true, false, 0},
        {"", 0, 255, true, false, 0},
        {"000255", 0, 255, false, false, 255},
        {"99999999999999999999999", 0, 65535, false, true, 65535},
        {"-5", 0, 10, false, false, 5},
    };
    for (const Case& c : cases) {
        const NumberResult r = ReadClampedNumber(QString::fromUtf8(c.typed), c.lo, c.hi);
        EXPECT_EQ(r.empty, c.empty) << c.typed;
        EXPECT_EQ(r.clamped, c.clamped) << c.typed;
        // For empty input the value is not checked.
        if (!c.empty) {
            EXPECT_EQ(r.value, c.value) << c.typed;
        }
    }
}

TEST(InputRules, TextsAreCutOnAWholeCharacter) {
    // "é" is two bytes, "€" three, the emoji four (a surrogate pair in UTF-16).
    const QString text = QString::fromUtf8("abé€😀z");
    // Byte ends are 2 after "ab", 4 after é, 7 after € and 11 after the emoji. A limit of 6
    // therefore stops before €, and 10 stops before the emoji.
    EXPECT_EQ(CutToUtf8Bytes(text, 3), QString::fromUtf8("ab"));
    EXPECT_EQ(CutToUtf8Bytes(text, 4), QString::fromUtf8("abé"));
    EXPECT_EQ(CutToUtf8Bytes(text, 6), QString::fromUtf8("abé"));
    EXPECT_EQ(CutToUtf8Bytes(text, 10), QString::fromUtf8("abé€"));
    EXPECT_EQ(CutToUtf8Bytes(text, 11), QString::fromUtf8("abé€😀"));
    EXPECT_EQ(CutToUtf8Bytes(text, 100), text);
    EXPECT_EQ(CutToUtf8Bytes(std::string("abé€😀z"), 9), "abé€");
    // Invalid UTF-8 bytes count as one byte each, so a limit of 3 keeps the first 0xFF.
    EXPECT_EQ(CutToUtf8Bytes(std::string("ab\xff\xfe"), 3), "ab\xff");
    // The emoji counts as one character here even though it takes two UTF-16 units.
    EXPECT_EQ(CutToCharacters(text, 5), QString::fromUtf8("abé€😀"));
    EXPECT_EQ(CutToCharacters(text, 4), QString::fromUtf8("abé€"));
}

TEST(InputRules, HostNamesAndParameters) {
    EXPECT_TRUE(IsHostNameText("pool.ntp-1.example"));
    EXPECT_FALSE(IsHostNameText(""));
    EXPECT_FALSE(IsHostNameText("a b"));
    EXPECT_FALSE(IsHostNameText("time&x=1"));
    EXPECT_FALSE(IsHostNameText("t\xc3\xa9"));
    // Only letters, digits, '.' and '-' survive: ö, the space, '&' and '#' are dropped.
    EXPECT_EQ(HostNameCharactersOnly(QString::fromUtf8("pö ol.x&y#-1")), QString("pol.xy-1"));
    // Spaces, tabs, '&', '#' and é are dropped, while '!' stays.
    EXPECT_EQ(ParameterCharactersOnly(QString::fromUtf8("a b&c#dé\t!")), QString("abcd!"));
}

TEST(InputRules, RewriteTouchesOnlyTheBoxAndPutsTheCaretAtItsEnd) {
    QLineEdit box, other;
    other.setText("typed");
    other.setCursorPosition(2);
    box.setText("12a34");
    box.setCursorPosition(1);
    QSignalSpy changed(&box, &QLineEdit::textChanged);
    // True because the text changed. The rewrite emits no textChanged and moves the caret to the
    // end, position 4.
    EXPECT_TRUE(RewriteBox(&box, DigitsOnly(box.text())));
    EXPECT_EQ(box.text(), "1234");
    EXPECT_EQ(box.cursorPosition(), 4);
    EXPECT_EQ(changed.count(), 0);
    // The same text again reports false.
    EXPECT_FALSE(RewriteBox(&box, "1234"));
    EXPECT_EQ(other.text(), "typed");
    EXPECT_EQ(other.cursorPosition(), 2);
}
