// The application shell's services that every screen and activity leans on:
// the settings from the command line (AppState), key input, the message box,
// the non-local return to the main loop, the device-error handler stack and
// the shared text ring of FormatText.
//
// One Shell lives for the whole run, made by the program with the platform's
// services; tests make one on a memory screen and a scripted keyboard.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "ui/console.h"

namespace vx {

class Window;
class Uart;
class PrinterDevice;

struct AppState {
  int16_t ComPort = 0;
  uint16_t ComBase = 0;
  int32_t BaudRate = 9600;
  int16_t DirectVideo = 1;
  int16_t ReadAtStart = 0;
  int16_t ReadRepeatedly = 0;
  int16_t NameFromLogger = 0;
  uint32_t StoreBytes = 65536;
  uint16_t DeviceErrorCount = 0;
};

class Shell;
using DeviceErrorHandler = int (*)(Shell& shell, uint16_t drive, uint16_t info, uint16_t code);

class Shell : public Console, public CriticalErrorSink {
 public:
  Shell(TextScreen& screen, Keyboard& keys, Clock& clock, Disk& disk);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  AppState State;
  Clock& Time;
  Disk& Files;
  Uart* Serial = nullptr;              // the UART of COM1/COM2, set by the program
  PrinterDevice* Printer = nullptr;    // the standard printer, set by the program
  Window* LinkStatusWindow = nullptr;  // program-lifetime, set by the program

  // expectedKey 0: any key, returns 0. 254 or 1: returns 0 if that key was
  // pressed, else 1. -1: abandons the operation (does not return).
  int16_t ShowMessage(const char* text, int16_t expectedKey);
  // For a caller without a screen (vantrex-tool): when set, ShowMessage draws
  // nothing, hands the box's text here and answers as if Enter was pressed;
  // an aborting message still abandons the operation.
  std::function<void(const char* text)> MessageSink;
  [[noreturn]] void AbortToMainLoop();
  [[noreturn]] void EndProgram(int status);

  // printf into the shared ring; the result is valid until the ring comes
  // round to it again. A result of 256 characters or more ends the program.
  const char* FormatText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* FormatTextV(const char* format, va_list args);
  // A text already formatted, put into the ring under the same rules.
  const char* RingText(const char* text, size_t length);

  // The device-error handler stack; CriticalError dispatches to its top.
  void PushHandler(DeviceErrorHandler handler);
  void PopHandler();
  size_t HandlerDepth() const { return handlers_.size(); }
  int CriticalError(uint16_t drive, uint16_t info, uint16_t code) override;

 private:
  std::vector<DeviceErrorHandler> handlers_;
  char ring_[1023];
  size_t ringNext_ = 0;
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
