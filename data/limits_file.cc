// Reading and writing a data file's limits file; see limits_file.h.
#include "data/limits_file.h"

#include "data/data_set.h"
#include "names/file_name.h"
#include "platform/disk.h"
#include "shell/shell.h"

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

void LoadLimitsOf(DataSet& data) {
  data.Limits = {};
  Shell& app = data.App();
  FileName name = data.DataFileName;
  std::string path = LimitsFilePath(name);
  LimitSet read{};
  LimitsFileResult r = ReadLimitsFile(app.Files, path, read);
  if (r.Status == LimitsFileStatus::Read) {
    // A bound on a channel the file does not log cannot apply.
    for (int c = 0; c < 4; ++c)
      if (read[c].Set() && data.ChannelType[c] == 0) {
        r = {LimitsFileStatus::Malformed, "channel " + std::to_string(c + 1) + " is not logged"};
        break;
      }
  }
  if (r.Status == LimitsFileStatus::Read) data.Limits = read;
  if (r.Status != LimitsFileStatus::Unreadable && r.Status != LimitsFileStatus::Malformed) return;
  std::string message = std::string(name.Name()) + ".LIM: " + r.Message;
  if (message.size() > 60) message.resize(60);
  app.ShowMessage(message.c_str(), 254);
}

}  // namespace vx
