// Channel value decoding and the value texts; see values.h.
#include "data/values.h"

#include "app/shell.h"
#include "data/data_set.h"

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
  const char* format = "%6.1f";
  uint8_t type = TypeOf(data, channel);
  if (type == ChannelTypes::Humidity || type == ChannelTypes::Millivolts ||
      type == ChannelTypes::Millibar) {
    format = "%6.0f";
  } else if (IsScaledType(type)) {
    format = value > 999.99 ? "%6.0f" : value > 99.99 ? "%6.1f" : value > 9.99 ? "%6.2f" : "%6.3f";
  }
  return data.App().FormatText(format, value);
}

}  // namespace vx
