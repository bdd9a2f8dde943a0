// The printed report of the loaded data set: a heading with the current date
// and the file's name, the logging period, the times of the first and last
// reading, each logged channel's maximum, minimum and average, the number of
// readings, and one line per record. The same bytes go to the printer and
// to the text export; lines are separated by LF CR, which the printer
// receives as CR LF CR.
//
// The report streams: each record is decoded, formatted and written before
// the next is read. It walks a view of the data set, so the data set's own
// cursor is left alone.
#pragma once

#include <cstdint>
#include <functional>

namespace vx {

class DataSet;
class DateTime;
class OutputStream;

// What only a print does: between record lines the writer asks whether
// the print is to end at once (Esc at "Disk/Printer error": no further
// byte) or after the current line (Esc pressed: a form feed ends the page);
// a whole print ends with a form feed instead of the separator.
struct PrintControl {
  std::function<bool()> Cancelled;
  std::function<bool()> StopRequested;
};

// The whole report; false when a print was stopped. Requires a data set
// with at least one record. Without a PrintControl it writes the text
// export's bytes.
bool WriteReport(const DataSet& data, OutputStream& stream, const PrintControl* print = nullptr);
void WriteReportHeader(const DataSet& data, OutputStream& stream);
void WriteTimeStampLine(OutputStream& stream, const char* label, const DateTime& time);
// False when the print was stopped.
bool WriteReadingsTable(const DataSet& data, OutputStream& stream,
                        const PrintControl* print = nullptr);

}  // namespace vx
