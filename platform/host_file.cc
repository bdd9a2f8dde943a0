// Host output files for the tool; see host_file.h.
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/stop_guard.h"
#include "platform/writeback.h"

namespace vx {
namespace {

bool WriteAll(int fd, const void* buffer, size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Written straight to a descriptor: standard output, a device, a pipe.
class StreamFile : public DiskFile {
 public:
  StreamFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~StreamFile() override {
    if (owned_) ::close(fd_);
  }
  long Read(void*, size_t) override { return -1; }
  bool Write(const void* buffer, size_t size) override {
    if (failed_) return false;
    failed_ = !WriteAll(fd_, buffer, size);
    return !failed_;
  }
  bool Commit() override {
    if (owned_) {
      owned_ = false;
      if (::close(fd_) != 0) failed_ = true;
    }
    return !failed_;
  }

 private:
  int fd_;
  bool owned_;
  bool failed_ = false;
};

// A temporary file beside the target, renamed over it by Commit; through
// the guard, when there is one, so that a stop removes it.
class ReplacingFile : public DiskFile {
 public:
  ReplacingFile(int fd, std::string temp, std::string target, StopGuard* guard)
      : fd_(fd), temp_(std::move(temp)), target_(std::move(target)), guard_(guard) {}
  ~ReplacingFile() override {
    if (fd_ < 0) return;
    ::close(fd_);
    Discard();
  }
  long Read(void*, size_t) override { return -1; }
  bool Write(const void* buffer, size_t size) override {
    if (failed_ || fd_ < 0) return false;
    failed_ = !WriteAll(fd_, buffer, size);
    if (!failed_) writeback_.Written(fd_, size);
    return !failed_;
  }
  bool Commit() override {
    if (fd_ < 0) return !failed_;
    bool ok = !failed_ && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && (guard_ ? guard_->RenameOver(temp_, target_)
                       : ::rename(temp_.c_str(), target_.c_str()) == 0);
    if (!ok) Discard();
    failed_ = !ok;
    return ok;
  }

 private:
  void Discard() {
    if (guard_)
      guard_->Remove(temp_);
    else
      ::unlink(temp_.c_str());
  }

  int fd_;
  std::string temp_, target_;
  StopGuard* guard_;
  bool failed_ = false;
  EarlyWriteback writeback_;
};

// A regular file read from its descriptor.
class ReadingFile : public DiskFile {
 public:
  explicit ReadingFile(int fd) : fd_(fd) {}
  ~ReadingFile() override { ::close(fd_); }
  long Read(void* buffer, size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n < 0 && errno == EINTR) continue;
      return static_cast<long>(n);
    }
  }
  bool Write(const void*, size_t) override { return false; }
  bool Commit() override { return true; }

 private:
  int fd_;
};

}  // namespace

OpenedFile OpenHostRegularFile(const std::string& path) {
  auto fail = [](const char* why) { return OpenedFile{nullptr, Status::Failure(why)}; };
  // Opening a device can act on it, so it is never opened; O_NONBLOCK makes
  // the open of a FIFO that took the file's place meanwhile return at once,
  // and fstat refuses it then.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  return {std::make_unique<ReadingFile>(fd)};
}

OpenedFile CreateHostFile(const std::string& path, StopGuard* guard) {
  auto fail = [](int e) { return OpenedFile{nullptr, Status::Failure(std::strerror(e))}; };
  if (path == "-") return {std::make_unique<StreamFile>(STDOUT_FILENO, false)};
  if (path.empty()) return fail(ENOENT);

  struct stat st;
  mode_t mode = 0666;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return fail(errno);
      return {std::make_unique<StreamFile>(fd, true)};
    }
    // Replacing a file keeps its permissions, and a file the user may not
    // write stays as it is.
    if (::access(path.c_str(), W_OK) != 0) return fail(errno);
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return fail(errno);
  }

  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = dir + "." + base + ".XXXXXX";
  int fd = guard ? guard->MakeTemporary(temp) : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno);
  if (mode == 0666) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd, mode);
  return {std::make_unique<ReplacingFile>(fd, std::move(temp), path, guard)};
}

std::optional<HostFileId> HostFileIdOf(const std::string& path) {
  struct stat st;
  int got = path == "-" ? ::fstat(STDOUT_FILENO, &st) : ::stat(path.c_str(), &st);
  if (got != 0) return std::nullopt;
  return HostFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool StreamIsTerminal(int stream) {
  return ::isatty(stream) == 1;
}

}  // namespace vx
