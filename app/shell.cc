// Key input, the message box, the abort and the text ring; see shell.h.
#include "app/shell.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text_rows.h"
#include "ui/window.h"

namespace vx {
namespace {

// Shows messages and device errors in a box, waits for one key, and turns the key or the kind of
// message into a return value or an exception. The Shell registers itself with the disk as the
// receiver of critical errors and passes each to the handler on top of its stack. The handlers
// below count the error, show a box and return an answer code. Abandoning an operation and ending
// the program are both thrown, so destructors on the way out still run.
constexpr ColourSet MessageColours = MakeColours(1, 12, 8, 15);

// A text wider than the box goes on its two free rows, broken at a word;
// one that cannot be broken so runs on as it is.
void PrintMessage(Window& box, const char* text) {
  std::vector<std::string> rows = BreakAtWords(text, MessageColumns);
  // A text that fits one row needs no split, and one that breaks into more than MessageRows rows
  // is printed unbroken on row 1.
  if (rows.size() < 2 || rows.size() > MessageRows) {
    box.PrintCentred(1, text);
    return;
  }
  box.PrintCentred(1, rows[0].c_str());
  box.PrintCentred(2, rows[1].c_str());
}

}  // namespace

Shell::Shell(TextScreen& screen, Keyboard& keys, Clock& clock, Disk& disk)
    : Console(screen, keys), Time(clock), Files(disk) {
  Files.SetCriticalErrorSink(this);
}

Shell::~Shell() {
  Files.SetCriticalErrorSink(nullptr);
}

int16_t Shell::ShowMessage(const char* text, int16_t expectedKey) {
  char line[80];
  std::snprintf(line, sizeof line, "%s", text);
  bool aborts = expectedKey == -1;
  // These texts abort whatever expectedKey is, and its number joins the text: "No response" with 6
  // becomes "No response 6".
  if (std::strcmp(text, "Transmission error") == 0 || std::strstr(text, "response")) {
    size_t len = std::strlen(line);
    std::snprintf(line + len, sizeof line - len, " %d", expectedKey);
    aborts = true;
  }
  if (MessageSink) {
    MessageSink(line);
    if (aborts) AbortToMainLoop();
    return (expectedKey == 0 || expectedKey == Keys::Enter) ? 0 : 1;
  }
  bool linkWasOpen = LinkStatusWindow && LinkStatusWindow->IsOpen();
  if (linkWasOpen) LinkStatusWindow->Close();

  Window box(Screen, 18, 19, 5, 40, MessageColours);
  box.Open();
  PrintMessage(box, line);
  box.HideCursor();
  uint16_t key = GetKey();
  box.Close();
  // This test comes before the abort, so Esc in a read at start ends the program even for an
  // aborting message.
  if (State.ReadAtStart && key == Keys::Esc) EndProgram(1);
  if (aborts) AbortToMainLoop();
  if (linkWasOpen) LinkStatusWindow->Open();
  box.Destroy();
  return (expectedKey == 0 || key == static_cast<uint16_t>(expectedKey)) ? 0 : 1;
}

void Shell::AbortToMainLoop() {
  throw AbortToMainLoopSignal{};
}

void Shell::EndProgram(int status) {
  throw EndProgramSignal{status};
}

const char* Shell::FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* result = FormatTextV(format, args);
  va_end(args);
  return result;
}

const char* Shell::FormatTextV(const char* format, va_list args) {
  // A text starts only where 256 of the 1023 bytes remain: offset 767 still fits, but 768 leaves
  // 255, so writing restarts at 0 over earlier texts.
  if (sizeof ring_ - ringNext_ < 256) ringNext_ = 0;
  char* out = ring_ + ringNext_;
  int n = std::vsnprintf(out, 256, format, args);
  if (n < 0 || n >= 256) EndProgram(1);
  ringNext_ += static_cast<size_t>(n) + 1;
  return out;
}

const char* Shell::RingText(const char* text, size_t length) {
  if (length >= 256) EndProgram(1);
  if (sizeof ring_ - ringNext_ < 256) ringNext_ = 0;
  char* out = ring_ + ringNext_;
  std::memcpy(out, text, length);
  out[length] = 0;
  ringNext_ += length + 1;
  return out;
}

void Shell::PushHandler(DeviceErrorHandler handler) {
  handlers_.push_back(handler);
}

void Shell::PopHandler() {
  if (!handlers_.empty()) handlers_.pop_back();
}

int Shell::CriticalError(uint16_t drive, uint16_t info, uint16_t code) {
  // With no handler pushed the answer is 2, the same as PrinterErrorHandler gives for Esc.
  if (handlers_.empty()) return 2;
  return handlers_.back()(*this, drive, info, code) & 0xFF;
}

DeviceErrorGuard::DeviceErrorGuard(Shell& shell, DeviceErrorHandler handler) : shell_(shell) {
  shell_.PushHandler(handler);
}

// Pops whatever is on top, so guards must end in the reverse order of their making, as nested
// scopes do.
DeviceErrorGuard::~DeviceErrorGuard() {
  shell_.PopHandler();
}

int GeneralErrorHandler(Shell& shell, uint16_t, uint16_t, uint16_t) {
  shell.State.DeviceErrorCount++;
  shell.ShowMessage("General error", 0);
  return 0;
}

namespace {

// Unlike ShowMessage, this leaves the link status window alone, never aborts by itself and returns
// the raw key for the handler to judge.
uint16_t ErrorBox(Shell& shell, const char* text) {
  Window box(shell.Screen, 18, 19, 5, 40, MessageColours);
  box.Open();
  box.PrintCentred(1, text);
  box.HideCursor();
  uint16_t key = shell.GetKey();
  box.Close();
  box.Destroy();
  return key;
}

}  // namespace

int DiskErrorHandler(Shell& shell, uint16_t, uint16_t, uint16_t) {
  shell.State.DeviceErrorCount++;
  ErrorBox(shell, "Disk error");
  return 0;
}

int PrinterErrorHandler(Shell& shell, uint16_t, uint16_t, uint16_t) {
  shell.State.DeviceErrorCount++;
  return ErrorBox(shell, "Disk/Printer error") == Keys::Esc ? 2 : 0;
}

}  // namespace vx
