// Early writeback for the files the program and the tool write: every
// stretch of bytes a file has been given is handed to the disk at once
// (sync_file_range starts the writeback without waiting for it), so the
// disk writes while the writer makes the rest, and the fsync that commits
// the file waits only for the last stretch.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>

namespace vx {

class EarlyWriteback {
 public:
  void Written(int fd, size_t bytes) {
    pending_ += bytes;
    if (pending_ < Stretch) return;
    ::sync_file_range(fd, started_, static_cast<off_t>(pending_), SYNC_FILE_RANGE_WRITE);
    started_ += static_cast<off_t>(pending_);
    pending_ = 0;
  }

 private:
  static constexpr size_t Stretch = size_t{1} << 20;
  off_t started_ = 0;
  size_t pending_ = 0;
};

}  // namespace vx
