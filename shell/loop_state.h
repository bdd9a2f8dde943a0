// The main loop's states, here below the screens so that a screen can name
// the state it hands back to the loop (the summary and the browser do).
#pragma once

#include <cstdint>

namespace vx {

namespace LoopState {
constexpr uint16_t Menu = 0, Read = 1, Load = 2, View = 3, Print = 5, Export = 7, Quit = 8;
}  // namespace LoopState

}  // namespace vx
