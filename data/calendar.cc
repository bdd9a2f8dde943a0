// Civil dates from day counts (the proleptic Gregorian calendar, exact for
// every count) and the ISO 8601 texts; see calendar.h.
#include "data/calendar.h"

#include <cstdio>
#include <cstdlib>

namespace vx {

namespace {

// Converts between second counts and civil dates, and writes both as text. Floor division splits a
// count into whole days and a rest of 0 to 86399, so counts before 2025 work too; the day number
// is then shifted to a 1970 base and turned into year, month and day. IsoTime fixes the layout
// that OffsetName and SpreadsheetTime cut by position, which relies on four-digit years.
constexpr int64_t DaysFrom1970To2025 = 20089;

int64_t FloorDiv(int64_t a, int64_t b) {
  // Division truncates toward zero, so an inexact quotient of operands with opposite signs is
  // lowered by one: -1 / 86400 gives 0 and becomes -1.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1 January 1970 of a civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, which puts the leap day last; January and February count to the
  // year before.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 31 for
  // April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters only on the era's final
  // day: 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

CivilTime CivilFromCount(int64_t count) {
  CivilTime c;
  int64_t days = FloorDiv(count, 86400);
  int64_t rest = count - days * 86400;
  CivilFromDays(days + DaysFrom1970To2025, c.Year, c.Month, c.Day);
  c.Hour = static_cast<int>(rest / 3600);
  c.Minute = static_cast<int>(rest / 60 % 60);
  c.Second = static_cast<int>(rest % 60);
  return c;
}

int64_t CountFromCivil(const CivilTime& c) {
  int64_t days =
      DaysFromCivil(c.Year, static_cast<unsigned>(c.Month), static_cast<unsigned>(c.Day));
  return (days - DaysFrom1970To2025) * 86400 + c.Hour * 3600 + c.Minute * 60 + c.Second;
}

int64_t DayStartOf(int64_t count) {
  return FloorDiv(count, 86400) * 86400;
}

std::string IsoDate(int64_t count) {
  CivilTime c = CivilFromCount(count);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.Year, c.Month, c.Day);
  return text;
}

std::string IsoTime(int64_t count, const TimeStamping& stamping) {
  // The offset is local minus UTC, so 12:00 at +3600 becomes 11:00; the date may change with it.
  if (stamping.Mode == TimeStamping::Style::Utc) count -= stamping.OffsetSeconds;
  CivilTime c = CivilFromCount(count);
  char text[40];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c.Year, c.Month, c.Day,
                        c.Hour, c.Minute, c.Second);
  if (stamping.Mode == TimeStamping::Style::Utc) {
    text[n++] = 'Z';
    text[n] = 0;
  } else if (stamping.Mode == TimeStamping::Style::Offset) {
    // The sign is printed separately, so the parts must be positive: -5400 gives "-01:30".
    int32_t off = std::abs(stamping.OffsetSeconds);
    std::snprintf(text + n, sizeof text - n, "%c%02d:%02d", stamping.OffsetSeconds < 0 ? '-' : '+',
                  off / 3600, off / 60 % 60);
  }
  return text;
}

std::string OffsetName(const TimeStamping& stamping) {
  if (stamping.Mode == TimeStamping::Style::None) return "";
  if (stamping.Mode == TimeStamping::Style::Utc) return "UTC";
  // Only the Offset style gets here; the 19 characters of date and time are dropped, leaving
  // "+01:00".
  return "UTC" + IsoTime(0, stamping).substr(19);
}

std::string ClockName(const TimeStamping& stamping) {
  if (stamping.Mode == TimeStamping::Style::Utc) return "UTC";
  std::string name = "logger clock";
  if (stamping.Mode == TimeStamping::Style::None) return name;
  name += ", " + OffsetName(stamping);
  return stamping.Zone.empty() ? name : name + " (" + stamping.Zone + ")";
}

std::string SpreadsheetTime(int64_t count, const TimeStamping& stamping) {
  std::string text = IsoTime(count, stamping).substr(0, 19);
  text[10] = ' ';
  return text;
}

std::string DurationText(int64_t seconds) {
  char text[64];
  // Each unit keeps what the larger one leaves: 93900 gives 1 d 02 h 05 min 00 s.
  int64_t d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  if (d > 0)
    std::snprintf(text, sizeof text, "%lld d %02lld h %02lld min %02lld s",
                  static_cast<long long>(d), static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
  else if (h > 0)
    std::snprintf(text, sizeof text, "%lld h %02lld min %02lld s", static_cast<long long>(h),
                  static_cast<long long>(m), static_cast<long long>(s));
  else
    std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(m),
                  static_cast<long long>(s));
  return text;
}

}  // namespace vx
