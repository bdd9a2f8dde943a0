// Reading a data set's store into plain series; see series.h.
#include "data/series.h"

#include <cmath>
#include <limits>

#include "data/channel_types.h"
#include "data/data_set.h"
#include "data/values.h"

namespace vx {

namespace {

// Turns the raw words of a data set's store into times, values and kinds that no longer need the
// store. ExtractSeries first gives each logged channel its slot in the record, its vectors and its
// range, then walks the records once, classifying each word before decoding it. A word that is not
// a plain value becomes NaN, and its kind keeps the reason. ReadingDurations and KindAt work on
// the finished series alone.
constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();

// Decodes both raw ends and sorts them, since a falling span puts the larger value at the low raw
// end: raw 0 to 400 with scale low 100 and span -100 decodes to 100 and 0, giving bottom 0 and top
// 100.
SensorRange RangeOf(const DataSet& data, int c) {
  SensorRange r;
  if (!IsScaledType(data.ChannelType[c])) return r;
  const int16_t low = data.RawLow[c], high = data.RawHigh[c];
  if (high <= low || data.ScaleSpan[c] == 0) return r;
  double a = DecodeComputed(data, low, c), b = DecodeComputed(data, high, c);
  r.Bottom = a < b ? a : b;
  r.Top = a < b ? b : a;
  return r;
}

// A scaled reading's side beyond the range, from its raw word: past the
// high raw end is above the top unless the span runs downwards.
ReadingKind KindOf(const DataSet& data, int c, uint16_t word) {
  // Must come before the signed comparisons below, which would take the marker for an ordinary
  // negative number.
  if (word == MissingReading) return ReadingKind::Missing;
  if (!IsScaledType(data.ChannelType[c])) return ReadingKind::Value;
  const int16_t raw = static_cast<int16_t>(word), low = data.RawLow[c], high = data.RawHigh[c];
  const bool pastHigh = raw > high, pastLow = raw < low;
  // With equal raw ends even a reading on them is no value. For ends of 5 and 5, a raw 5 goes on
  // to count as past the high end and a raw 4 as past the low end.
  if (high != low && !pastHigh && !pastLow) return ReadingKind::Value;
  const bool downwards = data.ScaleSpan[c] < 0;
  if (pastHigh || (!pastLow && raw >= high))
    return downwards ? ReadingKind::UnderRange : ReadingKind::OverRange;
  return downwards ? ReadingKind::OverRange : ReadingKind::UnderRange;
}

}  // namespace

bool IsValidReading(double value) {
  // The value texts show everything below -999 as " ****".
  return !std::isnan(value) && value >= -999.0;
}

ReadingKind KindAt(const Series& series, int channel, size_t k) {
  const std::vector<ReadingKind>& kinds = series.Kinds[channel];
  // Without stored kinds the value decides, so k must then be a valid index into the channel's
  // Values.
  if (k < kinds.size()) return kinds[k];
  return std::isnan(series.Values[channel][k]) ? ReadingKind::Missing : ReadingKind::Value;
}

Series ExtractSeries(const DataSet& data) {
  Series out;
  out.OnRequest = data.LogOnRequest != 0;
  out.Interval = data.Interval;
  out.Fahrenheit = data.FahrenheitScale != 0;
  uint32_t count = data.RecordCount;
  if (!data.HasStore() || data.RecordWidth() == 0) count = 0;
  out.Seconds.resize(count);
  int slots[4];
  int slot = 0;
  for (int c = 0; c < 4; ++c) {
    out.Types[c] = data.ChannelType[c];
    // Records hold only logged channels, packed in channel order: types 1, 0, 5, 4 give slots 0,
    // -1, 1, 2.
    slots[c] = data.ChannelType[c] != 0 ? slot++ : -1;
    if (slots[c] < 0) continue;
    out.Values[c].resize(count);
    out.Kinds[c].resize(count);
    out.Range[c] = RangeOf(data, c);
  }
  const uint32_t width = data.RecordWidth();
  const int64_t gapScale = data.IntervalInSeconds ? 1 : 60;
  int64_t seconds = 0;
  StorePosition at = data.FirstRecord;
  for (uint32_t k = 0; k < count; ++k, at += width) {
    // On request the word just before a record is the gap from the previous one. The first record
    // has no such word and stays at 0; gaps of 5 and 0 minutes then give 0, 300, 300.
    if (k > 0) seconds += data.LogOnRequest ? data.WordAt(at - 1) * gapScale : data.Interval;
    out.Seconds[k] = seconds;
    for (int c = 0; c < 4; ++c) {
      if (slots[c] < 0) continue;
      const uint16_t word = data.WordAt(at + slots[c]);
      const ReadingKind kind = KindOf(data, c, word);
      out.Kinds[c][k] = kind;
      out.Values[c][k] = kind == ReadingKind::Value
                             ? DecodeReading(data, static_cast<int16_t>(word), c)
                             : NoNumber;
    }
  }
  return out;
}

std::vector<int64_t> ReadingDurations(const Series& series) {
  size_t n = series.Seconds.size();
  // On request the last record keeps this 0, as nothing follows it: times 0, 300, 300 give 300, 0,
  // 0.
  std::vector<int64_t> out(n, series.OnRequest ? 0 : series.Interval);
  if (series.OnRequest)
    for (size_t k = 0; k + 1 < n; ++k) out[k] = series.Seconds[k + 1] - series.Seconds[k];
  return out;
}

}  // namespace vx
