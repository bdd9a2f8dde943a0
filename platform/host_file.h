// Host files named on vantrex-tool's command line, which lie outside the
// program's drive C: and need not fit 8.3: an output file that is written
// beside its target and renamed over it only when complete, standard output
// for "-", and the few facts about the standard streams the tool asks for.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/disk.h"

namespace vx {

class StopGuard;

// A file to write at a host path, as a DiskFile: nothing at the path changes
// before Commit, and a file destroyed uncommitted leaves no trace. "-" is
// standard output, written as it comes. A path that names an existing
// device or pipe (/dev/null, a FIFO) is written in place, never replaced.
// Null, with the reason as the Error's message, when the file cannot be
// started. With a guard, a stop signal removes the temporary file
// (stop_guard.h).
OpenedFile CreateHostFile(const std::string& path, StopGuard* guard = nullptr);

// A regular file at a host path, opened for reading without ever waiting
// (a FIFO or a device is refused, not opened for good), links followed, as
// a DiskFile. Null, with the reason ("not a regular file", or the system's),
// when it cannot be.
OpenedFile OpenHostRegularFile(const std::string& path);

// Which file a host path names, links followed ("-": standard output): its
// device and inode, which two names of one file share; none when there is
// no such file.
struct HostFileId {
  uint64_t Device = 0, Inode = 0;
  bool operator==(const HostFileId&) const = default;
};
std::optional<HostFileId> HostFileIdOf(const std::string& path);

// Whether standard output (1) or standard error (2) is a terminal.
bool StreamIsTerminal(int stream);

}  // namespace vx
