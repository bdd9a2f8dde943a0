// vantrex-tool-documents: the document commands of vantrex-tool (plot,
// report and export, which writes the workbook here), in a program of
// their own so that the other commands load neither cairo nor
// libxlsxwriter. vantrex-tool runs it with its own argv.
#include <iostream>
#include <string>
#include <vector>

#include "documents/documents.h"
#include "tools/subcommands.h"

namespace {

int RunDocumentExport(const std::vector<std::string>& args) {
  return vx::RunExportWith(args, vx::WriteWorkbook);
}

constexpr vx::Subcommand Commands[] = {
    {"plot", "", vx::RunPlot},
    {"report", "", vx::RunReport},
    {"export", "", RunDocumentExport},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    std::string name = argv[1];
    for (const vx::Subcommand& s : Commands)
      if (name == s.Name) return s.Run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::cerr << "vantrex-tool-documents: runs plot, report and export for vantrex-tool; use "
               "vantrex-tool\n";
  return vx::ToolStatus::Usage;
}
