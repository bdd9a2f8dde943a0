// Host files named on vantrex-tool's command line, which lie outside the
// program's drive C: and need not fit 8.3: an output file that is written
// beside its target and renamed over it only when complete, standard output
// for "-", and the few facts about the standard streams the tool asks for.
#pragma once

#include <memory>
#include <string>

#include "platform/disk.h"

namespace vx {

// A file to write at a host path, as a DiskFile: nothing at the path changes
// before Commit, and a file destroyed uncommitted leaves no trace. "-" is
// standard output, written as it comes. A path that names an existing
// device or pipe (/dev/null, a FIFO) is written in place, never replaced.
// Null, with the reason in error, when the file cannot be started.
std::unique_ptr<DiskFile> CreateHostFile(const std::string& path, std::string* error);

// Whether standard output (1) or standard error (2) is a terminal.
bool StreamIsTerminal(int stream);

}  // namespace vx
