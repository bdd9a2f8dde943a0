// The message box: one line of text centred in a 5 x 40 box at rows 18..22,
// columns 19..58, in the message colours, waiting for a key. Its geometry
// lives here alone; tests read a box back through MessageBoxText.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

class Shell;
class TextScreen;
enum class MessageKey : int16_t;
enum class MessageAnswer : int16_t;

namespace MessageBoxPlace {
constexpr int Top = 18, Left = 19, Rows = 5, Columns = 40;
constexpr int TextRow = Top + 2;
}  // namespace MessageBoxPlace

// Shell::ShowMessage's work; see shell.h for the expected-key rules.
MessageAnswer ShowMessageBox(Shell& shell, const char* text, MessageKey expectedKey);
// A box of the device-error handlers: no link window handling, no abort;
// a detail goes on the row under the text, cut at a word to the box's
// width. Returns the key pressed.
uint16_t ShowErrorBox(Shell& shell, const char* text, const std::string& detail = "");
// The text of the box's line as it stands on the screen, trimmed.
std::string MessageBoxText(const TextScreen& screen);

}  // namespace vx
