// Reading the DVR's "KEY=value;" replies ("/GetDvrDate.cgi",
// "/GetRecordSetting.cgi"). A key counts only where a whole key stands: at the
// start of the reply or after a character that cannot be part of a key, and
// followed by "=". So "DAY" is never read out of "DAYLIGHTSAVING" or
// "STARTDAYOFWEEK", nor "HOUR" out of "STARTHOUR", whatever the order of the
// items. The value runs to the next ";", or to the end of the reply when the
// last item has none. Pure functions over the reply text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMaxItemValue = 255; // a value passes through 256 characters

// The value of the first whole occurrence of key; none when the key is absent
// or its value is longer than kMaxItemValue.
std::optional<std::string_view> FindItemValue(std::string_view reply, std::string_view key);

enum class ItemStatus { Ok, Missing, Malformed };

// Reads key's value as a decimal number in [lo, hi] (blanks around it
// allowed). *value is written only when the result is Ok.
ItemStatus ReadItemNumber(std::string_view reply, std::string_view key, long lo, long hi, long* value);

// One numeric item of a reply: its key, range and where it goes.
template <class T> struct ReplyItem {
    const char* key;
    long lo, hi;
    T* field;
};

// Reads every item into its field; an item that is missing or malformed
// leaves its field as it was and its key is added to bad.
template <class T>
void ReadReplyItems(std::string_view reply, const std::vector<ReplyItem<T>>& items,
                    std::vector<std::string>& bad) {
    for (const ReplyItem<T>& item : items) {
        long v = 0;
        if (ReadItemNumber(reply, item.key, item.lo, item.hi, &v) == ItemStatus::Ok)
            *item.field = T(v);
        else
            bad.push_back(item.key);
    }
}
