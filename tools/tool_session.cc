// The headless engine; see tool_session.h.
#include "tools/tool_session.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "data/data_file.h"
#include "data/statistics.h"
#include "names/file_name.h"

namespace vx {

ToolClock::ToolClock() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return;
  char* end = nullptr;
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

ToolSession::ToolSession(const std::string& directory, Clock& clock)
    : disk_(directory), shell_(screen_, keys_, clock, disk_), data_(shell_, dates_) {
  shell_.MessageSink = [this](const char* text) { messages_.emplace_back(text); };
}

bool ToolSession::Run(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const AbortToMainLoopSignal&) {
    return false;
  }
}

LoadedFile LoadHostDataFile(const std::string& path, Clock& clock) {
  namespace fs = std::filesystem;
  LoadedFile result;
  fs::path p(path);
  std::string name = p.filename().string();
  std::error_code ec;
  if (name.empty() || fs::is_directory(p, ec)) {
    result.Error = "not a file";
    return result;
  }
  // The Disk keeps hidden host names out of reach, as it does for the program.
  std::string dosName = name;
  for (char& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FileName dos;
  if (name[0] == '.' || dos.ParsePath(("C:\\" + dosName).c_str()) != FileNameStatus::Done ||
      !*dos.Name()) {
    result.Error = "the name does not fit a DOS name (8 characters, a dot and 3)";
    return result;
  }
  fs::path dir = p.parent_path();
  if (dir.empty()) dir = ".";
  fs::path absolute = fs::absolute(dir, ec);
  result.Session = std::make_unique<ToolSession>(ec ? dir.string() : absolute.string(), clock);
  ToolSession& s = *result.Session;
  bool done = s.Run([&] {
    DataSet& data = s.Data();
    data.ReserveStore(MaxStoreBytes);
    data.DataFileName = dos;
    LoadDataFile(data);
    if (s.Messages().empty()) ComputeStatistics(data, 32767, -32768);
  });
  if (!done || !s.Messages().empty()) {
    result.Error = s.Messages().empty() ? "abandoned" : s.Messages().front();
    if (result.Error == "Cannot find file") {
      // Say why in the host's words where the engine cannot.
      result.Error = fs::exists(p, ec) ? "cannot be opened" : "no such file";
    }
  }
  return result;
}

}  // namespace vx
