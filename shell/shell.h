// The application shell: the one object every screen and activity leans on,
// made of named pieces: the settings (AppState), the services the program
// plugs in (ShellServices), the console (screen and keys), the message box,
// the shared text ring and the device-error handler stack.
//
// One Shell lives for the whole run, made by the program with the platform's
// services; tests make one on a memory screen and a scripted keyboard.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/device_errors.h"
#include "shell/settings.h"
#include "shell/text_ring.h"
#include "ui/console.h"

namespace vx {

class Window;
class Uart;
class PrinterDevice;

// What the program plugs into the shell: the clock and the disk from the
// start, the port, the printer and the link's status window once made.
struct ShellServices {
  ShellServices(Clock& clock, Disk& disk) : Time(clock), Files(disk) {}
  Clock& Time;
  Disk& Files;
  Uart* Serial = nullptr;              // the UART of COM1/COM2, set by the program
  PrinterDevice* Printer = nullptr;    // the standard printer, set by the program
  Window* LinkStatusWindow = nullptr;  // program-lifetime, set by the program
};

// ShowMessage's expected keys, as the program's messages use them and
// number them (a message about the line shows the number after its text).
enum class MessageKey : int16_t {
  // A notice any key acknowledges.
  AnyKey = 0,
  // Key codes not typed in practice, for a notice after which the caller
  // goes on: any ordinary key answers OtherKey. The file name prompt's
  // messages expect 1, the others 254.
  GoOnAtPrompt = 1,
  GoOn = 254,
  // The operation is abandoned: ShowMessage does not return.
  Abandon = -1,
};

// What ShowMessage returns: the expected key (or, for AnyKey, any key) was
// pressed, or another one.
enum class MessageAnswer : int16_t { Expected = 0, OtherKey = 1 };

class Shell : public Console, public ShellServices, public TextRing, public CriticalErrorSink {
 public:
  Shell(TextScreen& screen, Keyboard& keys, Clock& clock, Disk& disk);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  AppState State;

  // AnyKey: any key, returns Expected. GoOn or GoOnAtPrompt: returns
  // Expected if that key was pressed, else OtherKey. Abandon: abandons the
  // operation (does not return).
  MessageAnswer ShowMessage(const char* text, MessageKey expectedKey);
  [[noreturn]] void AbortToMainLoop();
  [[noreturn]] void EndProgram(int status);

  void PushHandler(DeviceErrorHandler handler) { handlers_.Push(handler); }
  void PopHandler() { handlers_.Pop(); }
  int CriticalError(uint16_t drive, uint16_t info, uint16_t code) override;

 private:
  HandlerStack handlers_;
};

}  // namespace vx
