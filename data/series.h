// The readings of a data set as plain series, for the chart, the documents
// and the analysis: one time per record (seconds after the start, the true
// gaps on request) and one decoded value per record and logged channel,
// with NaN where the record holds no value (a missing reading, or a scaled
// reading beyond its sensor's range, whose kind says on which side). Every
// decoded value counts, also one below -999 that the program's columns
// show as " ****". The series are copies: they stay valid when the data
// set is refilled.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vx {

class DataSet;

enum class ReadingKind : uint8_t {
  Value,
  Missing,
  OverRange,   // above the top of the sensor's range
  UnderRange,  // below the bottom of the sensor's range
};

// The values a scaled channel's range ends decode to; none for a channel
// without a range, or one whose ends do not tell the side (a raw range or
// a span of 0).
struct SensorRange {
  std::optional<double> Bottom, Top;
};

struct Series {
  std::vector<int64_t> Seconds;   // one per record, from the data set's StartTime
  std::vector<double> Values[4];  // per channel 0..3; empty for a channel not logged
  // Per channel and record; empty means every NaN is missing (a series made
  // by hand).
  std::vector<ReadingKind> Kinds[4];
  SensorRange Range[4];
  uint8_t Types[4] = {};    // the channel type codes; 0 where not known
  bool Fahrenheit = false;  // temperatures decoded in degrees Fahrenheit
  bool OnRequest = false;
  int64_t Interval = 0;  // seconds between records in interval mode
};

// True for a value the program's columns show as a number (not " ****").
bool IsValidReading(double value);
Series ExtractSeries(const DataSet& data);
// The kind of record k's reading on the channel.
ReadingKind KindAt(const Series& series, int channel, size_t k);
// The time each record stands for: the interval in interval mode; on
// request the time to the next record, and 0 for the last.
std::vector<int64_t> ReadingDurations(const Series& series);

}  // namespace vx
