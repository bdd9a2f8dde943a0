// The program keeps every logger file it receives in the archive when
// VANTREX_ARCHIVE names one; nothing on its screens changes.
#pragma once

namespace vx {

class DataSet;

// After a transfer that ended normally: the file as the logger named it
// into the archive. A refusal or a failure leaves the program as it was
// (the archive's journal notes a refused file).
void ArchiveReceivedFile(const DataSet& data);

}  // namespace vx
