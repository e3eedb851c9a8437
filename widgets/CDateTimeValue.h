// A date and time as a day count (days since 30 December 1899, the time of
// day as the fraction) with a validity status. Two values are equal when
// their status and their day count are equal.
#pragma once

#include <QString>

class QLocale;

class CDateTimeValue {
  public:
    enum Status { valid = 0, invalid = 1 };

    CDateTimeValue() = default; // day count 0, valid: "zero"
    explicit CDateTimeValue(double dayCount);
    // Invalid status for a date or time out of range (years 100 .. 9999).
    CDateTimeValue(int year, int month, int day, int hour, int minute, int second);

    static CDateTimeValue GetCurrentTime();

    double DayCount() const { return m_dt; }
    Status GetStatus() const { return m_status; }
    bool IsValid() const { return m_status == valid; }
    bool IsZero() const { return m_status == valid && m_dt == 0.0; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 0 Sunday .. 6 Saturday

    // strftime-style codes %d %m %B %Y %H %I %M %S %p %a %%, names from locale.
    QString Format(const char* format, const QLocale& locale) const;

    bool operator==(const CDateTimeValue& other) const {
        return m_status == other.m_status && m_dt == other.m_dt;
    }
    bool operator!=(const CDateTimeValue& other) const { return !(*this == other); }

  private:
    struct Parts {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dayOfWeek = 0;
    };
    Parts Split() const;

    double m_dt = 0.0;
    Status m_status = valid;
};
