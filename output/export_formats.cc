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

}  // namespace

Status WriteTextFormat(DataSet& data, OutputStream& out, const ExportSettings&) {
  WriteReport(data, out);
  return Checked(out);
}

Status WriteWorksheetFormat(DataSet& data, OutputStream& out, const ExportSettings&) {
  return WriteWorksheet(data, out);
}

Status WriteCsvFormat(DataSet& data, OutputStream& out, const ExportSettings& settings) {
  WriteCsv(data, out, settings.Csv);
  return Checked(out);
}

const ExportFormat* FindExportFormat(std::string_view key) {
  for (const ExportFormat& f : ExportFormats)
    if (key == f.Key) return &f;
  return nullptr;
}

}  // namespace vx
