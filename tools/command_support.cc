// Shared pieces of the batch subcommands; see command_support.h.
#include "tools/command_support.h"

#include <cstdio>
#include <iostream>

#include "tools/options.h"
#include "tools/subcommands.h"

namespace vx {

// Prepares command-line words for the option reader and puts messages on standard error.
// ExpandShortOptions rewrites words of exactly two characters, so -oX stays as it is, and copies a
// valued option's next word untouched: -o -d becomes --output -d. From a bare -- on, the words are
// copied as they stand. Complain passes its text through PrintableText, which relies on
// SequenceLength to tell well-formed UTF-8 from bytes to escape.
std::vector<std::string> ExpandShortOptions(
    const std::vector<std::string>& args,
    std::initializer_list<std::pair<char, const char*>> shorts,
    std::initializer_list<const char*> valued) {
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      out.insert(out.end(), args.begin() + static_cast<long>(i), args.end());
      break;
    }
    std::string expanded = word;
    if (word.size() == 2 && word[0] == '-')
      for (const auto& [letter, name] : shorts)
        if (word[1] == letter) expanded = std::string("--") + name;
    out.push_back(expanded);
    // An option written as --name=value already holds its value, so the next word must not be
    // taken for it.
    if (expanded.size() > 2 && expanded.compare(0, 2, "--") == 0 &&
        expanded.find('=') == std::string::npos && i + 1 < args.size())
      for (const char* name : valued)
        if (expanded.substr(2) == name) {
          out.push_back(args[++i]);
          break;
        }
  }
  return out;
}

int UsageError(const char* command, const OptionReader& in) {
  std::cerr << "vantrex-tool " << command << ": " << in.Error() << "\n"
            << "Try 'vantrex-tool " << command << " --help'.\n";
  return ToolStatus::Usage;
}

void Complain(const char* command, const std::string& text) {
  // A line break in the text comes out as \x0A, so the message stays on one line.
  std::cerr << "vantrex-tool " << command << ": " << PrintableText(text) << "\n";
}

namespace {

// The length of the well-formed UTF-8 sequence at text[at] (shortest form,
// no surrogate, at most U+10FFFF), or 0.
size_t SequenceLength(std::string_view text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  // 80..C1 cannot lead: they are continuation bytes or would start overlong two-byte forms. F5 and
  // up would exceed U+10FFFF.
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  // The size is checked before the continuation bytes are read, so a sequence cut off by the end
  // of the text is refused without reading past it.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  unsigned char second = byte(at + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // a surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
  return length;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t length = SequenceLength(text, at);
    unsigned char lead = static_cast<unsigned char>(text[at]);
    // C0 controls, DEL and the C1 controls (U+0080..U+009F, C2 80..C2 9F).
    bool control = length == 1 ? lead < 0x20 || lead == 0x7F
                               : length == 2 && lead == 0xC2 &&
                                     static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (length != 0 && !control) {
      out.append(text.substr(at, length));
      at += length;
      continue;
    }
    // A malformed byte is escaped alone and the scan resumes right after it, so it cannot swallow
    // good text. A control goes whole: C2 85 becomes \xC2\x85.
    size_t bad = length != 0 ? length : 1;
    for (size_t i = 0; i < bad; ++i) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at + i]));
      out += escape;
    }
    at += bad;
  }
  return out;
}

}  // namespace vx
