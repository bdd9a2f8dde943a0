// The standard printer on a device file or through lp; see printer.h.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

extern char** environ;

namespace vx {
namespace {

constexpr int GraceMs = 500;
constexpr size_t MaxErrorText = 256;

int64_t SteadyMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// One write with SIGPIPE held back, so that a reader that went away shows
// up as EPIPE instead of ending the program. A SIGPIPE raised here is taken
// off the pending set before the mask is put back.
ssize_t WriteSome(int fd, const char* data, size_t size) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  int error = errno;
  if (n < 0 && error == EPIPE && !sigismember(&old, SIGPIPE)) {
    timespec zero{};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

std::string StandardDevice() {
  const char* prn = std::getenv("VANTREX_PRN");
  return prn ? prn : "";
}

int StandardTimeoutMs() {
  const char* text = std::getenv("VANTREX_PRN_TIMEOUT");
  if (text == nullptr || *text == 0) return PrinterDevice::DefaultTimeoutMs;
  char* end = nullptr;
  double seconds = std::strtod(text, &end);
  if (*end != 0 || !(seconds > 0) || seconds > 86400) return PrinterDevice::DefaultTimeoutMs;
  return std::max(1, static_cast<int>(seconds * 1000));
}

// The first line of a spooler's complaint, without "lp: " in front.
std::string FirstLine(const std::string& text, const std::string& program) {
  std::string line = text.substr(0, text.find('\n'));
  size_t slash = program.rfind('/');
  std::string prefix = program.substr(slash == std::string::npos ? 0 : slash + 1) + ": ";
  if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

PrinterDevice::PrinterDevice() : PrinterDevice(StandardDevice(), {"lp"}, StandardTimeoutMs()) {}

PrinterDevice::PrinterDevice(std::string devicePath, std::vector<std::string> spoolerCommand,
                             int timeoutMs)
    : devicePath_(std::move(devicePath)),
      spooler_(std::move(spoolerCommand)),
      timeoutMs_(std::max(1, timeoutMs)) {}

PrinterDevice::~PrinterDevice() {
  AbandonJob();
}

bool PrinterDevice::StartJob() {
  aborted_ = false;
  reason_.clear();
  errors_.clear();
  progressMs_ = SteadyMs();
  return UsesSpooler() ? StartSpooler() : OpenDevice();
}

// A FIFO that nobody reads yet refuses a non-blocking open (ENXIO): that is
// a printer that takes nothing, and the open is tried again until it comes
// or the time runs out.
bool PrinterDevice::OpenDevice() {
  for (;;) {
    fd_ = ::open(devicePath_.c_str(),
                 O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    if (errno == EINTR) continue;
    if (errno != ENXIO) return false;
    Wait w = WaitForPrinter(-1, false);
    if (w == Wait::Stopped) {
      Stop();
      return false;
    }
    if (w == Wait::TimedOut) return false;
  }
}

bool PrinterDevice::StartSpooler() {
  if (spooler_.empty()) return false;
  int input[2], errors[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return false;
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return false;
  }
  std::vector<char*> argv;
  for (auto& word : spooler_) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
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
  ::close(input[0]);
  ::close(errors[1]);
  if (result != 0) {
    ::close(input[1]);
    ::close(errors[0]);
    return false;
  }
  child_ = pid;
  fd_ = input[1];
  errorFd_ = errors[0];
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  fcntl(errorFd_, F_SETFL, fcntl(errorFd_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PrinterDevice::DrainErrors() {
  if (errorFd_ < 0) return;
  char buffer[512];
  for (;;) {
    ssize_t n = ::read(errorFd_, buffer, sizeof buffer);
    if (n > 0) {
      size_t keep = std::min(static_cast<size_t>(n), MaxErrorText - errors_.size());
      errors_.append(buffer, keep);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      // Nothing more will come: closed, so that polls do not wake for it.
      ::close(errorFd_);
      errorFd_ = -1;
    }
    return;
  }
}

PrinterDevice::Wait PrinterDevice::WaitForPrinter(int fd, bool mayDefer) {
  int64_t left = progressMs_ + timeoutMs_ - SteadyMs();
  int slice = static_cast<int>(std::clamp<int64_t>(left, 0, PollMs));
  pollfd fds[2];
  nfds_t count = 0;
  if (fd >= 0) fds[count++] = {fd, POLLOUT, 0};
  if (errorFd_ >= 0) fds[count++] = {errorFd_, POLLIN, 0};
  int64_t until = SteadyMs() + slice;
  for (;;) {
    int r = ::poll(fds, count, std::max<int64_t>(0, until - SteadyMs()));
    DrainErrors();
    if (r > 0 && fd >= 0 && fds[0].revents != 0) return Wait::Ready;
    // lp's chatter woke the poll: keep waiting out the slice for fd.
    if (SteadyMs() >= until) break;
    count = 0;
    if (fd >= 0) fds[count++] = {fd, POLLOUT, 0};
    if (errorFd_ >= 0) fds[count++] = {errorFd_, POLLIN, 0};
  }
  if (hook_) {
    WaitAnswer answer = hook_(mayDefer);
    if (answer == WaitAnswer::Stop) return Wait::Stopped;
    if (answer == WaitAnswer::Defer && mayDefer) return Wait::Deferred;
  }
  return SteadyMs() - progressMs_ >= timeoutMs_ ? Wait::TimedOut : Wait::Ready;
}

PrinterDevice::Wait PrinterDevice::Push(const char* data, size_t size, bool mayDefer,
                                        size_t* done) {
  *done = 0;
  while (*done < size) {
    ssize_t n = WriteSome(fd_, data + *done, size - *done);
    if (n > 0) {
      *done += static_cast<size_t>(n);
      progressMs_ = SteadyMs();
      continue;
    }
    if (n < 0 && errno != EAGAIN) return Wait::Failed;
    Wait w = WaitForPrinter(fd_, mayDefer);
    if (w != Wait::Ready) return w;
  }
  return Wait::Ready;
}

bool PrinterDevice::Handle(Wait w) {
  switch (w) {
    case Wait::Ready:
    case Wait::Deferred:
      return true;
    case Wait::Stopped:
      Stop();
      return false;
    case Wait::TimedOut:
      Fail(NotReady);
      return false;
    case Wait::Failed:
      Fail(WriteFault);
      return false;
  }
  return false;
}

bool PrinterDevice::SendKept() {
  if (kept_.empty()) return true;
  size_t done = 0;
  Wait w = Push(kept_.data(), kept_.size(), false, &done);
  kept_.clear();
  return Handle(w);
}

bool PrinterDevice::Write(const char* data, size_t size) {
  if (failed_) return false;
  if (size == 0) return true;
  if (fd_ < 0 && !StartJob()) {
    if (!failed_) Fail(NotReady);
    return false;
  }
  if (!SendKept()) return false;
  // Text mode: LF goes out as CR LF.
  std::string out;
  out.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') out += '\r';
    out += data[i];
  }
  size_t done = 0;
  Wait w = Push(out.data(), out.size(), true, &done);
  if (w == Wait::Deferred) kept_.assign(out, done, std::string::npos);
  return Handle(w);
}

// lp is looked at every few milliseconds, so that a job that ends at once
// costs no more; the hook and the time-out are looked at every poll interval.
bool PrinterDevice::ReapSpooler(bool patient, Wait* how) {
  int64_t start = SteadyMs();
  int64_t nextLook = start + PollMs;
  int64_t end = start + (patient ? timeoutMs_ : std::min(GraceMs, timeoutMs_));
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(child_, &status, WNOHANG);
    if (r == child_) break;
    if (r < 0 && errno != EINTR) {
      child_ = -1;
      return false;
    }
    pollfd fds[1] = {{errorFd_, POLLIN, 0}};
    ::poll(fds, errorFd_ >= 0 ? 1 : 0, 5);
    DrainErrors();
    Wait w = Wait::Ready;
    int64_t now = SteadyMs();
    if (patient && now >= nextLook) {
      nextLook = now + PollMs;
      if (hook_ && hook_(false) == WaitAnswer::Stop) w = Wait::Stopped;
    }
    if (w == Wait::Ready && SteadyMs() >= end) w = patient ? Wait::TimedOut : Wait::Stopped;
    if (w != Wait::Ready) {
      // A spooler that does not finish: it and whatever it started end.
      ::kill(-child_, SIGKILL);
      while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
      }
      child_ = -1;
      if (how) *how = w;
      return false;
    }
  }
  child_ = -1;
  DrainErrors();
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok) reason_ = FirstLine(errors_, spooler_.empty() ? "" : spooler_[0]);
  return ok;
}

bool PrinterDevice::CloseJob(bool patient, Wait* how) {
  if (how) *how = Wait::Ready;
  bool ok = true;
  if (fd_ >= 0) {
    // A printer device may report a failed transfer only at close.
    if (::close(fd_) != 0 && errno != EINTR) ok = false;
    fd_ = -1;
  }
  if (child_ > 0) ok = ReapSpooler(patient, how) && ok;
  if (errorFd_ >= 0) {
    ::close(errorFd_);
    errorFd_ = -1;
  }
  return ok;
}

void PrinterDevice::Fail(uint16_t code) {
  failed_ = true;
  kept_.clear();
  CloseJob(false);
  if (sink_ && sink_->CriticalError(0, ErrorInfo, code) == CriticalAnswer::Fail) aborted_ = true;
}

// The hook stopped the print: what was written goes to the printer if it
// can, and the print ends without an error.
void PrinterDevice::Stop() {
  failed_ = true;
  kept_.clear();
  aborted_ = true;
  CloseJob(false);
}

bool PrinterDevice::EndJob() {
  bool wasFailed = failed_;
  failed_ = false;
  if (wasFailed) return false;
  if (fd_ < 0) return true;
  if (!SendKept()) {
    failed_ = false;
    return false;
  }
  Wait how;
  if (CloseJob(true, &how)) return true;
  if (how == Wait::Stopped) {
    aborted_ = true;
    return false;
  }
  // The job was refused (lp exited non-zero), lp never finished, or the
  // device failed at close.
  Fail(how == Wait::TimedOut ? NotReady : GeneralFailure);
  failed_ = false;
  return false;
}

void PrinterDevice::AbandonJob() {
  kept_.clear();
  CloseJob(false);
  failed_ = false;
}

}  // namespace vx
