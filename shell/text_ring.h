// The shared text ring: short formatted texts that stay valid until the
// ring comes round to them again, so screens can pass value and time texts
// around without owning them. A text of 256 characters or more is a fault
// of the program and ends it.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vx {

class TextRing {
 public:
  const char* FormatText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* FormatTextV(const char* format, va_list args);
  // A text already formatted, put into the ring under the same rules.
  const char* RingText(const char* text, size_t length);

 private:
  char* Claim();

  char ring_[1023];
  size_t next_ = 0;
};

}  // namespace vx
