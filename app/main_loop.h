// The main loop: a state machine over the program's top-level activities
// (the title screen with the main menu, reading the logger, loading a data
// file, viewing, printing, exporting, quitting), with the restart point to
// which an abandoned operation returns, and the command-line read modes.
#pragma once

#include <cstdint>

namespace vx {

class Program;
class Window;

namespace LoopState {
constexpr uint16_t Menu = 0, Read = 1, Load = 2, View = 3, Print = 5, Export = 7, Quit = 8;
}  // namespace LoopState

// Writes the title screen's texts into the window.
void ShowTitle(Window& window);

// Returns when the user quits, or after the one read of the read-once mode.
// A save that fails in a read mode leaves it for the summary and browser;
// quitting from there without saving the reading ends the program with
// status 1.
// When the reading store cannot be reserved, its message is shown and the
// program ends with status 1.
void RunMainLoop(Program& program);

}  // namespace vx
