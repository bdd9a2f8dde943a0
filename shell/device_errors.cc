// The handler stack and the program's three device-error handlers; see
// device_errors.h.
#include "shell/device_errors.h"

#include <string>

#include "platform/printer.h"
#include "shell/message_box.h"
#include "shell/shell.h"

namespace vx {

// Device errors are answered by the handler pushed last: DeviceErrorGuard puts one on the shell's
// stack for a scope, Dispatch calls the top one, and the three handlers count the error, show a
// box and answer. Only the low byte of an answer is kept, so 0x107 comes back as 7.
int HandlerStack::Dispatch(Shell& shell, uint16_t drive, uint16_t info, uint16_t code) const {
  if (handlers_.empty()) return CriticalAnswer::Fail;
  return handlers_.back()(shell, drive, info, code) & 0xFF;
}

DeviceErrorGuard::DeviceErrorGuard(Shell& shell, DeviceErrorHandler handler) : shell_(shell) {
  shell_.PushHandler(handler);
}

// Pops whatever is on top, not the handler this guard pushed, so guards must end in the reverse
// order of their making.
DeviceErrorGuard::~DeviceErrorGuard() {
  shell_.PopHandler();
}

int GeneralErrorHandler(Shell& shell, uint16_t, uint16_t, uint16_t) {
  shell.State.DeviceErrorCount++;
  shell.ShowMessage("General error", MessageKey::AnyKey);
  return CriticalAnswer::Ignore;
}

int DiskErrorHandler(Shell& shell, uint16_t, uint16_t, uint16_t) {
  shell.State.DeviceErrorCount++;
  ShowErrorBox(shell, "Disk error");
  return CriticalAnswer::Ignore;
}

// With the spooler's reason when it refused the job.
int PrinterErrorHandler(Shell& shell, uint16_t, uint16_t, uint16_t) {
  shell.State.DeviceErrorCount++;
  // With no printer plugged in the reason is empty, and ShowErrorBox then prints no detail row.
  std::string reason = shell.Printer ? shell.Printer->FailureReason() : "";
  return ShowErrorBox(shell, "Disk/Printer error", reason) == Keys::Esc ? CriticalAnswer::Fail
                                                                        : CriticalAnswer::Ignore;
}

}  // namespace vx
