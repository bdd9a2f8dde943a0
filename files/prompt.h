// The file name prompt: settles which file is to be read or written. In
// open mode the user picks a data file on the directory screen; in save
// mode the user types a name of up to 8 characters, and a name that is
// already on the disk asks whether to replace the old file or give another.
#pragma once

namespace vx {

class DataSet;
class FileName;

namespace FileNameMode {
constexpr int Open = 0, Save = 1;
}  // namespace FileNameMode

// Open mode chooses on the directory screen and names the choice in the
// data set's DataFileName. Save mode sets the name of the given FileName
// (drive, directory and extension stay), or returns it unchanged at once
// when the name is taken from the logger. Returns true when a file name is
// settled; false when the user gave up, with the name as it was.
bool AskFileName(DataSet& data, FileName& name, int mode);

}  // namespace vx
