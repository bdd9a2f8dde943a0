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
int RunInfo(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunReceive(const std::vector<std::string>& args);
int RunPorts(const std::vector<std::string>& args);
int RunPlot(const std::vector<std::string>& args);
int RunReport(const std::vector<std::string>& args);

inline constexpr Subcommand Subcommands[] = {
    {"simulate", "play the logger on a serial device or a pseudo-terminal", RunSimulate},
    {"info", "the file summary of data files, as text or JSON", RunInfo},
    {"export", "data files as txt, wks, csv or xlsx, one or a batch", RunExport},
    {"plot", "the chart of a data file as SVG or PNG", RunPlot},
    {"report", "the report of data files as PDF documents", RunReport},
    {"receive", "read one logger file over a serial device into a data file", RunReceive},
    {"ports", "the serial devices and whether you may open them", RunPorts},
};

}  // namespace vx
