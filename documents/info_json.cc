// The summary of a data file as JSON for programs: the facts of the text
// info, numbers as numbers, times in ISO 8601, units in UTF-8.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/data_set.h"
#include "documents/documents.h"
#include "documents/facts.h"

namespace vx {
namespace {

using nlohmann::ordered_json;

// A figure as the program rounds it for its text, so that a program reading
// it agrees with the text beside it; the value itself where the text has no
// digits (below -999).
ordered_json Figure(const ChannelFacts& c, double value, const std::string& text) {
  if (!c.HasReadings) return nullptr;
  char* end = nullptr;
  double shown = std::strtod(text.c_str(), &end);
  return text.empty() || *end ? value : shown;
}

ordered_json ChannelJson(const ChannelFacts& c) {
  ordered_json j;
  j["channel"] = c.Channel + 1;
  j["type"] = c.Type;
  j["unit"] = c.Unit;
  j["decimals"] = c.Decimals;
  j["maximum"] = Figure(c, c.Maximum, c.MaximumText);
  j["minimum"] = Figure(c, c.Minimum, c.MinimumText);
  j["average"] = Figure(c, c.Average, c.AverageText);
  j["maximum_time"] = c.HasReadings ? ordered_json(c.MaximumTime) : ordered_json(nullptr);
  j["minimum_time"] = c.HasReadings ? ordered_json(c.MinimumTime) : ordered_json(nullptr);
  j["maximum_text"] = c.MaximumText;
  j["minimum_text"] = c.MinimumText;
  j["average_text"] = c.AverageText;
  return j;
}

}  // namespace

std::string InfoJson(DataSet& data, const std::string& path) {
  DataFacts f = GatherFacts(data);
  ordered_json j;
  j["name"] = f.Name;
  j["path"] = path;
  j["start"] = f.Start;
  j["end"] = f.End;
  j["records"] = f.Records;
  j["interval_seconds"] = f.LogOnRequest ? ordered_json(nullptr) : ordered_json(f.IntervalSeconds);
  j["log_on_request"] = f.LogOnRequest;
  j["channels"] = ordered_json::array();
  for (const ChannelFacts& c : f.Channels) j["channels"].push_back(ChannelJson(c));
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string InfoJsonArray(const std::vector<std::string>& objects) {
  ordered_json array = ordered_json::array();
  for (const std::string& o : objects) array.push_back(ordered_json::parse(o));
  return array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace vx
