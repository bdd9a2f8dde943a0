// The readings of a data set as plain series, for the chart, the documents
// and the analysis: one time per record (seconds after the start, the true
// gaps on request) and one decoded value per record and logged channel,
// with NaN where the reading is missing or out of range. The series are
// copies: they stay valid when the data set is refilled.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

class DataSet;

struct Series {
  std::vector<int64_t> Seconds;   // one per record, from the data set's StartTime
  std::vector<double> Values[4];  // per channel 0..3; empty for a channel not logged
  bool OnRequest = false;
  int64_t Interval = 0;  // seconds between records in interval mode
};

// True for a reading the program would show as a number (not " ****").
bool IsValidReading(double value);
Series ExtractSeries(const DataSet& data);
// The time each record stands for: the interval in interval mode; on
// request the time to the next record, and 0 for the last.
std::vector<int64_t> ReadingDurations(const Series& series);

}  // namespace vx
