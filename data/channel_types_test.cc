// The channel type table: one row for every code, and the facts the rest of
// the program relies on.
#include "data/channel_types.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vx {
namespace {

// Checks the table's structure first, then the facts looked up through it. The walk expects each
// row to start where the previous one ended, so a gap, an overlap or a wrong order fails at the
// row concerned, and the end value shows that the last code is covered.
TEST(ChannelTypesTest, RowsCoverEveryCodeOnceInOrder) {
  int next = 0;
  for (const ChannelType& t : ChannelTypeTable) {
    EXPECT_EQ(t.FirstCode, next) << t.Kind;
    EXPECT_LE(t.FirstCode, t.LastCode) << t.Kind;
    // The sum is an int, so 0xFF + 1 is 256 and does not wrap to 0.
    next = t.LastCode + 1;
  }
  EXPECT_EQ(next, 256);
}

TEST(ChannelTypesTest, FactsOfEachCode) {
  struct Case {
    int Code;
    Decoding Decode;
    int Decimals;
    const char* Unit;
    bool Scaling;
  } cases[] = {
      {0, Decoding::Raw, 1, "", false},
      {1, Decoding::TenthsOfADegree, 1, "\370C", false},
      {3, Decoding::TenthsOfADegree, 1, "\370C", false},
      {4, Decoding::Tenths, 0, "%H", false},
      {5, Decoding::Raw, 0, "mV", false},
      {6, Decoding::Raw, 0, "mb", false},
      {7, Decoding::Raw, 1, "", false},
      {0x40, Decoding::Raw, 1, "", false},
      {0xFA, Decoding::Raw, 1, "", false},
      {0xFB, Decoding::Scaled, DecimalsByMagnitude, "", true},
      {0xFE, Decoding::Scaled, DecimalsByMagnitude, "", true},
      {0xFF, Decoding::Raw, 1, "", true},
  };
  // The cases sit mostly at the ends of the rows, where a shifted boundary would show.
  for (const Case& c : cases) {
    const ChannelType& t = ChannelTypeOf(static_cast<uint8_t>(c.Code));
    EXPECT_EQ(t.Decode, c.Decode) << c.Code;
    EXPECT_EQ(t.Decimals, c.Decimals) << c.Code;
    EXPECT_STREQ(DefaultUnit(static_cast<uint8_t>(c.Code)), c.Unit) << c.Code;
    EXPECT_EQ(t.DefaultUnit[2], 0) << c.Code;  // callers copy 3 bytes
    EXPECT_EQ(CarriesScaling(static_cast<uint8_t>(c.Code)), c.Scaling) << c.Code;
  }
  static_assert(IsTemperatureType(2) && !IsTemperatureType(4));
  // 0xFF carries scaling but decodes as raw, so it must not count as scaled.
  static_assert(IsScaledType(0xFB) && IsScaledType(0xFE) && !IsScaledType(0xFF));
}

}  // namespace
}  // namespace vx
