// New host files that never replace one; see new_file.h.
#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx {

// Fills a temporary file in the target's own folder, syncs it, and only then gives it the final
// name, so that name never shows partial bytes. The early lstat merely saves work; the link
// decides between Written and Taken.
Result<NewFileOutcome> WriteNewFile(const std::string& path, std::string_view bytes) {
  using Outcome = Result<NewFileOutcome>;
  auto fail = [](int code) {
    return Outcome{NewFileOutcome::Failed, Status::Failure(std::strerror(code))};
  };
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return {NewFileOutcome::Taken};
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // At most 200 bytes of the name are kept, so the temporary name has at most 5 + 200 + 7 = 212,
  // under the usual limit of 255.
  std::string temp = dir + ".new-" + path.substr(dir.size()).substr(0, 200) + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno);
  mode_t mask = umask(0);
  umask(mask);
  // mkostemp creates with mode 0600; this gives what a plain create would, 0644 under umask 022.
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  int code = 0;
  while (done < bytes.size() && !code) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      code = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  if (!code && fsync(fd) != 0) code = errno;
  if (close(fd) != 0 && !code) code = errno;
  Outcome outcome{NewFileOutcome::Written};
  if (code) {
    outcome = fail(code);
  } else if (link(temp.c_str(), path.c_str()) != 0) {
    // A file system without hard links can still rename without replacing.
    bool noLinks = errno == EPERM || errno == EOPNOTSUPP;
    if (noLinks && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
      return outcome;
    // errno is from the last call that failed, link or renameat2.
    outcome = errno == EEXIST ? Outcome{NewFileOutcome::Taken} : fail(errno);
  }
  unlink(temp.c_str());
  return outcome;
}

}  // namespace vx
