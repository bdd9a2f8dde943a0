// Reading a data set's store into plain series; see series.h.
#include "data/series.h"

#include <cmath>
#include <limits>

#include "data/data_set.h"
#include "data/values.h"

namespace vx {

bool IsValidReading(double value) {
  // The value texts show everything below -999 as " ****": NoValue and
  // OutOfRangeValue lie there.
  return !std::isnan(value) && value >= -999.0;
}

Series ExtractSeries(const DataSet& data) {
  Series out;
  out.OnRequest = data.LogOnRequest != 0;
  out.Interval = data.Interval;
  uint32_t count = data.RecordCount;
  if (!data.HasStore() || data.RecordWidth() == 0) count = 0;
  out.Seconds.resize(count);
  int slots[4];
  int slot = 0;
  for (int c = 0; c < 4; ++c) {
    slots[c] = data.ChannelType[c] != 0 ? slot++ : -1;
    if (slots[c] >= 0) out.Values[c].resize(count);
  }
  const uint32_t width = data.RecordWidth();
  const int64_t gapScale = data.IntervalInSeconds ? 1 : 60;
  int64_t seconds = 0;
  StorePosition at = data.FirstRecord;
  for (uint32_t k = 0; k < count; ++k, at += width) {
    if (k > 0) seconds += data.LogOnRequest ? data.WordAt(at - 1) * gapScale : data.Interval;
    out.Seconds[k] = seconds;
    for (int c = 0; c < 4; ++c) {
      if (slots[c] < 0) continue;
      double v = DecodeReading(data, static_cast<int16_t>(data.WordAt(at + slots[c])), c);
      out.Values[c][k] = IsValidReading(v) ? v : std::numeric_limits<double>::quiet_NaN();
    }
  }
  return out;
}

std::vector<int64_t> ReadingDurations(const Series& series) {
  size_t n = series.Seconds.size();
  std::vector<int64_t> out(n, series.OnRequest ? 0 : series.Interval);
  if (series.OnRequest)
    for (size_t k = 0; k + 1 < n; ++k) out[k] = series.Seconds[k + 1] - series.Seconds[k];
  return out;
}

}  // namespace vx
