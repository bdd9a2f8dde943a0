// The station's archive step on the archive library; see station_archive.h.
#include "tools/station_archive.h"

#include "archive/archive.h"

namespace vx {
namespace {

// Adapts the archive library to the StationArchive interface, so that the station needs no library
// type. It owns the opened archive, which lives as long as this object.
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
    // Status and number are passed on as the library gave them, also after a failure, so Said has
    // to be looked at before Download is used.
    ArchivedDownload out;
    out.Said = r.Said;
    out.Download = r.Download;
    return out;
  }

  Status Limits(const std::string& logger, LimitSet* limits) override {
    return archive_->Limits(logger, limits);
  }

 private:
  std::unique_ptr<Archive> archive_;
};

}  // namespace

Result<std::unique_ptr<StationArchive>> OpenStationArchive(const std::string& url) {
  Result<std::unique_ptr<Archive>> archive = Archive::Open(url);
  // A failed opening hands on the library's reason with a null pointer.
  if (archive.Error.Failed()) return {nullptr, archive.Error};
  return {std::make_unique<LibraryArchive>(std::move(archive.Value))};
}

}  // namespace vx
