// The excursion analysis of one channel: how long its readings lay below,
// within and above its limits, each excursion beyond a bound, the alarm
// and the moment it was raised, the extremes, the time-weighted average,
// the mean kinetic temperature and the daily figures.
//
// Each reading stands for its duration (ReadingDurations). A reading is
// compared with the bounds as the value it stands for: rounded to its
// channel's reading decimals (ReadingDecimals), so a scaled reading the
// program shows as 10.00 is on a bound of 10. A reading on a bound is
// within. A reading beyond the sensor's range is on its known side: above
// the top is above every high limit at or below the top (and within when
// there is no high limit and no low limit above the top); below the
// bottom likewise. Where the side cannot be known (a missing reading, a
// high limit above the top) the reading is unknown and counts to no side.
//
// An excursion is a longest run of consecutive readings on one side; an
// unknown reading ends it. It runs from its first reading's time to the
// time of the reading after the run (or the last reading's time plus its
// duration). Times are seconds from the data's start; values in the
// displayed unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/limits.h"
#include "data/series.h"

namespace vx {

struct Excursion {
  bool Above = false;
  int64_t Start = 0, End = 0;
  double Peak = 0.0;  // the lowest reading of a run below, the highest above
  int64_t PeakTime = 0;
  // The run went past the sensor's range: Peak is the range's end and the
  // reading lay beyond it ("> 150.0").
  bool PeakBeyondRange = false;
  int64_t Seconds() const { return End - Start; }
};

// Without a rule any excursion raises the alarm; with rules, any rule met.
struct AlarmRules {
  std::optional<int64_t> DelaySeconds;       // one excursion at least this long
  std::optional<int64_t> CumulativeSeconds;  // the time beyond one bound at least this long
};

constexpr double DefaultActivationEnergy = 83.144;  // kJ/mol
constexpr double GasConstant = 8.314462618;         // J/(mol K)

struct MktSettings {
  bool Temperature = false;  // only temperature channels have one
  bool Fahrenheit = false;   // the values are in degrees Fahrenheit
  double ActivationEnergy = DefaultActivationEnergy;
};

// How the average and the MKT weigh the readings: by their durations, or
// alike when the durations sum to 0 (one reading on request, an interval
// of 0).
enum class Weighting { Time, Equal };

// The highest (lowest) reading and the first time it was taken; beyond the
// range it is the range's end.
struct Extreme {
  std::optional<double> Value;
  bool BeyondRange = false;
  int64_t Time = 0;
};

struct ChannelAnalysis {
  ChannelLimits Limits;
  int64_t SecondsBelow = 0, SecondsWithin = 0, SecondsAbove = 0, SecondsUnknown = 0;
  int64_t ReadingsMissing = 0, ReadingsOverRange = 0, ReadingsUnderRange = 0;
  std::vector<Excursion> Excursions;
  bool Alarm = false;
  // The moment the alarm's rule was first met and the excursion it was met
  // in (an index into Excursions); none without an alarm. With --delay S
  // the start of the first excursion of S or more plus S; with a
  // cumulative S the moment the side's total reached S; with no rule the
  // start of the first excursion. With both rules, the earlier.
  std::optional<int64_t> AlarmTime;
  std::optional<size_t> AlarmExcursion;
  Extreme Maximum, Minimum;
  std::optional<double> TimeWeightedAverage;
  Weighting Weights = Weighting::Time;
  std::optional<double> Mkt;  // in the channel's unit
};

ChannelAnalysis AnalyseChannel(const Series& series, int channel, const ChannelLimits& limits,
                               const AlarmRules& rules, const MktSettings& mkt);

// The mean kinetic temperature of values in °C or °F with weights; none when
// there is no valid reading. Weights that sum to 0 count every reading
// alike (Weighting::Equal).
std::optional<double> MeanKineticTemperature(const std::vector<double>& values,
                                             const std::vector<int64_t>& weights,
                                             const MktSettings& mkt);

// The value a reading is compared with the bounds as (see above).
double ComparedValue(const Series& series, int channel, double value);
// The fewest decimals from `least` on at which value's text lies beyond
// bound (above it when above, else below), so that a peak never reads as
// its bound; at most 6.
int DecimalsBeyond(double value, double bound, bool above, int least);

struct DayFigures {
  int64_t DayStart = 0;  // the midnight, as a seconds count of the clock the days are in
  // Of the readings taken on the day: extremes (a range's end for one
  // beyond it) and the plain mean of their values.
  std::optional<double> Minimum, Maximum, Mean;
  bool MinimumBeyondRange = false, MaximumBeyondRange = false;
  // Of the time that fell on the day: the time-weighted average (none when
  // no value's time fell on it) and the seconds on each side.
  std::optional<double> Average;
  int64_t SecondsBelow = 0, SecondsWithin = 0, SecondsAbove = 0, SecondsUnknown = 0;
};

// Per day of the clock the figures are shown in: startCount is the data's
// StartTime as a seconds count of the logger's clock, clockShift what that
// clock's counts gain in the clock shown (minus the UTC offset for UTC
// days). Every reading's duration is split at midnight; a day with any
// reading taken on it or any time falling on it is listed.
std::vector<DayFigures> DailyFigures(const Series& series, int channel, const ChannelLimits& limits,
                                     int64_t startCount, int64_t clockShift = 0);

}  // namespace vx
