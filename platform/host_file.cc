// Host output files for the tool; see host_file.h.
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// A temporary file beside the target, renamed over it by Commit.
class ReplacingFile : public DiskFile {
 public:
  ReplacingFile(int fd, std::string temp, std::string target)
      : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}
  ~ReplacingFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
      ::unlink(temp_.c_str());
    }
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
    ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temp_.c_str());
    failed_ = !ok;
    return ok;
  }

 private:
  int fd_;
  std::string temp_, target_;
  bool failed_ = false;
  EarlyWriteback writeback_;
};

}  // namespace

std::unique_ptr<DiskFile> CreateHostFile(const std::string& path, std::string* error) {
  auto fail = [error](int e) -> std::unique_ptr<DiskFile> {
    if (error) *error = std::strerror(e);
    return nullptr;
  };
  if (path == "-") return std::make_unique<StreamFile>(STDOUT_FILENO, false);
  if (path.empty()) return fail(ENOENT);

  struct stat st;
  mode_t mode = 0666;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return fail(errno);
      return std::make_unique<StreamFile>(fd, true);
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
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno);
  if (mode == 0666) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd, mode);
  return std::make_unique<ReplacingFile>(fd, std::move(temp), path);
}

bool StreamIsTerminal(int stream) {
  return ::isatty(stream) == 1;
}

}  // namespace vx
