// The UTC offset of a time zone at a local wall-clock time, from the
// system's zone database, for stamping a logger's local times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// zone: an IANA name ("Europe/Berlin"), or empty for the local zone (TZ).
// Seconds east of UTC in force at that local time; none for a zone the
// database does not know. A time that falls in a daylight-saving gap (the
// clock went forward past it) or overlap (it came twice) takes the offset
// in force just after the change.
std::optional<int32_t> UtcOffsetAt(const std::string& zone, int year, int month, int day, int hour,
                                   int minute, int second);

// The name of a zone for headings: the one given, else the local zone's
// (TZ, else the zone /etc/localtime links to); empty when none is known.
std::string ZoneNameOf(const std::string& zone);

}  // namespace vx
