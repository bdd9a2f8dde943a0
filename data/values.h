// Decoding of raw logger words into engineering values by channel type (the
// type facts are in channel_types.h), and the six-column value text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/channel_types.h"

namespace vx {

class DataSet;

constexpr double NoValue = -9999.0;
constexpr double OutOfRangeValue = -9999.9;

// A scaled channel whose RawHigh equals RawLow has no valid reading and
// decodes everything to OutOfRangeValue. The raw range is measured in 32
// bits, so ranges wider than 32767 scale correctly.
double DecodeReading(const DataSet& data, int16_t raw, int channel);
// DecodeReading without the MissingReading test, for a computed raw value
// such as a mean, which may well be 0xD000 without meaning "missing".
double DecodeComputed(const DataSet& data, int16_t raw, int channel);
// The decimals of the value text of a value of the type (below -999 too,
// where the text itself is " ****").
int ShownDecimals(uint8_t type, double value);
// The decimals at which a reading of the type stands for what it measured:
// at least those shown, and those of its decoding's step where that is
// finer (tenths of humidity, hundredths of a Fahrenheit temperature). A
// scaled reading has no finer step than it shows; its single-precision
// decoding is noise beyond them.
int ReadingDecimals(uint8_t type, bool fahrenheit, double value);
// The six-column value text into out (ValueTextSize bytes); returns its
// length.
size_t FormatValueInto(const DataSet& data, double value, int channel, char* out);
// "%.<decimals>f" of value, as printf rounds it, into out (ValueTextSize
// bytes, cut to them as the value texts are); returns its length.
size_t FormatDecimalsInto(double value, int decimals, char* out);
// The same as a string of its own (within the short-string buffer, so no
// allocation), which no later call overwrites.
std::string FormatValue(const DataSet& data, double value, int channel);

}  // namespace vx
