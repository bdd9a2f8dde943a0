// A data file's limits file: NAME.LIM beside NAME.EXT, read when the data
// file is loaded and written (beside and renamed, as every file) when the
// limits change.
#pragma once

#include <string>

#include "data/limits.h"

namespace vx {

class Disk;
class FileName;

// The DOS path of the limits file that belongs to a data file.
std::string LimitsFilePath(FileName dataFile);

enum class LimitsFileStatus { Absent, Read, Unreadable, Malformed };

struct LimitsFileResult {
  LimitsFileStatus Status = LimitsFileStatus::Absent;
  std::string Message;  // for Unreadable and Malformed: what is wrong ("line 2: bad number")
};

class ByteSource;
class DataSet;

// Read: `limits` holds the file's; otherwise `limits` is left alone.
LimitsFileResult ReadLimitsFrom(ByteSource& source, LimitSet& limits);
// A path with no file is Absent; a symbolic link that leads outside the
// drive is Unreadable ("outside the drive, not read").
LimitsFileResult ReadLimitsFile(Disk& disk, const std::string& dosPath, LimitSet& limits);
bool WriteLimitsFile(Disk& disk, const std::string& dosPath, const LimitSet& limits);

// Read, or Malformed when a bound is on a channel the data set does not log.
LimitsFileResult CheckLimitsFit(const DataSet& data, const LimitSet& limits);

// After a load: the data set's limits from its data file's limits file, or
// none (also when the file cannot be read or is not a limits file, which
// the result says).
LimitsFileResult LoadLimitsOf(Disk& disk, DataSet& data);

}  // namespace vx
