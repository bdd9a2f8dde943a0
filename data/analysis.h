// The excursion analysis of one channel: how long its valid readings lay
// below, within and above its limits, each excursion beyond a bound, the
// alarm, the time-weighted average, the mean kinetic temperature and the
// daily figures.
//
// Each valid reading stands for its duration (ReadingDurations); missing
// and out-of-range readings are unknown and count to no side. An excursion
// is a longest run of consecutive valid readings on one side; an unknown
// reading ends it. It runs from its first reading's time to the time of the
// reading after the run (or the last reading's time plus its duration).
// Times are seconds from the data's start; values in the displayed unit.
#pragma once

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

struct ChannelAnalysis {
  ChannelLimits Limits;
  int64_t SecondsBelow = 0, SecondsWithin = 0, SecondsAbove = 0, SecondsUnknown = 0;
  std::vector<Excursion> Excursions;
  bool Alarm = false;
  std::optional<double> TimeWeightedAverage;
  std::optional<double> Mkt;  // in the channel's unit
};

ChannelAnalysis AnalyseChannel(const Series& series, int channel, const ChannelLimits& limits,
                               const AlarmRules& rules, const MktSettings& mkt);

// The mean kinetic temperature of values in °C or °F with weights; none when
// there is no valid reading. Weights that sum to 0 (a single reading on
// request, an interval of 0) count every reading alike.
std::optional<double> MeanKineticTemperature(const std::vector<double>& values,
                                             const std::vector<int64_t>& weights,
                                             const MktSettings& mkt);

struct DayFigures {
  int64_t DayStart = 0;  // the local midnight, as a seconds count (see calendar.h)
  std::optional<double> Minimum, Maximum, Average;
  int64_t SecondsBelow = 0, SecondsAbove = 0;
};

// Per calendar day of the record times; a reading's duration counts on the
// day of the reading. startCount is the data's StartTime as a seconds count.
std::vector<DayFigures> DailyFigures(const Series& series, int channel, const ChannelLimits& limits,
                                     int64_t startCount);

}  // namespace vx
