// Reading the DVR's date, date format and daylight-saving rule out of the
// "/GetDvrDate.cgi" reply. Pure functions.
#pragma once

#include "services/config/PageValues.h"

#include <string>
#include <string_view>
#include <vector>

struct DvrDateRead {
    // The date and time read are a real calendar moment; without one the
    // page cannot show the clock and stays disabled.
    bool dateUsable = false;
    // Keys that were missing or held no value in range: a missing key, or a
    // value that is no byte, leaves its field as it was; a byte the page
    // cannot show is kept as read.
    std::vector<std::string> badKeys;
};

bool IsValidCalendarDate(int year, int month, int day);

// Reads the reply's keys into d (each key on its own; see KeyValueReply.h).
// The day of week is left alone: the reply has none.
DvrDateRead ParseDvrDateReply(std::string_view reply, DvrDate_Struct& d);
