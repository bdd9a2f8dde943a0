// The statistics pass; see statistics.h.
#include "data/statistics.h"

#include <algorithm>

#include "data/data_set.h"
#include "data/values.h"

namespace vx {

// Finds sum, extremes and their record numbers in raw 16-bit words during one walk over the store,
// and decodes only the few results afterwards. The channel's slot in the record leads to its
// number through a table of logged channels. The data set must be completely filled first, because
// the walk relies on its record count and the closing step on its start time and record times.
void ComputeStatistics(DataSet& data, int16_t upper, int16_t lower) {
  int16_t rawMaximum[4], rawMinimum[4];
  uint16_t maximumRecord[4] = {}, minimumRecord[4] = {};
  bool anyValid[4] = {};
  int channels[4];
  int logged = 0;
  for (int c = 0; c < 4; ++c) {
    data.ChannelSum[c] = 0;
    rawMaximum[c] = -32768;
    rawMinimum[c] = 32767;
    // Types 1, 0, 5, 4 give channels 0, 2, 3, so slot 1 of a record belongs to channel 2.
    if (data.ChannelType[c] != 0) channels[logged++] = c;
  }

  // Walks whole records only: words after the last one (the marker, an
  // incomplete record) are no readings.
  uint32_t width = data.RecordWidth();
  uint32_t records = data.RecordCount;
  // Guards the division against a width of 0 and the subtraction against a first record past the
  // limit. The count is then cut to the whole records that fit: 18 words at width 4 hold 4.
  if (width != 0 && data.HasStore() && data.FirstRecord <= data.StoreLimit)
    records = std::min<uint32_t>(records, (data.StoreLimit - data.FirstRecord) / width);
  else
    records = 0;
  StorePosition record = data.FirstRecord;
  // Records count from 1 here, and SecondsFromStart is given these numbers below.
  for (uint32_t k = 1; k <= records; ++k, record += width) {
    for (int slot = 0; slot < logged; ++slot) {
      uint16_t word = data.WordAt(record + slot);
      if (word == MissingReading) continue;
      int c = channels[slot];
      int16_t v = static_cast<int16_t>(word);
      data.ChannelSum[c] += v;
      anyValid[c] = true;
      if (v > rawMaximum[c]) {
        rawMaximum[c] = v;
        maximumRecord[c] = static_cast<uint16_t>(k);
      }
      if (v < rawMinimum[c]) {
        rawMinimum[c] = v;
        minimumRecord[c] = static_cast<uint16_t>(k);
      }
    }
  }
  data.Cursor = data.EndPosition;

  for (int slot = 0; slot < logged; ++slot) {
    int c = channels[slot];
    if (!anyValid[c] || data.RecordCount == 0) {
      data.ChannelAverage[c] = static_cast<float>(NoValue);
      data.ChannelMaximum[c] = NoValue;
      data.ChannelMinimum[c] = NoValue;
      data.MaximumTime[c] = data.StartTime;
      data.MinimumTime[c] = data.StartTime;
      continue;
    }
    // 65535 readings of 16 bits fit the 32-bit sum; the mean truncates
    // towards zero, as the logger's own average does.
    int32_t mean = data.ChannelSum[c] / int32_t{data.RecordCount};
    // The mean can equal the missing-reading word by chance, so it goes through DecodeComputed
    // instead of DecodeReading.
    data.ChannelAverage[c] =
        static_cast<float>(DecodeComputed(data, static_cast<int16_t>(mean), c));
    double maximum = DecodeReading(data, rawMaximum[c], c);
    // The maximum is capped only from above and the minimum below only from beneath; the times
    // still come from the records that held the uncapped readings.
    data.ChannelMaximum[c] = maximum > upper ? upper : maximum;
    double minimum = DecodeReading(data, rawMinimum[c], c);
    data.ChannelMinimum[c] = minimum < lower ? lower : minimum;
    data.MaximumTime[c] = data.StartTime.PlusSeconds(data.SecondsFromStart(maximumRecord[c]));
    data.MinimumTime[c] = data.StartTime.PlusSeconds(data.SecondsFromStart(minimumRecord[c]));
  }
}

}  // namespace vx
