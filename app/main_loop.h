// The main loop: a state machine over the program's top-level activities
// (the title screen with the main menu, reading the logger, loading a data
// file, viewing, printing, exporting, quitting), with the restart point to
// which an abandoned operation returns, and the command-line read modes.
#pragma once

#include <cstdint>

#include "shell/loop_state.h"

namespace vx {

class Program;
class Window;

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
