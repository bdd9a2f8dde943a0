// The directory screen: the data files of the directory that the data set's
// file name points at, sorted by name with their dates, from which the user
// chooses a file to load, erases one, or changes drive and directory. Every
// action that changes the disk or the directory ends the screen, and the
// caller shows it again, so the list always shows the directory as it is.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

class DataSet;
class Shell;
class FileName;
struct DirectoryEntry;

// Results of ShowDirectory besides the caller's own "show again" value.
namespace DirectoryResult {
constexpr int16_t Left = -1, Chosen = 2;
}  // namespace DirectoryResult

// "A:" when the name has a drive, then its directory when it has one.
std::string DriveAndDirectory(const FileName& name);

// The drive, the directory and "*.lbn": A:\DATA\*.lbn, A:\*.lbn, *.lbn.
std::string DirectoryPattern(const FileName& name);

// The message to show for a refused file name status: the FileNameMessages
// entry for 340..346, a plain text for the codes that have none.
const char* FileNameMessage(int status);

// Returns Chosen when the data set's DataFileName now names the chosen file
// (its name before in NameBeforeChoice), Left when the user left or the
// drive could not be read, and again when the screen is to be shown again
// (after an erase, a change of directory or a refused choice). A drive or
// directory that cannot be listed gives way to the last one that could
// (ListedDirectory; drive C:'s root before any).
int16_t ShowDirectory(Shell& shell, DataSet& data, int16_t again);

// Asks " Erase NAME Y/N?" and deletes the file in the DataFileName's drive
// and directory on Y or y.
void EraseFile(Shell& shell, DataSet& data, const DirectoryEntry& entry);

// Lets the user edit the drive and directory of the DataFileName.
void ChangeDriveDir(Shell& shell, DataSet& data);

}  // namespace vx
