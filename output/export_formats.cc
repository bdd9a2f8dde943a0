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

Status WriteTextFormat(DataSet& data, OutputStream& out, const ExportSettings&, ExportProgress*) {
  WriteReport(data, out);
  return Checked(out);
}

Status WriteWorksheetFormat(DataSet& data, OutputStream& out, const ExportSettings&,
                            ExportProgress* progress) {
  return WriteWorksheet(data, out, progress);
}

Status WriteCsvFormat(DataSet& data, OutputStream& out, const ExportSettings& settings,
                      ExportProgress*) {
  WriteCsv(data, out, settings.Csv);
  return Checked(out);
}

const ExportFormat* FindExportFormat(std::string_view key) {
  for (const ExportFormat& f : ExportFormats)
    if (key == f.Key) return &f;
  return nullptr;
}

std::string ExportFormatKeys(const char* separator, const char* lastSeparator) {
  std::string keys;
  for (size_t i = 0; i < ExportFormats.size(); ++i) {
    if (i > 0) keys += i + 1 == ExportFormats.size() ? lastSeparator : separator;
    keys += ExportFormats[i].Key;
  }
  return keys;
}

}  // namespace vx
