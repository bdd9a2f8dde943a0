// Reading and writing a data file's limits file; see limits_file.h.
#include "data/limits_file.h"

#include <utility>

#include "data/byte_stream.h"
#include "data/data_set.h"
#include "names/file_name.h"
#include "platform/disk.h"

namespace vx {

namespace {

// Far more than any hand-written limits file; a larger one is not ours.
constexpr size_t MaxLimitsFileBytes = 65536;

}  // namespace

std::string LimitsFilePath(FileName dataFile) {
  if (dataFile.SetParts(0, nullptr, nullptr, "LIM", true) != FileNameStatus::Done) return "";
  const char* path = dataFile.FullPath();
  return path ? path : "";
}

Status ReadLimitsFrom(ByteSource& source, LimitSet& limits) {
  std::string text;
  char buffer[4096];
  for (;;) {
    long n = source.Read(buffer, sizeof buffer);
    if (n < 0) return Status::Notice("cannot be read", DosError::ReadFault);
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > MaxLimitsFileBytes) return Status::Failure("too large for a limits file");
  }
  LimitSet read{};
  LimitsResult parsed = ParseLimitsFile(text, read);
  if (!parsed.Ok) return Status::Failure(parsed.Message);
  limits = read;
  return Status::Done();
}

Status ReadLimitsFile(Disk& disk, const std::string& dosPath, LimitSet& limits) {
  int found = dosPath.empty() ? DosError::FileNotFound : disk.GetAttributes(dosPath);
  // Beside a data file just read, the disk denies only a link it will not
  // follow, one that leads outside the drive: said, for the tool would not
  // read it either.
  if (found == DosError::AccessDenied)
    return Status::Notice("outside the drive, not read", DosError::AccessDenied);
  if (found != DosError::None) return Status::Done();
  OpenedFile file = disk.Open(dosPath);
  if (!file.Value) return Status::Notice("cannot be read", file.Error.DosError());
  FileSource source(*file.Value);
  return ReadLimitsFrom(source, limits);
}

Status CheckLimitsFit(const DataSet& data, const LimitSet& limits) {
  // A bound on a channel the file does not log cannot apply.
  for (int c = 0; c < 4; ++c)
    if (limits[c].Set() && data.ChannelType[c] == 0) {
      std::string message = "channel ";
      message.append(std::to_string(c + 1)).append(" is not logged");
      return Status::Failure(std::move(message));
    }
  return Status::Done();
}

Status LoadLimitsOf(Disk& disk, DataSet& data) {
  data.Limits = {};
  LimitSet read{};
  Status r = ReadLimitsFile(disk, LimitsFilePath(data.DataFileName), read);
  // A file that was not read leaves `read` empty, so only a read one is
  // checked against the channels.
  if (r.Ok() && !r.Message()) r = CheckLimitsFit(data, read);
  if (r.Ok() && !r.Message()) data.Limits = read;
  return r;
}

Status WriteLimitsFile(Disk& disk, const std::string& dosPath, const LimitSet& limits) {
  constexpr const char* Refused = "Cannot write limits file";
  if (dosPath.empty()) return Status::Failure(Refused, DosError::PathNotFound);
  OpenedFile file = disk.Create(dosPath);
  if (!file.Value) return Status::Failure(Refused, file.Error.DosError());
  std::string text = FormatLimitsFile(limits);
  if (!file.Value->Write(text.data(), text.size()) || !file.Value->Commit())
    return Status::Failure(Refused, DosError::WriteFault);
  return Status::Done();
}

}  // namespace vx
