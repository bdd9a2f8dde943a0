// A command-line tool's end on a stop signal (SIGINT, SIGTERM, SIGHUP)
// whatever it is doing at that moment, with nothing of its own left behind.
//
// While a StopGuard lives the signals are held and a thread of its own waits
// for them. On one it removes the temporary files made through it and its
// scratch folder, says "PREFIX: stopped by REASON" on standard error, and
// ends the process with status 128 + the signal's number, as the program
// does. Making, renaming and removing a temporary file go through the
// guard's lock, so a stop comes before or after each, never amid one: an
// output is either as it was or complete, and a stop that has come before
// a rename leaves the output as it was. The scratch folder is a new folder
// under TMPDIR (else /tmp) that TMPDIR names while the guard lives, so the
// temporary files of the libraries the tool uses go there too. A signal the
// process was started to ignore (nohup) stays ignored. One guard at
// a time; it must be made before any other thread starts, which then holds
// the signals too.
#pragma once

#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vx {

class StopGuard {
 public:
  explicit StopGuard(std::string prefix);
  ~StopGuard();
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

  // mkostemp on the template ("dir/.name.XXXXXX"), the name taken in and
  // kept for a stop; the descriptor, or -1 with errno.
  int MakeTemporary(std::string& name);
  // Renames a temporary file made here over its target, or removes it;
  // either way a stop no longer removes it. False, with errno, on failure
  // (a failed rename leaves the temporary file for Remove).
  bool RenameOver(const std::string& name, const std::string& target);
  void Remove(const std::string& name);

 private:
  void Watch();
  [[noreturn]] void Stop(int signal);
  [[noreturn]] void StopLocked(int signal);  // with the lock held

  std::string prefix_;
  std::optional<std::string> oldTmpDir_;
  std::string scratch_;
  sigset_t held_, before_;
  int signals_ = -1;  // a signalfd of the held signals
  int wake_[2] = {-1, -1};
  std::mutex lock_;
  std::vector<std::string> temporaries_;
  std::thread watcher_;
};

}  // namespace vx
