// The min-max column reduction; see column_ranges.h.
#include "data/column_ranges.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Maps times to equal-width columns, for one time or for a whole run of records. ReduceColumns
// goes through the records once, widening each column's low and high as readings fall in it.
int ColumnOfTime(double t, double t0, double t1, int columns) {
  if (columns <= 0 || t < t0 || t > t1) return -1;
  if (t1 <= t0) return 0;
  int column = static_cast<int>((t - t0) / (t1 - t0) * columns);
  return std::min(column, columns - 1);
}

std::vector<ColumnRange> ReduceColumns(const std::vector<int64_t>& seconds,
                                       const std::vector<double>& values, uint32_t first,
                                       uint32_t last, double t0, double t1, int columns) {
  std::vector<ColumnRange> out(std::max(columns, 0));
  if (columns <= 0 || seconds.empty() || values.size() < seconds.size()) return out;
  last = std::min<uint32_t>(last, static_cast<uint32_t>(seconds.size() - 1));
  // A zero scale sends every accepted record to column 0 and avoids dividing by an empty span.
  const double scale = t1 > t0 ? columns / (t1 - t0) : 0.0;
  for (uint32_t k = first; k <= last; ++k) {
    double t = static_cast<double>(seconds[k]);
    if (t < t0 || t > t1) continue;
    // With 10 columns over 0 to 100, 37 gives column 3, while 100 gives 10 and is held to 9.
    int c = std::min(static_cast<int>((t - t0) * scale), columns - 1);
    ColumnRange& col = out[c];
    if (col.FirstRecord < 0) col.FirstRecord = static_cast<int32_t>(k);
    col.LastRecord = static_cast<int32_t>(k);
    double v = values[k];
    // The record indices are already set, so a column with only NaN readings has records but stays
    // not Valid.
    if (std::isnan(v)) continue;
    if (!col.Valid) {
      col.Valid = true;
      col.Low = col.High = v;
    } else {
      col.Low = std::min(col.Low, v);
      col.High = std::max(col.High, v);
    }
  }
  return out;
}

}  // namespace vx
