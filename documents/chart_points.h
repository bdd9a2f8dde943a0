// The points a spreadsheet's scatter chart of one channel draws, where the
// chart cannot draw from the readings sheet as it is. Over many records, an
// envelope: the time span cut into columns of equal time, each run of
// valid readings in a column kept by its first, lowest, highest and last
// reading at their own times, so no peak or dip is lost and a spreadsheet
// draws a few thousand points rather than every record. For readings on
// request, steps: each point held until the next one's time, as the
// analysis reads them. A gap point (NaN) stands where readings are missing,
// so the line breaks there.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

struct ChartPoint {
  int64_t Seconds = 0;
  double Value = 0;  // NaN: a gap
};

// seconds and values are one per record (values NaN where not valid);
// columns 0 keeps every record.
std::vector<ChartPoint> ChartPoints(const std::vector<int64_t>& seconds,
                                    const std::vector<double>& values, int columns, bool steps);

}  // namespace vx
