/*
 * Maps a product id to its alarm duration list and converts between stored seconds and combo
 * indexes, falling back to the first entry for unknown values. The method and video-source helpers
 * are plain bit operations on the stored bytes.
 */
#include "settings/alarm/AlarmChoices.h"

#include "core/session/DeviceModel.h"

namespace {

constexpr AlarmDuration kServerDurations[] = {
    {"3      SEC", 3},  {"15     SEC", 15},   {"30     SEC", 30},
    {"1      MIN", 60}, {"30     MIN", 1800}, {"AUTO", kAlarmDurationAuto},
};
constexpr AlarmDuration kDvrDurations[] = {
    {"5      SEC", 5},
    {"10     SEC", 10},
    {"20     SEC", 20},
    {"40     SEC", 40},
};

} // namespace

AlarmDurationList AlarmDurationListOf(std::string_view productId) {
    if (IsModelK32R(productId) || IsModelK77SFamily(productId) || IsModelK40T(productId))
        return AlarmDurationList::Server;
    if (IsModelK87RFamily(productId))
        return AlarmDurationList::Dvr;
    return AlarmDurationList::None;
}

std::span<const AlarmDuration> AlarmDurations(AlarmDurationList list) {
    switch (list) {
    case AlarmDurationList::Server:
        return kServerDurations;
    case AlarmDurationList::Dvr:
        return kDvrDurations;
    default:
        return {};
    }
}

int AlarmDurationIndex(AlarmDurationList list, WORD seconds) {
    const auto d = AlarmDurations(list);
    if (d.empty())
        return -1;
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i].seconds == seconds)
            return int(i);
    return 0;
}

WORD AlarmDurationSeconds(AlarmDurationList list, int index) {
    const auto d = AlarmDurations(list);
    if (d.empty())
        return 0;
    return index >= 0 && size_t(index) < d.size() ? d[size_t(index)].seconds : d[0].seconds;
}

// Toggles the clicked bit (email 1, FTP 2) within the low two bits. If that would clear both bits,
// the clicked bit stays on instead: method 1 with an email click gives 1, and method 1 with an FTP
// click gives 3.
BYTE ClickAlarmMethod(BYTE method, bool email) {
    const BYTE bit = email ? 1 : 2;
    const BYTE flipped = BYTE((method & 3) ^ bit);
    return flipped == 0 ? bit : flipped;
}

// A set bit for an input means CH2 and a clear bit means CH1. Giving input 2 to CH2 on source 0
// gives 4. Inputs outside 0..3 return source unchanged.
BYTE SetAlarmVideoSource(BYTE source, int input, bool ch2) {
    if (input < 0 || input > 3)
        return source;
    const BYTE bit = BYTE(1u << input);
    return ch2 ? BYTE(source | bit) : BYTE(source & ~bit);
}
