/*
 * Holds the images-per-second table and the lookups around it. RecordChannelKind turns a channel
 * count into the table's first index, and RecordIpsRow picks the four rate choices for a video
 * type and picture size. The quality helpers map the four quality codes to combo positions and
 * back. ParseRecordSettingReply fills the settings and the device's offers from a reply; its
 * accepted ranges for video type and picture size match the table's bounds.
 */
#include "settings/record/RecordSettingValues.h"

#include "settings/record/KeyValueReply.h"

// Rows: base, base/2, base/4, base/8, where base is 30 (video type 0) or 25
// (video type 1) times channels/4, doubled for FIELD and again for CIF.
const WORD g_RecordIpsTable[3][2][3][4] = {
    // 16 channels
    {{{120, 60, 30, 15}, {240, 120, 60, 30}, {480, 240, 120, 60}},
     {{100, 50, 25, 12}, {200, 100, 50, 25}, {400, 200, 100, 50}}},
    // 8 channels
    {{{60, 30, 15, 7}, {120, 60, 30, 15}, {240, 120, 60, 30}},
     {{50, 25, 12, 6}, {100, 50, 25, 12}, {200, 100, 50, 25}}},
    // 4 channels and any other count
    {{{30, 15, 7, 3}, {60, 30, 15, 7}, {120, 60, 30, 15}},
     {{25, 12, 6, 3}, {50, 25, 12, 6}, {100, 50, 25, 12}}},
};

// Only exactly 16 and 8 get their own rows, so 4, 12 or 0 all fall to kind 2; for example,
// RecordChannelKind(12) is 2.
int RecordChannelKind(int channelCount) {
    return channelCount == 16 ? 0 : channelCount == 8 ? 1 : 2;
}

std::optional<std::array<WORD, 4>> RecordIpsRow(int channelKind, int videoType, int recMode) {
    // Indexes outside the table are refused instead of read past: (0, 1, 2) gives {400, 200, 100,
    // 50}, while recMode 3 gives none.
    if (channelKind < 0 || channelKind > 2 || videoType < 0 || videoType > 1 || recMode < 0 || recMode > 2)
        return std::nullopt;
    const WORD* r = g_RecordIpsTable[channelKind][videoType][recMode];
    return std::array<WORD, 4>{r[0], r[1], r[2], r[3]};
}

namespace {
constexpr int kQualities[] = {6, 8, 10, 16};
}

int QualityIndexOf(int quality) {
    // A linear search over the four codes: QualityIndexOf(10) is 2, and a code such as 7 gives -1.
    for (int i = 0; i < 4; ++i)
        if (kQualities[i] == quality)
            return i;
    return -1;
}

int QualityOfIndex(int index) {
    return index >= 0 && index < 4 ? kQualities[index] : -1;
}

std::vector<std::string> ParseRecordSettingReply(std::string_view reply, RecordSetting_Struct& s,
                                                 RecordSettingSupport& support) {
    std::vector<std::string> bad;
    // Each entry names the key, the lowest and highest accepted value and the field it fills;
    // VIDEOTYPE 0..1 and RECMODE 0..2 are the same bounds RecordIpsRow accepts.
    ReadReplyItems<int>(reply,
                        {{"MANUAL", 0, 255, &s.iManual},
                         {"EVENT", 0, 255, &s.iEvent},
                         {"TIMER", 0, 255, &s.iTimer},
                         {"VIDEOTYPE", 0, 1, &support.iVideoType},
                         {"RECMODE", 0, 2, &s.iRecMode},
                         {"MANUALRATETYPE", 0, 3, &s.iManualRate},
                         {"MOTIONRATETYPE", 0, 3, &s.iMotionRate},
                         {"TIMERRATETYPE", 0, 3, &s.iTimerRate},
                         {"OVERWRITE", 0, 255, &s.iOverwrite},
                         {"QUALITY", 0, 255, &s.iQuality},
                         {"RECORDFIX", 0, 255, &s.iRecordFix},
                         {"SUPPORTMODE", 0, 7, &support.iSupportMode},
                         {"SUPPORTIPSSHARE", 0, 255, &support.iSupportIpsShare}},
                        bad);
    return bad;
}
