// The times --since and --until take, as UTC seconds.
#include "tools/archive_source.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Runs ParsePeriodTime over a table of texts, zones and period ends and compares each result with
// UTC seconds, or with nullopt for a refusal. The wanted values are offsets from one midnight:
// Berlin is an hour ahead of UTC on that day, hence march + 7 * 3600 for 08:00, while Z or a
// written offset overrides the zone.
TEST(ParsePeriodTime, DatesTimesAndZones) {
  const int64_t march = 1772323200;  // 2026-03-01T00:00:00Z
  struct Case {
    const char* Text;
    const char* Zone;
    bool End;
    std::optional<int64_t> Want;
  } cases[] = {
      {"2026-03-01", "UTC", false, march},
      {"2026-03-01", "UTC", true, march + 86399},  // a date alone ends at its last second
      {"2026-03-01T08:05", "UTC", false, march + 8 * 3600 + 300},
      {"2026-03-01 08:05:07", "UTC", true, march + 8 * 3600 + 307},
      {"2026-03-01T08:00", "Europe/Berlin", false, march + 7 * 3600},  // the clock's zone
      {"2026-03-01T08:00Z", "Europe/Berlin", false, march + 8 * 3600},
      {"2026-03-01T08:00:00+02:00", "UTC", false, march + 6 * 3600},
      {"2026-03-01T08:00-01:30", "UTC", false, march + 9 * 3600 + 1800},
      {"2026-13-01", "UTC", false, std::nullopt},
      {"2026-03-01T24:00", "UTC", false, std::nullopt},
      {"2026-03-01T08", "UTC", false, std::nullopt},
      {"2026-03-01T08:00+2", "UTC", false, std::nullopt},
      {"March", "UTC", false, std::nullopt},
      {"2026-03-01", "No/Such_Zone", false, std::nullopt},
  };
  // Text and zone are added to a failure because the cases share one expectation line.
  for (const Case& c : cases)
    EXPECT_EQ(ParsePeriodTime(c.Text, c.Zone, c.End), c.Want) << c.Text << " " << c.Zone;
}

}  // namespace
}  // namespace vx
