// Per-channel limits for the excursion analysis: an optional low and high
// bound in the channel's displayed unit, read from the command line
// ("N:LOW:HIGH", either bound empty) or from a data file's limits file
// (NAME.LIM: "channel 1 low 2.0 high 8.0" a line, '#' comments), and
// written back in the same form. Every bound lies within +-LimitBound.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace vx {

struct ChannelLimits {
  std::optional<double> Low;
  std::optional<double> High;
  bool Set() const { return Low || High; }
  bool operator==(const ChannelLimits&) const = default;
};

using LimitSet = std::array<ChannelLimits, 4>;  // channels 1..4 at 0..3

// Ok, or a message naming what is wrong.
struct LimitsResult {
  bool Ok = true;
  std::string Message;
};

// One "N:LOW:HIGH" word into its channel of `limits`.
LimitsResult ParseLimitsArgument(const std::string& word, LimitSet& limits);
// A whole limits file; a message names the line.
LimitsResult ParseLimitsFile(const std::string& text, LimitSet& limits);
std::string FormatLimitsFile(const LimitSet& limits);
// The largest bound either way: far beyond any reading a logger makes, and
// small enough that every scale and coordinate drawn over it stays finite.
constexpr double LimitBound = 1e9;
// Said of a bound beyond it.
constexpr const char* BeyondLimitBound = "beyond 1e9 either way";

// A number as the limits file and the entry fields accept it ("2", "-0.5"),
// from -LimitBound to LimitBound; none otherwise, with *beyond (when given)
// telling a number beyond them from text that is no number.
std::optional<double> ParseLimitNumber(const std::string& text, bool* beyond = nullptr);

}  // namespace vx
