// Decoding of raw words by channel type, the value texts and default units.
#include "data/values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "testkit/data_fixture.h"

namespace vx {
namespace {

using ValuesTest = testing::DataFixture;

struct Scale {
  int16_t Low, Span, RawLow, RawHigh;
};

void SetChannel(DataSet& data, uint8_t type, Scale s = {}) {
  data.ChannelType[0] = type;
  data.ScaleLow[0] = s.Low;
  data.ScaleSpan[0] = s.Span;
  data.RawLow[0] = s.RawLow;
  data.RawHigh[0] = s.RawHigh;
}

TEST_F(ValuesTest, DecodesAndFormatsEveryType) {
  constexpr Scale Linear{-50, 200, 0, 400};
  struct Case {
    uint8_t Type;
    bool Fahrenheit;
    Scale Scaling;
    int16_t Raw;
    double Value;
    const char* Text;
  } cases[] = {
      {1, false, {}, 235, 23.5, "  23.5"},
      {2, true, {}, 235, 74.3, "  74.3"},
      {3, false, {}, -15, -1.5, "  -1.5"},
      {1, false, {}, static_cast<int16_t>(MissingReading), NoValue, " ****"},
      {4, true, {}, 655, 65.5, "    66"},
      {5, true, {}, 1200, 1200.0, "  1200"},
      {6, false, {}, -3, -3.0, "    -3"},
      {7, true, {}, 123, 123.0, " 123.0"},
      {0xFF, false, Linear, 401, 401.0, " 401.0"},
      {0xFB, false, Linear, 200, 50.0, " 50.00"},
      {0xFC, false, Linear, 0, -50.0, "-50.000"},
      {0xFD, false, Linear, 400, 150.0, " 150.0"},
      {0xFE, false, Linear, 401, OutOfRangeValue, " ****"},
      {0xFB, false, Linear, -1, OutOfRangeValue, " ****"},
      {0xFB, false, Linear, static_cast<int16_t>(MissingReading), NoValue, " ****"},
      {0xFB, false, {0, 32767, 0, 1}, 1, 32767.0, " 32767"},
      // Single precision, rounded after every step.
      {0xFB, false, {0, 10, 0, 3}, 1, 3.3333334922790527, " 3.333"},
      {0xFB, false, {1, -3, 0, 9}, 7, -1.3333334922790527, "-1.333"},
      // No range at all: nothing is valid.
      {0xFB, false, {0, 100, 5, 5}, 5, OutOfRangeValue, " ****"},
      // Ranges wider than 32767 are measured in 32 bits.
      {0xFB, false, {0, 400, -20000, 20000}, 0, 200.0, " 200.0"},
  };
  for (const Case& c : cases) {
    SetChannel(data, c.Type, c.Scaling);
    data.FahrenheitScale = c.Fahrenheit;
    double value = DecodeReading(data, c.Raw, 0);
    EXPECT_DOUBLE_EQ(value, c.Value) << "type " << int(c.Type) << " raw " << c.Raw;
    EXPECT_STREQ(FormatValue(data, value, 0), c.Text) << "type " << int(c.Type) << " raw " << c.Raw;
  }
}

TEST_F(ValuesTest, FormatsScaledValuesByMagnitudeAndMarksValuesBelowMinus999) {
  struct Case {
    uint8_t Type;
    double Value;
    const char* Text;
  } cases[] = {
      {0xFB, 1000.0, "  1000"}, {0xFB, 999.99, "1000.0"},   {0xFB, 100.0, " 100.0"},
      {0xFB, 99.99, " 99.99"},  {0xFB, 10.0, " 10.00"},     {0xFB, 9.99, " 9.990"},
      {0xFB, -5.0, "-5.000"},   {0xFB, -999.0, "-999.000"}, {0xFB, -999.01, " ****"},
      {1, -999.0, "-999.0"},    {1, -999.01, " ****"},      {4, -999.0, "  -999"},
      {0, 12.25, "  12.2"},     {0x20, 1.0, "   1.0"},
  };
  for (const Case& c : cases) {
    SetChannel(data, c.Type);
    EXPECT_STREQ(FormatValue(data, c.Value, 0), c.Text) << "type " << int(c.Type) << " " << c.Value;
  }
}

TEST(DefaultUnitsTest, TableAndTheCodesBeyondIt) {
  const char* expected[8] = {"", "\370C", "\370C", "\370C", "%H", "mV", "mb", ""};
  for (int type = 0; type < 8; ++type) {
    EXPECT_STREQ(DefaultUnit(static_cast<uint8_t>(type)), expected[type]) << type;
    EXPECT_EQ(std::strlen(DefaultUnits[type]), std::strlen(expected[type]));
  }
  for (int type : {8, 0x40, 0xFA, 0xFB, 0xFF})
    EXPECT_STREQ(DefaultUnit(static_cast<uint8_t>(type)), "");
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The value text is built without printf; every value a channel can decode
// to must still come out exactly as "%6.<d>f" prints it.
TEST_F(ValuesTest, ValueTextsMatchPrintfForEveryRawWord) {
  struct Channel {
    uint8_t Type;
    Scale Scaling;
    bool Fahrenheit;
  } channels[] = {
      {1, {}, false},
      {2, {}, true},
      {4, {}, false},
      {5, {}, false},
      {7, {}, false},
      {0xFB, {-50, 200, 0, 4000}, false},
      {0xFC, {3, 7, -1000, 29000}, false},
  };
  for (const Channel& ch : channels) {
    SCOPED_TRACE(static_cast<int>(ch.Type));
    SetChannel(data, ch.Type, ch.Scaling);
    data.FahrenheitScale = ch.Fahrenheit;
    for (int raw = -32768; raw <= 32767; ++raw) {
      double v = DecodeReading(data, static_cast<int16_t>(raw), 0);
      if (v < -999.0) continue;
      int d = ch.Type == 4 || ch.Type == 5 ? 0
              : ch.Type < 0xFB             ? 1
              : v > 999.99                 ? 0
              : v > 99.99                  ? 1
              : v > 9.99                   ? 2
                                           : 3;
      char expected[64];
      std::snprintf(expected, sizeof expected, "%6.*f", d, v);
      ASSERT_STREQ(FormatValue(data, v, 0), expected) << "raw " << raw;
    }
  }
}

}  // namespace
}  // namespace vx
