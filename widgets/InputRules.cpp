/*
 * Text filters applied while a box is edited: digit stripping with range clamping, and cuts to a
 * UTF-8 byte budget or a character count that never split a code point. There are also host-name
 * and parameter character filters. RewriteBox writes a result back without signals, and
 * LimitTextBytes hooks the byte cut to the box's user edits.
 */
#include "widgets/InputRules.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace inputrules {

QString DigitsOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Only ASCII 0 to 9 pass; digits of other scripts are dropped.
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    }
    return out;
}

NumberResult ReadClampedNumber(const QString& text, long long lo, long long hi) {
    NumberResult r;
    const QString digits = DigitsOnly(text);
    if (digits.isEmpty())
        return r;
    r.empty = false;
    // Leading zeros carry no value; a run of digits longer than the range can
    // hold is simply above it.
    long long value = 0;
    bool over = false;
    // Reading stops at the first prefix above hi, so a long run cannot grow further: "99999" with
    // hi 1000 stops at 9999 and gives 1000, clamped. "0a12" with lo 1 reads as 12.
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - '0');
        if (value > hi) {
            over = true;
            break;
        }
    }
    if (over) {
        r.value = hi;
        r.clamped = true;
    } else if (value < lo) {
        r.value = lo;
        r.clamped = true;
    } else {
        r.value = value;
    }
    return r;
}

namespace {

// Length of the UTF-8 sequence that starts with lead byte c (1 for a byte
// that does not start one, so a broken text still moves on).
size_t SequenceLength(unsigned char c) {
    // Bytes 0xF8 and above, like the continuation bytes 0x80 to 0xBF, count as one byte.
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string CutToUtf8Bytes(std::string_view utf8, size_t maxBytes) {
    size_t end = 0;
    while (end < utf8.size()) {
        const size_t len = SequenceLength(static_cast<unsigned char>(utf8[end]));
        // A sequence cut short by the end of the input is left out, as is one that would go past
        // maxBytes.
        if (end + len > maxBytes || end + len > utf8.size())
            break;
        end += len;
    }
    return std::string(utf8.substr(0, end));
}

QString CutToUtf8Bytes(const QString& text, size_t maxBytes) {
    size_t bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair =
            text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const char32_t cp =
            pair ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1)) : text.at(end).unicode();
        // "aé€" with maxBytes 4 takes a (1 byte) and é (2), but € (3) would make 6, so "aé" is
        // returned; a lone surrogate counts as 3 bytes.
        const size_t len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (bytes + len > maxBytes)
            break;
        bytes += len;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QString CutToCharacters(const QString& text, int maxChars) {
    qsizetype end = 0;
    for (int n = 0; n < maxChars && end < text.size(); ++n) {
        // A surrogate pair counts as one character, and both of its halves are kept together.
        const bool pair =
            text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

namespace {

bool IsHostNameChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

bool IsHostNameText(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        // The cast keeps bytes 0x80 and up positive, so they fail the ASCII range checks.
        if (!IsHostNameChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

QString HostNameCharactersOnly(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (IsHostNameChar(c.unicode()))
            out.append(c);
    }
    return out;
}

QString ParameterCharactersOnly(const QString& text) {
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0x20 && u < 0x7F && u != '&' && u != '#')
            out.append(c);
    }
    return out;
}

bool RewriteBox(QLineEdit* box, const QString& text) {
    if (!box || box->text() == text)
        return false;
    // Blocks the box's signals until the function returns, so listeners of textChanged do not see
    // the rewrite.
    const QSignalBlocker quiet(box);
    box->setText(text);
    box->setCursorPosition(static_cast<int>(text.size()));
    return true;
}

void LimitTextBytes(QLineEdit* box, size_t maxBytes) {
    // textEdited fires only on user edits, not on setText, and using the box as context ends the
    // connection when the box is destroyed.
    QObject::connect(box, &QLineEdit::textEdited, box,
                     [box, maxBytes] { RewriteBox(box, CutToUtf8Bytes(box->text(), maxBytes)); });
}

} // namespace inputrules
