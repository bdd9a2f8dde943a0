// The table of export formats; see export_formats.h.
#include "output/export_formats.h"

#include <vector>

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
  // The bool WriteReport returns tells of a stopped print, not of a failed write, so the stream is
  // asked instead.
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
  // The match is exact, case included. The result points into the static table, and its Write may
  // be null, as for xlsx.
  for (const ExportFormat& f : ExportFormats)
    if (key == f.Key) return &f;
  return nullptr;
}

std::string ExportFormatKeys(const char* separator, const char* lastSeparator, bool textOnly) {
  // Filtering comes first so that lastSeparator lands before the last key chosen: text only gives
  // "txt or csv", though xlsx ends the table.
  std::vector<const char*> keys;
  for (const ExportFormat& f : ExportFormats)
    if (f.Text || !textOnly) keys.push_back(f.Key);
  std::string text;
  for (size_t i = 0; i < keys.size(); ++i) {
    // A single key gets no separator, and two keys get only lastSeparator.
    if (i > 0) text += i + 1 == keys.size() ? lastSeparator : separator;
    text += keys[i];
  }
  return text;
}

}  // namespace vx
