// Decoding of raw logger words into engineering values by channel type, the
// default unit texts, and the six-column value text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

class DataSet;

constexpr double NoValue = -9999.0;
constexpr double OutOfRangeValue = -9999.9;

// Channel type codes with a meaning of their own; every other code decodes
// to the raw value.
namespace ChannelTypes {
constexpr uint8_t NotLogged = 0, Humidity = 4, Millivolts = 5, Millibar = 6;
constexpr uint8_t FirstScaled = 0xFB, LastScaled = 0xFE;
}  // namespace ChannelTypes

constexpr bool IsTemperatureType(uint8_t type) {
  return type >= 1 && type <= 3;
}
constexpr bool IsScaledType(uint8_t type) {
  return type >= ChannelTypes::FirstScaled && type <= ChannelTypes::LastScaled;
}

// Indexed by type code 0..7; every other code has the empty unit (the scaled
// codes carry their own).
extern const char DefaultUnits[8][3];
// Always 3 bytes, the terminator included.
const char* DefaultUnit(uint8_t type);

// A scaled channel whose RawHigh equals RawLow has no valid reading and
// decodes everything to OutOfRangeValue. The raw range is measured in 32
// bits, so ranges wider than 32767 scale correctly.
double DecodeReading(const DataSet& data, int16_t raw, int channel);
// DecodeReading without the MissingReading test, for a computed raw value
// such as a mean, which may well be 0xD000 without meaning "missing".
double DecodeComputed(const DataSet& data, int16_t raw, int channel);
// The six-column value text into out (ValueTextSize bytes); returns its
// length.
size_t FormatValueInto(const DataSet& data, double value, int channel, char* out);
// The same in the data set's own ring of value texts (DataSet::ClaimValueText).
const char* FormatValue(const DataSet& data, double value, int channel);

}  // namespace vx
