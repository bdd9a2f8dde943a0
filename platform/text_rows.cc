// Breaking a text into rows at its blanks; see text_rows.h.
#include "platform/text_rows.h"

namespace vx {

std::vector<std::string> BreakAtWords(const std::string& text, size_t width) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < text.size() && width > 0) {
    size_t rest = text.size() - at;
    if (rest <= width) {
      rows.push_back(text.substr(at));
      break;
    }
    size_t blank = text.rfind(' ', at + width);
    if (blank == std::string::npos || blank <= at) {
      rows.push_back(text.substr(at, width));  // one word wider than the row
      at += width;
      continue;
    }
    rows.push_back(text.substr(at, blank - at));
    at = blank + 1;
  }
  return rows;
}

}  // namespace vx
