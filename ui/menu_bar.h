// Pop-up menu bars: up to six comma-separated items laid out on two lines of
// a small framed box, chosen with the arrows and Enter or by first letter.
#pragma once

#include <cstdint>

#include "ui/console.h"

namespace vx {

// Returns 1..n for the chosen item, 0 for Esc or Q, or the key code of Down,
// Up, PgDn, PgUp, Home or End when passNavigationKeys is set. The characters
// of passedKeys end the menu too, as typed, before any first-letter choice,
// so that a screen under the menu can take keys of its own.
uint16_t RunMenuBar(Console& console, const char* items, int row, int column,
                    bool passNavigationKeys, const char* title, const char* passedKeys = "");

}  // namespace vx
