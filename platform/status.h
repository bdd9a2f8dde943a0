// The result of an operation below the screens: done, done with a notice
// for the user, or failed. The message is the text the program's screens
// show for it, a fixed text or one made at run time ("line 2: bad number");
// the DOS error code says more where the failure came from the disk.
// Result<T> is what an operation that makes something gives back: the thing,
// and the Status that says why it is empty.
#pragma once

#include <string>
#include <utility>

namespace vx {

class Status {
 public:
  static Status Done() { return Status(false, std::string(), 0); }
  // Done, but the user is told something (a store that filled up, a file
  // beside that could not be read and was gone without).
  static Status Notice(std::string message, int dosError = 0) {
    return Status(false, std::move(message), dosError);
  }
  static Status Failure(std::string message, int dosError = 0) {
    return Status(true, std::move(message), dosError);
  }

  bool Ok() const { return !failed_; }
  bool Failed() const { return failed_; }
  // Null when there is nothing to tell; valid while the Status lives.
  const char* Message() const { return message_.empty() ? nullptr : message_.c_str(); }
  int DosError() const { return dosError_; }

 private:
  Status(bool failed, std::string message, int dosError)
      : failed_(failed), message_(std::move(message)), dosError_(dosError) {}

  bool failed_;
  std::string message_;
  int dosError_;
};

// A value made, or why not: on failure Value is its empty or failed value
// (null, nullopt, false, an outcome's Failed) and Error says why.
template <class T>
struct Result {
  T Value{};
  Status Error = Status::Done();

  bool Ok() const { return Error.Ok(); }
};

}  // namespace vx
