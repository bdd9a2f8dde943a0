// The event manager; see event.h.
#include "ui/event.h"

#include <cstdio>
#include <cstdlib>

namespace vx {
namespace {

// The one piece of process-wide mutable state: whether a manager exists. It
// is what makes a second manager detectable at all.
int sentinel = 0;

}  // namespace

void AssertionFailure(const char* expression, unsigned line, const char* file) {
  std::fprintf(stderr, "Assertion failure: '%s' on line %u in file '%s'\n", expression, line, file);
  std::fflush(stderr);
  std::abort();
}

EventManager::EventManager() {
  if (sentinel != 0) AssertionFailure("sentinel == 0", __LINE__, "event");
  sentinel = 1;
}

EventManager::~EventManager() {
  sentinel = 0;
}

}  // namespace vx
