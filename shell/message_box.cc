// The message box; see message_box.h.
#include "shell/message_box.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text_rows.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {
namespace {

// Shows a notice or a device error in a box and waits for one key. ShowMessageBox closes the link
// status window first, turns the key into an answer, and may instead leave by an exception that
// ends the program or abandons the operation. ShowErrorBox hands the raw key back to its handler.
constexpr ColourSet MessageColours = MakeColours(1, 12, 8, 15);

// A text wider than the box goes on its two free rows, broken at a word;
// one that cannot be broken so runs on as it is.
void PrintMessage(Window& box, const char* text) {
  std::vector<std::string> rows = BreakAtWords(text, MessageColumns);
  if (rows.size() < 2 || rows.size() > MessageRows) {
    box.PrintCentred(1, text);
    return;
  }
  box.PrintCentred(1, rows[0].c_str());
  box.PrintCentred(2, rows[1].c_str());
}

Window MakeBox(Shell& shell) {
  using namespace MessageBoxPlace;
  return Window(shell.Screen, Top, Left, Rows, Columns, MessageColours);
}

}  // namespace

MessageAnswer ShowMessageBox(Shell& shell, const char* text, MessageKey expectedKey) {
  char line[80];
  std::snprintf(line, sizeof line, "%s", text);
  bool aborts = expectedKey == MessageKey::Abandon;
  // The first text must match as a whole, while "response" counts anywhere in the text, in lower
  // case only. Either one aborts whatever key is expected.
  if (std::strcmp(text, "Transmission error") == 0 || std::strstr(text, "response")) {
    size_t len = std::strlen(line);
    // line holds at most 79 characters, so at least the terminator's byte is left; a full line
    // just gets no number.
    std::snprintf(line + len, sizeof line - len, " %d", static_cast<int>(expectedKey));
    aborts = true;
  }
  Window* link = shell.LinkStatusWindow;
  bool linkWasOpen = link && link->IsOpen();
  if (linkWasOpen) link->Close();

  Window box = MakeBox(shell);
  box.Open();
  PrintMessage(box, line);
  box.HideCursor();
  uint16_t key = shell.GetKey();
  box.Close();
  // EndProgram is tried before the abort, so Esc wins even over an Abandon message. Both calls
  // throw, so after either the link window stays closed and box.Destroy is not reached.
  if (shell.State.ReadAtStart && key == Keys::Esc) shell.EndProgram(1);
  if (aborts) shell.AbortToMainLoop();
  if (linkWasOpen) link->Open();
  box.Destroy();
  bool expected = expectedKey == MessageKey::AnyKey || key == static_cast<uint16_t>(expectedKey);
  return expected ? MessageAnswer::Expected : MessageAnswer::OtherKey;
}

uint16_t ShowErrorBox(Shell& shell, const char* text, const std::string& detail) {
  Window box = MakeBox(shell);
  box.Open();
  box.PrintCentred(1, text);
  if (!detail.empty()) {
    constexpr size_t Width = MessageBoxPlace::Columns - 2;
    // One character more than the 38 that fit is kept, so that a word ending exactly at the edge
    // is seen with its following space and stays whole.
    std::string line = detail.substr(0, Width + 1);
    if (line.size() > Width) {
      size_t space = line.rfind(' ');
      line.resize(space != std::string::npos && space > 0 ? space : Width);
    }
    box.PrintCentred(2, line.c_str());
  }
  box.HideCursor();
  uint16_t key = shell.GetKey();
  box.Close();
  box.Destroy();
  return key;
}

std::string MessageBoxText(const TextScreen& screen) {
  using namespace MessageBoxPlace;
  std::string line;
  for (int column = Left + 1; column < Left + Columns - 1; ++column)
    line += static_cast<char>(screen.ReadCell(TextRow, column).Char);
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace vx
