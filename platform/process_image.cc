// See process_image.h.
#include "platform/process_image.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace vx {

std::string RunningProgramFolder() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return "";
  return self.parent_path().string();
}

Status ReplaceProcess(const std::string& path, char* const* argv) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // A stop that comes during the hand-over waits for the new program, whose
  // stop guard takes it, rather than ending this one half-way.
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, s);
  sigprocmask(SIG_BLOCK, &stops, &before);
  execv(path.c_str(), argv);
  int code = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (code == ENOENT || code == ENOTDIR) return Status::Done();
  return Status::Failure(std::strerror(code));
}

}  // namespace vx
