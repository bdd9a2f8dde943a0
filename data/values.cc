// Channel value decoding and the value texts; see values.h.
#include "data/values.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/data_set.h"
#include "data/decimal_digits.h"

namespace vx {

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
  switch (ChannelTypeOf(type).Decode) {
    case Decoding::TenthsOfADegree: {
      double t = raw / 10.0;
      if (data.FahrenheitScale) t = t * 9.0 / 5.0 + 32.0;
      return t;
    }
    case Decoding::Tenths:
      return raw / 10.0;
    case Decoding::Scaled: {
      int16_t low = data.RawLow[channel], high = data.RawHigh[channel];
      if (raw < low || raw > high || high == low) return OutOfRangeValue;
      // Single precision with a rounding after every step, as the logger's
      // own display computes it; the steps are kept apart so that no
      // compiler fuses them.
      float d = static_cast<float>(int32_t{raw} - low);
      float range = static_cast<float>(int32_t{high} - low);
      d = d / range;
      d = d * static_cast<float>(data.ScaleSpan[channel]);
      d = d + static_cast<float>(data.ScaleLow[channel]);
      return d;
    }
    case Decoding::Raw:
      break;
  }
  return raw;
}

namespace {

// The number of decimal digits of n, 0 for 0.
int DecimalDigits(uint64_t n) {
  static constexpr uint64_t Powers[20] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};
  // bit_width x log10(2), at most one too many.
  int guess = (std::bit_width(n) * 1233) >> 12;
  return guess + 1 - (n < Powers[guess]);
}

// The decimal digits of n before end, a point before its last decimals
// digits; at least one digit before the point. In the narrowest type that
// holds n, as division is cheaper there.
template <typename Unsigned>
void Digits(char* end, Unsigned n, int decimals) {
  char* p = end;
  switch (decimals) {
    case 3:
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
      [[fallthrough]];
    case 2:
      p -= 2;
      PutTwoDigits(p, static_cast<unsigned>(n % 100));
      n /= 100;
      *--p = '.';
      break;
    case 1:
      p[-1] = static_cast<char>('0' + n % 10);
      n /= 10;
      p -= 2;
      *p = '.';
      break;
    default:
      break;
  }
  if constexpr (sizeof(Unsigned) > sizeof(unsigned)) {
    while (n > UINT32_MAX) {
      p -= 2;
      PutTwoDigits(p, static_cast<unsigned>(n % 100));
      n /= 100;
    }
  }
  PutDigitsBefore(p, static_cast<unsigned>(n));
}

// "%<width>.<decimals>f" of value, decimals 0 to 3, width at most 8, into
// out (room for 32 bytes); returns its length, or 0 when the value is
// beyond the exact path.
//
// The exact decimal of a double m x 2^e is taken in integers: value x
// 10^decimals is m x 10^decimals x 2^e, and m x 10^decimals fits in 64 bits
// for m < 2^53 and 10^3 < 2^10; the bits shifted out decide the rounding, to
// nearest and an exact half to even, as printf rounds in the default mode.
// The library's general fixed formatting was the exports' largest cost.
size_t FixedText(char* out, double value, int decimals, int width) {
  static constexpr uint64_t Powers[4] = {1, 10, 100, 1000};
  uint64_t bits = std::bit_cast<uint64_t>(value);
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  // Not finite, or 2^50 and beyond (far past any reading): printf's own.
  if (biased >= 1023 + 50) return 0;
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= uint64_t{1} << 52;
  // value = mantissa x 2^-shift, and shift is at least 3 below 2^50.
  int shift = biased != 0 ? 1075 - biased : 1074;
  uint64_t scaled = mantissa * Powers[decimals];
  uint64_t whole = 0;
  if (shift < 64) {
    whole = scaled >> shift;
    uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
    uint64_t half = uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  }  // else below 2^63 x 2^-64 = 0.5: rounds to 0

  // The length first, so the text is written in place: the sign of the
  // value itself (-0.04 shows as "-0.0", as printf has it), at least one
  // digit before the point, and the padding to width.
  bool negative = (bits >> 63) != 0;
  int digits = std::max(DecimalDigits(whole), decimals + 1);
  int length = std::max(width, static_cast<int>(negative) + digits + (decimals > 0));
  char* end = out + length;
  // The padding in one store; the text overwrites what it needs.
  std::memcpy(out, "        ", 8);
  if (whole <= UINT32_MAX)
    Digits(end, static_cast<uint32_t>(whole), decimals);
  else
    Digits(end, whole, decimals);
  if (negative) end[-digits - (decimals > 0) - 1] = '-';
  *end = 0;
  return static_cast<size_t>(length);
}

}  // namespace

int ShownDecimals(uint8_t type, double value) {
  int decimals = ChannelTypeOf(type).Decimals;
  if (decimals == DecimalsByMagnitude)
    decimals = value > 999.99 ? 0 : value > 99.99 ? 1 : value > 9.99 ? 2 : 3;
  return decimals;
}

int ReadingDecimals(uint8_t type, bool fahrenheit, double value) {
  int step = 0;
  switch (ChannelTypeOf(type).Decode) {
    case Decoding::Tenths:
      step = 1;
      break;
    case Decoding::TenthsOfADegree:
      step = fahrenheit ? 2 : 1;  // 0.1 degree Celsius is 0.18 Fahrenheit
      break;
    case Decoding::Scaled:
    case Decoding::Raw:
      break;
  }
  return std::max(step, ShownDecimals(type, value));
}

size_t FormatValueInto(const DataSet& data, double value, int channel, char* out) {
  if (value < -999.0) {
    std::memcpy(out, " ****", 6);
    return 5;
  }
  int decimals = ShownDecimals(TypeOf(data, channel), value);
  size_t length = FixedText(out, value, decimals, 6);
  if (length == 0) {
    // Beyond every reading's range; cut to the buffer if it ever came.
    int n = std::snprintf(out, ValueTextSize, "%6.*f", decimals, value);
    return std::min<size_t>(n < 0 ? 0 : static_cast<size_t>(n), ValueTextSize - 1);
  }
  return length;
}

size_t FormatDecimalsInto(double value, int decimals, char* out) {
  size_t length = decimals >= 0 && decimals <= 3 ? FixedText(out, value, decimals, 0) : 0;
  if (length != 0) return length;
  int n = std::snprintf(out, ValueTextSize, "%.*f", decimals, value);
  return std::min<size_t>(n < 0 ? 0 : static_cast<size_t>(n), ValueTextSize - 1);
}

std::string FormatValue(const DataSet& data, double value, int channel) {
  char text[ValueTextSize];
  return std::string(text, FormatValueInto(data, value, channel, text));
}

}  // namespace vx
