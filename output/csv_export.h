// The readings as CSV (RFC 4180) for spreadsheets and scripts: CRLF line
// ends, a header row (record number, date and time in ISO 8601 stamped as
// the options say, one
// column per logged channel named with its number and unit), then one row
// per record with each value with the decimals the reading has
// (ReadingDecimals: the program's, or the tenths of a humidity reading,
// which the program shows without them). Missing and out-of-range readings are empty fields. Text
// is UTF-8: the unit bytes are code page 437 (0xF8 the degree sign, 0xEA the ohm sign) and are
// converted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/calendar.h"
#include "platform/cp437.h"

namespace vx {

class DataSet;
class DateTime;
class OutputStream;

struct CsvOptions {
  char Separator = ',';
  char Decimal = '.';
  TimeStamping Stamping;  // the Time column's offset (none by default)
  // Spreadsheet times: "2026-03-28 12:00:00", the clock named in the
  // column's heading ("Time (UTC+01:00)"), which spreadsheets import as
  // date-times; else ISO 8601 with the offset in each field.
  bool SpreadsheetTime = false;
  bool ByteOrderMark = false;  // a UTF-8 byte-order mark first
};

// The field as it stands, or in double quotes with its quotes doubled when
// it holds the separator, a quote, CR or LF.
std::string CsvField(const std::string& text, char separator);
// A decoded value as text with the reading's decimals and the decimal mark;
// empty for a missing or out-of-range reading.
std::string CsvValue(const DataSet& data, double value, int channel, char decimal);
// The Time column's heading: "Time", or with spreadsheet times the clock
// ("Time (UTC)", "Time (UTC+01:00)").
std::string CsvTimeHeading(const CsvOptions& options);

// "YYYY-MM-DD" between "HH:MM:SS", local time as the logger kept it.
std::string IsoDateTime(const DateTime& t, char between);

// A separator that would make a number or a time ambiguous for a reader
// (a digit, ".", "+", "-", "e", "E", ":", "T", "Z", a space), and a decimal
// mark that would (a digit, a sign, "e", "E", a space). WriteCsv quotes
// every field that holds the separator all the same.
bool CsvSeparatorIsAmbiguous(char c);
bool CsvDecimalIsAmbiguous(char c);

// Walks the data set's own cursor from the first record; the stream's
// error state tells whether everything was written.
void WriteCsv(DataSet& data, OutputStream& out, const CsvOptions& options);

// One record of readings held elsewhere than a data set's store.
struct CsvRecord {
  int64_t Count = 0;       // its time, as IsoTime takes it
  uint16_t Words[4] = {};  // the raw words of the logged channels, in channel order
  int Available = 0;       // how many of them it has; the others are missing
};
// The same CSV for records that `next` gives one after another (false after
// the last), such as an archive's series, which may pass the 65535 records
// a data set holds; `data` gives the channels and their settings.
void WriteCsvRecords(const DataSet& data, OutputStream& out, const CsvOptions& options,
                     const std::function<bool(CsvRecord& record)>& next);

}  // namespace vx
