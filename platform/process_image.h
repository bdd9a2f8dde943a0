// Handing the process over to another program: where the running program
// lies, and replacing it with a program named by its path (never searched
// for on PATH).
#pragma once

#include <string>

namespace vx {

// The folder of the running executable, links resolved; empty when the
// system cannot say.
std::string RunningProgramFolder();

// Replaces this process with the program at path, with argv (null-ended)
// as its words, the standard streams flushed first; SIGINT, SIGTERM and
// SIGHUP are held across, so one that comes meanwhile reaches the new
// program (which takes it once it lets them through). Returns only when the
// program could not be started: true with an empty error when no file is
// at path, else false with the reason.
bool ReplaceProcess(const std::string& path, char* const* argv, std::string* error);

}  // namespace vx
