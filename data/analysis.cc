// The excursion analysis; see analysis.h.
#include "data/analysis.h"

#include <algorithm>
#include <cmath>

#include "data/calendar.h"
#include "data/values.h"

namespace vx {

namespace {

// Places each reading of a channel on a side of its limits, then lets that side, the value it
// counts with and its duration feed the seconds per side, the extremes, the excursions and, from
// those, the alarm. AnalyseChannel keeps the placed readings in a vector beside the series because
// FindExcursions walks them again; DailyFigures places them anew and splits each duration at
// midnight. Times, values and durations are read by one shared index, so they must be of equal
// length and in time order. The averages and the kinetic temperature work from the raw values and
// leave out NaN.
enum class Side { Unknown, Below, Within, Above };

// One record's reading as the analysis sees it: its side, and the value it
// counts with for the extremes (the range's end beyond the range; NaN for
// none).
struct Placed {
  Side Where = Side::Unknown;
  double Value = NAN;
  bool BeyondRange = false;
};

// Both tests are strict, which is what puts a reading on a bound within, and an absent bound
// excludes nothing. NaN would fail both tests and come out Within, so readings without a value
// have to be sorted out before this call.
Side SideOfValue(double v, const ChannelLimits& limits) {
  if (limits.Low && v < *limits.Low) return Side::Below;
  if (limits.High && v > *limits.High) return Side::Above;
  return Side::Within;
}

// Above the top T: above a high limit at or below T; with no high limit,
// within unless a low limit lies above T.
Side SideOverRange(const std::optional<double>& top, const ChannelLimits& limits) {
  if (!top) return Side::Unknown;
  // With a top of 150 and a high limit of 140 the reading is surely above. With a limit of 155 it
  // may be 152 or 160, so nothing is claimed; the low limit is not consulted in either case.
  if (limits.High) return *limits.High <= *top ? Side::Above : Side::Unknown;
  return !limits.Low || *limits.Low <= *top ? Side::Within : Side::Unknown;
}

Side SideUnderRange(const std::optional<double>& bottom, const ChannelLimits& limits) {
  if (!bottom) return Side::Unknown;
  // The mirror case: with a bottom of -50, a low limit of -40 gives Below, while one of -60 leaves
  // the side open.
  if (limits.Low) return *limits.Low >= *bottom ? Side::Below : Side::Unknown;
  return !limits.High || *limits.High >= *bottom ? Side::Within : Side::Unknown;
}

Placed Place(const Series& s, int c, size_t k, const ChannelLimits& limits) {
  switch (KindAt(s, c, k)) {
    case ReadingKind::Value: {
      double v = s.Values[c][k];
      // Only the side is judged on the rounded value. The unrounded one is kept for peaks and
      // extremes, so 10.0000038 can be within a limit of 10 and still be reported as the maximum.
      return {SideOfValue(ComparedValue(s, c, v), limits), v, false};
    }
    case ReadingKind::OverRange:
      // Without a known top the side is Unknown and the value NaN together, so such a reading can
      // neither open an excursion nor become an extreme.
      return {SideOverRange(s.Range[c].Top, limits), s.Range[c].Top.value_or(NAN), true};
    case ReadingKind::UnderRange:
      return {SideUnderRange(s.Range[c].Bottom, limits), s.Range[c].Bottom.value_or(NAN), true};
    case ReadingKind::Missing:
      break;
  }
  return {};
}

// Exactly one of the four totals grows per call, so together they add up to the sum of the
// durations passed in.
void AddSeconds(Side side, int64_t seconds, int64_t& below, int64_t& within, int64_t& above,
                int64_t& unknown) {
  switch (side) {
    case Side::Below:
      below += seconds;
      break;
    case Side::Within:
      within += seconds;
      break;
    case Side::Above:
      above += seconds;
      break;
    case Side::Unknown:
      unknown += seconds;
      break;
  }
}

void CountKind(ChannelAnalysis& a, ReadingKind kind) {
  if (kind == ReadingKind::Missing) ++a.ReadingsMissing;
  if (kind == ReadingKind::OverRange) ++a.ReadingsOverRange;
  if (kind == ReadingKind::UnderRange) ++a.ReadingsUnderRange;
}

// Only a strictly more extreme reading replaces the one held, so the first
// time stays; a reading beyond the range is beyond every value on its side,
// and counts for that side's extreme only.
bool MoreExtreme(const Placed& p, ReadingKind kind, bool highest, const std::optional<double>& held,
                 bool heldBeyond) {
  if (std::isnan(p.Value) || heldBeyond) return false;
  // This comes before the comparison because the value is only the range's end: with a plain 150.0
  // held, a reading over a top of 150.0 still replaces it.
  if (kind == ReadingKind::OverRange) return highest;
  if (kind == ReadingKind::UnderRange) return !highest;
  return !held || (highest ? p.Value > *held : p.Value < *held);
}

void Consider(Extreme& e, const Placed& p, ReadingKind kind, int64_t time, bool highest) {
  if (MoreExtreme(p, kind, highest, e.Value, e.BeyondRange))
    e = Extreme{p.Value, p.BeyondRange, time};
}

std::vector<Excursion> FindExcursions(const Series& s, const std::vector<Placed>& placed,
                                      const std::vector<int64_t>& durations) {
  std::vector<Excursion> out;
  std::optional<Excursion> open;
  // Takes the index of the first reading after the run. A run is opened at an earlier index than
  // the one it is closed with, so next - 1 is valid whenever something is open.
  auto close = [&](size_t next) {
    if (!open) return;
    open->End = next < placed.size() ? s.Seconds[next] : s.Seconds[next - 1] + durations[next - 1];
    out.push_back(*open);
    open.reset();
  };
  for (size_t k = 0; k < placed.size(); ++k) {
    const Placed& p = placed[k];
    bool beyond = p.Where == Side::Below || p.Where == Side::Above;
    // Closing comes before opening, so a jump from below to above at one reading ends the first
    // excursion and starts the second at the same time.
    if (open && (!beyond || open->Above != (p.Where == Side::Above))) close(k);
    if (!beyond) continue;
    const bool above = p.Where == Side::Above;
    if (!open) {
      // End stays 0 until close sets it. The peak cannot be NaN here, since a reading with a known
      // side beyond a bound has a value or a range end.
      open = Excursion{above, s.Seconds[k], 0, p.Value, s.Seconds[k], p.BeyondRange};
    } else if (!open->PeakBeyondRange &&
               (p.BeyondRange || (above ? p.Value > open->Peak : p.Value < open->Peak))) {
      open->Peak = p.Value;
      open->PeakTime = s.Seconds[k];
      open->PeakBeyondRange = p.BeyondRange;
    }
  }
  // A run that reaches the last reading has no later one to end it.
  close(placed.size());
  return out;
}

struct AlarmMoment {
  int64_t Time = 0;
  size_t Excursion = 0;
};

void TakeEarlier(std::optional<AlarmMoment>& held, AlarmMoment m) {
  // On a tie the moment held stays, so the delay rule, tried first, keeps its excursion against
  // the cumulative one.
  if (!held || m.Time < held->Time) held = m;
}

std::optional<AlarmMoment> AlarmOf(const std::vector<Excursion>& excursions,
                                   const AlarmRules& rules) {
  std::optional<AlarmMoment> when;
  if (excursions.empty()) return when;
  if (!rules.DelaySeconds && !rules.CumulativeSeconds) return AlarmMoment{excursions[0].Start, 0};
  if (rules.DelaySeconds)
    for (size_t k = 0; k < excursions.size(); ++k)
      if (excursions[k].Seconds() >= *rules.DelaySeconds) {
        // Excursions are in time order, so the first one long enough gives the earliest moment and
        // the search can stop.
        TakeEarlier(when, {excursions[k].Start + *rules.DelaySeconds, k});
        break;
      }
  if (rules.CumulativeSeconds) {
    const int64_t need = *rules.CumulativeSeconds;
    int64_t total[2] = {0, 0};  // below, above
    bool reached[2] = {false, false};
    for (size_t k = 0; k < excursions.size(); ++k) {
      const Excursion& e = excursions[k];
      int64_t& side = total[e.Above ? 1 : 0];
      // Tested before this excursion is added, because the total so far is needed to find the
      // moment inside it.
      if (!reached[e.Above ? 1 : 0] && side + e.Seconds() >= need) {
        reached[e.Above ? 1 : 0] = true;
        // With 150 s needed, 120 s already counted and an excursion starting at 180, the moment is
        // 180 + 30 = 210. The clamp keeps a negative need from giving a time before the start.
        TakeEarlier(when, {e.Start + std::max<int64_t>(0, need - side), k});
      }
      side += e.Seconds();
    }
  }
  return when;
}

void Averages(ChannelAnalysis& a, const std::vector<double>& v,
              const std::vector<int64_t>& durations) {
  double weighted = 0, weight = 0, sum = 0;
  size_t count = 0;
  for (size_t k = 0; k < v.size(); ++k) {
    if (std::isnan(v[k])) continue;
    weighted += static_cast<double>(durations[k]) * v[k];
    weight += static_cast<double>(durations[k]);
    sum += v[k];
    ++count;
  }
  // With no value at all the average stays empty and Weights keeps its default.
  if (count == 0) return;
  // A single on-request reading has duration 0; dividing by that weight would give NaN, so the
  // plain mean is used instead.
  a.Weights = weight > 0 ? Weighting::Time : Weighting::Equal;
  a.TimeWeightedAverage = weight > 0 ? weighted / weight : sum / static_cast<double>(count);
}

}  // namespace

double ComparedValue(const Series& series, int channel, double value) {
  const uint8_t type = series.Types[channel];
  if (type == 0 || !std::isfinite(value)) return value;
  static constexpr double Powers[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
  // The cap keeps the index inside the seven powers. With 2 decimals, 10.0000038 becomes 1000 /
  // 100, exactly 10.
  const int decimals = std::min(ReadingDecimals(type, series.Fahrenheit, value), 6);
  // An integer over a power of ten is the nearest double to that decimal,
  // the one its text reads back as.
  return std::nearbyint(value * Powers[decimals]) / Powers[decimals];
}

int DecimalsBeyond(double value, double bound, bool above, int least) {
  static constexpr double Powers[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
  int d = std::clamp(least, 0, 6);
  // Going from 1 decimal with 32.54 above 32.5: 325 / 10 is still the bound, 3254 / 100 lies
  // beyond it, so the answer is 2. If no step lies beyond the bound, the loop runs out at 6.
  for (; d < 6; ++d) {
    double shown = std::nearbyint(value * Powers[d]) / Powers[d];
    if (above ? shown > bound : shown < bound) break;
  }
  return d;
}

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
  // The weights must be summed before the main loop, as this decides how every term in it is
  // weighed.
  const bool alike = totalWeight <= 0;
  const double ratio = mkt.ActivationEnergy * 1000.0 / GasConstant;  // ΔH/R in kelvin
  double sum = 0, weightSum = 0;
  for (size_t k = 0; k < values.size(); ++k) {
    if (std::isnan(values[k])) continue;
    // The exponential needs kelvin, so Fahrenheit goes through Celsius first and the result takes
    // the same way back.
    double celsius = mkt.Fahrenheit ? (values[k] - 32.0) * 5.0 / 9.0 : values[k];
    double w = alike ? 1.0 : static_cast<double>(weights[k]);
    sum += w * std::exp(-ratio / (celsius + 273.15));
    weightSum += w;
  }
  // The mean of the exponentials is below 1 for a positive energy and temperatures above absolute
  // zero, so its logarithm is negative and the sign change gives positive kelvin.
  double kelvin = ratio / -std::log(sum / weightSum);
  double celsius = kelvin - 273.15;
  return mkt.Fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

ChannelAnalysis AnalyseChannel(const Series& series, int channel, const ChannelLimits& limits,
                               const AlarmRules& rules, const MktSettings& mkt) {
  ChannelAnalysis a;
  a.Limits = limits;
  // A channel outside 0 to 3 returns the limits with empty figures and no alarm.
  if (channel < 0 || channel > 3) return a;
  const std::vector<double>& v = series.Values[channel];
  std::vector<int64_t> durations = ReadingDurations(series);
  std::vector<Placed> placed(v.size());
  for (size_t k = 0; k < v.size(); ++k) {
    placed[k] = Place(series, channel, k, limits);
    const ReadingKind kind = KindAt(series, channel, k);
    CountKind(a, kind);
    AddSeconds(placed[k].Where, durations[k], a.SecondsBelow, a.SecondsWithin, a.SecondsAbove,
               a.SecondsUnknown);
    Consider(a.Maximum, placed[k], kind, series.Seconds[k], true);
    Consider(a.Minimum, placed[k], kind, series.Seconds[k], false);
  }
  Averages(a, v, durations);
  a.Excursions = FindExcursions(series, placed, durations);
  if (std::optional<AlarmMoment> m = AlarmOf(a.Excursions, rules)) {
    a.Alarm = true;
    a.AlarmTime = m->Time;
    a.AlarmExcursion = m->Excursion;
  }
  if (mkt.Temperature) a.Mkt = MeanKineticTemperature(v, durations, mkt);
  return a;
}

namespace {

// The sums behind one day's figures: Weighted and Weight follow the time that fell on the day, Sum
// and Count the readings taken on it.
struct Day {
  DayFigures Figures;
  double Weighted = 0, Weight = 0, Sum = 0;
  size_t Count = 0;
};

// Readings come in time order, so a day is the last one or a new one.
Day& DayAt(std::vector<Day>& days, int64_t count) {
  const int64_t start = DayStartOf(count);
  // Looking at the last day is enough: a duration that ran past midnight has already added the day
  // the next reading falls on.
  if (days.empty() || days.back().Figures.DayStart != start) {
    days.emplace_back();
    days.back().Figures.DayStart = start;
  }
  return days.back();
}

}  // namespace

std::vector<DayFigures> DailyFigures(const Series& series, int channel, const ChannelLimits& limits,
                                     int64_t startCount, int64_t clockShift) {
  std::vector<DayFigures> out;
  if (channel < 0 || channel > 3) return out;
  const std::vector<double>& v = series.Values[channel];
  std::vector<int64_t> durations = ReadingDurations(series);
  std::vector<Day> days;
  for (size_t k = 0; k < v.size(); ++k) {
    const Placed p = Place(series, channel, k, limits);
    const ReadingKind kind = KindAt(series, channel, k);
    const int64_t taken = startCount + clockShift + series.Seconds[k];
    // Adding a day can move the vector's elements, so this reference and f hold only until the
    // loop below calls DayAt again. The extremes and the plain sum are therefore finished first.
    Day& first = DayAt(days, taken);
    DayFigures& f = first.Figures;
    if (MoreExtreme(p, kind, true, f.Maximum, f.MaximumBeyondRange)) {
      f.Maximum = p.Value;
      f.MaximumBeyondRange = p.BeyondRange;
    }
    if (MoreExtreme(p, kind, false, f.Minimum, f.MinimumBeyondRange)) {
      f.Minimum = p.Value;
      f.MinimumBeyondRange = p.BeyondRange;
    }
    const bool value = kind == ReadingKind::Value;
    if (value) {
      first.Sum += v[k];
      ++first.Count;
    }
    // The duration, day by day.
    for (int64_t from = taken, end = taken + durations[k]; from < end;) {
      // The next midnight is always later than from, so the loop ends. Ten hours from 14:51 split
      // into 32940 s and 3060 s; a duration of 0 skips the loop, yet its day is listed already.
      const int64_t next = std::min(end, DayStartOf(from) + 86400);
      Day& d = DayAt(days, from);
      AddSeconds(p.Where, next - from, d.Figures.SecondsBelow, d.Figures.SecondsWithin,
                 d.Figures.SecondsAbove, d.Figures.SecondsUnknown);
      if (value) {
        d.Weighted += static_cast<double>(next - from) * v[k];
        d.Weight += static_cast<double>(next - from);
      }
      from = next;
    }
  }
  for (Day& d : days) {
    // The two means are independent: a day reached only by an earlier reading's time has an
    // Average and no Mean, a day with only a zero-duration reading the reverse.
    if (d.Count > 0) d.Figures.Mean = d.Sum / static_cast<double>(d.Count);
    if (d.Weight > 0) d.Figures.Average = d.Weighted / d.Weight;
    out.push_back(d.Figures);
  }
  return out;
}

}  // namespace vx
