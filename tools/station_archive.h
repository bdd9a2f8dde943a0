// The station's archive step: a download added to the archive named by
// --archive, and the limits the archive keeps for a logger.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/limits.h"

namespace vx {

struct ArchivedDownload {
  bool Stored = false;   // added, or the same bytes were already held
  int64_t Download = 0;  // its number in the archive
  std::string Message;   // why not, when not stored
};

class StationArchive {
 public:
  virtual ~StationArchive() = default;
  virtual ArchivedDownload Add(std::string_view bytes, const std::string& logger,
                               const std::string& source, const std::string& zone) = 0;
  // False with the reason when the archive cannot say; an empty set when
  // it keeps none for the logger.
  virtual bool Limits(const std::string& logger, LimitSet* limits, std::string* error) = 0;
};

// Null with the reason when it cannot be opened.
std::unique_ptr<StationArchive> OpenStationArchive(const std::string& url, std::string* error);

}  // namespace vx
