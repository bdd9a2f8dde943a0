// Calendar arithmetic and the text forms of DateTime; see date_time.h.
#include "data/date_time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/decimal_digits.h"
#include "platform/clock.h"

namespace vx {

const char* const WeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char* const MonthNames[12] = {"January",   "Febuary", "March",    "April",
                                    "May",       "June",    "July",     "August",
                                    "September", "October", "November", "December"};
const char* const MonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

constexpr int64_t SecondsPerDay = 86400;
// Days from 1 January 1980 to the count's origin, 1 January 2025.
constexpr int64_t OriginDay = 16437;
constexpr int DaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1 January 1980 to the given Gregorian date (month 0..11, any
// day number, carrying both ways); valid far beyond the supported range so
// that out-of-range fields still give a count to saturate.
int64_t DaysFrom1980(int64_t year, int64_t month, int64_t day) {
  year += FloorDiv(month, 12);
  month -= FloorDiv(month, 12) * 12;
  int64_t y = month < 2 ? year - 1 : year;
  int64_t era = FloorDiv(y, 400);
  int64_t yearOfEra = y - era * 400;
  int64_t shifted = (month + 10) % 12;  // March = 0
  int64_t dayOfYear = (153 * shifted + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 - 3652;  // 719468: 0000-03-01 to 1970; 3652: to 1980
}

// Reads a run of decimal digits; none reads as 0.
int ReadNumber(const char*& p) {
  int value = 0;
  while (*p >= '0' && *p <= '9') {
    if (value < 100000) value = value * 10 + (*p - '0');
    ++p;
  }
  return value;
}

// The fields are always in range after Derive; the bound only tells the
// compiler how wide each number can print.
unsigned Digits(int value, unsigned bound) {
  return static_cast<unsigned>(value) % bound;
}

// Short and compact dates show the year in two digits from 2000 on too (2026
// as 26, 2000 as 00), as they do for the 1900s.
unsigned TwoDigitYear(int yearsSince1900) {
  return static_cast<unsigned>(yearsSince1900) % 100;
}

}  // namespace

DateTime::DateTime(Clock& clock, const DateSettings& settings)
    : clock_(&clock), settings_(&settings) {
  SetNow();
}

DateTime::DateTime(Clock& clock, const DateSettings& settings, const char* text, int hour,
                   int minute, int second)
    : clock_(&clock), settings_(&settings) {
  const char* p = text ? text : "";
  int first = ReadNumber(p);
  if (*p) ++p;
  int second_number = ReadNumber(p);
  if (*p) ++p;
  int year = ReadNumber(p);
  if (year >= 1900) year -= 1900;
  int day = settings.DayFirstDates ? first : second_number;
  int month = settings.DayFirstDates ? second_number : first;
  int64_t days = DaysFrom1980(1900 + year, month - 1, day);
  SetCount((days - OriginDay) * SecondsPerDay + int64_t{hour} * 3600 + int64_t{minute} * 60 +
           second);
}

int32_t DateTime::SetNow() {
  LocalTime now = clock_->Now();
  int64_t days = DaysFrom1980(now.Year, int64_t{now.Month} - 1, now.Day);
  SetCount((days - OriginDay) * SecondsPerDay + int64_t{now.Hour} * 3600 +
           int64_t{now.Minute} * 60 + now.Second);
  return seconds_;
}

int32_t DateTime::SetFields(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                            int16_t second) {
  if (year >= 0) year_ = year;
  if (month >= 0) month_ = static_cast<int16_t>(month - 1);
  if (day >= 0) day_ = day;
  if (hour >= 0) hour_ = hour;
  if (minute >= 0) minute_ = minute;
  if (second >= 0) second_ = second;
  derivedDay_ = -1;  // the fields as given may be out of range: derive them all
  Normalise();
  return seconds_;
}

DateTime& DateTime::Assign(const DateTime& other) {
  if (this == &other) return *this;
  second_ = other.second_;
  minute_ = other.minute_;
  hour_ = other.hour_;
  day_ = other.day_;
  month_ = other.month_;
  year_ = other.year_;
  weekday_ = other.weekday_;
  seconds_ = other.seconds_;
  derivedDay_ = other.derivedDay_;
  std::memcpy(dateText_, other.dateText_, sizeof dateText_);
  std::memcpy(timeText_, other.timeText_, sizeof timeText_);
  return *this;
}

DateTime& DateTime::AddSeconds(int32_t seconds) {
  SetCount(int64_t{seconds_} + seconds);
  return *this;
}

DateTime& DateTime::SubtractSeconds(int32_t seconds) {
  SetCount(int64_t{seconds_} - seconds);
  return *this;
}

DateTime DateTime::PlusSeconds(int32_t seconds) const {
  DateTime result(*this);
  result.AddSeconds(seconds);
  return result;
}

void DateTime::Normalise() {
  int64_t days = DaysFrom1980(1900 + int64_t{year_}, month_, day_);
  SetCount((days - OriginDay) * SecondsPerDay + int64_t{hour_} * 3600 + int64_t{minute_} * 60 +
           second_);
}

void DateTime::SetCount(int64_t seconds) {
  seconds_ = static_cast<int32_t>(std::clamp<int64_t>(seconds, EarliestSeconds, LatestSeconds));
  Derive();
}

void DateTime::Derive() {
  // In 32 bits, which the count always fits, and unsigned where the value
  // cannot be negative: every step of the report and the exports comes
  // here, and the narrower divisions by constants are cheaper.
  int32_t day = seconds_ / int32_t{SecondsPerDay};
  int32_t left = seconds_ % int32_t{SecondsPerDay};
  if (left < 0) {
    left += int32_t{SecondsPerDay};
    --day;
  }
  auto secondOfDay = static_cast<uint32_t>(left);
  int32_t days = day + int32_t{OriginDay};  // 0 = 1 January 1980
  hour_ = static_cast<int16_t>(secondOfDay / 3600);
  minute_ = static_cast<int16_t>(secondOfDay / 60 % 60);
  second_ = static_cast<int16_t>(secondOfDay % 60);
  // Steps within one day, as the report's and the exports' mostly are,
  // keep the date fields.
  if (days == derivedDay_) return;
  derivedDay_ = days;
  weekday_ = static_cast<int16_t>((days + 2) % 7);  // 1 January 1980 was a Tuesday

  // Every fourth year from 1980 is a leap year, exactly so up to 2069.
  int32_t cycle = days / 1461, rest = days % 1461;
  int32_t yearInCycle = 0;
  if (rest >= 366) {
    rest -= 366;
    yearInCycle = 1 + rest / 365;
    rest %= 365;
  }
  year_ = static_cast<int16_t>(80 + cycle * 4 + yearInCycle);
  const int* before = DaysBeforeMonth[yearInCycle == 0 ? 1 : 0];
  int month = 0;
  while (rest >= before[month + 1]) ++month;
  month_ = static_cast<int16_t>(month);
  day_ = static_cast<int16_t>(rest - before[month] + 1);
}

const char* DateTime::TimeText(bool withSeconds) {
  // "%02u:%02u:%02u" by hand: the report writes one per record.
  char* p = PutTwoDigits(timeText_, Digits(hour_, 100));
  *p++ = ':';
  p = PutTwoDigits(p, Digits(minute_, 100));
  if (withSeconds) {
    *p++ = ':';
    p = PutTwoDigits(p, Digits(second_, 100));
  }
  *p = 0;
  return timeText_;
}

const char* DateTime::DayName() const {
  return WeekdayNames[weekday_];
}

const char* DateTime::LongDate() {
  std::snprintf(dateText_, sizeof dateText_, "%s %u %s %u", WeekdayNames[weekday_],
                Digits(day_, 100), MonthNames[month_], Digits(year_ + 1900, 10000));
  return dateText_;
}

const char* DateTime::MonthDayYear() {
  std::snprintf(dateText_, sizeof dateText_, "%s %u %u", MonthNames[month_], Digits(day_, 100),
                Digits(year_ + 1900, 10000));
  return dateText_;
}

const char* DateTime::ShortDate() {
  bool dayFirst = settings_->DayFirstDates;
  std::snprintf(dateText_, sizeof dateText_, "%2u/%02u/%02u",
                Digits(dayFirst ? day_ : month_ + 1, 100),
                Digits(dayFirst ? month_ + 1 : day_, 100), TwoDigitYear(year_));
  return dateText_;
}

const char* DateTime::CompactDate(int style) {
  char* p = PutTwoDigits(dateText_, Digits(day_, 100));
  if (style == 1 || style == 2) *p++ = ' ';
  std::memcpy(p, MonthAbbreviations[month_], 3);
  p += 3;
  if (style == 1) *p++ = ' ';
  if (style == 0 || style == 1) p = PutTwoDigits(p, TwoDigitYear(year_));
  *p = 0;
  return dateText_;
}

}  // namespace vx
