// Gathering a data set's facts for the documents; see facts.h.
#include "documents/facts.h"

#include <cstdio>
#include <cstdlib>

#include "data/data_set.h"
#include "data/date_time.h"
#include "data/values.h"
#include "output/csv_export.h"
#include "platform/cp437.h"

namespace vx {
namespace {

std::string Trim(const char* text) {
  std::string s = text;
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string When(DateTime t) {
  std::string out = t.TimeText(true);
  return out + " " + t.LongDate();
}

std::string PeriodText(const DataSet& data) {
  if (data.LogOnRequest) return "Log period : on request";
  return "Logging every " + std::to_string(data.Interval / 60) + "mins " +
         std::to_string(data.Interval % 60) + "secs";
}

ChannelFacts ChannelOf(DataSet& data, int c) {
  ChannelFacts f;
  f.Channel = c;
  f.Type = data.ChannelType[c];
  f.Unit = Cp437ToUtf8(data.ChannelUnit[c]);
  f.HasReadings = data.ChannelMaximum[c] != NoValue;
  f.Maximum = data.ChannelMaximum[c];
  f.Minimum = data.ChannelMinimum[c];
  f.Average = data.ChannelAverage[c];
  // A scaled channel's decimals follow the value: those of a figure that has
  // one (an out-of-range maximum has none).
  f.Decimals = DecimalsOf(data, IsValidReading(f.Maximum) ? f.Maximum : f.Minimum, c);
  f.MaximumSeconds = data.MaximumTime[c].Seconds() - data.StartTime.Seconds();
  f.MinimumSeconds = data.MinimumTime[c].Seconds() - data.StartTime.Seconds();
  f.MaximumText = Trim(FormatValue(data, f.Maximum, c));
  f.MinimumText = Trim(FormatValue(data, f.Minimum, c));
  f.AverageText = Trim(FormatValue(data, f.Average, c));
  // The mean is kept as a float; its shown digits are the figure (20.2, not
  // 20.200000763).
  char* end = nullptr;
  double shown = std::strtod(f.AverageText.c_str(), &end);
  if (f.HasReadings && !f.AverageText.empty() && !*end) f.Average = shown;
  f.MaximumTime = IsoDateTime(data.MaximumTime[c], 'T');
  f.MinimumTime = IsoDateTime(data.MinimumTime[c], 'T');
  f.MaximumWhen = When(data.MaximumTime[c]);
  f.MinimumWhen = When(data.MinimumTime[c]);
  return f;
}

}  // namespace

std::string IsoAt(const DataSet& data, int64_t seconds) {
  return IsoDateTime(data.StartTime.PlusSeconds(static_cast<int32_t>(seconds)), 'T');
}

std::string WhenAt(const DataSet& data, int64_t seconds) {
  return When(data.StartTime.PlusSeconds(static_cast<int32_t>(seconds)));
}

std::string ValueText(const DataSet& data, double value, int channel) {
  if (!IsValidReading(value)) return "";
  return Trim(FormatValue(data, value, channel));
}

int DecimalsOf(const DataSet& data, double value, int channel) {
  std::string text = Trim(FormatValue(data, IsValidReading(value) ? value : 0.0, channel));
  size_t point = text.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

DataFacts GatherFacts(DataSet& data, const AnalysisSettings& settings) {
  DataFacts f;
  f.Settings = settings;
  f.Name = data.DataFileName.Name();
  DateTime now(data.Time(), data.Dates());
  f.Heading = std::string(now.MonthDayYear()) + " " + now.TimeText(false);
  f.Period = PeriodText(data);
  f.LogOnRequest = data.LogOnRequest != 0;
  f.IntervalSeconds = data.Interval;
  f.Records = data.RecordCount;
  f.StartSeconds = data.StartTime.Seconds();
  f.Start = IsoDateTime(data.StartTime, 'T');
  f.End = IsoDateTime(data.EndTime, 'T');
  f.StartWhen = When(data.StartTime);
  f.EndWhen = When(data.EndTime);
  for (int c = 0; c < 4; ++c)
    if (data.ChannelType[c] != 0) f.Channels.push_back(ChannelOf(data, c));
  f.Readings = ExtractSeries(data);
  for (ChannelFacts& c : f.Channels) {
    c.Temperature = IsTemperatureType(c.Type);
    MktSettings mkt{c.Temperature, data.FahrenheitScale != 0, settings.ActivationEnergy};
    const ChannelLimits& limits = settings.Limits[c.Channel];
    c.Analysis = AnalyseChannel(f.Readings, c.Channel, limits, settings.Rules, mkt);
    if (settings.Daily)
      c.Days = DailyFigures(f.Readings, c.Channel, limits, f.StartSeconds, DayClockShift(settings));
  }
  return f;
}

int64_t DayClockShift(const AnalysisSettings& settings) {
  const TimeStamping& t = settings.Stamping;
  return t.Mode == TimeStamping::Style::Utc ? -int64_t{t.OffsetSeconds} : 0;
}

std::string StampAt(const DataFacts& facts, int64_t seconds) {
  return IsoTime(facts.StartSeconds + seconds, facts.Settings.Stamping);
}

std::string FigureText(DataSet& data, const ChannelFacts& c, std::optional<double> value,
                       int extraDecimals) {
  if (!value) return "";
  int decimals = DecimalsOf(data, *value, c.Channel) + extraDecimals;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  // No "-0.0" for a value that rounds to zero.
  if (std::strtod(text, nullptr) == 0.0 && text[0] == '-') return text + 1;
  return text;
}

}  // namespace vx
