// The export formats in one table, one row per format: the word that names
// it (vantrex-tool export --format), its file name extension, whether it
// is text, the program's export menu item, the writer with its progress hooks, what the
// program's export screen says when the file cannot be finished, and where
// the format may be written. A new format is one row here and its writer;
// the program's export menu is made from the rows that have a label, in
// their order, and the tool's help and --format list from every row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/csv_export.h"
#include "platform/status.h"

namespace vx {

class DataSet;
class ExportProgress;
class OutputStream;

struct ExportSettings {
  CsvOptions Csv;
};

// Where a format may be written.
enum ExportPlace : uint8_t {
  InProgram = 1,        // the program's export menu
  InTool = 2,           // vantrex-tool export
  InDocumentsTool = 4,  // vantrex-tool-documents, which vantrex-tool hands it to
};

// Each writes the whole export (walking the data set's own cursor), telling
// the progress (may be null) of its rows if it reports them, and fails with
// the program's message when the stream failed.
using ExportWriter = Status (*)(DataSet& data, OutputStream& out, const ExportSettings& settings,
                                ExportProgress* progress);
Status WriteTextFormat(DataSet& data, OutputStream& out, const ExportSettings& settings,
                       ExportProgress* progress);
Status WriteWorksheetFormat(DataSet& data, OutputStream& out, const ExportSettings& settings,
                            ExportProgress* progress);
Status WriteCsvFormat(DataSet& data, OutputStream& out, const ExportSettings& settings,
                      ExportProgress* progress);

struct ExportFormat {
  const char* Key;
  const char* Extension;
  bool Text;  // text that may go to standard output (the others are binary)
  // The export menu's item; null for a format the program's menu lacks.
  const char* Label;
  // Null for the workbook, whose writer only vantrex-tool-documents links.
  ExportWriter Write;
  // The program's message when the file's last bytes or its rename over
  // the target fail; null for a format the program lacks.
  const char* CloseFailure;
  // The writer's device errors are answered as the printer's: the text
  // export is the printed report.
  bool PrinterErrors;
  uint8_t Places;
};

inline constexpr auto ExportFormats = std::to_array<ExportFormat>({
    {"txt", "txt", true, "Text", WriteTextFormat, "Disk error", true, InProgram | InTool},
    {"wks", "wks", false, "Lotus-123", WriteWorksheetFormat, "Disk error 4", false,
     InProgram | InTool},
    {"csv", "csv", true, nullptr, WriteCsvFormat, nullptr, false, InTool},
    {"xlsx", "xlsx", false, nullptr, nullptr, nullptr, false, InDocumentsTool},
});

// Null when no format has that key.
const ExportFormat* FindExportFormat(std::string_view key);
// The keys in the table's order (of the text formats only, if asked),
// between each two the separator and before the last one lastSeparator:
// "txt, wks, csv or xlsx", "txt|wks|csv|xlsx".
std::string ExportFormatKeys(const char* separator, const char* lastSeparator,
                             bool textOnly = false);

}  // namespace vx
