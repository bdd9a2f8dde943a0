// The received file into the archive; see archive_hook.h.
#include "app/archive_hook.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "data/byte_stream.h"
#include "data/data_file.h"
#include "data/data_set.h"

namespace vx {

// Writes the data set in memory as a data file and adds those bytes to the archive; an unset or
// empty variable, a failed write or an archive that does not open ends it without a message.
void ArchiveReceivedFile(const DataSet& data) {
  const char* url = std::getenv("VANTREX_ARCHIVE");
  if (!url || !*url) return;
  MemorySink bytes;
  if (WriteDataFile(data, bytes).Failed()) return;
  std::unique_ptr<Archive> archive = Archive::Open(url).Value;
  if (!archive) return;
  DownloadOrigin origin;
  origin.Logger = data.DataFileName.Name();
  origin.Source = "program";
  archive->Add(bytes.Bytes(), origin);
}

}  // namespace vx
