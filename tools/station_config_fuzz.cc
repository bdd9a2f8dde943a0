// Fuzz target: any configuration file is refused with the line that is
// wrong, or gives option words only: "--name" or "--name=value", the name
// of lower-case letters, digits and '-', nothing spanning a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/station_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  vx::ConfigWords w = vx::ParseStationConfig(text);
  if (w.Error.Failed()) {
    if (!w.Error.Message() || std::string(w.Error.Message()).rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  for (const std::string& word : w.Value) {
    if (word.size() < 3 || word.rfind("--", 0) != 0 || word[2] == '-') std::abort();
    if (word.find('\n') != std::string::npos || word.find('\0') != std::string::npos) std::abort();
    std::string name = word.substr(2, word.find('=') - 2);
    for (char c : name)
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) std::abort();
  }
  return 0;
}
