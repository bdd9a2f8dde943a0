// The standard printer on a device file or through lp; see printer.h.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace vx {
namespace {

// Writes all bytes with SIGPIPE held back, so that a reader that went away
// shows up as EPIPE instead of ending the program. A SIGPIPE raised here is
// taken off the pending set before the mask is put back.
bool WriteAll(int fd, const char* data, size_t size) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  bool ok = true;
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  if (!ok && errno == EPIPE && !sigismember(&old, SIGPIPE)) {
    timespec zero{};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

std::string StandardDevice() {
  const char* prn = std::getenv("VANTREX_PRN");
  return prn ? prn : "";
}

}  // namespace

PrinterDevice::PrinterDevice() : PrinterDevice(StandardDevice(), {"lp"}) {}

PrinterDevice::PrinterDevice(std::string devicePath, std::vector<std::string> spoolerCommand)
    : devicePath_(std::move(devicePath)), spooler_(std::move(spoolerCommand)) {}

PrinterDevice::~PrinterDevice() {
  AbandonJob();
}

bool PrinterDevice::StartJob() {
  aborted_ = false;
  if (!UsesSpooler()) {
    do {
      fd_ = ::open(devicePath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0;
  }
  if (spooler_.empty()) return false;

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (auto& word : spooler_) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The terminal and the serial line are none of the spooler's business.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  // The spooler gets the default SIGPIPE action and an empty mask whatever
  // ours are, and a process group of its own, so that signals meant for the
  // program's terminal do not cut a job short.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t pid = -1;
  int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (result != 0) {
    ::close(pipeFds[1]);
    return false;
  }
  child_ = pid;
  fd_ = pipeFds[1];
  return true;
}

bool PrinterDevice::Write(const char* data, size_t size) {
  if (failed_) return false;
  if (size == 0) return true;
  if (fd_ < 0 && !StartJob()) {
    Fail(NotReady);
    return false;
  }
  // Text mode: LF goes out as CR LF.
  char out[4096];
  size_t used = 0;
  for (size_t i = 0; i < size; ++i) {
    if (used + 2 > sizeof out) {
      if (!WriteAll(fd_, out, used)) {
        Fail(WriteFault);
        return false;
      }
      used = 0;
    }
    if (data[i] == '\n') out[used++] = '\r';
    out[used++] = data[i];
  }
  if (!WriteAll(fd_, out, used)) {
    Fail(WriteFault);
    return false;
  }
  return true;
}

bool PrinterDevice::CloseJob() {
  bool ok = true;
  if (fd_ >= 0) {
    // A printer device may report a failed transfer only at close.
    if (::close(fd_) != 0 && errno != EINTR) ok = false;
    fd_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(child_, &status, 0);
    } while (r < 0 && errno == EINTR);
    child_ = -1;
    ok = ok && r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

void PrinterDevice::Fail(uint16_t code) {
  failed_ = true;
  CloseJob();
  if (sink_ && sink_->CriticalError(0, ErrorInfo, code) == 2) aborted_ = true;
}

bool PrinterDevice::EndJob() {
  bool wasFailed = failed_;
  failed_ = false;
  if (wasFailed) return false;
  if (fd_ < 0) return true;
  if (CloseJob()) return true;
  // The job was refused (lp exited non-zero) or the device failed at close.
  Fail(GeneralFailure);
  failed_ = false;
  return false;
}

void PrinterDevice::AbandonJob() {
  CloseJob();
  failed_ = false;
}

}  // namespace vx
