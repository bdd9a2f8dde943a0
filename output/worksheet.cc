// The worksheet export; see worksheet.h.
#include "output/worksheet.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/data_set.h"
#include "platform/disk.h"

namespace vx {
namespace {

// Builds the settings block at compile time; a record whose body does not
// have its stated length, or a block of the wrong size, fails the build.
class SettingsBuilder {
 public:
  // Checks the record before it, writes opcode and length, and notes where the body must end.
  // After Record(0x0000, 2) as the first call, used_ is 4 and bodyEnd_ is 6, so exactly two bytes
  // must follow before the next Record or Finish.
  constexpr void Record(uint16_t opcode, uint16_t length) {
    Close();
    Word(opcode);
    Word(length);
    bodyEnd_ = used_ + length;
  }
  constexpr void Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Byte(b);
  }
  constexpr void Zeros(size_t count) {
    for (size_t i = 0; i < count; ++i) Byte(0);
  }
  // The "no range" value, FF FF 00 00, count times.
  constexpr void NoRanges(size_t count) {
    for (size_t i = 0; i < count; ++i) Bytes({0xFF, 0xFF, 0x00, 0x00});
  }
  // Checks the last record too, which no later Record call would do.
  constexpr std::array<uint8_t, WorksheetFormat::SettingsSize> Finish() {
    Close();
    // A throw reached while a constant is evaluated stops the build, so this is no run-time error.
    if (used_ != WorksheetFormat::SettingsSize) throw "settings block has the wrong size";
    return bytes_;
  }

 private:
  constexpr void Byte(uint8_t b) { bytes_.at(used_++) = b; }
  constexpr void Word(uint16_t w) {
    Byte(static_cast<uint8_t>(w & 0xFF));
    Byte(static_cast<uint8_t>(w >> 8));
  }
  constexpr void Close() {
    if (used_ != bodyEnd_) throw "record body differs from its length";
  }

  std::array<uint8_t, WorksheetFormat::SettingsSize> bytes_{};
  size_t used_ = 0;
  // Equal to used_ at the start, so the first Record passes its check with no record open.
  size_t bodyEnd_ = 0;
};

// Has no end-of-file record: the cells come after this block, and WriteWorksheetEnd closes the
// file behind them.
constexpr std::array<uint8_t, WorksheetFormat::SettingsSize> BuildSettings() {
  SettingsBuilder b;
  b.Record(0x0000, 2);  // beginning of file, version 0x0404
  b.Bytes({0x04, 0x04});
  b.Record(0x0006, 8);  // active range A1..A1, never brought up to date
  b.Zeros(8);
  b.Record(0x002F, 1);
  b.Bytes({0x01});
  for (uint16_t opcode : {0x0002, 0x0003, 0x0004, 0x0005}) {
    b.Record(opcode, 1);
    b.Zeros(1);
  }
  b.Record(0x0007, 31);  // window settings: default column width 10
  b.Bytes({0x00, 0x00, 0x00, 0x00, 0x42, 0x00, 0x0A, 0x00});
  b.Zeros(12);
  b.Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x04, 0x00, 0x48, 0x00, 0x00});
  // The 25 bytes are one zero and six ranges of 4. Here the zero comes first; in the next two
  // records it comes last.
  b.Record(0x0018, 25);
  b.Zeros(1);
  b.NoRanges(6);
  b.Record(0x0019, 25);
  b.NoRanges(6);
  b.Zeros(1);
  b.Record(0x001A, 25);
  b.NoRanges(6);
  b.Zeros(1);
  b.Record(0x0030, 1);
  b.Zeros(1);
  b.Record(0x001C, 8);
  b.NoRanges(2);
  b.Record(0x001B, 8);
  b.NoRanges(2);
  b.Record(0x001D, 9);
  b.NoRanges(2);
  b.Zeros(1);
  b.Record(0x0023, 9);
  b.NoRanges(2);
  b.Zeros(1);
  b.Record(0x0020, 16);
  b.NoRanges(4);
  b.Record(0x0024, 1);
  b.Zeros(1);
  b.Record(0x0025, 242);
  b.Zeros(242);
  b.Record(0x0026, 242);
  b.Zeros(242);
  b.Record(0x0027, 40);
  b.Zeros(40);
  b.Record(0x0028, 10);
  b.Bytes({0x04, 0x00, 0x4C, 0x00, 0x42, 0x00, 0x02, 0x00, 0x02, 0x00});
  b.Record(0x0029, 1);
  b.Bytes({0x27});
  b.Record(0x002A, 16);
  b.NoRanges(4);
  // The body adds up as 26 ranges of 4, which is 104, then 9, 320 and 4 bytes.
  b.Record(0x002D, 437);
  b.NoRanges(26);
  b.Bytes({0x04, 0x00, 0x00, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03});
  b.Zeros(320);
  b.Bytes({0x71, 0x71, 0x01, 0x00});
  return b.Finish();
}

constexpr uint8_t OhmSign = 0xEA;
constexpr const char* NoValueLabel = "    *****";

bool Logged(const DataSet& data, int channel) {
  return data.ChannelType[channel] != 0;
}

// Column c + 2 for channel c (1..4), whichever channels are logged.
uint16_t ValueColumn(int channelIndex) {
  // Channels that are not logged leave their columns empty: with only channels 1 and 4 logged,
  // columns 3 and 6 are filled.
  return static_cast<uint16_t>(channelIndex + 3);
}

// Writes five bytes, which each cell's stated length counts. The column goes before the row, the
// reverse of the parameters.
void CellAddress(OutputStream& stream, uint8_t format, uint16_t row, uint16_t column) {
  stream.WriteChar(static_cast<char>(format));
  WriteWord(stream, column);
  WriteWord(stream, row);
}

// One look after a cell's last write covers the whole cell, because the stream's error state stays
// set.
Status Check(const OutputStream& stream, const char* message) {
  return stream.Failed() ? Status::Failure(message, DosError::WriteFault) : Status::Done();
}

// Spreadsheet fonts have no ohm sign of code page 437: a unit with one in
// its first or second place is spelt out.
void SpellOutOhm(char* text) {
  // Compared as unsigned, since 0xEA in a signed char is negative and would never equal OhmSign.
  // Both branches below write as far as text[4], so the buffer needs at least five bytes however
  // short the text is.
  auto byte = [&](int i) { return static_cast<uint8_t>(text[i]); };
  if (byte(0) == OhmSign) {
    // Saved before the copy overwrites it. For a sign standing alone this is the ending zero, and
    // the result is "ohm".
    char second = text[1];
    std::memcpy(text, "ohm", 3);
    text[3] = second;
    text[4] = 0;
  } else if (byte(0) != 0 && byte(1) == OhmSign) {
    // The fourth byte copied is the ending zero, so "k" and the sign become "kohm".
    std::memcpy(text + 1, "ohm", 4);
  }
}

}  // namespace

constinit const std::array<uint8_t, WorksheetFormat::SettingsSize> WorksheetSettings =
    BuildSettings();

void WriteWord(OutputStream& stream, uint16_t value) {
  char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  stream.WriteBytes(bytes, 2);
}

void WriteDouble(OutputStream& stream, double value) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  char bytes[8];
  // Shifting puts the low byte first on any machine: 1.0, with the bits 0x3FF0000000000000, is
  // written as six zero bytes, F0 and 3F.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(bits >> (8 * i));
  stream.WriteBytes(bytes, 8);
}

// The step is a power of two: 1 for a count up to MaxRows, 0 included, 2 for twice MaxRows, and
// double that for each further doubling.
uint16_t ThinningStep(uint16_t recordCount) {
  uint16_t step = 1;
  for (uint16_t n = recordCount; n > WorksheetFormat::MaxRows; n /= 2) step *= 2;
  return step;
}

Status WriteIntegerCell(OutputStream& stream, uint16_t row, uint16_t column, int16_t value) {
  WriteWord(stream, WorksheetFormat::IntegerCell);
  // Format 1, address 4 and value 2 bytes.
  WriteWord(stream, 7);
  CellAddress(stream, WorksheetFormat::FixedNoDecimals, row, column);
  WriteWord(stream, static_cast<uint16_t>(value));
  return Check(stream, "Disk error 1");
}

Status WriteLabelCell(OutputStream& stream, uint16_t row, uint16_t column, const char* text) {
  char label[WorksheetFormat::MaxLabelText + 1];
  // Longer text is cut at MaxLabelText, and the local copy lets the ohm sign be replaced without
  // touching the caller's text.
  size_t length = strnlen(text, WorksheetFormat::MaxLabelText);
  std::memcpy(label, text, length);
  label[length] = 0;
  SpellOutOhm(label);
  // Measured again because the spelt-out unit is longer, and the record's length must match what
  // is written.
  length = std::strlen(label);

  WriteWord(stream, WorksheetFormat::LabelCell);
  // The 7 is format 1, address 4, prefix 1 and ending zero 1, so "ohm" gives 10.
  WriteWord(stream, static_cast<uint16_t>(length + 7));
  CellAddress(stream, WorksheetFormat::General, row, column);
  stream.WriteChar(' ');  // the alignment prefix
  stream.WriteBytes(label, length + 1);
  return Check(stream, "Disk error 2");
}

Status WriteNumberCell(OutputStream& stream, uint16_t row, uint16_t column, double value,
                       uint8_t format) {
  WriteWord(stream, WorksheetFormat::NumberCell);
  // Format 1, address 4 and the double's 8 bytes.
  WriteWord(stream, 13);
  CellAddress(stream, format, row, column);
  WriteDouble(stream, value);
  return Check(stream, "Disk error 3");
}

void WriteWorksheetSettings(OutputStream& stream) {
  stream.WriteBytes(WorksheetSettings.data(), WorksheetSettings.size());
}

// Each step returns from the writer at the first failure.
#define VX_TRY(step)                      \
  do {                                    \
    Status status_ = (step);              \
    if (status_.Failed()) return status_; \
  } while (0)

Status WriteWorksheetHeadings(const DataSet& data, OutputStream& stream) {
  VX_TRY(WriteLabelCell(stream, 0, 0, "Logger File:"));
  FileName name = data.DataFileName;  // FullPath is made in the name's own buffer
  VX_TRY(WriteLabelCell(stream, 0, 2, name.FullPath()));
  for (int c = 0; c < 4; ++c) {
    if (!Logged(data, c)) continue;
    char heading[16];
    std::snprintf(heading, sizeof heading, "Chan. %d", c + 1);
    VX_TRY(WriteLabelCell(stream, 2, ValueColumn(c), heading));
  }
  VX_TRY(WriteLabelCell(stream, 3, 0, "Date"));
  VX_TRY(WriteLabelCell(stream, 3, 1, "Record #"));
  VX_TRY(WriteLabelCell(stream, 3, 2, "Time"));
  for (int c = 0; c < 4; ++c)
    if (Logged(data, c)) VX_TRY(WriteLabelCell(stream, 3, ValueColumn(c), data.ChannelUnit[c]));
  return Status::Done();
}

Status WriteWorksheetRows(DataSet& data, OutputStream& stream, ExportProgress* progress) {
  ExportProgress silent;
  ExportProgress& told = progress ? *progress : silent;
  // An interval of 30 seconds shows seconds in the time column, one of 60 does not.
  bool withSeconds = data.Interval < 60;
  uint16_t step = ThinningStep(data.RecordCount);
  told.RowsBegin(step);

  // Moves the data set's own cursor, which is not put back afterwards.
  data.Rewind();
  char lastDate[32] = "";
  // Headings take rows 0, 2 and 3, so the first record goes below them.
  uint16_t row = 4;
  bool more = data.RecordCount != 0;
  while (more) {
    uint16_t record = data.RecordNumber();
    const char* date = data.CursorTime.ShortDate();
    // A date is written only where it changes. It is compared with a copy because the cursor moves
    // on between rows.
    if (std::strcmp(date, lastDate) != 0) {
      VX_TRY(WriteLabelCell(stream, row, 0, date));
      std::snprintf(lastDate, sizeof lastDate, "%s", date);
    }
    // An integer cell holds 16 signed bits; larger record numbers go into a
    // number cell shown without decimals, so they do not wrap.
    if (record <= 32767)
      VX_TRY(WriteIntegerCell(stream, row, 1, static_cast<int16_t>(record)));
    else
      VX_TRY(WriteNumberCell(stream, row, 1, record, WorksheetFormat::FixedNoDecimals));
    VX_TRY(WriteLabelCell(stream, row, 2, data.CursorTime.TimeText(withSeconds)));
    for (int c = 0; c < 4; ++c) {
      if (!Logged(data, c)) continue;
      double value = data.ChannelValue(c);
      // Values below -99.0 count as no reading and get a label of asterisks in place of a number.
      if (value < -99.0)
        VX_TRY(WriteLabelCell(stream, row, ValueColumn(c), NoValueLabel));
      else
        VX_TRY(
            WriteNumberCell(stream, row, ValueColumn(c), value, WorksheetFormat::FixedOneDecimal));
    }
    // Reached only when all the row's cells were accepted. A failed cell returns at once, and
    // RowsEnd is then not called.
    told.Row(record);
    ++row;
    // With a step of 4 the record numbers rise by 4 while the rows stay consecutive.
    more = data.StepForward(step) != 0;
  }
  told.RowsEnd();
  return Status::Done();
}

Status WriteWorksheetEnd(OutputStream& stream) {
  WriteWord(stream, WorksheetFormat::EndOfFile);
  WriteWord(stream, 0);
  // The DOS end-of-file character follows the record and is not counted in its length of 0.
  stream.WriteChar(0x1A);
  return Check(stream, "Disk error 4");
}

// A failure in the settings, which return no status, shows at the first heading cell as "Disk
// error 2". Success means only that the stream took the bytes; the caller still has to flush or
// close it.
Status WriteWorksheet(DataSet& data, OutputStream& stream, ExportProgress* progress) {
  WriteWorksheetSettings(stream);
  VX_TRY(WriteWorksheetHeadings(data, stream));
  VX_TRY(WriteWorksheetRows(data, stream, progress));
  return WriteWorksheetEnd(stream);
}

#undef VX_TRY

}  // namespace vx
