// The station's archive step: a download added to the archive named by
// --archive, and the limits the archive keeps for a logger.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/limits.h"
#include "platform/status.h"

namespace vx {

struct ArchivedDownload {
  // Done, or a notice, when stored (added, or the same bytes were already
  // held); else a failure that says why not.
  Status Said = Status::Done();
  int64_t Download = 0;  // its number in the archive
};

class StationArchive {
 public:
  virtual ~StationArchive() = default;
  virtual ArchivedDownload Add(std::string_view bytes, const std::string& logger,
                               const std::string& source, const std::string& zone) = 0;
  // Fails with the reason when the archive cannot say; an empty set when
  // it keeps none for the logger.
  virtual Status Limits(const std::string& logger, LimitSet* limits) = 0;
};

Result<std::unique_ptr<StationArchive>> OpenStationArchive(const std::string& url);

}  // namespace vx
