// The station's configuration file; see station_config.h.
#include "tools/station_config.h"

namespace vx {
namespace {

// The carriage return counts as a blank, so files with CRLF line ends read the same.
bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && Blank(s[a])) ++a;
  while (b > a && Blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

bool OptionName(const std::string& name) {
  // Tested after "--" has been taken off, so "---port" is refused.
  if (name.empty() || name[0] == '-') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

}  // namespace

ConfigWords ParseStationConfig(const std::string& text) {
  ConfigWords out;
  size_t at = 0;
  // Blank and comment lines are counted too, so the number in a message matches the file.
  for (int number = 1; at <= text.size(); ++number) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::string where = "line " + std::to_string(number) + ": ";
    if (line.find('\0') != std::string::npos) {
      return {{}, Status::Failure(where + "a NUL byte")};
    }
    size_t blank = 0;
    while (blank < line.size() && !Blank(line[blank])) ++blank;
    std::string name = line.substr(0, blank), value = Trimmed(line.substr(blank));
    bool valued = blank < line.size();
    // "name=value" as the command line has it.
    if (size_t equals = name.find('='); equals != std::string::npos) {
      value = line.substr(equals + 1);
      name = name.substr(0, equals);
      valued = true;
    }
    if (name.rfind("--", 0) == 0) name = name.substr(2);
    if (!OptionName(name)) {
      return {{}, Status::Failure(where + "'" + line.substr(0, blank) + "' is not an option name")};
    }
    // Joined by '=', the value stays in one word with its option, even when it holds blanks or
    // begins with "--".
    out.Value.push_back("--" + name + (valued ? "=" + value : ""));
  }
  return out;
}

}  // namespace vx
