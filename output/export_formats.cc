// The table of export formats; see export_formats.h.
#include "output/export_formats.h"

#include "output/csv_export.h"
#include "output/report.h"
#include "output/stream.h"
#include "output/worksheet.h"

namespace vx {
namespace {

Status Checked(const OutputStream& out) {
  return out.Failed() ? Status::Failure("Disk error") : Status::Done();
}

Status WriteText(DataSet& data, OutputStream& out, const ExportSettings&) {
  WriteReport(data, out);
  return Checked(out);
}

Status WriteLotus(DataSet& data, OutputStream& out, const ExportSettings&) {
  return WriteWorksheet(data, out);
}

Status WriteCsvFile(DataSet& data, OutputStream& out, const ExportSettings& settings) {
  WriteCsv(data, out, settings.Csv);
  return Checked(out);
}

}  // namespace

const std::array<ExportFormat, 3> ExportFormats = {{
    {"txt", "txt", "Text", WriteText},
    {"wks", "wks", "Lotus-123", WriteLotus},
    {"csv", "csv", nullptr, WriteCsvFile},
}};

const ExportFormat* FindExportFormat(std::string_view key) {
  for (const ExportFormat& f : ExportFormats)
    if (key == f.Key) return &f;
  return nullptr;
}

}  // namespace vx
