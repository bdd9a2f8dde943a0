// A data file's limits file: NAME.LIM beside NAME.EXT, read when the data
// file is loaded and written (beside and renamed, as every file) when the
// limits change.
#pragma once

#include <string>

#include "data/limits.h"
#include "platform/status.h"

namespace vx {

class Disk;
class FileName;

// The DOS path of the limits file that belongs to a data file.
std::string LimitsFilePath(FileName dataFile);

// Reading a limits file gives Done when it was read or there is none; a
// Notice, the limits left alone, when it is there but cannot be read (with
// the DOS code where the disk gave one); a Failure, the limits left alone,
// when it is not a limits file. The message says what is wrong ("line 2:
// bad number") without the file's name.
class ByteSource;
class DataSet;

// Done: `limits` holds the file's; otherwise `limits` is left alone.
Status ReadLimitsFrom(ByteSource& source, LimitSet& limits);
// A path with no file is Done, `limits` left alone; a symbolic link that
// leads outside the drive cannot be read ("outside the drive, not read").
Status ReadLimitsFile(Disk& disk, const std::string& dosPath, LimitSet& limits);
// A failure says "Cannot write limits file", with the disk's code; the file
// as it was is kept.
Status WriteLimitsFile(Disk& disk, const std::string& dosPath, const LimitSet& limits);

// Done, or a Failure when a bound is on a channel the data set does not log.
Status CheckLimitsFit(const DataSet& data, const LimitSet& limits);

// After a load: the data set's limits from its data file's limits file, or
// none (also when the file cannot be read or is not a limits file, which
// the result says).
Status LoadLimitsOf(Disk& disk, DataSet& data);

}  // namespace vx
