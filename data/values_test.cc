// Decoding of raw words by channel type, the value texts and default units.
#include "data/values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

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
    EXPECT_STREQ(FormatValue(data, value, 0).c_str(), c.Text)
        << "type " << int(c.Type) << " raw " << c.Raw;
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
    EXPECT_STREQ(FormatValue(data, c.Value, 0).c_str(), c.Text)
        << "type " << int(c.Type) << " " << c.Value;
  }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// "%6.<d>f" of the value with the decimals the type gives it.
std::string Printed(uint8_t type, double v) {
  int d = type == 4 || type == 5 || type == 6 ? 0
          : !IsScaledType(type)               ? 1
          : v > 999.99                        ? 0
          : v > 99.99                         ? 1
          : v > 9.99                          ? 2
                                              : 3;
  char text[400];
  std::snprintf(text, sizeof text, "%6.*f", d, v);
  return text;
}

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
      {0, {}, false},
      {1, {}, true},
      {3, {}, false},
      {3, {}, true},
      {6, {}, false},
      {7, {}, false},
      {0x20, {}, false},
      {0xFB, {-50, 200, 0, 4000}, false},
      {0xFC, {3, 7, -1000, 29000}, false},
      {0xFD, {0, 100, 0, 1000}, false},
      {0xFE, {-1000, 3000, -32768, 32767}, false},
      {0xFE, {0, 1, 0, 7}, false},
  };
  for (const Channel& ch : channels) {
    SCOPED_TRACE(static_cast<int>(ch.Type));
    SetChannel(data, ch.Type, ch.Scaling);
    data.FahrenheitScale = ch.Fahrenheit;
    for (int raw = -32768; raw <= 32767; ++raw) {
      double v = DecodeReading(data, static_cast<int16_t>(raw), 0);
      if (v < -999.0) continue;
      ASSERT_EQ(FormatValue(data, v, 0), Printed(ch.Type, v)) << "raw " << raw;
    }
  }
}

// The rounding of exact halves (to even, as printf), the sign of values
// that round to zero, the smallest and largest magnitudes, and a spread of
// doubles that no channel decodes to, such as means.
TEST_F(ValuesTest, ValueTextsMatchPrintfAtTheEdgesOfRounding) {
  const double edges[] = {0.0,     -0.0,    0.5,      1.5,      2.5,    -0.5,     -2.5,
                          0.25,    0.35,    -0.04,    -0.05,    0.0625, 0.1875,   9.995,
                          99.995,  999.995, 0.0005,   -0.0005,  5e-324, -1e-300,  1e-17,
                          1e14,    1e15,    1.125e15, 4.5e15,   9.1e18, 1e40,     123456.5,
                          32767.5, 65535.0, 999.99,   999.9901, 9.99,   9.990001, -999.0};
  std::mt19937_64 random(14);
  std::uniform_real_distribution<double> spread(-999.0, 70000.0);
  for (uint8_t type : {uint8_t{1}, uint8_t{4}, uint8_t{0xFB}}) {
    SetChannel(data, type);
    for (double v : edges) ASSERT_EQ(FormatValue(data, v, 0), Printed(type, v)) << v;
    for (int i = 0; i < 200000; ++i) {
      double v = spread(random);
      ASSERT_EQ(FormatValue(data, v, 0), Printed(type, v)) << v;
    }
  }
}

}  // namespace
}  // namespace vx
