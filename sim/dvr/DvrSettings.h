// What a simulated DVR keeps behind its key=value commands: its clock (which
// "/SetDvrDate.cgi" sets), the date display format and the daylight-saving
// rule, and the recording switches and rates of "/GetRecordSetting.cgi".
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace sim {

// A calendar date and time as the device shows it (no time zone).
struct DvrDateTime {
    int year = 2006, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

bool IsValidDvrDateTime(const DvrDateTime& t);
// 0 Sunday .. 6 Saturday.
int DayOfWeek(int year, int month, int day);

struct DaylightRule {
    int startWeekIndex = 0, startDayOfWeek = 0, startMonth = 2, startHour = 2, startMinute = 0;
    int endWeekIndex = 4, endDayOfWeek = 0, endMonth = 9, endHour = 3, endMinute = 0;
    int adjustHour = 1, adjustMinute = 0;
};

struct DvrDateSettings {
    int format = 0;         // 0 Y-M-D, 1 M-D-Y, 2 D-M-Y
    int daylightSaving = 0; // 1 on
    DaylightRule rule;
};

struct DvrRecordSettings {
    int manual = 1, event = 1, timer = 0;
    int videoType = 0; // 0 the 30-based rates, 1 the 25-based
    int recMode = 0;   // 0 FRAME, 1 FIELD, 2 CIF
    int manualRateType = 0, motionRateType = 0, timerRateType = 0;
    int overwrite = 1;
    int quality = 10; // 6 BEST, 8 HIGH, 10 NORMAL, 16 BASIC
    int recordFix = 1;
    int supportMode = 7;     // bit 0 FRAME, bit 1 FIELD, bit 2 CIF
    int supportIpsShare = 3; // 3: FIX/GROUP offered
};

class DvrSettings {
  public:
    explicit DvrSettings(int videoType = 0);

    // The clock runs from the moment it was last set.
    DvrDateTime Now();
    void SetClock(const DvrDateTime& t);

    DvrDateSettings Date();
    void SetDate(const DvrDateSettings& d);
    DvrRecordSettings Record();
    void SetRecord(const DvrRecordSettings& r);

    void Reset(int videoType);

  private:
    std::mutex m_lock;
    DvrDateTime m_setTo;
    std::chrono::steady_clock::time_point m_setAt;
    DvrDateSettings m_date;
    DvrRecordSettings m_record;
};

// The reply bodies, items in the order the device sends them.
std::string DvrDateReply(const DvrDateTime& now, const DvrDateSettings& d);
std::string RecordSettingReply(const DvrRecordSettings& r);

} // namespace sim
