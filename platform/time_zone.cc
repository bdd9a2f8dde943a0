// Time zone offsets through the C library; see time_zone.h. The C library
// knows a zone only through TZ, so the variable is set for the lookup and
// put back; the tool and the program look zones up from one thread.
#include "platform/time_zone.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace vx {

namespace {

// A zone name names a zone file: the database's tables and lists that lie
// beside the zones (zone.tab, tzdata.zi, leap-seconds.list) are not zones,
// and the C library would take them silently as UTC.
bool KnownZone(const std::string& zone) {
  if (zone.empty()) return true;
  if (zone.find("..") != std::string::npos || zone[0] == '/') return false;
  const char* dir = std::getenv("TZDIR");
  std::filesystem::path base = dir && *dir ? dir : "/usr/share/zoneinfo";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(base / zone, ec)) return zone == "UTC";
  std::ifstream file(base / zone, std::ios::binary);
  char magic[4] = {};
  return file.read(magic, sizeof magic) && std::memcmp(magic, "TZif", sizeof magic) == 0;
}

class ZoneScope {
 public:
  explicit ZoneScope(const std::string& zone) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    if (!zone.empty()) setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~ZoneScope() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};

}  // namespace

std::optional<int32_t> UtcOffsetAt(const std::string& zone, int year, int month, int day, int hour,
                                   int minute, int second) {
  if (!KnownZone(zone)) return std::nullopt;
  ZoneScope scope(zone);
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // The wall-clock time read as UTC: each offset o in force near it makes
  // the instant wall - o.
  const std::time_t wall = timegm(&fields);
  if (wall == static_cast<std::time_t>(-1) && fields.tm_year != 69) return std::nullopt;
  auto offsetAt = [](std::time_t t) -> std::optional<long> {
    std::tm back{};
    if (!localtime_r(&t, &back)) return std::nullopt;
    return back.tm_gmtoff;
  };
  // The latest instant the wall-clock time can be, under the offsets in
  // force within a day of it: in a gap (the clock went forward) it is past
  // the change, in an overlap (the clock went back) it is the second of the
  // two; either way the offset in force there is the one just after the
  // change. Elsewhere it is the one offset the time has.
  std::optional<std::time_t> latest;
  for (std::time_t near : {wall - 86400, wall, wall + 86400}) {
    std::optional<long> o = offsetAt(near);
    if (!o) return std::nullopt;
    if (!latest || wall - *o > *latest) latest = wall - *o;
  }
  std::optional<long> offset = offsetAt(*latest);
  if (!offset) return std::nullopt;
  return static_cast<int32_t>(*offset);
}

std::string ZoneNameOf(const std::string& zone) {
  if (!zone.empty()) return zone;
  const char* tz = std::getenv("TZ");
  if (tz && *tz) return tz[0] == ':' ? tz + 1 : tz;
  std::error_code ec;
  std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  size_t at = target.find("zoneinfo/");
  return ec || at == std::string::npos ? "" : target.substr(at + 9);
}

}  // namespace vx
