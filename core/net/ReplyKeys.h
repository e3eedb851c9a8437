// Reading "key=value;" items out of a device reply. Pure functions over the
// reply text; every value is bounded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

constexpr size_t kMaxReplyValue = 255; // value texts pass through 256 characters

struct ReplyValue {
    std::string_view text; // the value
    size_t end = 0;        // position just past the value (past its ";" when there is one)
};

// The reply as text: up to its first zero byte.
std::string_view ReplyText(const void* data, size_t length);

// Finds key at or after `from`; the value starts `skip` characters after the
// key (1 to step over an "=" that the key leaves out, 0 when the key holds it)
// and runs to the first ";" after it, or to the end of the reply. None when
// the key is missing or the value is longer than kMaxReplyValue.
std::optional<ReplyValue> FindReplyValue(std::string_view reply, std::string_view key, size_t from = 0,
                                         size_t skip = 0);

// The leading decimal number of a value (optional sign), as atoi reads it; 0
// when it starts with no number. Saturates instead of overflowing.
long ReplyNumber(std::string_view value);
