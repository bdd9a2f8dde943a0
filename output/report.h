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

namespace vx {

class DataSet;
class DateTime;
class OutputStream;

// The whole report; returns 0. Requires a data set with at least one record.
// On the printer it starts with a fresh error state, stops after the current
// line when Esc is pressed, and ends the page with a form feed; Esc at
// "Disk/Printer error" ends it at once.
int WriteReport(DataSet& data, OutputStream& stream);
void WriteReportHeader(DataSet& data, OutputStream& stream);
void WriteTimeStampLine(OutputStream& stream, const char* label, DateTime& time);
// False when the user stopped the printing.
bool WriteReadingsTable(DataSet& data, OutputStream& stream);

}  // namespace vx
