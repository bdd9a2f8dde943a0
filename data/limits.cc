// Parsing and writing the limits; see limits.h.
#include "data/limits.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace vx {

namespace {

LimitsResult Fail(std::string message) {
  return {false, std::move(message)};
}

// A single bound passes, and so do equal ones: 8 to 8 is accepted, 9 to 8 is not. The callers put
// the word or line number before the message.
LimitsResult CheckOrder(const ChannelLimits& c, int channel) {
  if (c.Low && c.High && *c.Low > *c.High)
    return Fail("channel " + std::to_string(channel) + ": low bound above high bound");
  return {};
}

// Exactly one character is accepted, so "01" and "5" give none. A result is 1 to 4, which makes
// channel - 1 a valid index into a LimitSet.
std::optional<int> ParseChannel(const std::string& text) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '4') return std::nullopt;
  return text[0] - '0';
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  // The second search must succeed, since a character that is not blank was found above.
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

std::optional<double> ParseLimitNumber(const std::string& text, bool* beyond) {
  if (beyond) *beyond = false;
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  const char* begin = t.data();
  // from_chars does not accept a leading plus sign.
  if (*begin == '+') ++begin;
  double value = 0;
  // The fixed format has no exponent: "1e3" stops at the e, so end falls short and the text is
  // refused.
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value, std::chars_format::fixed);
  bool number =
      end == t.data() + t.size() && (ec == std::errc() || ec == std::errc::result_out_of_range);
  if (!number) return std::nullopt;
  // Too many digits for a double leave value at 0, so ec has to be tested as well as the size. The
  // negated comparison also refuses NaN.
  if (ec != std::errc() || !(std::abs(value) <= LimitBound)) {
    if (beyond) *beyond = true;
    return std::nullopt;
  }
  return value;
}

// "1:2:8" splits at colons 1 and 3 into "1", "2" and "8". The channel in limits is written last,
// so a failure leaves the set as it was.
LimitsResult ParseLimitsArgument(const std::string& word, LimitSet& limits) {
  size_t a = word.find(':');
  size_t b = a == std::string::npos ? a : word.find(':', a + 1);
  if (b == std::string::npos || word.find(':', b + 1) != std::string::npos)
    return Fail("limits \"" + word + "\": expected CHANNEL:LOW:HIGH");
  std::optional<int> channel = ParseChannel(word.substr(0, a));
  if (!channel) return Fail("limits \"" + word + "\": the channel must be 1 to 4");
  ChannelLimits c;
  std::string low = word.substr(a + 1, b - a - 1), high = word.substr(b + 1);
  bool beyond = false;
  // Holds beyond by reference, so the wording follows the latest ParseLimitNumber call.
  auto bad = [&](const char* which) {
    return Fail("limits \"" + word + "\": " +
                (beyond ? std::string(which) + " bound " + BeyondLimitBound
                        : std::string("bad ") + which + " bound"));
  };
  // An empty part leaves its bound unset; text that is not empty must be a number.
  if (!low.empty() && !(c.Low = ParseLimitNumber(low, &beyond))) return bad("low");
  if (!high.empty() && !(c.High = ParseLimitNumber(high, &beyond))) return bad("high");
  if (!c.Set()) return Fail("limits \"" + word + "\": no bound given");
  LimitsResult order = CheckOrder(c, *channel);
  if (!order.Ok) return Fail("limits \"" + word + "\": " + order.Message);
  // A second word for a channel would silently undo the first.
  if (limits[*channel - 1].Set())
    return Fail("limits \"" + word + "\": channel " + std::to_string(*channel) + " given twice");
  limits[*channel - 1] = c;
  return {};
}

// Collects into a local set and replaces limits at the end, so a bad line changes nothing. A file
// of blank lines and comments succeeds and clears every limit.
LimitsResult ParseLimitsFile(const std::string& text, LimitSet& limits) {
  LimitSet read{};
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string where = "line " + std::to_string(number);
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    // Splitting at white space also drops the carriage return of a DOS line end.
    for (std::string s; words >> s;) w.push_back(s);
    // Skipped lines still count, so messages give the line's true position in the file.
    if (w.empty()) continue;
    std::optional<int> channel;
    // One bound makes 4 words, two make 6. The even count guarantees that w[k + 1] exists below.
    if (w.size() < 4 || w.size() % 2 != 0 || w[0] != "channel" || !(channel = ParseChannel(w[1])))
      return Fail(where + ": expected \"channel N low X high Y\"");
    ChannelLimits c;
    for (size_t k = 2; k < w.size(); k += 2) {
      std::optional<double>* bound = w[k] == "low" ? &c.Low : w[k] == "high" ? &c.High : nullptr;
      // A bound already filled is a repeated name, which also rules out a third pair.
      if (!bound || *bound) return Fail(where + ": \"low\" or \"high\" expected, once each");
      bool beyond = false;
      if (!(*bound = ParseLimitNumber(w[k + 1], &beyond)))
        return Fail(where + (beyond ? std::string(": ") + w[k] + " bound " + BeyondLimitBound
                                    : std::string(": bad number")));
    }
    LimitsResult order = CheckOrder(c, *channel);
    if (!order.Ok) return Fail(where + ": " + order.Message);
    if (read[*channel - 1].Set())
      return Fail(where + ": channel " + std::to_string(*channel) + " has a line already");
    read[*channel - 1] = c;
  }
  limits = read;
  return {};
}

std::string FormatLimitsFile(const LimitSet& limits) {
  // The shortest fixed-point text that reads back to the same number.
  auto number = [](double v) {
    // Within the bound the whole part is short, but a tiny value can need over 300 zeros after the
    // point.
    char text[400];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    return std::string(text, r.ptr);
  };
  std::string out = "# Limits per channel, in the channel's displayed unit\n";
  for (int c = 0; c < 4; ++c) {
    // A channel without bounds gets no line, because ParseLimitsFile refuses one with no pair.
    // Bounds 2.0 and 8.5 on the first give "channel 1 low 2 high 8.5".
    if (!limits[c].Set()) continue;
    out += "channel " + std::to_string(c + 1);
    if (limits[c].Low) out += " low " + number(*limits[c].Low);
    if (limits[c].High) out += " high " + number(*limits[c].High);
    out += '\n';
  }
  return out;
}

}  // namespace vx
