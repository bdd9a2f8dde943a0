// What the toolkit needs to run a screen: the text screen to draw on and the
// keyboard. GetKey shows what was drawn before it waits.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vx {

struct Console {
  Console(TextScreen& screen, Keyboard& keys) : Screen(screen), Keys(keys) {}
  TextScreen& Screen;
  Keyboard& Keys;

  uint16_t GetKey() {
    Screen.Present();
    return Keys.ReadKey();
  }
  bool KeyWaiting() {
    Screen.Present();
    return Keys.KeyWaiting();
  }
  void Beep() { Screen.Beep(); }
};

}  // namespace vx
