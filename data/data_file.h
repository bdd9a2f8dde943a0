// The "lbn" data file: channel blocks, settings, the raw readings and the
// end marker, big-endian. The layout is frozen; files on users' disks depend
// on it:
//
//   4 channel blocks   type byte; for types above 0xFA also ScaleLow,
//                      ScaleSpan, RawLow, RawHigh (16 bits each) and the two
//                      unit characters
//   15 settings bytes  interval (minutes, or seconds with IntervalInSeconds),
//                      IntervalInSeconds, LogOnRequest, 3 reserved, start
//                      year since 1900, month 0..11, day, hour, minute,
//                      second, 2 reserved
//   2 bytes            on request only: a placeholder for the first gap
//   readings           the store's words up to and including the EndMarker
//
// Saving writes a temporary file and renames it over the target only when
// every byte is written and flushed, so a failed save never destroys the
// previous file. Loading reads the whole file into a staging store first, so
// a failed load leaves the data set exactly as it was.
#pragma once

namespace vx {

class DataSet;

// Both act on the file named by the data set's DataFileName and report
// their failures themselves. A load that fails also gives the data set back
// its name from before the directory screen's choice (NameBeforeChoice), so
// the name stays that of the readings it holds.
void SaveDataFile(DataSet& data);
// LoadDataFile: true when the file was loaded.
bool LoadDataFile(DataSet& data);

}  // namespace vx
