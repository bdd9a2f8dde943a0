// An output stream whose bytes stay in memory.
#pragma once

#include <cstddef>
#include <string>

#include "output/stream.h"

namespace vx::testing {

class CaptureStream : public OutputStream {
 public:
  std::string Bytes;  // what has reached the stream's end; Flush first

 protected:
  bool Deliver(const char* data, size_t size) override {
    Bytes.append(data, size);
    return true;
  }
};

}  // namespace vx::testing
