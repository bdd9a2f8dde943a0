// Output streams for the report and the exports: a buffered byte stream with
// the report's three operations (text, character, decimal integer) and a
// sticky error state. Once a write has failed, every later write on the
// stream does nothing until the stream is started afresh.
//
// PrinterStream writes to the standard printer (which turns LF into CR LF);
// FileStream writes unchanged bytes to a file created through the Disk, which
// replaces its target only when Close commits it. WorksheetStream
// (output/worksheet.h) is a FileStream with little-endian binary writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/disk.h"

namespace vx {

class PrinterDevice;
class PrinterStream;
class Shell;

class OutputStream {
 public:
  OutputStream() = default;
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
    if (used_ < BufferSize && !failed_)
      buffer_[used_++] = c;
    else
      WriteCharOnward(c);
  }
  // Decimal, no leading spaces or zeros, a minus sign first when negative.
  void WriteInteger(int32_t value);
  void WriteBytes(const void* data, size_t size) {
    if (size <= BufferSize - used_ && !failed_) {
      std::memcpy(buffer_ + used_, data, size);
      used_ += size;
    } else {
      WriteBytesOnward(data, size);
    }
  }

  bool Failed() const { return failed_; }
  // Hands the buffered bytes on; false when the stream has failed.
  virtual bool Flush();
  // The report stops on Esc and ends with a form feed only on the printer.
  virtual PrinterStream* AsPrinter() { return nullptr; }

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

  static constexpr size_t BufferSize = 8192;
  char buffer_[BufferSize];
  size_t used_ = 0;
  bool failed_ = false;
};

// The standard printer, shell.Printer (none: every write fails). The
// printer reports its critical errors to the shell's handler stack.
class PrinterStream : public OutputStream {
 public:
  explicit PrinterStream(Shell& shell);

  // Starts a print: a fresh error state, and any job an abandoned print
  // left open is ended first.
  void BeginPrint();
  // Everything written reaches the printer: the buffer goes out and the
  // printer's job ends.
  bool Flush() override;
  // Ends the job without raising errors (a print being abandoned).
  void Abandon();
  // The user answered Esc at "Disk/Printer error": the print is to end.
  bool Cancelled() const;

  PrinterStream* AsPrinter() override { return this; }

 protected:
  bool Deliver(const char* data, size_t size) override;

 private:
  PrinterDevice* Device();
  Shell& shell_;
};

// A file created through the Disk. An unclosed stream leaves no trace of
// its file; Close replaces the target only when every write succeeded.
class FileStream : public OutputStream {
 public:
  FileStream() = default;
  explicit FileStream(std::unique_ptr<DiskFile> file) { Attach(std::move(file)); }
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
  std::unique_ptr<DiskFile> file_;
};

}  // namespace vx
