// The directory screen: the data files of the directory that the data
// file's name points at, sorted by name with their dates, from which the user
// chooses a file to load, erases one, or changes drive and directory. Every
// action that changes the disk or the directory ends the screen, and the
// caller shows it again, so the list always shows the directory as it is.
#pragma once

#include <cstdint>
#include <string>

#include "names/file_name.h"

namespace vx {

class Shell;
struct DirectoryEntry;

// What the file screens keep between their showings; the program owns one
// for its run.
struct FileScreenState {
  // The drive and directory that the directory screen last listed (none
  // yet: C:\), which it goes back to when a drive cannot be listed.
  FileName ListedDirectory;
  // The data file's name as it was before the directory screen named a file
  // to load (no name when it has not); a load that fails puts it back.
  FileName NameBeforeChoice;
};

// Results of ShowDirectory besides the caller's own "show again" value.
namespace DirectoryResult {
constexpr int16_t Left = -1, Chosen = 2;
}  // namespace DirectoryResult

// "A:" when the name has a drive, then its directory when it has one.
std::string DriveAndDirectory(const FileName& name);

// The drive, the directory and "*.lbn": A:\DATA\*.lbn, A:\*.lbn, *.lbn.
std::string DirectoryPattern(const FileName& name);

// Lists the directory of name (the data file's name). Returns Chosen when
// name now names the chosen file (its value before in NameBeforeChoice),
// Left when the user left or the drive could not be read, and again when the
// screen is to be shown again (after an erase, a change of directory or a
// refused choice). A drive or directory that cannot be listed gives way to
// the last one that could (ListedDirectory; drive C:'s root before any).
int16_t ShowDirectory(Shell& shell, FileScreenState& state, FileName& name, int16_t again);

// Asks " Erase NAME Y/N?" and deletes the file in name's drive and
// directory on Y or y.
void EraseFile(Shell& shell, const FileName& name, const DirectoryEntry& entry);

// Lets the user edit the drive and directory of name.
void ChangeDriveDir(Shell& shell, FileName& name);

}  // namespace vx
