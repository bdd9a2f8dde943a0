// Per-channel maximum, minimum, average and the times of the extremes,
// computed in one pass after every fill.
//
// Only a strictly greater (smaller) reading replaces an extreme, so the
// first record holding it gives the time. A missing reading is left out of
// the extremes but the mean still divides by RecordCount. A logged channel
// without any valid reading (also every channel of a data set with no
// records) gets NoValue as average, maximum and minimum, and StartTime as
// the times of its extremes. Channels that are not logged keep what they
// had.
#pragma once

#include <cstdint>

namespace vx {

class DataSet;

// Leaves the Cursor at EndPosition; CursorTime is not changed. Allocates
// nothing.
void ComputeStatistics(DataSet& data, int16_t upper = 32767, int16_t lower = -32768);

}  // namespace vx
