// The headless engine; see tool_session.h.
#include "tools/tool_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/byte_stream.h"
#include "data/data_file.h"
#include "data/statistics.h"

namespace vx {
namespace {

// A host file read through the C library, which follows symbolic links.
class HostSource : public ByteSource {
 public:
  // Takes over an open, non-null file and closes it; copying is deleted because two owners would
  // close it twice.
  explicit HostSource(std::FILE* file) : file_(file) {}
  ~HostSource() override { std::fclose(file_); }
  HostSource(const HostSource&) = delete;
  HostSource& operator=(const HostSource&) = delete;
  long Read(void* buffer, size_t size) override {
    size_t n = std::fread(buffer, 1, size, file_);
    // Bytes read before an error are handed over first; only a read that yields nothing reports
    // -1, and 0 means the end.
    if (n == 0 && std::ferror(file_)) return -1;
    return static_cast<long>(n);
  }

 private:
  std::FILE* file_;
};

}  // namespace

// Matches the reader's messages by their exact text; others pass unchanged. With a size of 1200,
// "File error 2" becomes "cut short at byte 1200 (File error 2)".
Status LoadFailure(const std::string& message, std::optional<uintmax_t> size) {
  if (message == "File error 1") return Status::Failure("not a data file (File error 1)");
  if (message != "File error 2") return Status::Failure(message);
  return Status::Failure(
      (size ? "cut short at byte " + std::to_string(*size) : std::string("cut short")) +
      " (File error 2)");
}

// Fixes the clock only when the whole variable is a number from 0 up; "12x", "-1" or a number out
// of range leaves the system's time.
ToolClock::ToolClock() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an older error would look like one.
  errno = 0;
  long long n = std::strtoll(text, &end, 10);
  if (*end || errno || n < 0) return;
  fixed_ = true;
  epoch_ = static_cast<std::time_t>(n);
}

LocalTime ToolClock::Now() {
  if (!fixed_) return system_.Now();
  std::tm* t = std::localtime(&epoch_);
  if (!t) return {};
  return {t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec};
}

Result<std::unique_ptr<ByteSource>> OpenHostSource(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) return {std::make_unique<HostSource>(file)};
  // errno is read right after fopen, before another call can change it.
  return {nullptr, Status::Failure(errno == ENOENT || errno == ENOTDIR ? "no such file"
                                                                       : "cannot be opened")};
}

LoadedFile LoadHostDataFile(const std::string& path, Clock& clock) {
  namespace fs = std::filesystem;
  LoadedFile result;
  std::error_code ec;
  // fopen can succeed on a directory and fail only at the first read, so directories are refused
  // beforehand. A missing path is none and gets "no such file" from OpenHostSource.
  if (path.empty() || fs::is_directory(path, ec)) {
    result.Error = Status::Failure("not a file");
    return result;
  }
  Result<std::unique_ptr<ByteSource>> opened = OpenHostSource(path);
  if (!opened.Value) {
    result.Error = opened.Error;
    return result;
  }
  std::unique_ptr<ByteSource> source = std::move(opened.Value);
  auto loaded = std::make_unique<ToolData>(clock);
  DataSet& data = loaded->Data();
  Status status = data.ReserveStore(MaxStoreBytes);
  data.DataFileName = DosNameOf(path);
  if (status.Ok()) status = ReadDataFile(*source, data);
  // A store that filled up holds only part of the file: not the file.
  if (status.Message()) {
    std::error_code ec;
    // The size only serves the message; if it cannot be had, the text goes without it.
    uintmax_t size = std::filesystem::file_size(path, ec);
    result.Error = LoadFailure(status.Message(), ec ? std::nullopt : std::optional(size));
    return result;
  }
  ComputeStatistics(data, 32767, -32768);
  // Value is set only after a complete read, so a caller finds either data or an Error.
  result.Value = std::move(loaded);
  return result;
}

}  // namespace vx
