// The station's archive step; see station_archive.h.
#include "tools/station_archive.h"

namespace vx {

std::unique_ptr<StationArchive> OpenStationArchive(const std::string& url, std::string* error) {
  (void)url;
  *error = "this build has no archive";
  return nullptr;
}

}  // namespace vx
