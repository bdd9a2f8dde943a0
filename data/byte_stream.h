// Where the engine's codecs read and write bytes: a source and a sink, with
// adapters for a file of the Disk and for memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace vx {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes read (fewer than asked only at the end, 0 there), or -1 on an error.
  virtual long Read(void* buffer, size_t size) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when not every byte was written.
  virtual bool Write(const void* data, size_t size) = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(DiskFile& file) : file_(file) {}
  long Read(void* buffer, size_t size) override { return file_.Read(buffer, size); }

 private:
  DiskFile& file_;
};

class FileSink : public ByteSink {
 public:
  explicit FileSink(DiskFile& file) : file_(file) {}
  bool Write(const void* data, size_t size) override { return file_.Write(data, size); }

 private:
  DiskFile& file_;
};

// Bytes held by the caller, which must outlive the source.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long Read(void* buffer, size_t size) override;

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

class MemorySink : public ByteSink {
 public:
  bool Write(const void* data, size_t size) override;
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace vx
