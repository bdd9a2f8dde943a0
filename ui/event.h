// The program-lifetime keyboard and mouse event manager, kept as the one
// object whose life spans the program's run (made before the first screen,
// gone after the last), as the program's own structure has it. The screens read
// the keyboard themselves; what the program needs of the manager is its set-up
// and shut-down: the mouse driver (there is none on a terminal, so no mouse
// is present and the pointer operations do nothing) and Ctrl-Break, which the
// terminal keyboard already delivers as a key instead of an interruption.
//
// At most one manager exists; making a second is a programming error that
// stops the program with an assertion failure.
#pragma once

#include <cstdint>

namespace vx {

class EventManager {
 public:
  EventManager();
  ~EventManager();
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // The mouse driver's answer to its reset: 0, no mouse.
  int16_t MousePresent() const { return mousePresent_; }
  void HidePointer() {}
  void ShowPointer() {}

 private:
  int16_t mousePresent_ = 0;
};

// Writes "Assertion failure: '<expression>' on line <line> in file '<file>'"
// and a line feed to the standard error, then stops the program.
[[noreturn]] void AssertionFailure(const char* expression, unsigned line, const char* file);

}  // namespace vx
