// The worksheet: the whole bytes of a small data set against a worksheet
// made by hand, the settings block record by record, thinning, the fixed
// channel columns, the label for readings below -99.0, the ohm sign spelt
// out, and the writers' disk errors.
#include "output/worksheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "output/export_formats.h"
#include "screens/export_screen.h"
#include "testkit/output_fixture.h"

namespace vx::testing {
namespace {

// Runs the worksheet export into an in-memory file and checks the result both as raw bytes and as
// decoded cells. A typical test fills the fixture's data set, calls Export, which attaches a new
// MemoryFile to the shared stream and runs WriteExportFile, and parses the returned bytes with
// Worksheet; tests of a single writer attach the stream themselves. Rows and columns in the checks
// count from 0, so cell (4, 0) is A5, the first record's date.
class WorksheetTest : public OutputFixture {
 protected:
  // Writes the worksheet into memory; the state keeps the bytes.
  std::shared_ptr<MemoryFile::State> Export() {
    // Shared with the MemoryFile, so the bytes and the commit flag can still be read after the
    // export has closed the stream.
    auto state = std::make_shared<MemoryFile::State>();
    state->OnWrite = [this] {
      if (!seen) progress = {TrimmedRow(screen, 13, 21, 59), TrimmedRow(screen, 12, 21, 59)};
      seen = true;
    };
    stream.Attach(std::make_unique<MemoryFile>(state));
    WriteExportFile(shell, data, *FindExportFormat("wks"), stream);
    return state;
  }

  WorksheetStream stream;
  // The progress window's thinning and record rows at the first write.
  std::pair<std::string, std::string> progress;
  // Set by the first write and not cleared by Export: while it is true, progress keeps the text of
  // an earlier export.
  bool seen = false;
};

TEST_F(WorksheetTest, SmallDataSetGivesTheWorksheetMadeByHand) {
  FillWorksheetSample();
  auto state = Export();
  EXPECT_TRUE(state->Committed);
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(state->Bytes, ReadFile(FixturePath("worksheet_small.wks")));

  // Data starts at row 4, so rows 5, 6 and 7 are the second, third and fourth records. -99.0 is
  // the limit and still a number; anything lower becomes the starred label.
  Worksheet sheet(state->Bytes);
  EXPECT_TRUE(sheet.IsNumber(6, 3));  // -99.0
  EXPECT_DOUBLE_EQ(sheet.Number(6, 3), -99.0);
  EXPECT_EQ(sheet.Label(7, 3), "    *****");  // -99.5
  EXPECT_EQ(sheet.Label(5, 3), "    *****");  // no reading

  // Nothing depends on the clock: a second export is the same file.
  clock.Set({2001, 2, 3, 4, 5, 6});
  EXPECT_EQ(Export()->Bytes, state->Bytes);
}

TEST_F(WorksheetTest, SettingsBlockIsItsTwentyFiveRecordsAtTheirOffsets) {
  std::string block(WorksheetSettings.begin(), WorksheetSettings.end());
  ASSERT_EQ(block.size(), 1261u);
  // The block carries no end record, so one is appended (opcode 1, length 0). It is the last entry
  // of the table below, at offset 1261.
  Worksheet sheet(block + std::string("\x01\x00\x00\x00", 4));
  struct Expected {
    size_t Offset;
    uint16_t Opcode, Length;
  } expected[] = {{0, 0x00, 2},     {6, 0x06, 8},    {18, 0x2F, 1},    {23, 0x02, 1},
                  {28, 0x03, 1},    {33, 0x04, 1},   {38, 0x05, 1},    {43, 0x07, 31},
                  {78, 0x18, 25},   {107, 0x19, 25}, {136, 0x1A, 25},  {165, 0x30, 1},
                  {170, 0x1C, 8},   {182, 0x1B, 8},  {194, 0x1D, 9},   {207, 0x23, 9},
                  {220, 0x20, 16},  {240, 0x24, 1},  {245, 0x25, 242}, {491, 0x26, 242},
                  {737, 0x27, 40},  {781, 0x28, 10}, {795, 0x29, 1},   {800, 0x2A, 16},
                  {820, 0x2D, 437}, {1261, 0x01, 0}};
  // Offsets chain by a four-byte head plus the body: 0 + 4 + 2 = 6, then 6 + 4 + 8 = 18, and at
  // the end 820 + 4 + 437 = 1261.
  ASSERT_EQ(sheet.Records.size(), std::size(expected));
  for (size_t i = 0; i < sheet.Records.size(); ++i) {
    EXPECT_EQ(sheet.Records[i].Offset, expected[i].Offset) << "record " << i;
    EXPECT_EQ(sheet.Records[i].Opcode, expected[i].Opcode) << "record " << i;
    EXPECT_EQ(sheet.Records[i].Body.size(), expected[i].Length) << "record " << i;
  }
  EXPECT_EQ(sheet.Records[0].Body, std::string("\x04\x04", 2));
  EXPECT_EQ(Worksheet::Word(sheet.Records[7].Body, 6), 10);  // default column width
}

TEST_F(WorksheetTest, LargeDataSetsAreThinnedToAtMost8000Readings) {
  struct Case {
    uint16_t Count, Step, LastRecord;
    const char* Progress;
  } cases[] = {
      {8000, 1, 8000, ""},
      {8001, 2, 8001, "(Converting every 2 readings)"},
      {20000, 4, 19997, "(Converting every 4 readings)"},
      {40000, 8, 39993, "(Converting every 8 readings)"},  // above 32767: unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    EXPECT_EQ(ThinningStep(c.Count), c.Step);
    FillRepeated({{1}, {1991, 6, 4, 0, 0, 0}, 60}, c.Count, {100});
    // Without this the write hook would skip the later cases and the first case's progress text
    // would be compared again.
    seen = false;
    Worksheet sheet(Export()->Bytes);
    ASSERT_FALSE(sheet.Truncated);
    // For 20000 records at step 4 the last exported one is 19997, which gives 19996 / 4 + 1 = 5000
    // rows.
    size_t rows = (c.LastRecord - 1u) / c.Step + 1;
    // Samples eight rows instead of all: with 5000 rows the stride is 714 and k runs 0, 714, ...
    // 4998. The last row is checked separately below.
    for (size_t k = 0; k < rows; k += rows / 7)
      ASSERT_EQ(sheet.RecordNumber(static_cast<int>(4 + k)), static_cast<long>(1 + k * c.Step))
          << k;
    EXPECT_EQ(sheet.RecordNumber(static_cast<int>(4 + rows - 1)), c.LastRecord);
    EXPECT_EQ(sheet.Cell(static_cast<int>(4 + rows), 1), nullptr);
    ASSERT_TRUE(seen);
    EXPECT_EQ(progress.first, c.Progress);
    // Only the start of the text is compared, because the record number shown depends on when the
    // first write happens.
    EXPECT_EQ(progress.second.rfind("Converting record ", 0), 0u) << progress.second;
  }
  // The halving is an integer division: 16001 / 2 is 8000 and still fits, 16002 / 2 is 8001 and
  // needs another halving. 65535 goes through 32767, 16383 and 8191 to 4095, hence 16.
  EXPECT_EQ(ThinningStep(16001), 2);
  EXPECT_EQ(ThinningStep(16002), 4);
  EXPECT_EQ(ThinningStep(65535), 16);
}

TEST_F(WorksheetTest, RecordNumbersAbove32767AreNumberCellsWithoutDecimals) {
  FillRepeated({{1}, {1991, 6, 4, 0, 0, 0}, 60}, 40000, {100});
  Worksheet sheet(Export()->Bytes);
  // 40000 records are thinned by 8. Record 32761 is the last one an int16_t cell can hold, in row
  // 4 + 4095 = 4099; the next, 32769, is in row 4100.
  int last16Bit = 4 + (32761 - 1) / 8, first = last16Bit + 1;
  ASSERT_NE(sheet.Cell(last16Bit, 1), nullptr);
  EXPECT_EQ(sheet.Cell(last16Bit, 1)->Opcode, 0x0D);
  EXPECT_EQ(sheet.RecordNumber(last16Bit), 32761);
  ASSERT_TRUE(sheet.IsNumber(first, 1));
  EXPECT_EQ(sheet.Cell(first, 1)->Body[0], '\x00');  // fixed, no decimals
  EXPECT_EQ(sheet.Number(first, 1), 32769.0);
}

TEST_F(WorksheetTest, ChannelThreeAloneSitsInColumnF) {
  Fill({{0, 0, 4}, {1991, 6, 4, 12, 0, 0}, 60}, {654, 702});
  Worksheet sheet(Export()->Bytes);
  EXPECT_EQ(sheet.Label(2, 5), "Chan. 3");
  EXPECT_EQ(sheet.Label(3, 5), "%H");
  EXPECT_DOUBLE_EQ(sheet.Number(4, 5), 65.4);
  EXPECT_DOUBLE_EQ(sheet.Number(5, 5), 70.2);
  // Channels that are not logged leave their columns empty; they do not shift the logged one to
  // the left.
  for (auto& [address, record] : sheet.Cells)
    EXPECT_TRUE(address.second <= 2 || address.second == 5)
        << address.first << "," << address.second;
}

TEST_F(WorksheetTest, NoLoggedChannelGivesDateRecordAndTimeOnly) {
  Fill({{}, {1991, 6, 4, 12, 0, 0}, 60, true}, {30, 45});
  Worksheet sheet(Export()->Bytes);
  EXPECT_EQ(sheet.Label(4, 0), " 4/06/91");
  EXPECT_EQ(sheet.Label(4, 2), "12:00:00");  // a mean interval under a minute shows seconds
  EXPECT_EQ(sheet.RecordNumber(6), 3);
  // This covers the heading rows too: without channels there is no "Chan." or unit cell either.
  for (auto& [address, record] : sheet.Cells) EXPECT_LE(address.second, 2);
}

TEST_F(WorksheetTest, OhmSignInAUnitIsSpeltOut) {
  // The degree case is split into two literals because C is a hex digit and would otherwise be
  // read as part of the \xF8 escape.
  struct Case {
    const char* Unit;
    const char* Label;
  } cases[] = {
      {"\xEA", "ohm"},
      {"k\xEA", "kohm"},
      {"\xEAk", "ohmk"},
      {"\xF8"
       "C",
       "\xF8"
       "C"},  // the degree sign stays
      {"mV", "mV"},
      {"", ""},
  };
  for (const Case& c : cases) {
    auto state = std::make_shared<MemoryFile::State>();
    stream.Attach(std::make_unique<MemoryFile>(state));
    WriteLabelCell(stream, 3, 3, c.Unit);
    // The stream buffers its output, so it has to be closed before the bytes are complete.
    stream.Close();
    Worksheet sheet(state->Bytes + std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(sheet.Label(3, 3), c.Label) << c.Unit;  // the length field fits the new text
  }
}

TEST_F(WorksheetTest, EveryWriterReportsAFailedStreamWithItsOwnMessage) {
  struct Case {
    std::function<Status()> Write;
    const char* Message;
  } cases[] = {
      {[&] { return WriteIntegerCell(stream, 4, 1, 1); }, "Disk error 1"},
      {[&] { return WriteLabelCell(stream, 4, 2, "12:00"); }, "Disk error 2"},
      {[&] { return WriteNumberCell(stream, 4, 3, 1.5, 0x01); }, "Disk error 3"},
      {[&] { return WriteWorksheetEnd(stream); }, "Disk error 4"},
  };
  for (const Case& c : cases) {
    auto state = std::make_shared<MemoryFile::State>();
    state->FailAfter = 0;
    stream.Attach(std::make_unique<MemoryFile>(state));
    std::string fill(70000, 'x');  // more than a file's buffer holds
    // A short write would stay in the buffer and the stream would still look good. This one
    // reaches the file, which accepts nothing, so the stream has failed before the writer under
    // test is called.
    stream.WriteBytes(fill.data(), fill.size());
    ASSERT_TRUE(stream.Failed());
    Status status = c.Write();
    EXPECT_TRUE(status.Failed());
    EXPECT_STREQ(status.Message(), c.Message);
  }
}

TEST_F(WorksheetTest, AbandonedExportLeavesNothingForTheNextOne) {
  FillWorksheetSample();
  // One case refuses every byte, the other accepts all of them and fails only at the commit. Both
  // expect the message of the end of the file, not that of an earlier cell.
  struct Case {
    size_t FailAfter;
    bool FailCommit;
    const char* Message;
  } cases[] = {{0, false, "Disk error 4"}, {SIZE_MAX, true, "Disk error 4"}};
  for (const Case& c : cases) {
    auto state = std::make_shared<MemoryFile::State>();
    state->FailAfter = c.FailAfter;
    state->FailCommit = c.FailCommit;
    stream.Attach(std::make_unique<MemoryFile>(state));
    // Queued beforehand, since nothing can press a key while WriteExportFile is running.
    keys.Push(Keys::Enter);
    EXPECT_THROW(WriteExportFile(shell, data, *FindExportFormat("wks"), stream),
                 AbortToMainLoopSignal);
    EXPECT_EQ(MessageShown(), c.Message);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(state->Committed);
  }
  // The same stream and data set, after two abandoned exports, must still give the complete file.
  EXPECT_EQ(Export()->Bytes, ReadFile(FixturePath("worksheet_small.wks")));
}

}  // namespace
}  // namespace vx::testing
