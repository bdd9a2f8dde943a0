// The result of an engine operation, below the screens: done, done with a
// notice for the user, or failed. The message is the text the program's
// screens show for it (a string literal, never owned); the DOS error code
// says more where the failure came from the disk.
#pragma once

namespace vx {

class Status {
 public:
  static constexpr Status Done() { return Status(false, nullptr, 0); }
  // Done, but the user is told something (a store that filled up).
  static constexpr Status Notice(const char* message) { return Status(false, message, 0); }
  static constexpr Status Failure(const char* message, int dosError = 0) {
    return Status(true, message, dosError);
  }

  constexpr bool Ok() const { return !failed_; }
  constexpr bool Failed() const { return failed_; }
  // Null when there is nothing to tell.
  constexpr const char* Message() const { return message_; }
  constexpr int DosError() const { return dosError_; }

 private:
  constexpr Status(bool failed, const char* message, int dosError)
      : failed_(failed), message_(message), dosError_(dosError) {}

  bool failed_;
  const char* message_;
  int dosError_;
};

}  // namespace vx
