// Handing the process over to another program: where the running program
// lies, and replacing it with a program named by its path (never searched
// for on PATH).
#pragma once

#include <string>

#include "platform/status.h"

namespace vx {

// The folder of the running executable, links resolved; empty when the
// system cannot say.
std::string RunningProgramFolder();

// Replaces this process with the program at path, with argv (null-ended)
// as its words, the standard streams flushed first; SIGINT, SIGTERM and
// SIGHUP are held across, so one that comes meanwhile reaches the new
// program (which takes it once it lets them through). Returns only when the
// program could not be started: done when no file is at path (the caller
// may look elsewhere), else a failure with the reason.
Status ReplaceProcess(const std::string& path, char* const* argv);

}  // namespace vx
