// vantrex-tool: the companion program, one binary with subcommands. The
// document commands are handed over to vantrex-tool-documents.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/documents_program.h"
#include "tools/subcommands.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: vantrex-tool SUBCOMMAND [OPTIONS...]\n"
         "       vantrex-tool SUBCOMMAND --help\n\nsubcommands:\n";
  for (const vx::Subcommand& s : vx::Subcommands)
    out << "  " << s.Name << "\t" << s.Summary << "\n";
  out << "\nexit status: 0 done, 1 a data or device error, 2 a usage error\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage(std::cerr);
    return vx::ToolStatus::Usage;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    Usage(std::cout);
    return vx::ToolStatus::Done;
  }
  for (const vx::Subcommand& s : vx::Subcommands) {
    if (name != s.Name) continue;
    int status =
        s.Run ? s.Run(std::vector<std::string>(argv + 2, argv + argc)) : vx::ToolStatus::Documents;
    return status == vx::ToolStatus::Documents ? vx::RunInDocumentsProgram(argv) : status;
  }
  std::cerr << "vantrex-tool: unknown subcommand '" << name << "'\n";
  Usage(std::cerr);
  return vx::ToolStatus::Usage;
}
