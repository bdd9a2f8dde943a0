// Channel value decoding and the value texts; see values.h.
#include "data/values.h"

#include <charconv>
#include <cstring>

#include "data/data_set.h"
#include "shell/shell.h"

namespace vx {

// "\370" is 0xF8, the degree sign of code page 437.
const char DefaultUnits[8][3] = {"", "\370C", "\370C", "\370C", "%H", "mV", "mb", ""};

namespace {

constexpr char NoUnit[3] = {};  // a whole unit, so that callers may copy 3 bytes

}  // namespace

const char* DefaultUnit(uint8_t type) {
  return type < 8 ? DefaultUnits[type] : NoUnit;
}

namespace {

uint8_t TypeOf(const DataSet& data, int channel) {
  return channel >= 0 && channel < 4 ? data.ChannelType[channel] : ChannelTypes::NotLogged;
}

}  // namespace

double DecodeReading(const DataSet& data, int16_t raw, int channel) {
  if (static_cast<uint16_t>(raw) == MissingReading) return NoValue;
  return DecodeComputed(data, raw, channel);
}

double DecodeComputed(const DataSet& data, int16_t raw, int channel) {
  uint8_t type = TypeOf(data, channel);
  if (IsTemperatureType(type)) {
    double t = raw / 10.0;
    if (data.FahrenheitScale) t = t * 9.0 / 5.0 + 32.0;
    return t;
  }
  if (type == ChannelTypes::Humidity) return raw / 10.0;
  if (IsScaledType(type)) {
    int16_t low = data.RawLow[channel], high = data.RawHigh[channel];
    if (raw < low || raw > high || high == low) return OutOfRangeValue;
    // Single precision with a rounding after every step, as the logger's
    // own display computes it; the steps are kept apart so that no compiler
    // fuses them.
    float d = static_cast<float>(int32_t{raw} - low);
    float range = static_cast<float>(int32_t{high} - low);
    d = d / range;
    d = d * static_cast<float>(data.ScaleSpan[channel]);
    d = d + static_cast<float>(data.ScaleLow[channel]);
    return d;
  }
  return raw;
}

const char* FormatValue(const DataSet& data, double value, int channel) {
  if (value < -999.0) return " ****";
  int decimals = 1;
  uint8_t type = TypeOf(data, channel);
  if (type == ChannelTypes::Humidity || type == ChannelTypes::Millivolts ||
      type == ChannelTypes::Millibar) {
    decimals = 0;
  } else if (IsScaledType(type)) {
    decimals = value > 999.99 ? 0 : value > 99.99 ? 1 : value > 9.99 ? 2 : 3;
  }
  // As "%6.<decimals>f" gives it: to_chars rounds the exact binary value the
  // same way, without printf's cost, which dominated the report's time.
  char digits[64];
  std::to_chars_result r =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return data.App().FormatText("%6.*f", decimals, value);
  size_t length = static_cast<size_t>(r.ptr - digits);
  char text[72];
  size_t pad = length < 6 ? 6 - length : 0;
  std::memset(text, ' ', pad);
  std::memcpy(text + pad, digits, length);
  return data.App().RingText(text, pad + length);
}

}  // namespace vx
