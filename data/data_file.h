// The "lbn" data file: channel blocks, settings, the raw readings and the
// end marker, big-endian.
#pragma once

namespace vx {

class DataSet;

// Both act on the file named by the data set's DataFileName and report
// their failures themselves.
void SaveDataFile(DataSet& data);
void LoadDataFile(DataSet& data);

}  // namespace vx
