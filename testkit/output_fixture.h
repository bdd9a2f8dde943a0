// The output tests' fixture: the engine rig with a scripted keyboard that
// notes the message box, the application data set filled as the link fills
// it; the committed fixture files; a file that keeps its bytes in memory
// (and can be made to fail); a reader that splits a worksheet into its
// records and cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/data_set.h"
#include "data/date_time.h"
#include "data/statistics.h"
#include "data/values.h"
#include "output/stream.h"
#include "platform/disk.h"
#include "testkit/capture_stream.h"
#include "testkit/engine_rig.h"
#include "testkit/files.h"
#include "testkit/keyboards.h"
#include "testkit/screen_text.h"

namespace vx::testing {

namespace fs = std::filesystem;

// A committed file of output/fixtures.
inline std::string FixturePath(const std::string& name) {
  return (fs::path(__FILE__).parent_path().parent_path() / "output" / "fixtures" / name).string();
}

// A created file in memory; writes fail once FailAfter bytes have been
// taken, and Commit fails when told to.
class MemoryFile : public DiskFile {
 public:
  struct State {
    std::string Bytes;
    size_t FailAfter = SIZE_MAX;
    bool FailCommit = false;
    bool Committed = false;
    int Writes = 0;
    std::function<void()> OnWrite;  // called before each write
  };
  explicit MemoryFile(std::shared_ptr<State> state) : state_(std::move(state)) {}
  long Read(void*, size_t) override { return -1; }
  bool Write(const void* buffer, size_t size) override {
    ++state_->Writes;
    if (state_->OnWrite) state_->OnWrite();
    if (state_->Bytes.size() + size > state_->FailAfter) return false;
    state_->Bytes.append(static_cast<const char*>(buffer), size);
    return true;
  }
  bool Commit() override {
    if (state_->FailCommit) return false;
    state_->Committed = true;
    return true;
  }

 private:
  std::shared_ptr<State> state_;
};

// The settings of a fill; readings are the raw words, record by record.
struct FillSpec {
  std::vector<uint8_t> Types;  // channel 1 upwards; the rest not logged
  LocalTime Start{1991, 6, 4, 12, 0, 0};
  int32_t Interval = 60;
  bool OnRequest = false;
};

class OutputFixture : public ::testing::Test, public EngineRig<MessageScriptKeyboard> {
 protected:
  OutputFixture()
      : EngineRig({.StoreBytes = MaxStoreBytes,
                   .FileName = "C:\\FIELD.LBN",
                   .Now = {1991, 6, 4, 9, 5, 0}}) {}

  // Fills the data set as the link does and computes its statistics.
  void Fill(const FillSpec& spec, const std::vector<uint16_t>& words) {
    DateTime start(clock, dates);
    start.SetFields(static_cast<int16_t>(spec.Start.Year - 1900),
                    static_cast<int16_t>(spec.Start.Month), static_cast<int16_t>(spec.Start.Day),
                    static_cast<int16_t>(spec.Start.Hour), static_cast<int16_t>(spec.Start.Minute),
                    static_cast<int16_t>(spec.Start.Second));
    // Intervals in seconds, whatever the mode.
    ASSERT_TRUE(
        FillAsLogged(data, spec.Types, spec.OnRequest, true, words, start, spec.Interval).Words);
    for (int c = 0; c < 4; ++c)
      std::snprintf(data.ChannelUnit[c], sizeof data.ChannelUnit[c], "%s",
                    DefaultUnit(data.ChannelType[c]));
    ComputeStatistics(data, 32767, -32768);
  }
  // The data set of fixtures/report_small.txt: channel 1 a temperature,
  // channel 3 a humidity that never read, every 62 minutes 5 seconds across
  // midnight.
  void FillReportSample() {
    Fill({{1, 0, 4}, {1991, 6, 4, 21, 30, 0}, 3725},
         {215, MissingReading, MissingReading, MissingReading, static_cast<uint16_t>(-35),
          MissingReading, 1000, MissingReading, 187, MissingReading});
  }
  // The data set of fixtures/worksheet_small.wks: the same channels every
  // 30 seconds across midnight; -99.0 stays a number, -99.5 and a missing
  // reading become labels.
  void FillWorksheetSample() {
    Fill({{1, 0, 4}, {1991, 6, 4, 23, 59, 0}, 30},
         {215, 654, MissingReading, 702, static_cast<uint16_t>(-990), MissingReading,
          static_cast<uint16_t>(-995), 411});
  }
  // count records of the given channel words, the same words each record.
  void FillRepeated(const FillSpec& spec, uint32_t count, std::vector<uint16_t> record) {
    std::vector<uint16_t> words;
    words.reserve(count * record.size());
    for (uint32_t i = 0; i < count; ++i) words.insert(words.end(), record.begin(), record.end());
    Fill(spec, words);
  }

  std::string ScreenRow(int row, int from = 0, int to = ScreenColumns) const {
    std::string text;
    for (int c = from; c < to; ++c) text += static_cast<char>(screen.ReadCell(row, c).Char);
    return text;
  }
  // The message box's line when the last key was read.
  std::string MessageShown() const { return keys.Messages.empty() ? "" : keys.Messages.back(); }
};

// A worksheet split into its records; Cells maps (row, column) to the cell
// record of that address.
struct WorksheetRecord {
  uint16_t Opcode = 0;
  std::string Body;
  size_t Offset = 0;
};

struct Worksheet {
  std::vector<WorksheetRecord> Records;
  std::string Trailer;  // bytes after the end record
  bool Truncated = false;
  std::map<std::pair<int, int>, WorksheetRecord> Cells;

  static uint16_t Word(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1])
                                                                   << 8);
  }
  explicit Worksheet(const std::string& bytes) {
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
      WorksheetRecord r{Word(bytes, at), "", at};
      size_t length = Word(bytes, at + 2);
      if (at + 4 + length > bytes.size()) {
        Truncated = true;
        return;
      }
      r.Body = bytes.substr(at + 4, length);
      at += 4 + length;
      Records.push_back(r);
      if (r.Opcode >= 0x0D && r.Opcode <= 0x0F && length >= 5)
        Cells[{Word(r.Body, 3), Word(r.Body, 1)}] = r;
      if (r.Opcode == 0x0001) {
        Trailer = bytes.substr(at);
        return;
      }
    }
    Truncated = true;
  }
  const WorksheetRecord* Cell(int row, int column) const {
    auto it = Cells.find({row, column});
    return it == Cells.end() ? nullptr : &it->second;
  }
  // A label's text without its alignment prefix and NUL; "" for no label.
  std::string Label(int row, int column) const {
    const WorksheetRecord* r = Cell(row, column);
    if (!r || r->Opcode != 0x0F || r->Body.size() < 7) return "";
    return r->Body.substr(6, r->Body.size() - 7);
  }
  bool IsNumber(int row, int column) const {
    const WorksheetRecord* r = Cell(row, column);
    return r && r->Opcode == 0x0E;
  }
  double Number(int row, int column) const {
    const WorksheetRecord* r = Cell(row, column);
    double value = 0;
    if (r && r->Opcode == 0x0E) std::memcpy(&value, r->Body.data() + 5, sizeof value);
    return value;
  }
  // The record number of a data row, from its integer or number cell.
  long RecordNumber(int row) const {
    const WorksheetRecord* r = Cell(row, 1);
    if (!r) return -1;
    if (r->Opcode == 0x0D) return static_cast<int16_t>(Word(r->Body, 5));
    return static_cast<long>(Number(row, 1));
  }
};

}  // namespace vx::testing
