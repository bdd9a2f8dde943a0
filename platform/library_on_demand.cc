// Shared libraries opened at first use; see library_on_demand.h.
#include "platform/library_on_demand.h"

#include <dlfcn.h>

namespace vx {

LibraryOnDemand::LibraryOnDemand(const char* soname)
    : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* why = ::dlerror();
    error_ = why ? why : std::string(soname) + ": cannot be opened";
  }
}

void* LibraryOnDemand::Symbol(const char* name) const {
  return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace vx
