// The export formats in one table: the word that names each (vantrex-tool
// export --format), its file name extension, whether it is text, the
// program's export menu item with the screen that writes it there, and the
// writer. A new format is one row here and its writer; the program's export
// menu is made from the rows that have a label, in their order.
#pragma once

#include <array>
#include <string_view>

#include "data/status.h"
#include "output/csv_export.h"

namespace vx {

class DataSet;
class OutputStream;

struct ExportSettings {
  CsvOptions Csv;
};

// The program's screen that asks for the file and writes a format.
enum class ExportScreen { None, TextFile, Worksheet };

// Each writes the whole export (walking the data set's own cursor) and fails
// with the program's message when the stream failed.
Status WriteTextFormat(DataSet& data, OutputStream& out, const ExportSettings& settings);
Status WriteWorksheetFormat(DataSet& data, OutputStream& out, const ExportSettings& settings);
Status WriteCsvFormat(DataSet& data, OutputStream& out, const ExportSettings& settings);

struct ExportFormat {
  const char* Key;
  const char* Extension;
  bool Text;  // text that may go to standard output (the others are binary)
  // The export menu's item; null for a format the program's menu lacks.
  const char* Label;
  ExportScreen Screen;
  Status (*Write)(DataSet& data, OutputStream& out, const ExportSettings& settings);
};

inline constexpr std::array<ExportFormat, 3> ExportFormats = {{
    {"txt", "txt", true, "Text", ExportScreen::TextFile, WriteTextFormat},
    {"wks", "wks", false, "Lotus-123", ExportScreen::Worksheet, WriteWorksheetFormat},
    {"csv", "csv", true, nullptr, ExportScreen::None, WriteCsvFormat},
}};

// Null when no format has that key.
const ExportFormat* FindExportFormat(std::string_view key);

}  // namespace vx
