// The summary of a data file as JSON for programs: the facts of the text
// info and the excursion analysis, numbers as numbers, times in ISO 8601
// stamped as the settings say, units in UTF-8.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/data_set.h"
#include "data/values.h"
#include "documents/documents.h"
#include "documents/facts.h"

namespace vx {
namespace {

using nlohmann::ordered_json;

// The average as the program rounds it for its text, so that a program
// reading it agrees with the text beside it; the value itself where the
// text has no digits (below -999); none without readings.
ordered_json Figure(const ChannelFacts& c, double value, const std::string& text) {
  if (!c.HasReadings || value == OutOfRangeValue || value == NoValue) return nullptr;
  char* end = nullptr;
  double shown = std::strtod(text.c_str(), &end);
  return text.empty() || *end ? value : shown;
}

ordered_json Stamp(const DataFacts& f, const std::optional<int64_t>& seconds) {
  return seconds ? ordered_json(StampAt(f, *seconds)) : ordered_json(nullptr);
}

ordered_json Optional(const std::optional<double>& v) {
  return v ? ordered_json(*v) : ordered_json(nullptr);
}

// A figure of the analysis rounded as its text shows it.
ordered_json Rounded(DataSet& data, const ChannelFacts& c, std::optional<double> v, int extra = 0) {
  if (!v) return nullptr;
  return std::strtod(FigureText(data, c, v, extra).c_str(), nullptr);
}

ordered_json LimitsJson(DataSet& data, const DataFacts& f, const ChannelFacts& c) {
  const ChannelAnalysis& a = c.Analysis;
  ordered_json j;
  j["low"] = Optional(a.Limits.Low);
  j["high"] = Optional(a.Limits.High);
  j["seconds_below"] = a.SecondsBelow;
  j["seconds_within"] = a.SecondsWithin;
  j["seconds_above"] = a.SecondsAbove;
  j["seconds_unknown"] = a.SecondsUnknown;
  j["alarm"] = a.Alarm;
  j["alarm_time"] = Stamp(f, a.AlarmTime);
  j["alarm_excursion"] = a.AlarmExcursion ? ordered_json(*a.AlarmExcursion + 1) : nullptr;
  j["excursions"] = ordered_json::array();
  for (const Excursion& e : a.Excursions) {
    ordered_json x;
    x["side"] = e.Above ? "above" : "below";
    x["start"] = StampAt(f, e.Start);
    x["end"] = StampAt(f, e.End);
    x["seconds"] = e.Seconds();
    x["peak"] = PeakFigure(data, c, e);
    x["peak_beyond_range"] = e.PeakBeyondRange;
    x["peak_time"] = StampAt(f, e.PeakTime);
    j["excursions"].push_back(x);
  }
  return j;
}

ordered_json DaysJson(DataSet& data, const ChannelFacts& c) {
  ordered_json days = ordered_json::array();
  for (const DayFigures& d : c.Days) {
    ordered_json j;
    j["date"] = IsoDate(d.DayStart);
    j["minimum"] = Rounded(data, c, d.Minimum);
    j["minimum_under_range"] = d.MinimumBeyondRange;
    j["maximum"] = Rounded(data, c, d.Maximum);
    j["maximum_over_range"] = d.MaximumBeyondRange;
    j["average"] = Rounded(data, c, d.Average, 1);
    j["mean"] = Rounded(data, c, d.Mean, 1);
    j["seconds_below"] = d.SecondsBelow;
    j["seconds_within"] = d.SecondsWithin;
    j["seconds_above"] = d.SecondsAbove;
    j["seconds_unknown"] = d.SecondsUnknown;
    days.push_back(j);
  }
  return days;
}

ordered_json ChannelJson(DataSet& data, const DataFacts& f, const ChannelFacts& c) {
  ordered_json j;
  j["channel"] = c.Channel + 1;
  j["type"] = c.Type;
  j["unit"] = c.Unit;
  j["decimals"] = c.Decimals;
  // The extremes of every reading, on its known side: beyond the range the
  // range's end, said so.
  const ChannelAnalysis& a = c.Analysis;
  j["maximum"] = Rounded(data, c, a.Maximum.Value);
  j["maximum_over_range"] = a.Maximum.BeyondRange;
  j["minimum"] = Rounded(data, c, a.Minimum.Value);
  j["minimum_under_range"] = a.Minimum.BeyondRange;
  j["average"] = Figure(c, c.Average, c.AverageText);
  j["maximum_time"] = a.Maximum.Value ? Stamp(f, a.Maximum.Time) : nullptr;
  j["minimum_time"] = a.Minimum.Value ? Stamp(f, a.Minimum.Time) : nullptr;
  j["readings_missing"] = a.ReadingsMissing;
  j["readings_over_range"] = a.ReadingsOverRange;
  j["readings_under_range"] = a.ReadingsUnderRange;
  j["maximum_text"] = c.MaximumText;
  j["minimum_text"] = c.MinimumText;
  j["average_text"] = c.AverageText;
  j["limits"] = LimitsJson(data, f, c);
  j["time_weighted_average"] = Rounded(data, c, a.TimeWeightedAverage, 1);
  j["weighting"] = a.Weights == Weighting::Equal ? "equal" : "time";
  if (c.Temperature) j["mkt"] = Rounded(data, c, c.Analysis.Mkt, 1);
  if (f.Settings.Daily) j["days"] = DaysJson(data, c);
  return j;
}

}  // namespace

std::string InfoJson(DataSet& data, const std::string& path, const AnalysisSettings& settings) {
  DataFacts f = GatherFacts(data, settings);
  ordered_json j;
  j["name"] = f.Name;
  j["path"] = path;
  j["sha256"] =
      settings.Source.Sha256.empty() ? ordered_json(nullptr) : ordered_json(settings.Source.Sha256);
  j["start"] = StampAt(f, 0);
  j["end"] = StampAt(f, f.EndSeconds);
  j["records"] = f.Records;
  j["interval_seconds"] = f.LogOnRequest ? ordered_json(nullptr) : ordered_json(f.IntervalSeconds);
  j["log_on_request"] = f.LogOnRequest;
  j["channels"] = ordered_json::array();
  for (const ChannelFacts& c : f.Channels) j["channels"].push_back(ChannelJson(data, f, c));
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string InfoJsonArray(const std::vector<std::string>& objects) {
  ordered_json array = ordered_json::array();
  for (const std::string& o : objects) array.push_back(ordered_json::parse(o));
  return array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace vx
