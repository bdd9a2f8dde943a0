// The facts every document shows of one data set, gathered once: the file,
// the logging period, the record count, per logged channel the unit (UTF-8),
// the maximum, minimum and average with their times, as numbers and as the
// program's own texts, and the readings as plain series. The writers read
// only this, so a new section needs a new field here and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/analysis.h"
#include "data/calendar.h"
#include "data/series.h"

namespace vx {

class DataSet;
class DateTime;

// Where the data came from, for the documents' identity lines: the data
// file as the user named it and the SHA-256 of its bytes (empty when not
// known).
struct SourceIdentity {
  std::string File;
  std::string Sha256;
};

// What the excursion analysis of the documents uses: the limits (channels
// without any are analysed all the same, all their time within), the alarm
// rules, the activation energy of the mean kinetic temperature, whether the
// daily figures are wanted, and how times leaving the program are stamped.
struct AnalysisSettings {
  LimitSet Limits{};
  AlarmRules Rules;
  double ActivationEnergy = DefaultActivationEnergy;
  bool Daily = false;
  TimeStamping Stamping;  // no offset unless the caller says which
  SourceIdentity Source;
};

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
  bool Temperature = false;              // a temperature channel: it has a mean kinetic temperature
  ChannelAnalysis Analysis;
  std::vector<DayFigures> Days;  // with AnalysisSettings::Daily only
};

struct DataFacts {
  std::string Name;     // the data file's DOS name
  std::string Heading;  // the report heading's date and time
  std::string Period;   // the report's logging period line, trimmed
  bool LogOnRequest = false;
  int32_t IntervalSeconds = 0;
  uint32_t Records = 0;
  int32_t StartSeconds = 0;            // the start as a DateTime count
  int64_t EndSeconds = 0;              // the last record's time, from the start
  std::string Start, End;              // ISO 8601 local time
  std::string StartWhen, EndWhen;      // time and long date, as the report has them
  std::vector<ChannelFacts> Channels;  // logged channels only, in channel order
  Series Readings;
  AnalysisSettings Settings;
};

// The facts of a loaded data set; its cursor is left alone. The heading's
// date comes from the data set's clock.
DataFacts GatherFacts(DataSet& data, const AnalysisSettings& settings = {});

// What the logger clock's counts gain in the clock the times are shown in:
// with UTC stamps the days are UTC days, else the logger's.
int64_t DayClockShift(const AnalysisSettings& settings);
// The time `seconds` after the data's start as ISO 8601, stamped as the
// settings say.
std::string StampAt(const DataFacts& facts, int64_t seconds);
// A figure of the analysis (a limit, a peak, a daily figure) with the
// decimals the program gives the value on the channel, and MKT and
// averages with one more; "" for none.
std::string FigureText(DataSet& data, const ChannelFacts& c, std::optional<double> value,
                       int extraDecimals = 0);

// A peak as it is written wherever one is shown: with the decimals it needs
// to lie beyond the bound it passed, and "> " or "< " before the range's
// end for a run beyond the sensor's range.
std::string PeakText(DataSet& data, const ChannelFacts& c, const Excursion& e);
// The peak's number with those decimals, for programs, and the decimals.
double PeakFigure(DataSet& data, const ChannelFacts& c, const Excursion& e);
int PeakDecimals(DataSet& data, const ChannelFacts& c, const Excursion& e);
// A limit as it was given: the shortest text that reads back to it.
std::string LimitText(double bound);

// The date-time `seconds` after the data's start as the report's time and
// long date ("14:51:00 Friday 27 March 2026"), for any year.
std::string WhenAt(const DataSet& data, int64_t seconds);
// The value text of a channel as the program shows it, trimmed; "" for a
// reading that is not valid.
std::string ValueText(const DataSet& data, double value, int channel);
// The number of decimals the program gives a value of the channel.
int DecimalsOf(const DataSet& data, double value, int channel);

}  // namespace vx
