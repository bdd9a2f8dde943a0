// The lbn data file's codec; see data_file.h.
#include "data/data_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "data/data_set.h"
#include "data/values.h"
#include "platform/disk.h"

namespace vx {
namespace {

constexpr uint8_t LastUnscaledType = 0xFA;
constexpr size_t ChunkBytes = 16384;

// Buffered writes with a sticky failure, so that one check at the end (or
// at any word) tells whether everything reached the sink.
class ByteWriter {
 public:
  explicit ByteWriter(ByteSink& sink) : sink_(sink) {}
  void Byte(uint8_t b) {
    if (used_ == ChunkBytes) Flush();
    buffer_[used_++] = b;
  }
  void Word(uint16_t w) {
    Byte(static_cast<uint8_t>(w >> 8));
    Byte(static_cast<uint8_t>(w & 0xFF));
  }
  void Zeros(int n) {
    for (int i = 0; i < n; ++i) Byte(0);
  }
  bool Flush() {
    if (used_ != 0 && !failed_ && !sink_.Write(buffer_, used_)) failed_ = true;
    used_ = 0;
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  ByteSink& sink_;
  uint8_t buffer_[ChunkBytes];
  size_t used_ = 0;
  bool failed_ = false;
};

// Buffered reads; false once the source has ended or a read has failed.
class ByteReader {
 public:
  explicit ByteReader(ByteSource& source) : source_(source) {}
  bool Byte(uint8_t* b) {
    if (next_ == size_) {
      if (failed_) return false;
      long n = source_.Read(buffer_, ChunkBytes);
      if (n <= 0) {
        failed_ = true;
        return false;
      }
      size_ = static_cast<size_t>(n);
      next_ = 0;
    }
    *b = buffer_[next_++];
    return true;
  }
  bool Word(uint16_t* w) {
    // Both bytes in the buffer: the common case, once for every reading.
    if (size_ - next_ >= 2) {
      *w = static_cast<uint16_t>(buffer_[next_] << 8 | buffer_[next_ + 1]);
      next_ += 2;
      return true;
    }
    uint8_t high = 0, low = 0;
    if (!Byte(&high) || !Byte(&low)) return false;
    *w = static_cast<uint16_t>(high << 8 | low);
    return true;
  }
  // Up to max words as Word gives them: those whole in the buffer, or
  // when there are none the next one, which may read the source; 0 at the
  // end of the bytes or on an error.
  size_t Words(uint16_t* out, size_t max) {
    size_t whole = std::min((size_ - next_) / 2, max);
    if (whole == 0) return max != 0 && Word(out) ? 1 : 0;
    const uint8_t* p = buffer_ + next_;
    for (size_t i = 0; i < whole; ++i) out[i] = static_cast<uint16_t>(p[2 * i] << 8 | p[2 * i + 1]);
    next_ += 2 * whole;
    return whole;
  }
  bool Skip(int n) {
    uint8_t b;
    for (int i = 0; i < n; ++i)
      if (!Byte(&b)) return false;
    return true;
  }

 private:
  ByteSource& source_;
  uint8_t buffer_[ChunkBytes];
  size_t size_ = 0, next_ = 0;
  bool failed_ = false;
};

void WriteHeader(const DataSet& data, ByteWriter& out) {
  for (int c = 0; c < 4; ++c) {
    out.Byte(data.ChannelType[c]);
    if (data.ChannelType[c] > LastUnscaledType) {
      out.Word(static_cast<uint16_t>(data.ScaleLow[c]));
      out.Word(static_cast<uint16_t>(data.ScaleSpan[c]));
      out.Word(static_cast<uint16_t>(data.RawLow[c]));
      out.Word(static_cast<uint16_t>(data.RawHigh[c]));
      out.Byte(static_cast<uint8_t>(data.ChannelUnit[c][0]));
      out.Byte(static_cast<uint8_t>(data.ChannelUnit[c][1]));
    }
  }
  int32_t interval = data.IntervalInSeconds ? data.Interval : data.Interval / 60;
  out.Word(static_cast<uint16_t>(interval & 0xFFFF));
  out.Byte(data.IntervalInSeconds);
  out.Byte(data.LogOnRequest);
  out.Zeros(3);
  const DateTime& start = data.StartTime;
  out.Byte(static_cast<uint8_t>(start.Year()));
  out.Byte(static_cast<uint8_t>(start.Month()));
  out.Byte(static_cast<uint8_t>(start.Day()));
  out.Byte(static_cast<uint8_t>(start.Hour()));
  out.Byte(static_cast<uint8_t>(start.Minute()));
  out.Byte(static_cast<uint8_t>(start.Second()));
  out.Zeros(2);
  if (data.LogOnRequest) out.Zeros(2);  // where the logger sends a gap before record 1
}

// The header into the staged data set; false when the file ends inside it.
bool ReadHeader(ByteReader& in, DataSet& staged, int32_t* interval, uint8_t start[6]) {
  staged.ChannelCount = 0;
  for (int c = 0; c < 4; ++c) {
    uint8_t type = 0;
    if (!in.Byte(&type)) return false;
    staged.ChannelType[c] = type;
    if (type != 0) ++staged.ChannelCount;
    if (type > LastUnscaledType) {
      uint16_t scale[4];
      uint8_t unit[2];
      for (uint16_t& w : scale)
        if (!in.Word(&w)) return false;
      if (!in.Byte(&unit[0]) || !in.Byte(&unit[1])) return false;
      staged.ScaleLow[c] = static_cast<int16_t>(scale[0]);
      staged.ScaleSpan[c] = static_cast<int16_t>(scale[1]);
      staged.RawLow[c] = static_cast<int16_t>(scale[2]);
      staged.RawHigh[c] = static_cast<int16_t>(scale[3]);
      staged.ChannelUnit[c][0] = static_cast<char>(unit[0]);
      staged.ChannelUnit[c][1] = static_cast<char>(unit[1]);
      staged.ChannelUnit[c][2] = 0;
    } else {
      std::memcpy(staged.ChannelUnit[c], DefaultUnit(type), 3);
    }
  }
  uint16_t word = 0;
  uint8_t inSeconds = 0, onRequest = 0;
  if (!in.Word(&word) || !in.Byte(&inSeconds) || !in.Byte(&onRequest) || !in.Skip(3)) return false;
  for (int i = 0; i < 6; ++i) {
    uint8_t b = 0;
    if (!in.Byte(&b)) return false;
    start[i] = b;
  }
  if (!in.Skip(2)) return false;
  staged.IntervalInSeconds = inSeconds;
  staged.LogOnRequest = onRequest;
  *interval = static_cast<int16_t>(word);
  if (!inSeconds) *interval *= 60;
  return true;
}

// The start fields as stored: the year since 1900 unsigned (the years
// 2028 to 2069 lie above 127; beyond 2069 the time saturates), the other
// bytes signed, a negative one keeping the current time's field.
void SetStart(DateTime& start, const uint8_t bytes[6]) {
  auto field = [bytes](int i) { return static_cast<int16_t>(static_cast<int8_t>(bytes[i])); };
  start.SetFields(bytes[0], static_cast<int16_t>(field(1) + 1), field(2), field(3), field(4),
                  field(5));
}

}  // namespace

Status WriteDataFile(const DataSet& data, ByteSink& sink) {
  auto out = std::make_unique<ByteWriter>(sink);
  WriteHeader(data, *out);
  // The words from the first record up to and including the marker; a
  // store without one ends with it.
  for (StorePosition p = data.FirstRecord;; ++p) {
    uint16_t word = data.HasStore() && p < data.StoreLimit ? data.WordAt(p) : EndMarker;
    out->Word(word);
    if (out->Failed() || word == EndMarker) break;
  }
  if (!out->Flush()) return Status::Failure("File error", DosError::WriteFault);
  return Status::Done();
}

Status ReadDataFile(ByteSource& source, DataSet& data, StoredSettings* settings) {
  // Everything goes into a staging copy first; the data set itself changes
  // only once the whole file has been read.
  std::unique_ptr<DataSet> staged = data.MakeStaging();
  if (!staged) return Status::Failure(StoreFullMessage, DosError::NoMemory);
  auto in = std::make_unique<ByteReader>(source);
  int32_t interval = 0;
  uint8_t startBytes[6] = {};
  if (!ReadHeader(*in, *staged, &interval, startBytes)) return Status::Failure("File error 1");
  staged->Rewind();
  bool complete = !staged->LogOnRequest || in->Skip(2);
  bool full = false;
  // The words a piece at a time, as they stand in the reader's buffer: the
  // readings of a file are most of its bytes.
  uint16_t words[ChunkBytes / 2];
  while (complete) {
    auto count = static_cast<uint32_t>(in->Words(words, std::size(words)));
    if (count == 0) {
      complete = false;
      break;
    }
    // A full store ends the data; the rest of the file is not read.
    uint32_t taken = staged->AppendReadings(words, count, &full);
    if (full || taken < count || words[count - 1] == EndMarker) break;
  }
  if (!complete) return Status::Failure("File error 2");
  if (settings) {
    int32_t word = staged->IntervalInSeconds ? interval : interval / 60;
    settings->IntervalWord = static_cast<int16_t>(word);
    std::memcpy(settings->Start, startBytes, sizeof startBytes);
  }

  DateTime start(data.Time(), data.Dates());
  SetStart(start, startBytes);
  data.TakeFill(*staged);
  data.CompleteFill(start, interval);
  data.Unsaved = 0;
  return full ? Status::Notice(StoreFullMessage) : Status::Done();
}

}  // namespace vx
