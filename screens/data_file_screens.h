// The program's save and load of the data file named by the data set's
// DataFileName: the "Please wait" window, the lbn codec (data_file.h) on the
// shell's disk, and the message for a failure.
//
// Saving writes a temporary file and renames it over the target only when
// every byte is written and flushed, so a failed save never destroys the
// previous file.
#pragma once

namespace vx {

class DataSet;
class Shell;
struct FileScreenState;

// Both report their failures themselves.
void SaveDataFile(Shell& app, DataSet& data);
// LoadDataFile: true when the file was loaded.
bool LoadDataFile(Shell& app, DataSet& data);
// The load of the file the directory screen chose: one that fails also
// gives the data set back its name from before the choice
// (NameBeforeChoice), so the name stays that of the readings it holds.
bool LoadChosenFile(Shell& app, DataSet& data, FileScreenState& screens);

// After a load: the data set's limits from its data file's limits file
// (limits_file.h), or none. A file that cannot be read or is not a limits
// file shows its message (naming the file and the line), and the data
// keeps no limits.
void LoadLimitsOf(Shell& app, DataSet& data);

}  // namespace vx
