// The logger's channel type codes and what each one means, in one table:
// how a raw word decodes, the decimals of its value text, its default unit,
// and whether the type carries its own scaling and unit with the data.
// Decoding, the units a read or a load fills in, the logger simulator and
// the tests all take their type facts from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

// Channel type codes with a meaning of their own.
namespace ChannelTypes {
constexpr uint8_t NotLogged = 0, Humidity = 4, Millivolts = 5, Millibar = 6;
constexpr uint8_t FirstScaled = 0xFB, LastScaled = 0xFE;
}  // namespace ChannelTypes

enum class Decoding : uint8_t {
  Raw,              // the raw value, unchanged
  Tenths,           // raw / 10
  TenthsOfADegree,  // raw / 10 degrees Celsius, or Fahrenheit when the file asks
  Scaled,           // linear between RawLow..RawHigh onto ScaleLow + ScaleSpan
};

// The value text's decimals follow its magnitude (scaled channels).
constexpr int8_t DecimalsByMagnitude = -1;

struct ChannelType {
  uint8_t FirstCode, LastCode;
  const char* Kind;
  Decoding Decode;
  int8_t Decimals;      // of "%6.<d>f", or DecimalsByMagnitude
  char DefaultUnit[3];  // used when no unit comes with the data; "\370" is 0xF8, the degree sign
  // Scale values and unit stand with the type in a data file; the scaled
  // codes also need the logger's units block.
  bool CarriesScaling;
};

// Every code from 0 to 255 in exactly one row, in code order.
inline constexpr ChannelType ChannelTypeTable[] = {
    {0, 0, "not logged", Decoding::Raw, 1, "", false},
    {1, 3, "temperature", Decoding::TenthsOfADegree, 1, "\370C", false},
    {4, 4, "humidity", Decoding::Tenths, 0, "%H", false},
    {5, 5, "millivolts", Decoding::Raw, 0, "mV", false},
    {6, 6, "millibar", Decoding::Raw, 0, "mb", false},
    {7, 0xFA, "raw", Decoding::Raw, 1, "", false},
    {0xFB, 0xFE, "scaled", Decoding::Scaled, DecimalsByMagnitude, "", true},
    {0xFF, 0xFF, "raw with scaling", Decoding::Raw, 1, "", true},
};

namespace detail {
constexpr std::array<uint8_t, 256> ChannelTypeRows() {
  std::array<uint8_t, 256> rows{};
  for (uint8_t r = 0; r < std::size(ChannelTypeTable); ++r)
    for (int code = ChannelTypeTable[r].FirstCode; code <= ChannelTypeTable[r].LastCode; ++code)
      rows[static_cast<std::size_t>(code)] = r;
  return rows;
}
inline constexpr std::array<uint8_t, 256> ChannelTypeRow = ChannelTypeRows();
}  // namespace detail

constexpr const ChannelType& ChannelTypeOf(uint8_t code) {
  return ChannelTypeTable[detail::ChannelTypeRow[code]];
}

constexpr bool IsTemperatureType(uint8_t type) {
  return ChannelTypeOf(type).Decode == Decoding::TenthsOfADegree;
}
constexpr bool IsScaledType(uint8_t type) {
  return ChannelTypeOf(type).Decode == Decoding::Scaled;
}
constexpr bool CarriesScaling(uint8_t type) {
  return ChannelTypeOf(type).CarriesScaling;
}

// Always 3 bytes, the terminator included, so that callers may copy 3.
constexpr const char* DefaultUnit(uint8_t type) {
  return ChannelTypeOf(type).DefaultUnit;
}

}  // namespace vx
