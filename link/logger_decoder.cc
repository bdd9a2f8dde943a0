// Taking a logger file's blocks into a data set; see logger_decoder.h.
#include "link/logger_decoder.h"

#include "data/channel_types.h"
#include "data/data_set.h"
#include "names/file_name.h"

namespace vx {
namespace {

const char* Text(const ReceiveBuffer& b, size_t offset) {
  return reinterpret_cast<const char*>(b.Bytes + offset);
}

}  // namespace

BlockKind LoggerDecoder::Next() const {
  if (fileNamePending_) return BlockKind::FileName;
  if (fileCarriesUnits_ && !unitsReceived_) return BlockKind::Units;
  if (headerPending_) return BlockKind::Header;
  if (startPending_) return BlockKind::Start;
  return BlockKind::Data;
}

DecodeOutcome LoggerDecoder::Take(const ReceiveBuffer& b, uint8_t length) {
  switch (Next()) {
    case BlockKind::FileName: {
      uint8_t type = b.Bytes[0];
      if (type == TypeNotBinary) return DecodeOutcome::NotBinary;
      fileCarriesUnits_ = type == TypeWithUnits;
      fileNamePending_ = false;
      // A name the 8.3 rules refuse leaves the data file's name as it was.
      int named = data_.DataFileName.SetParts(0, nullptr, Text(b, 1), "lbn", true);
      return named == FileNameStatus::Done ? DecodeOutcome::Taken : DecodeOutcome::NameRefused;
    }
    case BlockKind::Units:
      TakeUnits(b);
      unitsReceived_ = true;
      return DecodeOutcome::Taken;
    case BlockKind::Header:
      TakeHeader(b);
      headerPending_ = false;
      return DecodeOutcome::Taken;
    case BlockKind::Start:
      TakeStart(b);
      startPending_ = false;
      return DecodeOutcome::Taken;
    case BlockKind::Data:
      break;
  }
  return TakeData(b, length) ? DecodeOutcome::Taken : DecodeOutcome::StoreFull;
}

bool LoggerDecoder::Finish() {
  return data_.AppendReading(EndMarker);
}

void LoggerDecoder::TakeUnits(const ReceiveBuffer& b) {
  const uint8_t* end = b.Bytes + ReceiveBufferSize;
  for (int c = 0; c < 4; ++c) {
    const uint8_t* record = b.Bytes + UnitsRecordSize * c;
    data_.ChannelUnit[c][0] = static_cast<char>(TranslateUnitCharacter(record[0]));
    data_.ChannelUnit[c][1] = static_cast<char>(TranslateUnitCharacter(record[1]));
    data_.ChannelUnit[c][2] = 0;
    data_.ScaleLow[c] = ParseUnitsNumber(record + 2, end);
    data_.ScaleSpan[c] = ParseUnitsNumber(record + 8, end);
    data_.RawLow[c] = ParseUnitsNumber(record + 14, end);
    data_.RawHigh[c] = ParseUnitsNumber(record + 20, end);
  }
  bool fahrenheit = false;
  for (const uint8_t* p = b.Bytes + UnitsFreeText; p < end && *p; ++p) fahrenheit |= *p == 'F';
  data_.FahrenheitScale = fahrenheit;
}

void LoggerDecoder::TakeHeader(const ReceiveBuffer& b) {
  data_.ChannelCount = 0;
  for (int c = 0; c < 4; ++c) {
    uint8_t type = b.Bytes[c];
    data_.ChannelType[c] = type;
    if (type) ++data_.ChannelCount;
    if (!fileCarriesUnits_) {
      const char* unit = DefaultUnit(type);
      data_.ChannelUnit[c][0] = unit[0];
      data_.ChannelUnit[c][1] = unit[0] ? unit[1] : 0;
      data_.ChannelUnit[c][2] = 0;
    }
  }
  int32_t interval = static_cast<int16_t>(b.Bytes[4] << 8 | b.Bytes[5]);
  // Kept as sent (they mean "not 0"), so that the data file holds the
  // logger's own bytes.
  data_.IntervalInSeconds = b.Bytes[6];
  if (!data_.IntervalInSeconds) interval *= 60;
  data_.Interval = interval;
  data_.LogOnRequest = b.Bytes[7];
}

// The year byte counts from 1900 unsigned, so 2028 to 2069 (128 and up) are
// years like the others; a signed byte there would keep the current year.
// The other fields keep their signed rule: 0x80 and up leave that field.
void LoggerDecoder::TakeStart(const ReceiveBuffer& b) {
  auto field = [&b](int i) { return static_cast<int16_t>(static_cast<int8_t>(b.Bytes[i])); };
  data_.StartTime.SetFields(static_cast<int16_t>(b.Bytes[0]), static_cast<int16_t>(field(1) + 1),
                            static_cast<int16_t>(field(2) + 1), field(3), field(4), field(5));
}

// False when the store refused a word.
bool LoggerDecoder::TakeData(const ReceiveBuffer& b, uint8_t length) {
  size_t from = 0;
  size_t words = DataBlockWords;
  if (data_.LogOnRequest && firstDataBlock_) {
    // The gap word the logger keeps before its first record is not a gap.
    firstDataBlock_ = false;
    from = 2;
    words = DataBlockWords - 1;
  }
  // A short block yields only the words it holds.
  size_t held = length > from ? (length - from) / 2 : 0;
  if (held < words) words = held;
  for (size_t i = 0; i < words; ++i) {
    const uint8_t* p = b.Bytes + from + 2 * i;
    if (!data_.AppendReading(static_cast<uint16_t>(p[0] << 8 | p[1]))) return false;
  }
  return true;
}

}  // namespace vx
