// A spreadsheet chart's points; see chart_points.h.
#include "documents/chart_points.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vx {
namespace {

// The points of records in time order, runs of valid readings in a column
// cut to their first, lowest, highest and last record.
class Envelope {
 public:
  // Only references are kept, so both vectors must outlive the envelope.
  Envelope(const std::vector<int64_t>& seconds, const std::vector<double>& values)
      : seconds_(seconds), values_(values) {}

  // Records must come in index order, their columns never going back, since a change of column
  // closes the open run. A missing reading closes it too and leaves one gap point at its own time;
  // further missing ones add nothing, nor do any before the first valid reading.
  void Add(size_t k, long column) {
    if (std::isnan(values_[k])) {
      Flush();
      if (!out_.empty() && !std::isnan(out_.back().Value)) out_.push_back({seconds_[k], NAN});
      return;
    }
    if (run_ && column != column_) Flush();
    column_ = column;
    if (!run_) {
      run_ = true;
      first_ = low_ = high_ = k;
    }
    if (values_[k] < values_[low_]) low_ = k;
    if (values_[k] > values_[high_]) high_ = k;
    last_ = k;
  }

  std::vector<ChartPoint> Finish() {
    Flush();
    return std::move(out_);
  }

 private:
  void Flush() {
    if (!run_) return;
    run_ = false;
    // Sorted indexes are in time order with repeats side by side, so a record that is both first
    // and lowest is written once. For 5, 9, 1, 6, 7 in one column, 0, 2, 1, 4 becomes 0, 1, 2, 4
    // and the 6 is dropped.
    std::array<size_t, 4> kept = {first_, low_, high_, last_};
    std::sort(kept.begin(), kept.end());
    for (size_t i = 0; i < kept.size(); ++i)
      if (i == 0 || kept[i] != kept[i - 1]) out_.push_back({seconds_[kept[i]], values_[kept[i]]});
  }

  const std::vector<int64_t>& seconds_;
  const std::vector<double>& values_;
  std::vector<ChartPoint> out_;
  bool run_ = false;
  long column_ = 0;
  size_t first_ = 0, low_ = 0, high_ = 0, last_ = 0;
};

// Each point held level until the next one's time; a gap ends the level.
std::vector<ChartPoint> Stepped(const std::vector<ChartPoint>& points) {
  std::vector<ChartPoint> out;
  out.reserve(points.size() * 2);
  for (size_t i = 0; i < points.size(); ++i) {
    // The old value is repeated at the new time, before the new point, so the riser is upright; a
    // gap has no value to hold.
    if (i > 0 && !std::isnan(points[i - 1].Value))
      out.push_back({points[i].Seconds, points[i - 1].Value});
    out.push_back(points[i]);
  }
  return out;
}

}  // namespace

std::vector<ChartPoint> ChartPoints(const std::vector<int64_t>& seconds,
                                    const std::vector<double>& values, int columns, bool steps) {
  const size_t n = std::min(seconds.size(), values.size());
  Envelope envelope(seconds, values);
  if (n > 0) {
    const double t0 = static_cast<double>(seconds.front());
    const double span = static_cast<double>(seconds[n - 1]) - t0;
    for (size_t k = 0; k < n; ++k) {
      long column = static_cast<long>(k);  // every record its own
      // The last record's quotient is exactly 1 and would give column `columns`, hence the cap at
      // columns - 1. A zero span is never divided by.
      if (columns > 0)
        column = span > 0
                     ? std::min<long>(columns - 1,
                                      static_cast<long>((static_cast<double>(seconds[k]) - t0) /
                                                        span * columns))
                     : 0;
      envelope.Add(k, column);
    }
  }
  std::vector<ChartPoint> points = envelope.Finish();
  return steps ? Stepped(points) : points;
}

}  // namespace vx
