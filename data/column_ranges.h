// The min-max reduction behind every chart: a time span cut into columns of
// equal time, each holding the lowest and the highest valid reading whose
// record time falls in it. Every reading lands in exactly one column, so no
// peak or dip is lost at any width, however many records share a column.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

struct ColumnRange {
  bool Valid = false;  // a valid reading fell in the column
  double Low = 0.0;
  double High = 0.0;
  int32_t FirstRecord = -1;  // index of the first record in the column, -1 for none
  int32_t LastRecord = -1;
};

// seconds and values are one per record (values NaN where not valid);
// records [first, last] are reduced over [t0, t1] into `columns` columns.
// A record at t1 falls in the last column; records outside [t0, t1] are
// skipped. With t1 <= t0 every record in range falls in column 0.
std::vector<ColumnRange> ReduceColumns(const std::vector<int64_t>& seconds,
                                       const std::vector<double>& values, uint32_t first,
                                       uint32_t last, double t0, double t1, int columns);

// The column a time falls in, for cursors and labels; -1 outside [t0, t1].
int ColumnOfTime(double t, double t0, double t1, int columns);

}  // namespace vx
