// The objects that live for the whole run, in one place: the Shell over the
// platform's services, the date settings, the application's data set, the
// file screens' state, the whole-screen window, the link status window, the
// output streams and the event manager. They are made in that order and
// destroyed in reverse, so the screen and the cursor that were there before
// the program started come back at the end.
//
// The platform's services are made by the caller (the terminal in main, a
// memory screen and a scripted keyboard in tests) and outlive the Program.
#pragma once

#include <functional>

#include "app/activities.h"
#include "data/data_set.h"
#include "data/date_time.h"
#include "files/directory.h"
#include "output/worksheet.h"
#include "screens/printer_stream.h"
#include "shell/shell.h"
#include "ui/event.h"
#include "ui/window.h"

namespace vx {

struct PlatformServices {
  TextScreen& Screen;
  Keyboard& Keys;
  Clock& Time;
  Disk& Files;
  Uart* Serial = nullptr;
  PrinterDevice* Printer = nullptr;
};

class Program {
 public:
  explicit Program(PlatformServices services);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Shell App;
  DateSettings Dates;
  DataSet Data;
  FileScreenState FileScreens;  // what the file screens keep between showings
  Window ScreenWindow;
  Window LinkStatusWindow;
  WorksheetStream Worksheet;  // the one file stream of every export
  PrinterStream Printer;
  EventManager Events;

  // What the main loop's states call; the real ones unless a test replaces
  // them.
  Activities Acts;
  // The program's standard output (the usage text): the screen, as the PC's
  // console showed it, unless the program's output goes elsewhere.
  std::function<void(const char*)> StandardOutput;
};

}  // namespace vx
