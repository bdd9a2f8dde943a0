// The engine without a screen, for the batch subcommands: a data set with
// the largest reading store and date settings of its own, loaded from a
// data file named by a host path, and the tool's clock.
//
// The clock is the system's, or SOURCE_DATE_EPOCH when that is set, so that
// a report heading can be made reproducible.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "data/byte_stream.h"
#include "data/data_set.h"
#include "data/date_time.h"
#include "names/file_name.h"
#include "platform/clock.h"
#include "platform/status.h"

namespace vx {

// The local time of SOURCE_DATE_EPOCH if it is set to a number, else the
// system's time.
class ToolClock : public Clock {
 public:
  ToolClock();
  LocalTime Now() override;

 private:
  bool fixed_ = false;
  std::time_t epoch_ = 0;
  SystemClock system_;
};

// A data set and the date settings it reads.
class ToolData {
 public:
  explicit ToolData(Clock& clock) : data_(clock, dates_) {}
  ToolData(const ToolData&) = delete;
  ToolData& operator=(const ToolData&) = delete;
  DataSet& Data() { return data_; }

 private:
  DateSettings dates_;
  DataSet data_;
};

// A data file loaded, with its statistics. On failure Value is null and
// Error says why: the load's own message in words with the program's code
// after them ("not a data file (File error 1)", "cut short at byte N (File
// error 2)"), "Insufficient memory", or the host's reason ("no such file",
// "not a file", "cannot be opened").
struct LoadedFile : Result<std::unique_ptr<ToolData>> {
  DataSet& Data() { return Value->Data(); }
};

// The load's failure in words with the program's code after them: "not a
// data file (File error 1)", "cut short at byte N (File error 2)" for a file
// of `size` bytes; other messages as they are.
Status LoadFailure(const std::string& message, std::optional<uintmax_t> size);

// Any host path, symbolic links followed.
LoadedFile LoadHostDataFile(const std::string& path, Clock& clock);

// A host file to read, symbolic links followed; null when it cannot be
// opened, with "no such file" or "cannot be opened".
Result<std::unique_ptr<ByteSource>> OpenHostSource(const std::string& path);

}  // namespace vx
