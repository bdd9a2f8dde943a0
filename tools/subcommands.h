// vantrex-tool's subcommands. Each gets the words after its name and
// returns the exit status; a new subcommand is one function and one line in
// the table. The document commands (plot, report, export --format xlsx)
// run in vantrex-tool-documents, so that the others load neither cairo nor
// libxlsxwriter; vantrex-tool hands them over with the same words.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace vx {

namespace ToolStatus {
constexpr int Done = 0, Failed = 1, Usage = 2;  // Failed: a data or device error
// Not an exit status: the command is one for vantrex-tool-documents.
constexpr int Documents = -1;
}  // namespace ToolStatus

// Whether this build has the documents (plot, report, the workbook and
// info --json); without them those commands fail with NoDocumentSupport
// and the usage status.
inline constexpr bool DocumentSupport = VANTREX_DOCUMENTS;
inline constexpr char NoDocumentSupport[] = "built without document support";

struct Subcommand {
  const char* Name;
  const char* Summary;
  int (*Run)(const std::vector<std::string>& args);  // null: vantrex-tool-documents runs it
};

class DataSet;
class DiskFile;
struct AnalysisSettings;
using WorkbookWriter = Status (*)(DataSet& data, DiskFile& out, const AnalysisSettings& settings);

int RunSimulate(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args);
// Without a workbook writer, export returns ToolStatus::Documents for a
// sound request of the workbook.
int RunExport(const std::vector<std::string>& args);
int RunExportWith(const std::vector<std::string>& args, WorkbookWriter workbook);
int RunReceive(const std::vector<std::string>& args);
int RunPorts(const std::vector<std::string>& args);
int RunArchive(const std::vector<std::string>& args);
int RunStation(const std::vector<std::string>& args);
// In vantrex-tool-documents only.
int RunPlot(const std::vector<std::string>& args);
int RunReport(const std::vector<std::string>& args);

inline constexpr Subcommand Subcommands[] = {
    {"simulate", "play the logger on a serial device or a pseudo-terminal", RunSimulate},
    {"info", "the file summary of data files, as text or JSON", RunInfo},
    {"export", "data files as txt, wks, csv or xlsx, one or a batch", RunExport},
    {"plot", "the chart of a data file as SVG or PNG", nullptr},
    {"report", "the report of data files as PDF documents", nullptr},
    {"receive", "read one logger file over a serial device into a data file", RunReceive},
    {"ports", "the serial devices and whether you may open them", RunPorts},
    {"archive", "keep every download: add, list, downloads, verify, log, limits", RunArchive},
    {"station", "download every logger connected, store, analyse and raise the alarm", RunStation},
};

}  // namespace vx
