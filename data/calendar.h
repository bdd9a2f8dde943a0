// Calendar fields of the program's seconds counts (local seconds from
// 1 January 2025, see date_time.h) and ISO 8601 time stamps for outputs
// that leave the program: with the data's UTC offset, in UTC, or without
// an offset.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

struct CivilTime {
  int Year = 2025, Month = 1, Day = 1;  // month 1..12
  int Hour = 0, Minute = 0, Second = 0;
};

CivilTime CivilFromCount(int64_t count);
int64_t CountFromCivil(const CivilTime& civil);
// The count of the local midnight that begins the count's day.
int64_t DayStartOf(int64_t count);

// How outputs stamp the logger's local times. A logger's clock does not
// follow daylight saving, so one offset (the zone's at the start) serves
// every record.
struct TimeStamping {
  enum class Style { Offset, Utc, None };
  Style Mode = Style::None;
  int32_t OffsetSeconds = 0;  // local minus UTC
  std::string Zone;           // the zone's name for headings ("Europe/Berlin"); may be empty
};

// "2026-03-28T12:00:00+01:00", "2026-03-28T11:00:00Z" or "2026-03-28T12:00:00".
std::string IsoTime(int64_t count, const TimeStamping& stamping);
// "UTC+01:00" (the offset alone), "UTC" or "" without an offset.
std::string OffsetName(const TimeStamping& stamping);
// The clock times are in, as a heading says it: "logger clock, UTC+01:00
// (Europe/Berlin)", "UTC", or "logger clock" without an offset.
std::string ClockName(const TimeStamping& stamping);
// "2026-03-28 12:00:00": the time as spreadsheets import it, in the clock
// the stamping names.
std::string SpreadsheetTime(int64_t count, const TimeStamping& stamping);
// "2026-03-28".
std::string IsoDate(int64_t count);
// A number of seconds as "1 h 05 min 00 s" (with days "2 d 03 h 05 min 00 s").
std::string DurationText(int64_t seconds);

}  // namespace vx
