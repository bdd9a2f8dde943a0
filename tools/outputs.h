// What every writing subcommand does with its outputs: none may be one of
// its inputs (the same file by device and inode, whatever the spelling or
// link), each is written beside its target and renamed over it only when
// complete, and a stop signal ends the run with none of its temporary files
// left behind.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/status.h"
#include "platform/stop_guard.h"

namespace vx {

// Inputs of one kind ("data file", "limits file", "device").
struct NamedInputs {
  const char* Kind;
  const std::vector<std::string>& Paths;
};

// The usage error for the first output that is one of the inputs, "the
// output OUT is the KIND IN; it would be overwritten", or done when none
// is. "-" stands for standard output, which counts as the file it is.
Status OutputOverInput(const std::vector<std::string>& outputs,
                       std::initializer_list<NamedInputs> inputs);

// A failure to write an output: "OUTPUT: why", and "OUTPUT: cannot be
// written" when the writer said no more (why null or empty).
Status OutputFailure(const std::string& output, const char* why = nullptr);

// The outputs of one run. While it lives, SIGINT, SIGTERM and SIGHUP end
// the process at once with status 128 + the signal's number, "vantrex-tool
// COMMAND: stopped by ..." on standard error, and nothing of the run left:
// every output not yet complete is as it was, and the run's temporary files
// (TMPDIR's included) are gone. Made before the first input is read.
class RunOutputs {
 public:
  explicit RunOutputs(const char* command);
  // The output at a host path (CreateHostFile); null with the reason.
  OpenedFile Create(const std::string& path);

 private:
  StopGuard guard_;
};

}  // namespace vx
