// Zone offsets from the system's zone database.
#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

// Each test asks UtcOffsetAt for a wall-clock time and compares the seconds east of UTC, or
// nullopt for a refused name. Answers come from the installed zone files, or from a temporary
// directory named by TZDIR. TZDIR and TZ belong to the whole process, so a test that sets one
// unsets it at its end.
TEST(TimeZone, OffsetsInSummerAndWinterAndUnknownZones) {
  struct Case {
    const char* Zone;
    int Year, Month, Day;
    std::optional<int32_t> Offset;
  } cases[] = {
      {"Europe/Berlin", 2026, 1, 15, 3600},
      {"Europe/Berlin", 2026, 7, 15, 7200},
      {"America/New_York", 2026, 7, 15, -4 * 3600},
      {"Asia/Kolkata", 2026, 3, 1, 19800},
      {"UTC", 2026, 7, 1, 0},
      {"Mars/Olympus", 2026, 7, 1, std::nullopt},
      {"../../etc/passwd", 2026, 7, 1, std::nullopt},
      // The database's tables and lists beside the zones are no zones.
      {"zone.tab", 2026, 7, 1, std::nullopt},
      {"zone1970.tab", 2026, 7, 1, std::nullopt},
      {"iso3166.tab", 2026, 7, 1, std::nullopt},
      {"tzdata.zi", 2026, 7, 1, std::nullopt},
      {"leap-seconds.list", 2026, 7, 1, std::nullopt},
      {"leapseconds", 2026, 7, 1, std::nullopt},
      {"Europe", 2026, 7, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Zone);
    EXPECT_EQ(UtcOffsetAt(c.Zone, c.Year, c.Month, c.Day, 12, 0, 0), c.Offset);
  }
}

TEST(TimeZone, OnlyAFileWithTheZoneHeaderIsAZone) {
  TempDir dir;
  // A real zone file under an invented name: the content makes it a zone, not the name.
  std::filesystem::copy_file("/usr/share/zoneinfo/Europe/Berlin", dir.At("Zone"));
  dir.Write("zone.tab", "DE\t+5230+01322\tEurope/Berlin\n");
  dir.Write("Empty", "");
  // One byte short of the four-byte header, so the read itself fails.
  dir.Write("TZi", "TZi");
  setenv("TZDIR", dir.Path().c_str(), 1);
  EXPECT_EQ(UtcOffsetAt("Zone", 2026, 1, 15, 12, 0, 0), 3600);
  for (const char* name : {"zone.tab", "Empty", "TZi", "None"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(UtcOffsetAt(name, 2026, 1, 15, 12, 0, 0), std::nullopt);
  }
  unsetenv("TZDIR");
}

// Europe/Berlin went from +01:00 to +02:00 at 02:00 on 29 March 2026 and
// back at 03:00 on 25 October; New York at 02:00 on 8 March and 1 November.
TEST(TimeZone, GapsAndOverlapsTakeTheOffsetJustAfterTheChange) {
  // Berlin's 02:30 on 29 March could be 01:30 UTC (offset 3600) or 00:30 UTC (offset 7200). The
  // later instant lies past the change at 01:00 UTC, so 7200 is expected. On 25 October the later
  // candidate is again 01:30 UTC, now with 3600 in force.
  struct Case {
    const char* Zone;
    int Month, Day, Hour, Minute;
    int32_t Offset;
  } cases[] = {
      {"Europe/Berlin", 3, 29, 1, 59, 3600},     {"Europe/Berlin", 3, 29, 2, 30, 7200},
      {"Europe/Berlin", 3, 29, 3, 0, 7200},      {"Europe/Berlin", 10, 25, 1, 59, 7200},
      {"Europe/Berlin", 10, 25, 2, 30, 3600},    {"Europe/Berlin", 10, 25, 3, 0, 3600},
      {"America/New_York", 3, 8, 2, 30, -14400}, {"America/New_York", 11, 1, 1, 30, -18000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.Zone << " " << c.Month << "-" << c.Day << " " << c.Hour << ":" << c.Minute);
    EXPECT_EQ(UtcOffsetAt(c.Zone, 2026, c.Month, c.Day, c.Hour, c.Minute, 0), c.Offset);
  }
}

TEST(TimeZone, EmptyZoneIsTheLocalOneAndTzIsPutBack) {
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(UtcOffsetAt("", 2026, 7, 1, 12, 0, 0), 9 * 3600);
  // Looking up a named zone replaces TZ for a while; the next check shows that Tokyo is back.
  EXPECT_EQ(UtcOffsetAt("Europe/Berlin", 2026, 7, 1, 12, 0, 0), 7200);
  EXPECT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
  unsetenv("TZ");
}

}  // namespace
}  // namespace vx
