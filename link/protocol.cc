// Block frame tests, units-block numbers and characters, divisors.
#include "link/protocol.h"

#include <cstring>

namespace vx {

// Holds the byte-level rules of the link without touching the line or any data set. A received
// block passes through CheckBlock, which relies on BlockChecksum as the sender does; the units
// helpers and BaudDivisor are independent conversions that keep no state.
uint8_t BlockChecksum(const uint8_t* data, uint8_t length) {
  uint8_t sum = length;
  for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  return static_cast<uint8_t>(sum + Etx);
}

BlockVerdict CheckBlock(ReceiveBuffer& buffer, uint8_t length) {
  uint8_t* b = buffer.Bytes;
  bool endOfFile = false;
  // The end of the file is accepted even when ETX or the checksum is wrong.
  if (length <= 3)
    for (size_t i = 0; i < length; ++i) endOfFile |= b[i] == EndOfFileByte;
  // Must come before the clearing below, which wipes both bytes. At length 255 the checksum is the
  // buffer's last byte, 256.
  bool good = b[length] == Etx && b[length + 1] == BlockChecksum(b, length);
  std::memset(b + length, 0, ReceiveBufferSize - length);
  if (endOfFile) return BlockVerdict::EndOfFile;
  return good ? BlockVerdict::Good : BlockVerdict::Bad;
}

int16_t ParseUnitsNumber(const uint8_t* text, const uint8_t* end) {
  const uint8_t* p = text;
  while (p < end && (*p == ' ' || (*p >= 9 && *p <= 13))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint16_t value = 0;
  // Without digits the result is 0; 40000 wraps to -25536.
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    value = static_cast<uint16_t>(value * 10 + (*p - '0'));
  if (negative) value = static_cast<uint16_t>(-value);
  return static_cast<int16_t>(value);
}

uint8_t TranslateUnitCharacter(uint8_t c) {
  if (c == 0xDF) return 0xF8;
  if (c == 0xF4) return 0xEA;
  return c;
}

uint8_t OrganiserUnitCharacter(uint8_t c) {
  if (c == 0xF8) return 0xDF;
  if (c == 0xEA) return 0xF4;
  return c;
}

uint16_t BaudDivisor(int32_t baudRate) {
  if (baudRate <= 0) return 0xFFFF;
  // Rounds down: 9600 gives 12, while rates above 115200 give 0 and are raised to 1.
  uint32_t divisor = DivisorClock / static_cast<uint32_t>(baudRate);
  if (divisor < 1) return 1;
  if (divisor > 0xFFFF) return 0xFFFF;
  return static_cast<uint16_t>(divisor);
}

}  // namespace vx
