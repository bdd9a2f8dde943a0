// Handing a document command over to vantrex-tool-documents.
#include "tools/documents_program.h"

#include <filesystem>
#include <iostream>

#include "platform/process_image.h"
#include "tools/command_support.h"
#include "tools/subcommands.h"

namespace vx {

// Derives two places for the documents program from the running executable's folder and tries them
// in order, replacing the process with the first that starts; from /usr/bin the first place is
// under /usr/libexec/vantrex.
std::vector<std::string> DocumentsProgramPlaces(const std::string& folder) {
  std::filesystem::path here(folder);
  return {(here.parent_path() / "libexec" / "vantrex" / DocumentsProgram).string(),
          (here / DocumentsProgram).string()};
}

int RunInDocumentsProgram(char* const* argv) {
  const char* command = argv[1];
  std::string folder = RunningProgramFolder();
  if (folder.empty()) {
    Complain(command, std::string("cannot find ") + DocumentsProgram +
                          ": the running program's folder is unknown");
    return ToolStatus::Failed;
  }
  std::vector<std::string> places = DocumentsProgramPlaces(folder);
  for (const std::string& place : places) {
    // Success does not return. Coming back without a failure means the program is not at this
    // place, so the next is tried, while a failure ends the search at once.
    if (Status replaced = ReplaceProcess(place, argv); replaced.Failed()) {
      Complain(command, place + " cannot be started: " + replaced.Message());
      return ToolStatus::Failed;
    }
  }
  Complain(command, std::string("needs ") + DocumentsProgram + ", which is not installed (not at " +
                        places[0] + " nor at " + places[1] + ")");
  return ToolStatus::Failed;
}

}  // namespace vx
