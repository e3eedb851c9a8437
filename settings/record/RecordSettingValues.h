// A DVR's recording switches and rates as "/GetRecordSetting.cgi" reports
// them, and the table of rate choices. Pure functions.
#pragma once

#include "platform/WinTypes.h"
#include "services/config/PageValues.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the device offers beside the settings themselves.
struct RecordSettingSupport {
    int iVideoType = 0;       // 0 the 30-based rates, 1 the 25-based
    int iSupportMode = 0;     // picture sizes: bit 0 FRAME, bit 1 FIELD, bit 2 CIF
    int iSupportIpsShare = 0; // 3: the FIX/GROUP choice is offered
};

// Images per second: [channel kind][video type][picture size][rate type].
extern const WORD g_RecordIpsTable[3][2][3][4];

// 16 channels kind 0, 8 channels kind 1, any other count kind 2.
int RecordChannelKind(int channelCount);
// The four rate choices, or none when the video type or picture size read
// from the device has no row.
std::optional<std::array<WORD, 4>> RecordIpsRow(int channelKind, int videoType, int recMode);

// Quality codes 6 BEST, 8 HIGH, 10 NORMAL, 16 BASIC by combo index; -1 for
// a code without an entry.
int QualityIndexOf(int quality);
int QualityOfIndex(int index); // -1 outside 0..3

// Reads the reply into the settings and what the device offers; keys that
// were missing or out of range keep their fields and are listed.
std::vector<std::string> ParseRecordSettingReply(std::string_view reply, RecordSetting_Struct& s,
                                                 RecordSettingSupport& support);
