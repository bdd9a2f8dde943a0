// vantrex-tool-documents, the program of the document commands, and how
// vantrex-tool finds it: beside the running executable only, never through
// PATH or the environment, so a script cannot be given another program.
#pragma once

#include <string>
#include <vector>

namespace vx {

constexpr const char* DocumentsProgram = "vantrex-tool-documents";

// Where vantrex-tool looks for it, first to last, given the running
// executable's folder: the installed place (../libexec/vantrex), then the
// folder itself (a build tree).
std::vector<std::string> DocumentsProgramPlaces(const std::string& folder);

// Replaces the process with vantrex-tool-documents and the same argv.
// Returns only when it could not be started, having said why, with
// ToolStatus::Failed.
int RunInDocumentsProgram(char* const* argv);

}  // namespace vx
