// Decimal digits two at a time, for the texts written once for every record
// (times, record numbers, values): one division for two digits.
#pragma once

#include <cstring>

namespace vx {

// "00" to "99".
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of value (below 100) at out; returns the byte after them.
inline char* PutTwoDigits(char* out, unsigned value) {
  std::memcpy(out, DigitPairs + 2 * value, 2);
  return out + 2;
}

// The digits of value without leading zeros, ending just before end; returns
// the first.
inline char* PutDigitsBefore(char* end, unsigned value) {
  while (value >= 100) {
    end -= 2;
    PutTwoDigits(end, value % 100);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    PutTwoDigits(end, value);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

}  // namespace vx
