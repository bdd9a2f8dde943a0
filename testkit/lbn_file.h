// Data files for tests, built byte by byte in the "lbn" layout.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vx::testing {

struct LbnChannel {
  LbnChannel(uint8_t type = 0) : Type(type) {}  // NOLINT: a bare type code reads best
  LbnChannel(uint8_t type, int16_t low, int16_t span, int16_t rawLow, int16_t rawHigh,
             std::string unit)
      : Type(type),
        ScaleLow(low),
        ScaleSpan(span),
        RawLow(rawLow),
        RawHigh(rawHigh),
        Unit(std::move(unit)) {}
  uint8_t Type = 0;
  int16_t ScaleLow = 0, ScaleSpan = 0, RawLow = 0, RawHigh = 0;  // types above 0xFA
  std::string Unit;                                              // types above 0xFA
};

// Four channels, an interval in minutes (or seconds), a start of 4 June
// 1991 12:00:00, the words as given and the end marker.
inline std::string LbnFile(const std::vector<LbnChannel>& channels, int16_t interval,
                           bool inSeconds, bool onRequest, const std::vector<uint16_t>& words) {
  std::string out;
  auto word = [&out](uint16_t w) {
    out += static_cast<char>(w >> 8);
    out += static_cast<char>(w & 0xFF);
  };
  for (size_t c = 0; c < 4; ++c) {
    LbnChannel ch = c < channels.size() ? channels[c] : LbnChannel{};
    out += static_cast<char>(ch.Type);
    if (ch.Type > 0xFA) {
      for (int16_t v : {ch.ScaleLow, ch.ScaleSpan, ch.RawLow, ch.RawHigh})
        word(static_cast<uint16_t>(v));
      out += (ch.Unit + "  ").substr(0, 2);
    }
  }
  word(static_cast<uint16_t>(interval));
  out += static_cast<char>(inSeconds);
  out += static_cast<char>(onRequest);
  out += std::string(3, '\0');
  out += std::string{91, 5, 4, 12, 0, 0};
  out += std::string(2, '\0');
  if (onRequest) word(0);
  for (uint16_t w : words) word(w);
  word(0xD0D0);
  return out;
}

}  // namespace vx::testing
