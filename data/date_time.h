// The program's one date-and-time value: a count of local seconds from which
// the calendar fields are always derived again, and the fixed text forms the
// screens and reports use.
//
// Supported dates run from 1 January 1980 00:00:00 to 31 December 2069
// 23:59:59. The count's origin is 1 January 2025, the middle of that range,
// so that every supported time fits the signed 32-bit count. Setting or
// moving a value outside the range saturates at its nearer end, so corrupt
// dates and huge intervals give defined times and never overflow.
#pragma once

#include <cstdint>

namespace vx {

class Clock;

// Application-wide order of day and month in ShortDate and ParseDate; off at
// start, switched on by the first completed fill and never off again. Owned
// by the program; every DateTime reads the one it was made with.
struct DateSettings {
  bool DayFirstDates = false;
};

extern const char* const WeekdayNames[7];
extern const char* const MonthNames[12];
extern const char* const MonthAbbreviations[12];

// Ends of the supported range, as seconds counts.
constexpr int32_t EarliestSeconds = -1420156800;  // 1 January 1980 00:00:00
constexpr int32_t LatestSeconds = 1420070399;     // 31 December 2069 23:59:59

class DateTime {
 public:
  // Set to the clock's current local time.
  DateTime(Clock& clock, const DateSettings& settings);
  // ParseDate: three numbers separated by single characters, in the order
  // DateSettings chooses; a year below 1900 counts from 1900 ("80" is 1980).
  DateTime(Clock& clock, const DateSettings& settings, const char* text, int hour, int minute,
           int second);
  DateTime(const DateTime& other) = default;
  DateTime& operator=(const DateTime& other) { return Assign(other); }

  int32_t SetNow();
  // year since 1900, month 1..12; a negative argument keeps that field.
  // Fields out of their ranges carry into the next larger field.
  int32_t SetFields(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                    int16_t second);
  DateTime& Assign(const DateTime& other);
  DateTime& AddSeconds(int32_t seconds);
  DateTime& SubtractSeconds(int32_t seconds);
  DateTime PlusSeconds(int32_t seconds) const;

  // The texts point into this value's own buffers and stay valid until the
  // next text of the same buffer (time, or any date form) is made.
  const char* TimeText(bool withSeconds);
  const char* DayName() const;
  const char* LongDate();
  const char* MonthDayYear();
  const char* ShortDate();
  const char* CompactDate(int style);

  int16_t Second() const { return second_; }
  int16_t Minute() const { return minute_; }
  int16_t Hour() const { return hour_; }
  int16_t Day() const { return day_; }
  int16_t Month() const { return month_; }  // 0..11
  int16_t Year() const { return year_; }    // since 1900
  int16_t Weekday() const { return weekday_; }
  int32_t Seconds() const { return seconds_; }

 private:
  void Normalise();  // fields -> count -> fields
  void Derive();     // count -> fields
  void SetCount(int64_t seconds);

  Clock* clock_;
  const DateSettings* settings_;
  int16_t second_ = 0, minute_ = 0, hour_ = 0, day_ = 1, month_ = 0, year_ = 80, weekday_ = 2;
  int32_t seconds_ = EarliestSeconds;
  int32_t derivedDay_ = -1;  // the day (0 = 1 January 1980) the date fields hold
  char dateText_[28] = {};
  char timeText_[9] = {};
};

}  // namespace vx
