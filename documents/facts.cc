// Gathering a data set's facts for the documents; see facts.h.
#include "documents/facts.h"

#include <charconv>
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
  // Otherwise whole minutes and the remainder: an interval of 90 gives "Logging every 1mins
  // 30secs".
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
  f.MaximumText = Trim(FormatValue(data, f.Maximum, c).c_str());
  f.MinimumText = Trim(FormatValue(data, f.Minimum, c).c_str());
  f.AverageText = Trim(FormatValue(data, f.Average, c).c_str());
  // The mean is kept as a float; its shown digits are the figure (20.2, not
  // 20.200000763).
  char* end = nullptr;
  // The figure is replaced only when strtod stops at the text's very end, so a text that is not
  // purely a number leaves the stored mean in place.
  double shown = std::strtod(f.AverageText.c_str(), &end);
  if (f.HasReadings && !f.AverageText.empty() && !*end) f.Average = shown;
  f.MaximumTime = IsoDateTime(data.MaximumTime[c], 'T');
  f.MinimumTime = IsoDateTime(data.MinimumTime[c], 'T');
  f.MaximumWhen = When(data.MaximumTime[c]);
  f.MinimumWhen = When(data.MinimumTime[c]);
  return f;
}

}  // namespace

// The sum is made in 64 bits. For the weekday, day 0 gives (0 + 7 + 3) % 7 = 3, Wednesday in a
// list starting on Sunday; the added 7 keeps the index from going negative for earlier days, as
// day -1 gives (-1 + 7 + 3) % 7 = 2, Tuesday.
std::string WhenAt(const DataSet& data, int64_t seconds) {
  const int64_t count = data.StartTime.Seconds() + seconds;
  const CivilTime t = CivilFromCount(count);
  // 1 January 2025, count 0, was a Wednesday.
  const int64_t weekday = (DayStartOf(count) / 86400 % 7 + 7 + 3) % 7;
  char text[96];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %s %d %s %d", t.Hour, t.Minute, t.Second,
                WeekdayNames[weekday], t.Day, MonthNames[t.Month - 1], t.Year);
  return text;
}

std::string LimitText(double bound) {
  // The largest double has 309 digits in fixed notation, which fits with its sign. to_chars writes
  // no terminator, so the string ends at r.ptr.
  char text[400];
  auto r = std::to_chars(text, text + sizeof text, bound, std::chars_format::fixed);
  std::string out(text, r.ptr);
  return out == "-0" ? "0" : out;
}

namespace {

std::string FixedText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // No "-0.0" for a value that rounds to zero.
  if (std::strtod(text, nullptr) == 0.0 && text[0] == '-') return text + 1;
  return text;
}

}  // namespace

// At the channel's usual decimals a peak can look equal to the limit it passed: 8.04 over a limit
// of 8 reads 8.0 with one. The limit on the excursion's side therefore has a say in the count,
// except where the peak lies beyond the sensor's range or that side has no limit.
int PeakDecimals(DataSet& data, const ChannelFacts& c, const Excursion& e) {
  const int shown = DecimalsOf(data, e.Peak, c.Channel);
  const std::optional<double>& bound = e.Above ? c.Analysis.Limits.High : c.Analysis.Limits.Low;
  if (e.PeakBeyondRange || !bound) return shown;
  return DecimalsBeyond(e.Peak, *bound, e.Above, shown);
}

std::string PeakText(DataSet& data, const ChannelFacts& c, const Excursion& e) {
  std::string text = FixedText(e.Peak, PeakDecimals(data, c, e));
  if (!e.PeakBeyondRange) return text;
  return (e.Above ? "> " : "< ") + text;
}

// Parsed back from the same rounded text that PeakText starts from, so the number and the written
// peak agree; the "> " or "< " mark is not carried over.
double PeakFigure(DataSet& data, const ChannelFacts& c, const Excursion& e) {
  return std::strtod(FixedText(e.Peak, PeakDecimals(data, c, e)).c_str(), nullptr);
}

std::string ValueText(const DataSet& data, double value, int channel) {
  if (!IsValidReading(value)) return "";
  return Trim(FormatValue(data, value, channel).c_str());
}

int DecimalsOf(const DataSet& data, double value, int channel) {
  return ShownDecimals(data.ChannelType[channel], value);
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
  f.StartWhen = When(data.StartTime);
  // The readings come before the end time, which is taken from their last record, and before the
  // analysis, which runs on them. The data set's own end time serves only when there are no
  // records.
  f.Readings = ExtractSeries(data);
  // The last record's time in 64 bits: a long file runs past 2068.
  f.EndSeconds = f.Readings.Seconds.empty() ? data.EndTime.Seconds() - data.StartTime.Seconds()
                                            : f.Readings.Seconds.back();
  f.End = IsoTime(f.StartSeconds + f.EndSeconds, TimeStamping{});
  f.EndWhen = WhenAt(data, f.EndSeconds);
  // Type 0 marks a slot that is not logged. Skipping it means a position in f.Channels can differ
  // from the channel number: with slots 0 and 2 logged, the second entry has Channel 2. Limits and
  // readings are therefore looked up by c.Channel, not by position.
  for (int c = 0; c < 4; ++c)
    if (data.ChannelType[c] != 0) f.Channels.push_back(ChannelOf(data, c));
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

// Local time is UTC plus the offset, so the shift is its negative: two hours ahead, 7200, gives
// -7200. The offset is widened before the sign is changed.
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
  // The base count depends on the value as well as the channel, so two figures of one channel may
  // differ in decimals. With a base of 1 and one extra, 20.256 is written 20.26.
  return FixedText(*value, DecimalsOf(data, *value, c.Channel) + extraDecimals);
}

}  // namespace vx
