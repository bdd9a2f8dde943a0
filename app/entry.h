// The program's entry, run once the program-lifetime objects exist: the
// bottom device-error handler, the command line (with the usage text for a
// wrong one), the data set's first file name, and the main loop.
#pragma once

#include <string>
#include <vector>

namespace vx {

class Program;

// words: the command line after the program path. Returns 0 at the normal
// end; the usage text and Esc in the read modes end the program with
// EndProgramSignal (status 1).
int RunEntry(Program& program, const std::vector<std::string>& words);

}  // namespace vx
