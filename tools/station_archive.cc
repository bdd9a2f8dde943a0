// The station's archive step on the archive library; see station_archive.h.
#include "tools/station_archive.h"

#include "archive/archive.h"

namespace vx {
namespace {

class LibraryArchive : public StationArchive {
 public:
  explicit LibraryArchive(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}

  ArchivedDownload Add(std::string_view bytes, const std::string& logger, const std::string& source,
                       const std::string& zone) override {
    DownloadOrigin origin;
    origin.Logger = logger;
    origin.Source = source;
    origin.Zone = zone;
    AddResult r = archive_->Add(bytes, origin);
    ArchivedDownload out;
    out.Stored = r.What == AddResult::Outcome::Added || r.What == AddResult::Outcome::AlreadyStored;
    out.Download = r.Download;
    out.Message = r.Message;
    return out;
  }

  bool Limits(const std::string& logger, LimitSet* limits, std::string* error) override {
    return archive_->Limits(logger, limits, error);
  }

 private:
  std::unique_ptr<Archive> archive_;
};

}  // namespace

std::unique_ptr<StationArchive> OpenStationArchive(const std::string& url, std::string* error) {
  std::unique_ptr<Archive> archive = Archive::Open(url, error);
  if (!archive) return nullptr;
  return std::make_unique<LibraryArchive>(std::move(archive));
}

}  // namespace vx
