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
// Loading reads the whole file into a staging store first, so a failed load
// leaves the data set exactly as it was.
#pragma once

#include <cstdint>

#include "data/byte_stream.h"
#include "platform/status.h"

namespace vx {

class DataSet;

// The data set's settings and readings, up to and including the EndMarker.
// Fails with "File error" when the sink refused a byte.
Status WriteDataFile(const DataSet& data, ByteSink& sink);

// Reads a whole file into the data set, completes the fill and marks it
// saved. Failures ("Insufficient memory" for no staging store, "File error
// 1" for a file that ends in its settings, "File error 2" for one that ends
// before its marker) leave the data set as it was. A store that fills up
// ends the readings there and is done with the notice StoreFullMessage.
// Settings gives the interval word and the start bytes as the file holds
// them, which the data set keeps only as times.
struct StoredSettings {
  int16_t IntervalWord = 0;
  uint8_t Start[6] = {};
};
Status ReadDataFile(ByteSource& source, DataSet& data, StoredSettings* settings = nullptr);

}  // namespace vx
