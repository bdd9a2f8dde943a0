// What the toolkit needs to run a screen: the text screen to draw on and the
// keyboard. GetKey shows what was drawn before it waits.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vx {

// Thrown by AbortToMainLoop; caught only at the main loop's restart point.
struct AbortToMainLoopSignal {};
// Thrown to end the program with a status; caught only at the program's
// entry, so every resource is released and the terminal restored on the way.
struct EndProgramSignal {
  int Status;
};

struct Console {
  Console(TextScreen& screen, Keyboard& keys) : Screen(screen), Keys(keys) {}
  TextScreen& Screen;
  Keyboard& Keys;

  // A request to terminate (SIGTERM, SIGHUP) arrives as Keys::Terminate and
  // ends the program as its normal end does.
  uint16_t GetKey() {
    Screen.Present();
    uint16_t key = Keys.ReadKey();
    if (key == Keys::Terminate) throw EndProgramSignal{Keys.TerminationStatus()};
    return key;
  }
  bool KeyWaiting() {
    Screen.Present();
    return Keys.KeyWaiting();
  }
  void Beep() { Screen.Beep(); }
};

}  // namespace vx
