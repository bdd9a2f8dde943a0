// One-line entry fields on the first interior row of an open window.
#pragma once

#include <cstdint>

#include "ui/console.h"

namespace vx {

class Window;

constexpr int16_t NoNumber = -32768;

// Edits text on the window's interior row 0 after the prompt: typing inserts
// at the caret, Backspace deletes left of it, Left and Right move it (Right
// up to just past the last character), Home and End move it to the start
// and past the end. mode 0: any character code 1..255; 1: digits
// and "-". text holds maxLength characters and the terminator. Returns 1
// after Enter, 0 after Esc (text restored).
int16_t EditLine(Console& console, const char* prompt, int maxLength, char* text, int mode,
                 Window& window);
// NoNumber as initial gives an empty field; NoNumber as result means Esc.
// The value is that of the leading digits after an optional sign (0 for
// none), held within -32767..32767.
int16_t EnterNumber(Console& console, const char* prompt, int16_t initial, int maxLength,
                    Window& window);

}  // namespace vx
