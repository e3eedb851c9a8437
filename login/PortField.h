// The port field of the login window keeps digits only and a value of 0 to
// 9999.
#pragma once

#include <optional>
#include <string>

constexpr int LOGIN_PORT_MAX = 9999;

struct PortFieldValue {
    std::string text; // what the field shows afterwards
    int value = 0;    // the number parsed (m_iPortValue)
};

// None for an empty text (the field is left alone). A text without a digit
// keeps the previous value and leaves the field empty.
std::optional<PortFieldValue> FilterPortField(const std::string& text, int previousValue);
