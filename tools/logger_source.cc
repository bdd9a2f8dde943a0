// Logger files from lbn bytes or from generated readings.
#include "tools/logger_source.h"

#include <cmath>
#include <memory>

#include "data/byte_stream.h"
#include "data/channel_types.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/date_time.h"
#include "data/values.h"
#include "link/protocol.h"
#include "platform/clock.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

// Builds a LoggerFile in two ways: from the bytes of an lbn file, which ReadDataFile loads into a
// DataSet to be copied field by field, or by generating readings for channels whose types and raw
// ranges the caller has set. Both end in FillDefaultUnits. The conversion fills a local LoggerFile
// and replaces the caller's only at the end, so a failure leaves that one untouched.
bool Scaled(uint8_t type) {
  return CarriesScaling(type);
}

// Times from the file alone: the clock is read only for start bytes that
// keep the current time's field.
class EpochClock : public Clock {
 public:
  LocalTime Now() override { return {1980, 1, 1, 0, 0, 0}; }
};

}  // namespace

Status LoggerFileFromLbn(const std::string& bytes, LoggerFile* file) {
  EpochClock clock;
  DateSettings dates;
  auto data = std::make_unique<DataSet>(clock, dates);
  MemorySource source(bytes);
  StoredSettings stored;
  Status status = data->ReserveStore(MaxStoreBytes);
  if (status.Ok()) status = ReadDataFile(source, *data, &stored);
  if (status.Message()) {
    const std::string message = status.Message();
    return message == "File error 1" || message == "File error 2"
               ? LoadFailure(message, bytes.size())
               : Status::Failure("the file holds more readings than the program keeps");
  }
  LoggerFile f;
  // The whole of *file is replaced below, so the caller's name is carried over first.
  f.Name = file->Name;
  bool anyScaled = false;
  for (int c = 0; c < 4; ++c) {
    f.ChannelType[c] = data->ChannelType[c];
    if (!Scaled(f.ChannelType[c])) continue;
    anyScaled = true;
    f.ScaleLow[c] = data->ScaleLow[c];
    f.ScaleSpan[c] = data->ScaleSpan[c];
    f.RawLow[c] = data->RawLow[c];
    f.RawHigh[c] = data->RawHigh[c];
    f.Unit[c].assign(data->ChannelUnit[c], 2);
  }
  // The word as the file stores it, counted in the unit the next flag gives: 15 for 15 minutes.
  f.Interval = stored.IntervalWord;
  f.IntervalInSeconds = data->IntervalInSeconds;
  f.LogOnRequest = data->LogOnRequest;
  for (int i = 0; i < 6; ++i) f.Start[i] = static_cast<int8_t>(stored.Start[i]);
  f.Start[2] = static_cast<int8_t>(stored.Start[2] - 1);  // the file counts days from 1
  // Every word before the marker, an incomplete last record's too.
  for (StorePosition p = data->FirstRecord; p < data->StoreLimit && data->WordAt(p) != EndMarker;
       ++p)
    f.Words.push_back(data->WordAt(p));
  // Scaled channels need the units block to carry their scaling.
  f.Type = anyScaled ? TypeWithUnits : TypeWithoutUnits;
  FillDefaultUnits(f);
  *file = std::move(f);
  return Status::Done();
}

void FillDefaultUnits(LoggerFile& file) {
  for (int c = 0; c < 4; ++c)
    if (file.Unit[c].empty()) file.Unit[c] = DefaultUnit(file.ChannelType[c]);
}

void GenerateReadings(LoggerFile& file, const Generation& how) {
  file.Words.clear();
  for (uint32_t k = 0; k < how.Records; ++k) {
    // The gap stands before each record but the first: 50 records of three channels give 50 * 3 +
    // 49 = 199 words.
    if (file.LogOnRequest && k > 0) file.Words.push_back(how.Gap);
    // One wave takes about 126 records, so the default 240 show nearly two.
    double wave = std::sin(k / 20.0);
    for (int c = 0; c < 4; ++c) {
      uint8_t type = file.ChannelType[c];
      if (!type) continue;
      int value;
      const ChannelType& facts = ChannelTypeOf(type);
      if (facts.CarriesScaling) {
        double mid = (file.RawLow[c] + file.RawHigh[c]) / 2.0;
        // Nine tenths of the half range keep clear of both ends: raw 0 to 4000 gives readings from
        // 200 to 3800.
        value = static_cast<int>(mid + (file.RawHigh[c] - mid) * 0.9 * wave);
      } else if (facts.Decode == Decoding::TenthsOfADegree) {
        value = static_cast<int>(215 + 60 * wave + 10 * c);  // tenths of a degree
      } else if (type == ChannelTypes::Humidity) {
        value = static_cast<int>(550 + 150 * wave);  // tenths of a per cent
      } else if (type == ChannelTypes::Millivolts) {
        value = static_cast<int>(1200 + 800 * wave);
      } else if (type == ChannelTypes::Millibar) {
        value = static_cast<int>(1013 + 12 * wave);
      } else {
        value = static_cast<int>(k % 1000);
      }
      uint16_t word = static_cast<uint16_t>(value);
      // A reading equal to EndMarker would end the file early when it is read back, and one equal
      // to MissingReading would count as none; one step moves it off the marker.
      if (word == EndMarker || word == MissingReading) ++word;
      file.Words.push_back(word);
    }
  }
  FillDefaultUnits(file);
}

}  // namespace vx
