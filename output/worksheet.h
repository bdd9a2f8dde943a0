// The worksheet export: the readings as a spreadsheet file in the WKS format
// of release 1A (file version 0x0404), thinned to at most 8000 rows.
//
// File layout: a fixed 1261-byte block of default worksheet settings, the
// heading cells (A1 "Logger File:", C1 the data file's path, "Chan. c" in
// row 3 and "Date", "Record #", "Time" and the units in row 4), one row per
// exported record from row 5 on (date when it changed, record number, time,
// one value per logged channel in column c + 2), the end record and 0x1A.
// Every record is opcode, body length and body, all little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "output/stream.h"
#include "platform/status.h"

namespace vx {

class DataSet;

// The program's one worksheet stream: it holds a file only while an export
// runs.
using WorksheetStream = FileStream;

// Little-endian binary writes on any output stream.
void WriteWord(OutputStream& stream, uint16_t value);
void WriteDouble(OutputStream& stream, double value);  // IEEE 754, least significant byte first

// Frozen: spreadsheet programs read these bytes; the layout must not change.
namespace WorksheetFormat {
constexpr size_t SettingsSize = 1261;
constexpr uint16_t EndOfFile = 0x0001, IntegerCell = 0x000D, NumberCell = 0x000E;
constexpr uint16_t LabelCell = 0x000F;
constexpr uint8_t FixedNoDecimals = 0x00, FixedOneDecimal = 0x01, General = 0x71;
constexpr uint16_t MaxRows = 8000;
constexpr size_t MaxLabelText = 81;
}  // namespace WorksheetFormat

// The settings block every export begins with: 25 records describing an
// empty worksheet with default settings (column width 10).
extern const std::array<uint8_t, WorksheetFormat::SettingsSize> WorksheetSettings;

// The whole worksheet: settings, headings, rows and the end, walking the
// data set's own cursor. Stops at the first cell the stream fails on, with
// that cell's "Disk error 1" (integer), "Disk error 2" (label), "Disk
// error 3" (number) or "Disk error 4" (the end).
Status WriteWorksheet(DataSet& data, OutputStream& stream, ExportProgress* progress = nullptr);

void WriteWorksheetSettings(OutputStream& stream);
Status WriteWorksheetHeadings(const DataSet& data, OutputStream& stream);
Status WriteWorksheetRows(DataSet& data, OutputStream& stream, ExportProgress* progress);
Status WriteWorksheetEnd(OutputStream& stream);

// One record each; then the stream is tested, and a failure gives the
// writer's "Disk error n".
Status WriteIntegerCell(OutputStream& stream, uint16_t row, uint16_t column, int16_t value);
Status WriteLabelCell(OutputStream& stream, uint16_t row, uint16_t column, const char* text);
Status WriteNumberCell(OutputStream& stream, uint16_t row, uint16_t column, double value,
                       uint8_t format);

// Every step-th record is exported: the smallest power of two for which the
// halved count is at most 8000.
uint16_t ThinningStep(uint16_t recordCount);

}  // namespace vx
