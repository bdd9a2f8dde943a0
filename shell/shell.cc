// The shell's own operations; the pieces live in their own files.
#include "shell/shell.h"

#include "shell/message_box.h"

namespace vx {

// Joins the pieces into one object and registers it as the disk's critical error sink, so that a
// disk error reaches CriticalError and from there the handler stack. The disk is held by
// reference, so the destructor takes the sink away again before the shell is gone.
Shell::Shell(TextScreen& screen, Keyboard& keys, Clock& clock, Disk& disk)
    : Console(screen, keys), ShellServices(clock, disk) {
  Files.SetCriticalErrorSink(this);
}

Shell::~Shell() {
  Files.SetCriticalErrorSink(nullptr);
}

MessageAnswer Shell::ShowMessage(const char* text, MessageKey expectedKey) {
  return ShowMessageBox(*this, text, expectedKey);
}

void Shell::AbortToMainLoop() {
  throw AbortToMainLoopSignal{};
}

void Shell::EndProgram(int status) {
  throw EndProgramSignal{status};
}

int Shell::CriticalError(uint16_t drive, uint16_t info, uint16_t code) {
  return handlers_.Dispatch(*this, drive, info, code);
}

}  // namespace vx
