// The file name prompt; see prompt.h.
#include "files/prompt.h"

#include <cstdio>
#include <string>

#include "files/directory.h"
#include "names/file_name.h"
#include "shell/shell.h"
#include "ui/edit_line.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace vx {
namespace {

bool OpenMode(Shell& shell, FileScreenState& state, FileName& name) {
  int16_t result = 0;
  for (;;) {
    result = ShowDirectory(shell, state, name, result);
    if (result == DirectoryResult::Chosen) return true;
    if (result == DirectoryResult::Left) return false;
  }
}

enum class Pass { Settled, GaveUp, Again };

// Asked when the name given for a save is taken.
enum ExistsChoice : uint16_t { DeleteOld = 1, RenameNew };
constexpr MenuItem ExistsItems[] = {{"Delete Old", DeleteOld}, {"Rename New", RenameNew}};
constexpr MenuBar ExistsMenu(ExistsItems, {.Title = "File exists:"});

// One showing of the prompt window; the window is gone when it returns.
Pass AskOnce(Shell& shell, FileName& name, char* edited) {
  Window prompt(shell.Screen, 22, 0, 3, 50, MakeColours(1, 0, 7, 15));
  prompt.Open();
  prompt.SetTitle(("Directory: " + DriveAndDirectory(name)).c_str());
  if (EditLine(shell, "Name for file? ", 8, edited, 0, prompt) == 0) return Pass::GaveUp;
  // An empty name would keep the old name unseen; ask again instead.
  if (edited[0] == 0) return Pass::Again;

  int status = name.SetParts(0, nullptr, edited, nullptr, true);
  if (status != FileNameStatus::Done) {
    // The typed text stays in the field for correcting. Whatever key ends
    // the message, the prompt comes back: going on would save under the old
    // name, over a file the user was never asked about.
    shell.ShowMessage(FileNameMessage(status), MessageKey::GoOnAtPrompt);
    return Pass::Again;
  }

  const char* path = name.FullPath();
  if (!path) {
    shell.ShowMessage("Insufficient memory", MessageKey::AnyKey);
    return Pass::GaveUp;
  }
  bool exists = shell.Files.GetAttributes(path) == 0;
  if (shell.State.DeviceErrorCount != 0) {
    shell.State.DeviceErrorCount = 0;
    return Pass::Again;
  }
  if (!exists) return Pass::Settled;

  switch (RunMenuBar(shell, ExistsMenu, 21, 55)) {
    case DeleteOld:
      // The old file stays until the new one is complete: every file is
      // written beside its target and renamed over it, which replaces the
      // old one, and a write that fails leaves it as it was.
      return Pass::Settled;
    case RenameNew:
      return Pass::Again;
    default:
      return Pass::GaveUp;
  }
}

// Looking for a free name asks nothing: a drive error only ends the search.
int QuietDiskErrorHandler(Shell& shell, uint16_t, uint16_t, uint16_t) {
  shell.State.DeviceErrorCount++;
  return 0;
}

std::string UntitledName(int n) {
  if (n == 0) return "UNTITLED";
  std::string digits = std::to_string(n);
  return std::string("UNTITLED").substr(0, 8 - digits.size()) + digits;
}

}  // namespace

void TakeFreeUntitledName(Shell& shell, FileName& name) {
  DeviceErrorGuard guard(shell, QuietDiskErrorHandler);
  uint16_t errorsBefore = shell.State.DeviceErrorCount;
  constexpr int Last = 9999999;  // "U9999999"
  for (int n = 0; n <= Last; ++n) {
    name.SetParts(0, nullptr, UntitledName(n).c_str(), nullptr, true);
    const char* path = name.FullPath();
    if (!path) break;
    bool exists = shell.Files.GetAttributes(path) == 0;
    if (shell.State.DeviceErrorCount != errorsBefore) {
      shell.State.DeviceErrorCount = errorsBefore;
      name.SetParts(0, nullptr, UntitledName(0).c_str(), nullptr, true);
      return;
    }
    if (!exists) return;
  }
}

bool AskFileName(Shell& shell, FileScreenState& state, FileName& name, int mode) {
  if (mode != FileNameMode::Open) return AskSaveName(shell, name, mode);
  DeviceErrorGuard guard(shell, DiskErrorHandler);
  return OpenMode(shell, state, name);
}

bool AskSaveName(Shell& shell, FileName& name, int mode) {
  DeviceErrorGuard guard(shell, DiskErrorHandler);
  if (mode == FileNameMode::Save && shell.State.NameFromLogger) return true;

  const FileName before = name;
  char edited[9] = {};
  std::snprintf(edited, sizeof edited, "%s", name.Name());
  for (;;) {
    switch (AskOnce(shell, name, edited)) {
      case Pass::Settled:
        return true;
      case Pass::GaveUp:
        name = before;
        return false;
      case Pass::Again:
        break;
    }
  }
}

}  // namespace vx
