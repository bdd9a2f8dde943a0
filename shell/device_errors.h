// The device-error handler stack: the critical errors of the disk and the
// printer go to the handler on top, which answers as the PC's critical
// error handler did (CriticalAnswer in platform/disk.h: ignore, or fail the
// call). DeviceErrorGuard pushes a
// handler for one scope, so an abandoned operation never leaves one behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

class Shell;
using DeviceErrorHandler = int (*)(Shell& shell, uint16_t drive, uint16_t info, uint16_t code);

class HandlerStack {
 public:
  void Push(DeviceErrorHandler handler) { handlers_.push_back(handler); }
  void Pop() {
    if (!handlers_.empty()) handlers_.pop_back();
  }
  // The top handler's answer; Fail with none.
  int Dispatch(Shell& shell, uint16_t drive, uint16_t info, uint16_t code) const;

 private:
  std::vector<DeviceErrorHandler> handlers_;
};

class DeviceErrorGuard {
 public:
  DeviceErrorGuard(Shell& shell, DeviceErrorHandler handler);
  ~DeviceErrorGuard();
  DeviceErrorGuard(const DeviceErrorGuard&) = delete;
  DeviceErrorGuard& operator=(const DeviceErrorGuard&) = delete;

 private:
  Shell& shell_;
};

int GeneralErrorHandler(Shell& shell, uint16_t drive, uint16_t info, uint16_t code);
int DiskErrorHandler(Shell& shell, uint16_t drive, uint16_t info, uint16_t code);
int PrinterErrorHandler(Shell& shell, uint16_t drive, uint16_t info, uint16_t code);

}  // namespace vx
