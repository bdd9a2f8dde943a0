// Child programs; see child_process.h.
#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace vx {
namespace {

// The input as an anonymous file at its start, or -1.
int InputFile(const std::string& input) {
  // Close-on-exec applies to this descriptor only; the copy that dup2 makes as the child's
  // standard input stays open across the exec.
  int fd = memfd_create("vantrex-input", MFD_CLOEXEC);
  if (fd < 0) return -1;
  size_t done = 0;
  // write may take only part of the bytes, so it continues from where it stopped. A result of 0
  // counts as failure, which keeps the loop from running forever.
  while (done < input.size()) {
    ssize_t n = write(fd, input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  // The child's descriptor shares this file offset; without the rewind it would start at the end
  // and read nothing.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string Outcome(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const char* name = sigabbrev_np(WTERMSIG(status));
    return std::string("killed by SIG") + (name ? name : std::to_string(WTERMSIG(status)).c_str());
  }
  return "ended";
}

// The parent's environment with the additions, each replacing a variable
// of its name.
std::vector<std::string> Merged(const std::vector<std::string>& additions) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The name keeps its '=', so an added "PATH=..." replaces PATH but not a variable whose name
    // merely begins with PATH.
    std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& a : additions) replaced |= a.compare(0, name.size(), name) == 0;
    if (!replaced) out.push_back(std::move(entry));
  }
  out.insert(out.end(), additions.begin(), additions.end());
  return out;
}

// In the child between fork and exec: only async-signal-safe calls. An
// error is written to the report pipe as errno.
[[noreturn]] void Become(const ChildSpec& spec, int input, int report, char** argv, char** envp) {
  // The signal mask and ignored signals survive an exec, so both are reset here; otherwise the
  // program would inherit the parent's settings.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  setpgid(0, 0);
  dup2(input, 0);
  if (spec.Quiet) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
  }
  // Returns only on failure. On success the close-on-exec report pipe closes without a byte
  // written.
  execvpe(argv[0], argv, envp);
  int code = errno;
  ssize_t ignored = write(report, &code, sizeof code);
  (void)ignored;
  // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
  // and flush a second time.
  _exit(127);
}

}  // namespace

// Returns once the outcome of the exec is known: the report pipe delivers either an errno or, when
// the exec succeeded, end of file.
Status ChildProcess::Start(const ChildSpec& spec) {
  if (spec.Words.empty()) return Status::Failure("no command");
  int input = InputFile(spec.Input);
  int report[2];
  if (input < 0 || pipe2(report, O_CLOEXEC) != 0) {
    Status failed = Status::Failure(std::strerror(errno));
    if (input >= 0) close(input);
    return failed;
  }
  // Both pointer arrays are built before the fork, because allocating memory in the child is not
  // async-signal-safe. They point into spec and environment, which must stay unchanged until then.
  std::vector<char*> argv;
  for (const std::string& w : spec.Words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = Merged(spec.Environment);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) Become(spec, input, report[1], argv.data(), envp.data());
  int forkError = errno;
  close(input);
  // While the parent held this end open, the read below would never see end of file.
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return Status::Failure(std::strerror(forkError));
  }
  setpgid(pid, pid);  // also here, so that a kill right away reaches the group
  int code = 0;
  ssize_t n;
  do n = read(report[0], &code, sizeof code);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == sizeof code) {
    // Collects the failed child, which would otherwise remain as a zombie.
    waitpid(pid, nullptr, 0);
    return Status::Failure(code == ENOENT ? "no such program" : std::strerror(code));
  }
  pid_ = pid;
  return Status::Done();
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::Ended(std::string* outcome) {
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return false;
  // The child has been collected and its pid may be reused, so it is forgotten. Later calls return
  // true and leave *outcome as it was.
  pid_ = -1;
  *outcome = r < 0 ? "lost" : Outcome(status);
  return true;
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  // A negative pid addresses the whole process group; the second kill reaches the child itself
  // even if the group does not exist.
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string ChildProcess::Finish(double seconds) {
  std::string outcome;
  timespec step{0, 10 * 1000000L};
  for (double waited = 0; waited < seconds; waited += 0.01) {
    if (Ended(&outcome)) return outcome;
    nanosleep(&step, nullptr);
  }
  // Catches a child that ended during the last sleep, and gives a single look when seconds is 0.
  if (Ended(&outcome)) return outcome;
  Kill();
  return "timed out";
}

}  // namespace vx
