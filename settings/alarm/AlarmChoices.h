// The Alarm page's tables and rules: the alarm duration choices by model,
// the e-mail/FTP method boxes, and the alarm video source bits of the
// two-channel server. Pure functions.
#pragma once

#include "platform/WinTypes.h"

#include <span>
#include <string_view>

// Which duration list a model has.
enum class AlarmDurationList { None, Server, Dvr };
// Server: the two-channel server, the small-server family and the camera.
AlarmDurationList AlarmDurationListOf(std::string_view productId);

struct AlarmDuration {
    const char* text; // as the combo shows it
    WORD seconds;
};
constexpr WORD kAlarmDurationAuto = 0xFFFF;

std::span<const AlarmDuration> AlarmDurations(AlarmDurationList list);
// The entry of a stored duration; 0 for a duration the list does not hold,
// -1 for a model without a list.
int AlarmDurationIndex(AlarmDurationList list, WORD seconds);
// The seconds of an entry; the first entry's for an index outside the list.
WORD AlarmDurationSeconds(AlarmDurationList list, int index);

// The method after a click on "Email" (email) or "FTP"; the trigger stays on,
// so at least one bit stays set.
BYTE ClickAlarmMethod(BYTE method, bool email);

// The video source after input (0..3) was given to CH2 (or CH1).
BYTE SetAlarmVideoSource(BYTE source, int input, bool ch2);
