// A shared library opened at its first use instead of at the program's
// start. Loading and relocating libpq and libcurl, with the dozens of
// libraries they bring, took most of a tool run's start-up time, and few
// commands use them: each of those libraries is reached through a file of
// stand-ins for the functions the code calls (archive/libpq_on_demand.cc,
// tools/libcurl_on_demand.cc), which open it here on the first call.
//
// The library is searched for as the dynamic linker searches for a library
// the program was linked with, by the soname it was built against; it stays
// loaded for the process's life. An object is set once and never changes,
// so one per library may be shared by every thread (a function-local
// static).
#pragma once

#include <string>

namespace vx {

class LibraryOnDemand {
 public:
  explicit LibraryOnDemand(const char* soname);
  LibraryOnDemand(const LibraryOnDemand&) = delete;
  LibraryOnDemand& operator=(const LibraryOnDemand&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // Why the library could not be opened: the loader's own words.
  const std::string& Error() const { return error_; }
  // The function of that name, or null when the library or the name is
  // missing.
  template <typename Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace vx

// The body of a stand-in for the library's function `name`: it is found on
// the first call and kept; when the library or the name is missing the
// stand-in returns `fallback`, the library's own answer to a missing object.
#define VX_CALL_ON_DEMAND(library, name, fallback, ...)               \
  static const auto function = (library).Find<decltype(name)>(#name); \
  if (!function) return fallback;                                     \
  return function(__VA_ARGS__)
