// The stop guard's thread and its temporary files; see stop_guard.h.
#include "platform/stop_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace vx {
namespace {

// The words strsignal gives, fixed here so the watcher needs no locale.
const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Interrupt";
    case SIGTERM:
      return "Terminated";
    case SIGHUP:
      return "Hangup";
    default:
      return "a signal";
  }
}

// A new folder for the process's temporary files, or empty when none can
// be made (the files then go where TMPDIR says, as without a guard).
std::string MakeScratch(const std::optional<std::string>& tmpDir) {
  std::string base = tmpDir && !tmpDir->empty() ? *tmpDir : "/tmp";
  std::string name = base + "/vantrex-tool.XXXXXX";
  return ::mkdtemp(name.data()) ? name : "";
}

// Removes the folder with everything in it; a file another thread adds
// meanwhile is taken on the next round, and none can be added once the
// folder itself is gone.
void RemoveScratch(const std::string& folder) {
  if (folder.empty()) return;
  for (int round = 0; round < 100; ++round) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, ec))) return;
  }
}

}  // namespace

StopGuard::StopGuard(std::string prefix) : prefix_(std::move(prefix)) {
  if (const char* dir = std::getenv("TMPDIR")) oldTmpDir_ = dir;
  scratch_ = MakeScratch(oldTmpDir_);
  if (!scratch_.empty()) ::setenv("TMPDIR", scratch_.c_str(), 1);
  // A signal the tool was started to ignore (nohup, a background job's
  // SIGINT) stays ignored.
  sigemptyset(&held_);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) sigaddset(&held_, s);
  }
  pthread_sigmask(SIG_BLOCK, &held_, &before_);
  signals_ = ::signalfd(-1, &held_, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signals_ >= 0 && ::pipe2(wake_, O_CLOEXEC) == 0) {
    watcher_ = std::thread([this] { Watch(); });
    return;
  }
  // Without a watcher the signals end the process as they would anyway.
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

StopGuard::~StopGuard() {
  bool watching = watcher_.joinable();
  if (watching) {
    char byte = 0;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    watcher_.join();
  }
  for (int fd : {signals_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
  for (const std::string& name : temporaries_) ::unlink(name.c_str());
  RemoveScratch(scratch_);
  if (oldTmpDir_)
    ::setenv("TMPDIR", oldTmpDir_->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  if (!watching) return;
  // A stop that came after the watcher left still ends the run as a stop.
  timespec now{0, 0};
  int late = sigtimedwait(&held_, nullptr, &now);
  if (late > 0) Stop(late);
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void StopGuard::Watch() {
  for (;;) {
    pollfd p[2] = {{signals_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    int ready = ::poll(p, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (p[1].revents & (POLLIN | POLLHUP))) return;
    if (!(p[0].revents & POLLIN)) continue;
    // The signal is taken under the lock, so that until then a rename sees
    // it pending and stops instead.
    std::lock_guard<std::mutex> hold(lock_);
    signalfd_siginfo info;
    if (::read(signals_, &info, sizeof info) == sizeof info)
      StopLocked(static_cast<int>(info.ssi_signo));
  }
}

void StopGuard::Stop(int signal) {
  lock_.lock();
  StopLocked(signal);
}

void StopGuard::StopLocked(int signal) {
  // The lock stays held: the main thread makes and renames no file more.
  for (const std::string& name : temporaries_) ::unlink(name.c_str());
  RemoveScratch(scratch_);
  std::string text = prefix_ + ": stopped by " + SignalName(signal) + "\n";
  ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
  ::_exit(128 + signal);
}

int StopGuard::MakeTemporary(std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) temporaries_.push_back(name);
  return fd;
}

bool StopGuard::RenameOver(const std::string& name, const std::string& target) {
  std::lock_guard<std::mutex> hold(lock_);
  // A stop that has come, and that the watcher waits to take, wins over
  // the output it would complete.
  sigset_t pending;
  if (sigpending(&pending) == 0)
    for (int s : {SIGINT, SIGTERM, SIGHUP})
      if (sigismember(&held_, s) && sigismember(&pending, s)) StopLocked(s);
  if (::rename(name.c_str(), target.c_str()) != 0) return false;
  temporaries_.erase(std::remove(temporaries_.begin(), temporaries_.end(), name),
                     temporaries_.end());
  return true;
}

void StopGuard::Remove(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  ::unlink(name.c_str());
  temporaries_.erase(std::remove(temporaries_.begin(), temporaries_.end(), name),
                     temporaries_.end());
}

}  // namespace vx
