// vantrex-tool: the companion program, one binary with subcommands. The
// document commands are handed over to vantrex-tool-documents.
#include <algorithm>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "platform/version.h"
#include "tools/command_support.h"
#include "tools/documents_program.h"
#include "tools/subcommands.h"

namespace {

// Finds the subcommand named by the first argument and runs it with the words after it, or hands
// the whole command line to the documents program. The Subcommands table feeds both this help text
// and the search in main, so an entry added there appears in both. Usage goes to standard output
// when asked for and to standard error after a mistake.
void Usage(std::ostream& out) {
  out << "usage: vantrex-tool SUBCOMMAND [OPTIONS...]\n"
         "       vantrex-tool SUBCOMMAND --help\n"
         "       vantrex-tool --version\n\nsubcommands:\n";
  size_t width = 0;
  for (const vx::Subcommand& s : vx::Subcommands) width = std::max(width, std::strlen(s.Name));
  for (const vx::Subcommand& s : vx::Subcommands)
    out << "  " << std::left << std::setw(static_cast<int>(width) + 2) << s.Name << s.Summary
        << "\n";
  out << "\nexit status: 0 done, 1 a data or device error, 2 a usage error\n";
}

// A document command: handed to vantrex-tool-documents, or refused by a
// build without it.
int RunDocumentCommand(char** argv) {
  if (!vx::DocumentSupport) {
    vx::Complain(argv[1], vx::NoDocumentSupport);
    return vx::ToolStatus::Usage;
  }
  return vx::RunInDocumentsProgram(argv);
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
  if (name == "--version" || name == "-V") {
    std::cout << "vantrex-tool " << vx::SoftwareVersion << "\n";
    return vx::ToolStatus::Done;
  }
  for (const vx::Subcommand& s : vx::Subcommands) {
    if (name != s.Name) continue;
    // An entry without a function is a document command. A function may also return Documents
    // itself, and the command line then goes on unchanged to the documents program, so that value
    // never becomes the exit status here.
    int status =
        s.Run ? s.Run(std::vector<std::string>(argv + 2, argv + argc)) : vx::ToolStatus::Documents;
    return status == vx::ToolStatus::Documents ? RunDocumentCommand(argv) : status;
  }
  std::cerr << "vantrex-tool: unknown subcommand '" << name << "'\n";
  Usage(std::cerr);
  return vx::ToolStatus::Usage;
}
