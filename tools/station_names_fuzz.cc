// Fuzz target: any template and any logger name either give a refusal or
// one name a folder can hold: not empty, not "." or "..", no '/', no
// control character, no leading '.' or '-', at most 255 bytes, and another
// name on every try.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/station_names.h"

namespace {

void Check(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) std::abort();
  if (name[0] == '.' || name[0] == '-') std::abort();
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes up to the first NUL are the template, the rest the logger.
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t nul = text.find('\0');
  std::string templateText = text.substr(0, nul);
  vx::NameFields fields;
  fields.Logger = nul == std::string::npos ? "LOGGER" : text.substr(nul + 1);
  fields.Start.tm_year = 126;
  fields.Start.tm_mday = 1;
  fields.Received = fields.Start;
  vx::Result<std::optional<vx::NameTemplate>> t = vx::NameTemplate::Parse(templateText);
  if (!t.Value) {
    if (t.Error.Ok() || !t.Error.Message()) std::abort();
    return 0;
  }
  std::string first = t.Value->Name(fields, 1), second = t.Value->Name(fields, 2);
  Check(first);
  Check(second);
  // A name that stays the same on every try would never get past a
  // collision.
  if (first == second) std::abort();
  return 0;
}
