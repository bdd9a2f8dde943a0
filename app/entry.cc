// The program's entry; see entry.h.
#include "app/entry.h"

#include "app/main_loop.h"
#include "app/program.h"
#include "shell/command_line.h"

namespace vx {
namespace {

// The drive letter and directory of the current directory ("C:\DATA" gives
// 'C' and "\DATA", the root gives an empty directory). A text that is not
// of that form (the directory could not be read) gives drive C: at its root.
void StartFileName(Program& p) {
  std::string current = p.App.Files.CurrentDirectory();
  char drive = 'C';
  std::string directory;
  if (current.size() >= 3 && current[1] == ':' && current[2] == '\\') {
    drive = current[0];
    directory = current.substr(2);
    if (directory == "\\") directory.clear();
  }
  p.Data.DataFileName.SetParts(drive, directory.c_str(), "untitled", "lbn", true);
}

}  // namespace

int RunEntry(Program& program, const std::vector<std::string>& words) {
  Shell& shell = program.App;
  DeviceErrorGuard guard(shell, GeneralErrorHandler);
  if (!ParseCommandLine(words, shell.State)) {
    program.StandardOutput(UsageText);
    shell.GetKey();
    shell.EndProgram(1);
  }
  // Option d holds for every window, the read modes' first ones included.
  if (!shell.State.DirectVideo) shell.Screen.UseBiosPath();
  program.Events.HidePointer();
  StartFileName(program);
  RunMainLoop(program);
  return 0;
}

}  // namespace vx
