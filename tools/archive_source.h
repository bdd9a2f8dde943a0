// The archive as a data source of info, export, plot and report:
// "archive:LOGGER" in place of a data file, with --archive URL, --since and
// --until; the logger's readings over every download as one data set, and
// the limits stored for it, which serve when no --limits is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "tools/analysis_options.h"
#include "tools/tool_session.h"

namespace vx {

class OptionReader;

struct SourceRequest {
  std::string ArchiveUrl;    // empty: Archive::DefaultUrl
  std::string Since, Until;  // as given
};

// True when `name` is --archive, --since or --until (read into the request).
bool ReadSourceOption(const std::string& name, OptionReader& in, SourceRequest& request);
extern const char* const SourceHelp;

bool IsArchiveSource(const std::string& word);
// What a document of the source is named after in a folder: the data
// file's path, or the logger's name for archive:LOGGER.
std::string SourceStem(const std::string& word);

// A time as --since and --until take it: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS]"
// (a space for the T too) in the logger clock's zone, or with "Z" or an
// offset; a date alone is the day's start, or its end for an end. UTC
// seconds; none for a text that is no such time.
std::optional<int64_t> ParsePeriodTime(const std::string& text, const std::string& zone, bool end);

struct LoadedSource {
  LoadedFile File;  // the data set, or Error
  bool Archived = false;
  ArchiveSeries Series;  // Archived: the readings and the downloads they came from
  LimitSet StoredLimits{};
  int Status = 0;  // non-zero with File.Error failed: the exit status (2 for a bad --since)
  // The series holds more records than a data set takes: the data set has
  // its first records only (for the settings), the writer reads Series.
  bool Long = false;
};

// A data file by its path, or archive:LOGGER from the archive; a series too
// long for a data set is refused unless the caller streams it (longOk).
LoadedSource LoadSource(const std::string& word, Clock& clock, const SourceRequest& request,
                        const AnalysisRequest& analysis, bool longOk = false);

// "download 2  2026-03-01T08:05:00Z to 2026-03-01T08:14:00Z  10 records
// from file fridge1b.lbn".
std::string DownloadLine(const DownloadSummary& download);

// The series as CSV, as WriteCsv writes a data set's, record by record
// from the series itself.
class OutputStream;
struct CsvOptions;
void WriteSeriesCsv(const ArchiveSeries& series, DataSet& settings, OutputStream& out,
                    const CsvOptions& options);

// The request with the archive's limits of the logger when none is given.
AnalysisRequest WithStoredLimits(const AnalysisRequest& request, const LoadedSource& source);

}  // namespace vx
