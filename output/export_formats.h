// The export formats in one table: the word that names each (vantrex-tool
// export --format), its file name extension, the program's export menu item
// and the writer. A new format is one row here and its writer.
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

struct ExportFormat {
  const char* Key;
  const char* Extension;
  // The export menu's item; null for a format the program's menu lacks.
  const char* Label;
  // Writes the whole export (walking the data set's own cursor); fails with
  // the program's message when the stream failed.
  Status (*Write)(DataSet& data, OutputStream& out, const ExportSettings& settings);
};

extern const std::array<ExportFormat, 3> ExportFormats;

// Null when no format has that key.
const ExportFormat* FindExportFormat(std::string_view key);

}  // namespace vx
