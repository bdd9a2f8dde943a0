// Logger files from lbn bytes or from generated readings.
#include "tools/logger_source.h"

#include <cmath>

#include "data/channel_types.h"
#include "data/data_set.h"
#include "link/protocol.h"

namespace vx {
namespace {

class Bytes {
 public:
  explicit Bytes(const std::string& s) : s_(s) {}
  bool Take(size_t n) {
    if (at_ + n > s_.size()) return ok_ = false;
    at_ += n;
    return true;
  }
  uint8_t Byte() { return Take(1) ? static_cast<uint8_t>(s_[at_ - 1]) : 0; }
  uint16_t Word() {
    uint16_t high = Byte();
    return static_cast<uint16_t>(high << 8 | Byte());
  }
  bool Ok() const { return ok_; }

 private:
  const std::string& s_;
  size_t at_ = 0;
  bool ok_ = true;
};

bool Scaled(uint8_t type) {
  return CarriesScaling(type);
}

}  // namespace

bool LoggerFileFromLbn(const std::string& bytes, LoggerFile* file, std::string* error) {
  Bytes in(bytes);
  LoggerFile f;
  f.Name = file->Name;
  bool anyScaled = false;
  for (int c = 0; c < 4; ++c) {
    f.ChannelType[c] = in.Byte();
    if (!Scaled(f.ChannelType[c])) continue;
    anyScaled = true;
    f.ScaleLow[c] = static_cast<int16_t>(in.Word());
    f.ScaleSpan[c] = static_cast<int16_t>(in.Word());
    f.RawLow[c] = static_cast<int16_t>(in.Word());
    f.RawHigh[c] = static_cast<int16_t>(in.Word());
    char unit[2] = {static_cast<char>(in.Byte()), static_cast<char>(in.Byte())};
    f.Unit[c].assign(unit, 2);
  }
  f.Interval = static_cast<int16_t>(in.Word());
  f.IntervalInSeconds = in.Byte();
  f.LogOnRequest = in.Byte();
  in.Take(3);
  f.Start[0] = static_cast<int8_t>(in.Byte());
  f.Start[1] = static_cast<int8_t>(in.Byte());
  f.Start[2] = static_cast<int8_t>(in.Byte() - 1);  // the file counts days from 1
  for (int i = 3; i < 6; ++i) f.Start[i] = static_cast<int8_t>(in.Byte());
  in.Take(2);
  if (f.LogOnRequest) in.Take(2);
  if (!in.Ok()) {
    *error = "the file ends inside its header";
    return false;
  }
  for (;;) {
    uint16_t word = in.Word();
    if (!in.Ok()) {
      *error = "the file ends before its end marker";
      return false;
    }
    if (word == EndMarker) break;
    f.Words.push_back(word);
  }
  // Scaled channels need the units block to carry their scaling.
  f.Type = anyScaled ? TypeWithUnits : TypeWithoutUnits;
  FillDefaultUnits(f);
  *file = std::move(f);
  return true;
}

void FillDefaultUnits(LoggerFile& file) {
  for (int c = 0; c < 4; ++c)
    if (file.Unit[c].empty()) file.Unit[c] = DefaultUnit(file.ChannelType[c]);
}

void GenerateReadings(LoggerFile& file, const Generation& how) {
  file.Words.clear();
  for (uint32_t k = 0; k < how.Records; ++k) {
    if (file.LogOnRequest && k > 0) file.Words.push_back(how.Gap);
    double wave = std::sin(k / 20.0);
    for (int c = 0; c < 4; ++c) {
      uint8_t type = file.ChannelType[c];
      if (!type) continue;
      int value;
      const ChannelType& facts = ChannelTypeOf(type);
      if (facts.CarriesScaling) {
        double mid = (file.RawLow[c] + file.RawHigh[c]) / 2.0;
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
      if (word == EndMarker || word == MissingReading) ++word;
      file.Words.push_back(word);
    }
  }
  FillDefaultUnits(file);
}

}  // namespace vx
