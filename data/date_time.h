// The program's one date-and-time value: a count of local seconds from
// 1 January 1980 from which the calendar fields are always derived again,
// and the fixed text forms the screens and reports use.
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

class DateTime {
 public:
  // Set to the clock's current local time.
  DateTime(Clock& clock, const DateSettings& settings);
  // ParseDate: three numbers separated by single characters, in the order
  // DateSettings chooses; two-digit years count from 1900.
  DateTime(Clock& clock, const DateSettings& settings, const char* text, int hour, int minute,
           int second);
  DateTime(const DateTime& other);
  DateTime& operator=(const DateTime& other) { return Assign(other); }

  int32_t SetNow();
  // year since 1900, month 1..12; a negative argument keeps that field.
  int32_t SetFields(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                    int16_t second);
  DateTime& Assign(const DateTime& other);
  DateTime& AddSeconds(int32_t seconds);
  DateTime& SubtractSeconds(int32_t seconds);
  DateTime PlusSeconds(int32_t seconds) const;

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

  Clock* clock_;
  const DateSettings* settings_;
  int16_t second_ = 0, minute_ = 0, hour_ = 0, day_ = 1, month_ = 0, year_ = 80, weekday_ = 2;
  int32_t seconds_ = 0;
  char dateText_[28] = {};
  char timeText_[9] = {};
};

}  // namespace vx
