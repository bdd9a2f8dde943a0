// The text ring; see text_ring.h.
#include "shell/text_ring.h"

#include <cstdio>
#include <cstring>

#include "ui/console.h"

namespace vx {

// Hands out short strings from one shared buffer: Claim finds 256 bytes in a row, starting over
// when fewer remain, and the callers write there and move next_ past the terminator. A result
// therefore lasts only until later ones come round to its place.
char* TextRing::Claim() {
  if (sizeof ring_ - next_ < 256) next_ = 0;
  return ring_ + next_;
}

const char* TextRing::FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* result = FormatTextV(format, args);
  va_end(args);
  return result;
}

const char* TextRing::FormatTextV(const char* format, va_list args) {
  char* out = Claim();
  int n = std::vsnprintf(out, 256, format, args);
  // Throws before next_ moves, so the failed or cut text takes up no room in the ring.
  if (n < 0 || n >= 256) throw EndProgramSignal{1};
  next_ += static_cast<size_t>(n) + 1;
  return out;
}

const char* TextRing::RingText(const char* text, size_t length) {
  if (length >= 256) throw EndProgramSignal{1};
  char* out = Claim();
  std::memcpy(out, text, length);
  out[length] = 0;
  next_ += length + 1;
  return out;
}

}  // namespace vx
