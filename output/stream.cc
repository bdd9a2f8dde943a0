// The buffered output streams; see stream.h.
#include "output/stream.h"

#include <cstring>

namespace vx {

// Takes the writes that do not fit the buffer: the bytes already waiting are handed to Deliver
// first, so bytes leave in the order they were written. A Deliver that returns false sets failed_,
// and later writes and flushes then stop early until Restart clears it. FileStream delivers to its
// DiskFile and commits only after a successful flush.
void OutputStream::WriteCharOnward(char c) {
  if (failed_) return;
  if (used_ == capacity_ && !Drain()) return;
  buffer_[used_++] = c;
}

void OutputStream::CopyText(const char* text) {
  while (!failed_) {
    char* out = buffer_.get() + used_;
    char* room = buffer_.get() + capacity_;
    while (out != room && *text) *out++ = *text++;
    used_ = static_cast<size_t>(out - buffer_.get());
    if (!*text || !Drain()) return;
  }
}

void OutputStream::WriteInteger(int32_t value) {
  char digits[12];
  char* p = digits + sizeof digits;
  // Through the unsigned magnitude, so INT32_MIN has one too.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  WriteBytes(p, static_cast<size_t>(digits + sizeof digits - p));
}

void OutputStream::WriteBytesOnward(const void* data, size_t size) {
  if (failed_) return;
  const char* bytes = static_cast<const char*>(data);
  if (size > capacity_ - used_) {
    if (!Drain()) return;
    // A piece as large as the buffer skips it. With 5 of 8192 bytes used, a piece of 8190 drains
    // the buffer and is then copied in, while one of 8192 goes straight to Deliver.
    if (size >= capacity_) {
      if (!Deliver(bytes, size)) failed_ = true;
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes, size);
  used_ += size;
}

bool OutputStream::Flush() {
  return Drain();
}

bool OutputStream::Drain() {
  if (failed_) return false;
  if (used_ > 0) {
    size_t size = used_;
    used_ = 0;
    if (!Deliver(buffer_.get(), size)) failed_ = true;
  }
  return !failed_;
}

void OutputStream::Restart() {
  used_ = 0;
  failed_ = false;
}

void FileStream::Attach(std::unique_ptr<DiskFile> file) {
  file_ = std::move(file);
  Restart();
}

bool FileStream::Deliver(const char* data, size_t size) {
  return file_ && file_->Write(data, size);
}

bool FileStream::Close() {
  // The order matters: a failed flush or a missing file never reaches Commit, and the file is let
  // go either way.
  bool ok = Flush() && file_ && file_->Commit();
  file_.reset();
  return ok;
}

void FileStream::Abandon() {
  file_.reset();
  Restart();
}

}  // namespace vx
