/*
 * Hand-written parsers that turn dialog and string-table text into bytes, numbers and texts.
 * LeadingNumber reads tokens the way atoi does, and HexValue maps one character to a digit value
 * without checking it. Of the converters, only MACStringToBytes validates its characters first.
 * Text from the string table is split at its first "$" and cut to fit STRING_PAIR_SIZE.
 */
#include "core/config/TextHelpers.h"

#include "core/net/DeviceAddress.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstring>

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading decimal number of a token as atoi reads it (blanks, an
// optional sign, digits), wrapped to 32 bits.
uint32_t LeadingNumber(std::string_view s) {
    size_t p = 0;
    while (p < s.size() &&
           (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r' || s[p] == '\f' || s[p] == '\v'))
        ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '-' || s[p] == '+'))
        negative = s[p++] == '-';
    uint32_t n = 0;
    for (; p < s.size() && IsDigit(s[p]); ++p)
        n = n * 10u + uint32_t(s[p] - '0');
    return negative ? 0u - n : n;
}

// "A" upward counts as its code minus 55 ("A" is 10), anything else as its
// code minus 48.
int HexValue(char c) {
    // Callers pass upper-cased characters: 'F' gives 70 - 55 = 15, and '7' gives 55 - 48 = 7.
    return static_cast<unsigned char>(c) >= 'A' ? int(c) - 55 : int(c) - 48;
}

void CopyBounded(char (&out)[STRING_PAIR_SIZE], std::string_view text) {
    std::memset(out, 0, STRING_PAIR_SIZE);
    // At most 49 bytes are copied, so the memset leaves the last byte as the terminator.
    std::memcpy(out, text.data(), std::min(text.size(), STRING_PAIR_SIZE - 1));
}

} // namespace

int CompareVersion(std::string_view a, std::string_view b) {
    if (a.size() != 4 || b.size() != 4)
        return -1;
    for (size_t i = 0; i < 4; ++i) {
        // Characters are compared one at a time: "1003" against "1027" first differs at index 2,
        // where '0' < '2', giving 1.
        const signed char ca = static_cast<signed char>(a[i]), cb = static_cast<signed char>(b[i]);
        if (ca < cb)
            return 1;
        if (ca > cb)
            return 2;
    }
    return 0;
}

BOOL FilterDigits(std::string& text, BYTE bMode) {
    if (text.size() >= 256)
        return FALSE;
    std::string kept;
    for (char c : text) {
        // A '-' is kept only while nothing has been kept yet, so "-12-3" becomes "-123" and "1-2"
        // becomes "12".
        if (bMode == 0 && (IsDigit(c) || (c == '-' && kept.empty())))
            kept += c;
        else if (bMode == 1 && IsDigit(c))
            kept += c;
    }
    text = kept;
    return TRUE;
}

BOOL SplitStringToBytes(std::string_view text, BYTE* lpBuffer, size_t nSize, std::string_view delimiters) {
    if (lpBuffer && nSize > 0)
        std::memset(lpBuffer, 0, nSize);
    size_t count = 0, pos = 0;
    while (pos < text.size()) {
        // When no delimiter remains, find_first_of returns npos and min clamps it to the end of
        // the text.
        const size_t end = std::min(text.find_first_of(delimiters, pos), text.size());
        // Adjacent delimiters give empty tokens, which are skipped and not counted: "192.168..1"
        // split on "." stores 192, 168 and 1.
        if (end > pos) {
            if (lpBuffer && count < nSize)
                lpBuffer[count] = BYTE(LeadingNumber(text.substr(pos, end - pos)));
            // Tokens past nSize still count, so the result is TRUE even when none of them fit.
            ++count;
        }
        pos = end + 1;
    }
    return count > 0 ? TRUE : FALSE;
}

BOOL HexStringToBytes(std::string_view text, BYTE* lpBuffer, size_t nSize, char separator) {
    std::string digits;
    for (char c : text)
        if (c != separator)
            digits += Upper(c);
    // A trailing odd digit is dropped, and a null buffer gives a count of 0.
    const size_t count = std::min(digits.size() / 2, lpBuffer ? nSize : 0);
    for (size_t i = 0; i < count; ++i)
        lpBuffer[i] = BYTE((HexValue(digits[2 * i]) << 4) + HexValue(digits[2 * i + 1]));
    return TRUE;
}

BOOL MACStringToBytes(std::string_view text, BYTE* lpBuffer6) {
    if (!lpBuffer6 || text.size() != 12)
        return FALSE;
    // The buffer is zeroed before validation, so a rejected text leaves six zero bytes.
    std::memset(lpBuffer6, 0, 6);
    for (char c : text) {
        c = Upper(c);
        if (!IsDigit(c) && !(c >= 'A' && c <= 'F'))
            return FALSE;
    }
    for (size_t i = 0; i < 6; ++i)
        lpBuffer6[i] = BYTE((HexValue(Upper(text[2 * i])) << 4) | HexValue(Upper(text[2 * i + 1])));
    return TRUE;
}

std::string FormatTwoDigits(int32_t value) {
    // For example, 123 gives r = 23 and the text "23", while 5 gives "05".
    const int32_t r = value % 100;
    return r < 10 ? "0" + std::to_string(r) : std::to_string(r);
}

BOOL GetFolderOfPath(std::string_view path, std::string& result) {
    path = path.substr(0, 255);
    result.clear();
    // The scan stops before index 0, so a leading "/" is never taken: "/file" gives an empty
    // result and "a/b/c" gives "a/b".
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == '/') {
            result.assign(path.substr(0, i));
            break;
        }
    }
    return TRUE;
}

int GetAddressType(std::string_view server) {
    return netaddr::IsDotted(server) ? ADDRESS_TYPE_DOTTED : ADDRESS_TYPE_HOST_NAME;
}

BOOL LoadStringPair(UINT nID, char (&first)[STRING_PAIR_SIZE], char (&second)[STRING_PAIR_SIZE]) {
    std::string a, b;
    // Splits through the string overload, then copies each half into its fixed array.
    LoadStringPair(nID, a, b);
    CopyBounded(first, a);
    CopyBounded(second, b);
    return TRUE;
}

BOOL LoadStringPair(UINT nID, std::string& first, std::string& second) {
    const std::string text = platform::LoadStringText(nID);
    const size_t dollar = text.find('$');
    // Only the first "$" splits the text, so "A$B$C" gives "A" and "B$C"; without a "$", min
    // clamps npos to the whole text.
    first = text.substr(0, std::min(dollar, text.size())).substr(0, STRING_PAIR_SIZE - 1);
    second =
        dollar == std::string::npos ? std::string() : text.substr(dollar + 1).substr(0, STRING_PAIR_SIZE - 1);
    return TRUE;
}
