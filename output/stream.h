// Output streams for the report and the exports: a buffered byte stream with
// the report's three operations (text, character, decimal integer) and a
// sticky error state. Once a write has failed, every later write on the
// stream does nothing until the stream is started afresh.
//
// FileStream writes unchanged bytes to a file created through the Disk, which
// replaces its target only when Close commits it; PrinterStream
// (screens/printer_stream.h) writes to the standard printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/disk.h"

namespace vx {

// Told how the rows of an export go, for a progress display: the thinning
// step before the first row, each exported record, and the end of the rows.
// A writer that reports no rows never calls it.
class ExportProgress {
 public:
  virtual ~ExportProgress() = default;
  virtual void RowsBegin(uint16_t step) { (void)step; }
  virtual void Row(uint16_t record) { (void)record; }
  virtual void RowsEnd() {}
};

class OutputStream {
 public:
  // A buffer of bufferSize bytes, handed on whenever it is full.
  explicit OutputStream(size_t bufferSize = DefaultBufferSize)
      : buffer_(new char[bufferSize]), capacity_(bufferSize) {}
  virtual ~OutputStream() = default;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Inline with their common case, a write that fits the buffer, so that a
  // literal's length is known where it is written: the exports make several
  // of these calls for every field.
  void WriteText(const char* text) {
    // A literal's length is known at compile time; any other text is
    // copied as it is scanned, in one pass instead of strlen's and memcpy's.
    if (__builtin_constant_p(std::strlen(text)))
      WriteBytes(text, std::strlen(text));
    else
      CopyText(text);
  }
  void WriteChar(char c) {
    if (used_ < capacity_ && !failed_)
      buffer_[used_++] = c;
    else
      WriteCharOnward(c);
  }
  // Decimal, no leading spaces or zeros, a minus sign first when negative.
  void WriteInteger(int32_t value);
  void WriteBytes(const void* data, size_t size) {
    if (size <= capacity_ - used_ && !failed_) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
    } else {
      WriteBytesOnward(data, size);
    }
  }

  // A piece made in place: the buffer's next `size` bytes when they are
  // free, else null (the stream failed, or the piece is to go through
  // WriteBytes, which hands the buffer on first). Advance keeps the bytes
  // made there; the stream hands on the same bytes at the same points as
  // WriteBytes of each piece would.
  char* InPlace(size_t size) {
    return size <= capacity_ - used_ && !failed_ ? buffer_.get() + used_ : nullptr;
  }
  void Advance(size_t size) { used_ += size; }

  bool Failed() const { return failed_; }
  // Hands the buffered bytes on; false when the stream has failed.
  virtual bool Flush();

 protected:
  // Takes buffered bytes to their destination; false when that failed.
  virtual bool Deliver(const char* data, size_t size) = 0;
  // Drops buffered bytes and clears the error state.
  void Restart();

 private:
  bool Drain();
  // The writes that do not fit the buffer, or find the stream failed.
  void WriteCharOnward(char c);
  void WriteBytesOnward(const void* data, size_t size);
  void CopyText(const char* text);

  // A printer's page goes out as soon as a buffer of it is full.
  static constexpr size_t DefaultBufferSize = 8192;

  std::unique_ptr<char[]> buffer_;
  size_t capacity_;
  size_t used_ = 0;
  bool failed_ = false;
};

// A file created through the Disk. An unclosed stream leaves no trace of
// its file; Close replaces the target only when every write succeeded.
class FileStream : public OutputStream {
 public:
  FileStream() : OutputStream(FileBufferSize) {}
  explicit FileStream(std::unique_ptr<DiskFile> file) : FileStream() { Attach(std::move(file)); }
  ~FileStream() override = default;

  // Takes a newly created file, with a fresh error state.
  void Attach(std::unique_ptr<DiskFile> file);
  bool IsOpen() const { return file_ != nullptr; }
  // Flushes and commits the file. False (and nothing replaced) when a write
  // or the commit failed.
  bool Close();
  // Drops the file unfinished: it leaves nothing on the disk.
  void Abandon();

 protected:
  bool Deliver(const char* data, size_t size) override;

 private:
  // A file takes its bytes in larger blocks: the kernel's cost of a write
  // is mostly per call and per page-cache folio, and a writing of the
  // largest text export in 64 KiB blocks takes two thirds of the time of
  // one in 8 KiB blocks.
  static constexpr size_t FileBufferSize = 65536;

  std::unique_ptr<DiskFile> file_;
};

}  // namespace vx
