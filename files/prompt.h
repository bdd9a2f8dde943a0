// The file name prompt: settles which file is to be read or written. In
// open mode the user picks a data file on the directory screen; in save
// mode the user types a name of up to 8 characters, and a name that is
// already on the disk asks whether to replace the old file or give another.
#pragma once

namespace vx {

class FileName;
class Shell;
struct FileScreenState;

namespace FileNameMode {
// AskAlways: save mode that shows the prompt also when the name would be
// taken from the logger (after a save under that name failed).
constexpr int Open = 0, Save = 1, AskAlways = 2;
}  // namespace FileNameMode

// Open mode chooses on the directory screen, from the directory of name
// (the data file's name), and names the choice in name. Save mode sets the
// name of the given FileName (drive, directory and extension stay), or
// returns it unchanged at once when the name is taken from the logger.
// Returns true when a file name is settled; false when the user gave up,
// with the name as it was.
bool AskFileName(Shell& shell, FileScreenState& state, FileName& name, int mode);
// The save modes alone, which keep no screen state (for the export screen).
bool AskSaveName(Shell& shell, FileName& name, int mode);

// A name for a file whose logger name was refused, that replaces no file:
// "UNTITLED", or the first free of UNTITLE1 .. UNTITLE9, UNTITL10 .. in the
// name's drive and directory (extension kept). A drive that cannot be read
// gives "UNTITLED", whose save then reports the drive.
void TakeFreeUntitledName(Shell& shell, FileName& name);

}  // namespace vx
