// The program-lifetime objects; see program.h.
#include "app/program.h"

#include "platform/printer.h"
#include "shell/teletype.h"

namespace vx {

Program::Program(PlatformServices services)
    : App(services.Screen, services.Keys, services.Time, services.Files),
      Data(services.Time, Dates),
      ScreenWindow(App.Screen, 0, 0, 25, 80, MakeColours(0, 7, 0, 15)),
      LinkStatusWindow(App.Screen, 9, 15, 8, 50, MakeColours(1, 14, 0, 15)),
      Printer(App) {
  App.Serial = services.Serial;
  App.Printer = services.Printer;
  // While the printer takes nothing the keyboard is still heard. A key
  // during a write is left for the report's stop test between its lines
  // (Esc stops after the current line), or taken here when the printer
  // cannot hand control back: Esc stops the print, other keys are ignored.
  // A terminate request ends the program.
  if (App.Printer)
    App.Printer->SetWaitHook([this](bool mayDefer) {
      using Answer = PrinterDevice::WaitAnswer;
      if (!App.KeyWaiting()) return Answer::KeepWaiting;
      if (mayDefer) return Answer::Defer;
      return App.GetKey() == Keys::Esc ? Answer::Stop : Answer::KeepWaiting;
    });
  App.LinkStatusWindow = &LinkStatusWindow;
  Acts = RealActivities(*this);
  StandardOutput = [this](const char* text) { WriteTeletype(App.Screen, text); };
}

// The printer outlives the Program; its errors and waits must not reach a
// Shell that is gone.
Program::~Program() {
  if (!App.Printer) return;
  App.Printer->SetCriticalErrorSink(nullptr);
  App.Printer->SetWaitHook(nullptr);
}

}  // namespace vx
