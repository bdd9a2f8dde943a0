// Pop-up menu bars: up to six comma-separated items laid out on two lines of
// a small framed box, chosen with the arrows and Enter or by first letter.
#pragma once

#include <cstdint>

#include "ui/console.h"

namespace vx {

// Returns 1..n for the chosen item, 0 for Esc or Q, or the key code of Down,
// Up, PgDn, PgUp, Home or End when passNavigationKeys is set.
uint16_t RunMenuBar(Console& console, const char* items, int row, int column,
                    bool passNavigationKeys, const char* title);

}  // namespace vx
