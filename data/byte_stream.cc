// The memory source and sink; see byte_stream.h.
#include "data/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace vx {

long MemorySource::Read(void* buffer, size_t size) {
  size_t n = std::min(size, bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += n;
  return static_cast<long>(n);
}

bool MemorySink::Write(const void* data, size_t size) {
  bytes_.append(static_cast<const char*>(data), size);
  return true;
}

}  // namespace vx
