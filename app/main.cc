// The program's entry on Linux: the terminal as the PC's screen and
// keyboard, the system clock, drive C: on the start directory, the serial
// ports and the standard printer; then the program-lifetime objects and the
// entry. Ending the program anywhere unwinds to here, so every object is
// destroyed and the terminal given back on every way out.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/entry.h"
#include "app/program.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/printer.h"
#include "platform/serial.h"
#include "platform/terminal.h"
#include "platform/version.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
  using namespace vx;
  // The start-up's own check, before anything touches the terminal.
  if (argc - 1 > MaxCommandWords) {
    std::fprintf(stderr, "%s\n", TooManyWordsMessage);
    return 1;
  }
  std::vector<std::string> words(argv + 1, argv + argc);
  // Help and version need no terminal, so they come before it.
  switch (InfoRequestOf(words)) {
    case InfoRequest::Help:
      std::fputs(HelpText, stdout);
      return 0;
    case InfoRequest::Version:
      std::printf("vantrex %s\n", SoftwareVersion);
      return 0;
    case InfoRequest::None:
      break;
  }

  TerminalSession terminal;
  if (!terminal.Ok()) {
    std::fprintf(stderr, "vantrex: %s\n", terminal.Error().c_str());
    return 1;
  }
  TextScreen screen(&terminal.Screen());
  SystemClock clock;
  std::error_code error;
  std::filesystem::path start = std::filesystem::current_path(error);
  HostDisk disk(error ? std::string(".") : start.string());
  TermiosUart serial;
  PrinterDevice printer;

  Program program(PlatformServices{screen, terminal.Keys(), clock, disk, &serial, &printer});
  try {
    return RunEntry(program, words);
  } catch (const EndProgramSignal& end) {
    return end.Status;
  }
}
