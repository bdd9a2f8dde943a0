// vantrex-tool's subcommands. Each gets the words after its name and
// returns the exit status; a new subcommand is one function and one line in
// the table.
#pragma once

#include <string>
#include <vector>

namespace vx {

namespace ToolStatus {
constexpr int Done = 0, Failed = 1, Usage = 2;  // Failed: a data or device error
}  // namespace ToolStatus

struct Subcommand {
  const char* Name;
  const char* Summary;
  int (*Run)(const std::vector<std::string>& args);
};

int RunSimulate(const std::vector<std::string>& args);

inline constexpr Subcommand Subcommands[] = {
    {"simulate", "play the logger on a serial device or a pseudo-terminal", RunSimulate},
};

}  // namespace vx
