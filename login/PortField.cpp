/*
 * Turns the text typed into the port field into the text to show and a number no greater than
 * LOGIN_PORT_MAX.
 */
#include "login/PortField.h"

#include "core/config/TextHelpers.h"

std::optional<PortFieldValue> FilterPortField(const std::string& text, int previousValue) {
    if (text.empty())
        return std::nullopt;
    std::string digits = text;
    if (!FilterDigits(digits, 1)) { // too long to filter: keep what was there
        return PortFieldValue{std::to_string(previousValue), previousValue};
    }
    if (digits.empty())
        return PortFieldValue{std::string(), previousValue};
    int value = 0;
    for (char c : digits) {
        // The value is clamped as soon as it passes the maximum, so a long run of digits cannot
        // overflow: "123456" reaches 12345 at the fifth digit and stops at 9999.
        value = value * 10 + (c - '0');
        if (value > LOGIN_PORT_MAX) {
            value = LOGIN_PORT_MAX;
            break;
        }
    }
    return PortFieldValue{std::to_string(value), value};
}
