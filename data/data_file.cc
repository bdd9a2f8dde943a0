// Saving and loading "lbn" data files; see data_file.h.
#include "data/data_file.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "data/data_set.h"
#include "data/values.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {
namespace {

constexpr ColourSet ProgressColours = MakeColours(1, 0, 7, 15);
constexpr uint8_t LastUnscaledType = 0xFA;
constexpr size_t ChunkBytes = 16384;

// Buffered writes with a sticky failure, so that one check at the end (or
// at any word) tells whether everything reached the file.
class ByteWriter {
 public:
  explicit ByteWriter(DiskFile& file) : file_(file) {}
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
    if (used_ != 0 && !failed_ && !file_.Write(buffer_, used_)) failed_ = true;
    used_ = 0;
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  DiskFile& file_;
  uint8_t buffer_[ChunkBytes];
  size_t used_ = 0;
  bool failed_ = false;
};

// Buffered reads; false once the file has ended or a read has failed.
class ByteReader {
 public:
  explicit ByteReader(DiskFile& file) : file_(file) {}
  bool Byte(uint8_t* b) {
    if (next_ == size_) {
      if (failed_) return false;
      long n = file_.Read(buffer_, ChunkBytes);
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
    uint8_t high = 0, low = 0;
    if (!Byte(&high) || !Byte(&low)) return false;
    *w = static_cast<uint16_t>(high << 8 | low);
    return true;
  }
  bool Skip(int n) {
    uint8_t b;
    for (int i = 0; i < n; ++i)
      if (!Byte(&b)) return false;
    return true;
  }

 private:
  DiskFile& file_;
  uint8_t buffer_[ChunkBytes];
  size_t size_ = 0, next_ = 0;
  bool failed_ = false;
};

void WriteHeader(DataSet& data, ByteWriter& out) {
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
bool ReadHeader(ByteReader& in, DataSet& staged, int32_t* interval, int8_t start[6]) {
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
    start[i] = static_cast<int8_t>(b);
  }
  if (!in.Skip(2)) return false;
  staged.IntervalInSeconds = inSeconds;
  staged.LogOnRequest = onRequest;
  *interval = static_cast<int16_t>(word);
  if (!inSeconds) *interval *= 60;
  return true;
}

}  // namespace

void SaveDataFile(DataSet& data) {
  if (!data.Unsaved) return;
  Shell& app = data.App();
  std::unique_ptr<DiskFile> file = app.Files.Create(data.DataFileName.FullPath());
  if (!file) {
    app.ShowMessage("Cannot create file", 254);
    return;
  }
  Window box(app.Screen, 11, 30, 4, 20, ProgressColours);
  box.Open();
  box.PrintCentred(0, "Please wait");
  box.PrintCentred(1, "Saving file...");
  app.Screen.Present();  // seen while the file is written

  auto out = std::make_unique<ByteWriter>(*file);
  WriteHeader(data, *out);
  data.Rewind();
  for (;;) {
    uint16_t word = data.ReadWordAndAdvance();
    out->Word(word);
    if (out->Failed() || word == EndMarker) break;
  }
  // The rename happens only after the last byte is flushed and synced; a
  // file left uncommitted is removed when it is closed.
  bool saved = out->Flush() && file->Commit();
  if (!saved) {
    app.ShowMessage("File error", 254);
    box.Destroy();
    return;
  }
  data.Unsaved = 0;
  box.Destroy();
}

namespace {

// The load itself; false when it failed (its message shown) and the data
// set is as it was.
bool ReadDataFile(DataSet& data) {
  Shell& app = data.App();
  DateTime start(app.Time, data.Dates());
  std::unique_ptr<DiskFile> file = app.Files.Open(data.DataFileName.FullPath());
  if (!file) {
    app.ShowMessage("Cannot find file", 254);
    return false;
  }
  Window box(app.Screen, 11, 20, 5, 40, ProgressColours);
  box.Open();
  box.PrintCentred(0, "Please wait");
  box.PrintCentred(1, "Loading file...");
  box.UseHighlight();
  box.PrintCentred(2, data.DataFileName.FullPath());
  app.Screen.Present();

  // Everything goes into a staging copy first; the data set itself changes
  // only once the whole file has been read.
  std::unique_ptr<DataSet> staged = data.MakeStaging();
  if (!staged) {
    app.ShowMessage("Insufficient memory", 254);
    box.Destroy();
    return false;
  }
  auto in = std::make_unique<ByteReader>(*file);
  int32_t interval = 0;
  int8_t startBytes[6] = {};
  if (!ReadHeader(*in, *staged, &interval, startBytes)) {
    app.ShowMessage("File error 1", 254);
    box.Destroy();
    return false;
  }
  staged->Rewind();
  bool complete = !staged->LogOnRequest || in->Skip(2);
  while (complete) {
    uint16_t word = 0;
    if (!in->Word(&word)) {
      complete = false;
      break;
    }
    // A full store has shown its message and ended the data; the rest of
    // the file is not read.
    if (!staged->AppendReading(word) || word == EndMarker) break;
  }
  if (!complete) {
    app.ShowMessage("File error 2", 254);
    box.Destroy();
    return false;
  }
  file.reset();

  start.SetFields(startBytes[0], static_cast<int16_t>(startBytes[1] + 1), startBytes[2],
                  startBytes[3], startBytes[4], startBytes[5]);
  data.TakeFill(*staged);
  data.CompleteFill(start, interval);
  data.Unsaved = 0;
  box.Destroy();
  return true;
}

}  // namespace

bool LoadDataFile(DataSet& data) {
  // The choice is consumed either way; a later load without one keeps the
  // name it is given.
  FileName before = data.NameBeforeChoice;
  data.NameBeforeChoice = FileName();
  if (ReadDataFile(data)) return true;
  if (before.Name()[0] != 0) data.DataFileName = before;
  return false;
}

}  // namespace vx
