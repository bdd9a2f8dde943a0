// Any bytes as a limits file and as a --limits word: either refused with a
// message, or limits within the bound that write and read back to the same
// thing with low never above high.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "data/limits.h"

namespace vx {
namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckSane(const LimitSet& limits) {
  for (const ChannelLimits& c : limits) {
    Check(!(c.Low && c.High) || *c.Low <= *c.High);
    for (const std::optional<double>& bound : {c.Low, c.High})
      Check(!bound || (*bound >= -LimitBound && *bound <= LimitBound));
  }
}

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx;
  std::string text(reinterpret_cast<const char*>(data), size);
  LimitSet limits{};
  LimitsResult r = ParseLimitsFile(text, limits);
  Check(r.Ok || !r.Message.empty());
  if (r.Ok) {
    CheckSane(limits);
    LimitSet again{};
    Check(ParseLimitsFile(FormatLimitsFile(limits), again).Ok);
    Check(again == limits);
  }
  LimitSet word{};
  r = ParseLimitsArgument(text, word);
  Check(r.Ok || !r.Message.empty());
  CheckSane(word);
  return 0;
}
