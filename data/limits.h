// Per-channel limits for the excursion analysis: an optional low and high
// bound in the channel's displayed unit, read from the command line
// ("N:LOW:HIGH", either bound empty) or from a data file's limits file
// (NAME.LIM: "channel 1 low 2.0 high 8.0" a line, '#' comments), and
// written back in the same form.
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
// A number as the limits file and the entry fields accept it ("2", "-0.5").
std::optional<double> ParseLimitNumber(const std::string& text);

}  // namespace vx
