// Shared pieces of the batch subcommands; see command_support.h.
#include "tools/command_support.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "tools/options.h"
#include "tools/subcommands.h"

namespace vx {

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
  std::cerr << "vantrex-tool " << command << ": " << text << "\n";
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace vx
