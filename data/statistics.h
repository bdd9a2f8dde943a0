// Per-channel maximum, minimum, average and the times of the extremes,
// computed in one pass after every fill.
#pragma once

#include <cstdint>

namespace vx {

class DataSet;

void ComputeStatistics(DataSet& data, int16_t upper = 32767, int16_t lower = -32768);

}  // namespace vx
