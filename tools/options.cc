// Long options and operands; see options.h.
#include "tools/options.h"

#include <cerrno>
#include <cstdlib>

namespace vx {

// Walks the words once, collecting operands on the way and stopping at each option. The caller
// then asks one of the methods below for that option's value, or Flag, before calling Next again,
// since they share the option's name, its text after "=" and the position in the words. A lone "-"
// and words such as "-5" count as operands.
bool OptionReader::Next(std::string* name) {
  while (next_ < args_.size()) {
    const std::string& word = args_[next_++];
    if (operandsOnly_ || word.size() < 2 || word[0] != '-' || (word[1] != '-' && word != "-h")) {
      operands_.push_back(word);
      continue;
    }
    if (word == "--") {
      operandsOnly_ = true;
      continue;
    }
    std::string body = word == "-h" ? "help" : word.substr(2);
    size_t equals = body.find('=');
    hasInline_ = equals != std::string::npos;
    inline_ = hasInline_ ? body.substr(equals + 1) : "";
    option_ = body.substr(0, equals);
    *name = option_;
    return true;
  }
  return false;
}

bool OptionReader::Value(std::string* value) {
  if (hasInline_) {
    *value = inline_;
    // Marks the text as used, so a second call takes the next word.
    hasInline_ = false;
    return true;
  }
  if (next_ >= args_.size()) {
    Fail("--" + option_ + " needs a value");
    return false;
  }
  *value = args_[next_++];
  return true;
}

bool OptionReader::Integer(int64_t least, int64_t most, int64_t* value) {
  std::string text;
  if (!Value(&text)) return false;
  // strtoll sets errno on overflow but never clears it, so an old error would refuse a good
  // number.
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || n < least || n > most) {
    Fail("--" + option_ + " takes a whole number from " + std::to_string(least) + " to " +
         std::to_string(most) + ", not '" + text + "'");
    return false;
  }
  *value = n;
  return true;
}

bool OptionReader::Real(double least, double most, double* value) {
  std::string text;
  if (!Value(&text)) return false;
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  // Written as a negated range test so that "nan", which strtod accepts, is refused.
  if (text.empty() || *end || !(d >= least && d <= most)) {
    Fail("--" + option_ + " takes a number from " + std::to_string(least) + " to " +
         std::to_string(most) + ", not '" + text + "'");
    return false;
  }
  *value = d;
  return true;
}

bool OptionReader::InlineValue(std::string* value) {
  // For an option whose value may be left out: the next word is not taken.
  if (!hasInline_) return false;
  *value = inline_;
  hasInline_ = false;
  return true;
}

bool OptionReader::Flag() {
  if (!hasInline_) return true;
  Fail("--" + option_ + " takes no value");
  return false;
}

}  // namespace vx
