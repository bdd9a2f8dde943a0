// Reading and writing a data file's limits file; see limits_file.h.
#include "data/limits_file.h"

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

LimitsFileResult ReadLimitsFile(Disk& disk, const std::string& dosPath, LimitSet& limits) {
  int error = 0;
  if (dosPath.empty() || disk.GetAttributes(dosPath) != DosError::None) return {};
  std::unique_ptr<DiskFile> file = disk.Open(dosPath, &error);
  if (!file) return {LimitsFileStatus::Unreadable, "cannot be read"};
  std::string text;
  char buffer[4096];
  for (;;) {
    long n = file->Read(buffer, sizeof buffer);
    if (n < 0) return {LimitsFileStatus::Unreadable, "cannot be read"};
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > MaxLimitsFileBytes)
      return {LimitsFileStatus::Malformed, "too large for a limits file"};
  }
  LimitSet read{};
  LimitsResult parsed = ParseLimitsFile(text, read);
  if (!parsed.Ok) return {LimitsFileStatus::Malformed, parsed.Message};
  limits = read;
  return {LimitsFileStatus::Read, ""};
}

bool WriteLimitsFile(Disk& disk, const std::string& dosPath, const LimitSet& limits) {
  if (dosPath.empty()) return false;
  std::unique_ptr<DiskFile> file = disk.Create(dosPath);
  if (!file) return false;
  std::string text = FormatLimitsFile(limits);
  return file->Write(text.data(), text.size()) && file->Commit();
}

}  // namespace vx
