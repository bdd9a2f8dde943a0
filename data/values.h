// Decoding of raw logger words into engineering values by channel type, the
// default unit texts, and the six-column value text.
#pragma once

#include <cstdint>

namespace vx {

class DataSet;

constexpr double NoValue = -9999.0;
constexpr double OutOfRangeValue = -9999.9;

// Indexed by type code 0..7; types 8..0xFA have the empty unit too.
extern const char DefaultUnits[8][3];
const char* DefaultUnit(uint8_t type);

double DecodeReading(const DataSet& data, int16_t raw, int channel);
// Valid until the shell's text ring comes round to it again.
const char* FormatValue(const DataSet& data, double value, int channel);

}  // namespace vx
