// The excursion analysis; see analysis.h.
#include "data/analysis.h"

#include <cmath>

#include "data/calendar.h"

namespace vx {

namespace {

enum class Side { Unknown, Below, Within, Above };

Side SideOf(double v, const ChannelLimits& limits) {
  if (std::isnan(v)) return Side::Unknown;
  if (limits.Low && v < *limits.Low) return Side::Below;
  if (limits.High && v > *limits.High) return Side::Above;
  return Side::Within;
}

bool MoreExtreme(double v, double peak, bool above) {
  return above ? v > peak : v < peak;
}

void AddToSums(ChannelAnalysis& a, Side side, int64_t seconds) {
  switch (side) {
    case Side::Below:
      a.SecondsBelow += seconds;
      break;
    case Side::Within:
      a.SecondsWithin += seconds;
      break;
    case Side::Above:
      a.SecondsAbove += seconds;
      break;
    case Side::Unknown:
      a.SecondsUnknown += seconds;
      break;
  }
}

std::vector<Excursion> FindExcursions(const Series& s, const std::vector<double>& v,
                                      const std::vector<int64_t>& durations,
                                      const ChannelLimits& limits) {
  std::vector<Excursion> out;
  std::optional<Excursion> open;
  auto close = [&](size_t next) {
    if (!open) return;
    open->End = next < v.size() ? s.Seconds[next] : s.Seconds[next - 1] + durations[next - 1];
    out.push_back(*open);
    open.reset();
  };
  for (size_t k = 0; k < v.size(); ++k) {
    Side side = SideOf(v[k], limits);
    bool beyond = side == Side::Below || side == Side::Above;
    if (open && (!beyond || open->Above != (side == Side::Above))) close(k);
    if (!beyond) continue;
    if (!open) {
      open = Excursion{side == Side::Above, s.Seconds[k], 0, v[k], s.Seconds[k]};
    } else if (MoreExtreme(v[k], open->Peak, open->Above)) {
      open->Peak = v[k];
      open->PeakTime = s.Seconds[k];
    }
  }
  close(v.size());
  return out;
}

bool AlarmRaised(const ChannelAnalysis& a, const AlarmRules& rules) {
  if (!rules.DelaySeconds && !rules.CumulativeSeconds) return !a.Excursions.empty();
  if (rules.DelaySeconds)
    for (const Excursion& e : a.Excursions)
      if (e.Seconds() >= *rules.DelaySeconds) return true;
  if (rules.CumulativeSeconds && !a.Excursions.empty()) {
    bool below = false, above = false;
    for (const Excursion& e : a.Excursions) (e.Above ? above : below) = true;
    if ((below && a.SecondsBelow >= *rules.CumulativeSeconds) ||
        (above && a.SecondsAbove >= *rules.CumulativeSeconds))
      return true;
  }
  return false;
}

}  // namespace

std::optional<double> MeanKineticTemperature(const std::vector<double>& values,
                                             const std::vector<int64_t>& weights,
                                             const MktSettings& mkt) {
  double totalWeight = 0;
  bool any = false;
  for (size_t k = 0; k < values.size(); ++k)
    if (!std::isnan(values[k])) {
      any = true;
      totalWeight += static_cast<double>(weights[k]);
    }
  if (!any) return std::nullopt;
  const bool alike = totalWeight <= 0;
  const double ratio = mkt.ActivationEnergy * 1000.0 / GasConstant;  // ΔH/R in kelvin
  double sum = 0, weightSum = 0;
  for (size_t k = 0; k < values.size(); ++k) {
    if (std::isnan(values[k])) continue;
    double celsius = mkt.Fahrenheit ? (values[k] - 32.0) * 5.0 / 9.0 : values[k];
    double w = alike ? 1.0 : static_cast<double>(weights[k]);
    sum += w * std::exp(-ratio / (celsius + 273.15));
    weightSum += w;
  }
  double kelvin = ratio / -std::log(sum / weightSum);
  double celsius = kelvin - 273.15;
  return mkt.Fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

ChannelAnalysis AnalyseChannel(const Series& series, int channel, const ChannelLimits& limits,
                               const AlarmRules& rules, const MktSettings& mkt) {
  ChannelAnalysis a;
  a.Limits = limits;
  if (channel < 0 || channel > 3) return a;
  const std::vector<double>& v = series.Values[channel];
  std::vector<int64_t> durations = ReadingDurations(series);
  double weighted = 0, weight = 0;
  for (size_t k = 0; k < v.size(); ++k) {
    AddToSums(a, SideOf(v[k], limits), durations[k]);
    if (std::isnan(v[k])) continue;
    weighted += static_cast<double>(durations[k]) * v[k];
    weight += static_cast<double>(durations[k]);
  }
  if (weight > 0) a.TimeWeightedAverage = weighted / weight;
  a.Excursions = FindExcursions(series, v, durations, limits);
  a.Alarm = AlarmRaised(a, rules);
  if (mkt.Temperature) a.Mkt = MeanKineticTemperature(v, durations, mkt);
  return a;
}

std::vector<DayFigures> DailyFigures(const Series& series, int channel, const ChannelLimits& limits,
                                     int64_t startCount) {
  std::vector<DayFigures> days;
  if (channel < 0 || channel > 3) return days;
  const std::vector<double>& v = series.Values[channel];
  std::vector<int64_t> durations = ReadingDurations(series);
  double sum = 0;
  int count = 0;
  auto finish = [&] {
    if (!days.empty() && count > 0) days.back().Average = sum / count;
  };
  for (size_t k = 0; k < v.size(); ++k) {
    int64_t day = DayStartOf(startCount + series.Seconds[k]);
    if (days.empty() || days.back().DayStart != day) {
      finish();
      days.emplace_back();
      days.back().DayStart = day;
      sum = 0;
      count = 0;
    }
    DayFigures& d = days.back();
    Side side = SideOf(v[k], limits);
    if (side == Side::Unknown) continue;
    if (!d.Minimum || v[k] < *d.Minimum) d.Minimum = v[k];
    if (!d.Maximum || v[k] > *d.Maximum) d.Maximum = v[k];
    sum += v[k];
    ++count;
    if (side == Side::Below) d.SecondsBelow += durations[k];
    if (side == Side::Above) d.SecondsAbove += durations[k];
  }
  finish();
  return days;
}

}  // namespace vx
