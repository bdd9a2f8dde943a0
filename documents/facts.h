// The facts every document shows of one data set, gathered once: the file,
// the logging period, the record count, per logged channel the unit (UTF-8),
// the maximum, minimum and average with their times, as numbers and as the
// program's own texts, and the readings as plain series. The writers read
// only this, so a new section needs a new field here and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/series.h"

namespace vx {

class DataSet;
class DateTime;

struct ChannelFacts {
  int Channel = 0;  // 0..3
  uint8_t Type = 0;
  std::string Unit;          // UTF-8, may be empty
  int Decimals = 1;          // of the maximum's text (scaled channels vary with the value)
  bool HasReadings = false;  // false: no valid reading, the figures are NoValue
  double Maximum = 0.0, Minimum = 0.0, Average = 0.0;
  int64_t MaximumSeconds = 0, MinimumSeconds = 0;     // from the start
  std::string MaximumText, MinimumText, AverageText;  // as the program shows them, trimmed
  std::string MaximumTime, MinimumTime;               // ISO 8601 local time, "YYYY-MM-DDTHH:MM:SS"
  std::string MaximumWhen, MinimumWhen;  // as the report writes them: time and long date
};

struct DataFacts {
  std::string Name;     // the data file's DOS name
  std::string Heading;  // the report heading's date and time
  std::string Period;   // the report's logging period line, trimmed
  bool LogOnRequest = false;
  int32_t IntervalSeconds = 0;
  uint32_t Records = 0;
  int32_t StartSeconds = 0;            // the start as a DateTime count
  std::string Start, End;              // ISO 8601 local time
  std::string StartWhen, EndWhen;      // time and long date, as the report has them
  std::vector<ChannelFacts> Channels;  // logged channels only, in channel order
  Series Readings;
};

// The facts of a loaded data set; its cursor is left alone. The heading's
// date comes from the data set's clock.
DataFacts GatherFacts(DataSet& data);

// The date-time `seconds` after the data's start, as ISO text or as the
// report's time and long date.
std::string IsoAt(const DataSet& data, int64_t seconds);
std::string WhenAt(const DataSet& data, int64_t seconds);
// The value text of a channel as the program shows it, trimmed; "" for a
// reading that is not valid.
std::string ValueText(const DataSet& data, double value, int channel);
// The number of decimals the program gives a value of the channel.
int DecimalsOf(const DataSet& data, double value, int channel);

}  // namespace vx
