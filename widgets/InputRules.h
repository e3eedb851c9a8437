// The input rules every settings box follows while the operator types: only
// digits in number boxes, numbers clamped to the box's range, texts cut to
// their limit on a whole character, and only the box concerned rewritten,
// with the caret at its end. The text rules are pure functions; RewriteBox
// applies a result to one box.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

class QLineEdit;

namespace inputrules {

// The ASCII digits of text, in order.
QString DigitsOnly(const QString& text);

// A number box after the digits-only rule: what is left of its text, read
// and clamped to lo..hi.
struct NumberResult {
    bool empty = true;    // no digit left: the box is left alone
    bool clamped = false; // the number was outside lo..hi
    long long value = 0;  // within lo..hi when not empty
};
NumberResult ReadClampedNumber(const QString& text, long long lo, long long hi);

// The longest start of text whose UTF-8 form has at most maxBytes bytes,
// never splitting a character.
QString CutToUtf8Bytes(const QString& text, size_t maxBytes);
std::string CutToUtf8Bytes(std::string_view utf8, size_t maxBytes);
// The first maxChars characters of text (a character is a whole code point).
QString CutToCharacters(const QString& text, int maxChars);

// Host names: letters, digits, "." and "-" only; empty is not a host name.
bool IsHostNameText(std::string_view text);
// Drops every character that is not a host-name character.
QString HostNameCharactersOnly(const QString& text);

// Characters a request parameter can carry unchanged (printable ASCII other
// than the blank, "&" and "#"); every other character is dropped.
QString ParameterCharactersOnly(const QString& text);

// Puts text into the box when it differs from what the box holds, without
// raising the box's change signals, and moves the caret to the end. Only this
// box changes. Returns whether the box was rewritten.
bool RewriteBox(QLineEdit* box, const QString& text);

// Binds the text rule to a box: whatever the operator types or pastes is cut
// to maxBytes of UTF-8 on a whole character.
void LimitTextBytes(QLineEdit* box, size_t maxBytes);

} // namespace inputrules
