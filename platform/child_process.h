// Other programs started from a long-running command and watched without
// blocking it: the words given are the program and its arguments as they
// stand (no shell); standard input is a copy of given bytes, so the child
// reads it at its own pace and never holds the parent up; the child leads
// a process group of its own, so that killing it ends what it started.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/status.h"

namespace vx {

struct ChildSpec {
  std::vector<std::string>
      Words;  // the program (searched on PATH unless it has a '/') and its arguments
  std::vector<std::string> Environment;  // NAME=VALUE added to the parent's
  std::string Input;                     // its standard input
  bool Quiet = false;                    // standard output and error to /dev/null
};

class ChildProcess {
 public:
  // Started, or a failure with the reason ("no such program", the exec's
  // error).
  Status Start(const ChildSpec& spec);
  ~ChildProcess();  // a child still running is left to run
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Running() const { return pid_ > 0; }
  // Looks whether it has ended, without waiting; true when it has, with
  // *outcome the empty text for exit status 0, else "exit status N" or
  // "killed by SIGNAME".
  bool Ended(std::string* outcome);
  // Kills the process group and collects the child.
  void Kill();
  // Waits up to the seconds given for it to end (then kills it); the
  // outcome as Ended gives it, "timed out" when it had to be killed.
  std::string Finish(double seconds);

 private:
  pid_t pid_ = -1;
};

}  // namespace vx
