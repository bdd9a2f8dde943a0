// The block frame's tests, units-block numbers and characters, divisors.
#include "link/protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/logger_file.h"

namespace vx {
namespace {

// The buffer as ReceiveBlock leaves it: the frame without STX and L.
ReceiveBuffer Received(const std::vector<uint8_t>& frame) {
  ReceiveBuffer b;
  std::memset(b.Bytes, 0x55, sizeof b.Bytes);  // what earlier blocks left
  std::copy(frame.begin() + 2, frame.end(), b.Bytes);
  return b;
}

TEST(CheckBlock, FramingAndChecksum) {
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
    BlockVerdict verdict;
  };
  auto good = [](std::vector<uint8_t> data) { return FrameBlock(data); };
  auto spoil = [](std::vector<uint8_t> frame, size_t at) {
    frame[at] ^= 0x40;
    return frame;
  };
  std::vector<uint8_t> eight{1, 2, 3, 4, 5, 6, 7, 8};
  const Case cases[] = {
      {"good", good(eight), BlockVerdict::Good},
      {"wrong ETX", spoil(good(eight), 10), BlockVerdict::Bad},
      {"wrong checksum", spoil(good(eight), 11), BlockVerdict::Bad},
      {"damaged data", spoil(good(eight), 4), BlockVerdict::Bad},
      {"L = 0", {Stx, 0, Etx, 3}, BlockVerdict::Good},
      {"L = 0 without ETX", {Stx, 0, 0, 3}, BlockVerdict::Bad},
      {"one byte 0x1A", good({0x1A}), BlockVerdict::EndOfFile},
      {"0x1A with a wrong checksum", {Stx, 1, 0x1A, Etx, 0}, BlockVerdict::EndOfFile},
      // 1 + 0x16 + 3 = 0x1A: the checksum is not the end of the file.
      {"checksum 0x1A", good({0x16}), BlockVerdict::Good},
      {"short block", good({7, 8}), BlockVerdict::Good},
      {"three bytes with 0x1A", good({7, 0x1A, 8}), BlockVerdict::EndOfFile},
      {"four bytes with 0x1A", good({7, 0x1A, 8, 9}), BlockVerdict::Good},
      {"full block", good(std::vector<uint8_t>(255, 0xFF)), BlockVerdict::Good},
  };
  for (const Case& c : cases) {
    ReceiveBuffer b = Received(c.frame);
    uint8_t length = c.frame[1];
    EXPECT_EQ(CheckBlock(b, length), c.verdict) << c.what;
    // The data stays; ETX, checksum and what lay beyond read as zero.
    for (size_t i = 0; i < length; ++i) ASSERT_EQ(b.Bytes[i], c.frame[2 + i]) << c.what;
    for (size_t i = length; i < ReceiveBufferSize; ++i) ASSERT_EQ(b.Bytes[i], 0) << c.what;
  }
}

TEST(ParseUnitsNumber, BlanksSignsDigitsAndWrapping) {
  struct Case {
    std::string text;
    int16_t value;
  };
  const Case cases[] = {
      {"   123", 123},    {"  -50 ", -50},
      {"+7    ", 7},      {"\t\n\r 12", 12},
      {"-32768", -32768}, {"32767 ", 32767},
      {"40000 ", -25536},  // wraps modulo 65536
      {"123456", -7616},   // 123456 - 65536
      {"- 5   ", 0},       // a sign then a blank: no digits
      {"abc   ", 0},      {"", 0},
      {"12x45 ", 12},     {"   123456   ", -7616},  // digits run on into the next field
  };
  for (const Case& c : cases) {
    auto* p = reinterpret_cast<const uint8_t*>(c.text.data());
    EXPECT_EQ(ParseUnitsNumber(p, p + c.text.size()), c.value) << '"' << c.text << '"';
  }
  // Nothing at or past the end is read.
  const uint8_t digits[] = {'1', '2', '3', '4'};
  EXPECT_EQ(ParseUnitsNumber(digits, digits + 2), 12);
}

TEST(UnitCharacters, DegreeAndOmegaOnly) {
  EXPECT_EQ(TranslateUnitCharacter(0xDF), 0xF8);
  EXPECT_EQ(TranslateUnitCharacter(0xF4), 0xEA);
  for (int c = 0; c < 256; ++c) {
    if (c == 0xDF || c == 0xF4) continue;
    ASSERT_EQ(TranslateUnitCharacter(static_cast<uint8_t>(c)), c) << c;
  }
  EXPECT_EQ(OrganiserUnitCharacter(0xF8), 0xDF);
  EXPECT_EQ(OrganiserUnitCharacter(0xEA), 0xF4);
  EXPECT_EQ(OrganiserUnitCharacter('C'), 'C');
}

TEST(BaudDivisor, MenuRatesAndLimits) {
  struct Case {
    int32_t baud;
    uint16_t divisor;
  };
  const Case cases[] = {
      {300, 384},  {600, 192},  {1200, 96}, {2400, 48}, {4800, 24}, {9600, 12},
      {115200, 1}, {200000, 1}, {2, 57600}, {1, 65535}, {0, 65535}, {-9600, 65535},
  };
  for (const Case& c : cases) EXPECT_EQ(BaudDivisor(c.baud), c.divisor) << c.baud;
}

}  // namespace
}  // namespace vx
