// CSV of the readings: field quoting, code page 437 units, the values with
// their channel's decimals, empty fields for readings without a value, and
// the separator and decimal mark for other locales.
#include "output/csv_export.h"

#include <gtest/gtest.h>

#include "testkit/capture_stream.h"
#include "testkit/output_fixture.h"

namespace vx {
namespace {

// The two "1,5" rows show that quoting depends on the separator passed in: the same text is quoted
// under a comma and left alone under a semicolon. A quote, LF or CR brings quotes on though it is
// not the separator.
TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string In;
    char Sep;
    std::string Out;
  } cases[] = {
      {"21.5", ',', "21.5"},
      {"", ',', ""},
      {"1,5", ',', "\"1,5\""},
      {"1,5", ';', "1,5"},
      {"a;b", ';', "\"a;b\""},
      {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\nlines", ',', "\"two\nlines\""},
      {"cr\r", '\t', "\"cr\r\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.In, c.Sep), c.Out) << c.In;
}

TEST(Cp437ToUtf8, UnitBytes) {
  // The literal is split because a hex escape takes every hex digit after it: "\xF8C" would be one
  // escape, not 0xF8 and a C.
  EXPECT_EQ(Cp437ToUtf8("\xF8"
                        "C"),
            "\u00B0C");
  // The result is U+03A9, the Greek capital omega, not the separate ohm sign U+2126.
  EXPECT_EQ(Cp437ToUtf8("k\xEA"), "k\u03A9");
  EXPECT_EQ(Cp437ToUtf8("%H"), "%H");
  EXPECT_EQ(Cp437ToUtf8("\x01"), "\u263A");  // a glyph, never a control character
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

// In the Fill calls the first inner braces give the channel types (0 for a channel not logged),
// then come the start time and the interval in seconds; the second argument is the raw words, one
// per logged channel for each record.
class CsvExport : public testing::OutputFixture {
 protected:
  // The helper returns a string, so it checks with EXPECT_TRUE; a fatal ASSERT compiles only in a
  // function returning void.
  std::string Csv(CsvOptions options = {}) {
    testing::CaptureStream out;
    WriteCsv(data, out, options);
    EXPECT_TRUE(out.Flush());
    return out.Bytes;
  }
  // The channel counts from 0 here but from 1 in the headings, so 3 sets up "Channel 4".
  void SetScaling(int channel, int16_t low, int16_t span, int16_t rawLow, int16_t rawHigh,
                  const char* unit) {
    data.ScaleLow[channel] = low;
    data.ScaleSpan[channel] = span;
    data.RawLow[channel] = rawLow;
    data.RawHigh[channel] = rawHigh;
    // A unit too long for the field is cut and still ends with a null.
    std::snprintf(data.ChannelUnit[channel], sizeof data.ChannelUnit[channel], "%s", unit);
  }
};

TEST_F(CsvExport, HeaderValuesAndEmptyFields) {
  // Channel 1 temperature, 2 not logged, 3 humidity, 4 scaled 0..100 over
  // raw 0..1000 with the unit "k" and the ohm sign.
  Fill({{1, 0, 4, 0xFB}, {1991, 6, 4, 12, 0, 0}, 90},
       {215, 655, 500,           //
        0xD000, 0xD000, 0xD000,  // missing
        0xFFDD, 1000, 1200,      // -3.5, scaled out of range
        1000, 1, 999});
  // Raw 500 of 0..1000 becomes 50.00 and 999 becomes 99.90, while 1200 lies above the raw range
  // and leaves its field empty.
  SetScaling(3, 0, 100, 0, 1000, "k\xEA");
  // Record 2 has no values but keeps its number, its time and all its separators, so the columns
  // stay aligned.
  EXPECT_EQ(Csv(),
            "Record,Time,Channel 1 (\u00B0C),Channel 3 (%H),Channel 4 (k\u03A9)\r\n"
            "1,1991-06-04T12:00:00,21.5,65.5,50.00\r\n"
            "2,1991-06-04T12:01:30,,,\r\n"
            "3,1991-06-04T12:03:00,-3.5,100.0,\r\n"
            "4,1991-06-04T12:04:30,100.0,0.1,99.90\r\n");
}

TEST_F(CsvExport, SpreadsheetTimesAndTheByteOrderMark) {
  Fill({{1, 4}, {1991, 6, 4, 0, 30, 0}, 60}, {215, 504, 216, 505});
  CsvOptions o;
  o.SpreadsheetTime = true;
  o.ByteOrderMark = true;
  // The offset is in seconds: 7200 gives +02:00. In this style the logger's local times are
  // written unchanged.
  o.Stamping = {TimeStamping::Style::Offset, 7200, "Europe/Berlin"};
  EXPECT_EQ(
      Csv(o),
      "\xEF\xBB\xBFRecord,Time (UTC+02:00 Europe/Berlin),Channel 1 (\u00B0C),Channel 2 (%H)\r\n"
      "1,1991-06-04 00:30:00,21.5,50.4\r\n"
      "2,1991-06-04 00:31:00,21.6,50.5\r\n");
  // In UTC the times move back over midnight; without a zone the heading
  // names the logger's clock.
  o.Stamping.Mode = TimeStamping::Style::Utc;
  o.ByteOrderMark = false;
  o.Separator = ';';
  o.Decimal = ',';
  // The offset is still 7200, so 00:30 on 4 June becomes 22:30 on 3 June. With a semicolon as
  // separator, the decimal comma needs no quotes.
  EXPECT_EQ(Csv(o),
            "Record;Time (UTC);Channel 1 (\u00B0C);Channel 2 (%H)\r\n"
            "1;1991-06-03 22:30:00;21,5;50,4\r\n"
            "2;1991-06-03 22:31:00;21,6;50,5\r\n");
  o.Stamping = {};
  // 28 characters reach just to the C of the first channel's heading.
  EXPECT_EQ(Csv(o).substr(0, 28), "Record;Time (logger clock);C");
}

TEST_F(CsvExport, SeparatorAndDecimalMark) {
  Fill({{1, 0xFC}, {1991, 6, 4, 12, 0, 0}, 60}, {215, 5});
  // Raw 5 of 0..1000 over a span of 1 gives 0.005. The semicolon in the unit makes the heading
  // need quotes under that separator.
  SetScaling(1, 0, 1, 0, 1000, ";V");
  EXPECT_EQ(Csv({';', ',', {}}),
            "Record;Time;Channel 1 (\u00B0C);\"Channel 2 (;V)\"\r\n"
            "1;1991-06-04T12:00:00;21,5;0,005\r\n");
  // A separator that is also in a value quotes the value, whatever the
  // caller allows.
  EXPECT_EQ(Csv({',', ',', {}}),
            "Record,Time,Channel 1 (\u00B0C),Channel 2 (;V)\r\n"
            "1,1991-06-04T12:00:00,\"21,5\",\"0,005\"\r\n");
}

// The fields of each row as an RFC 4180 reader splits them.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text, char sep) {
  // One row with one empty field exists from the start, so both back() calls below are valid at
  // the first character.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // This test must come before the single quote's: the branch below would toggle twice and lose
    // the quote that the pair stands for.
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      rows.back().back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == sep) {
      rows.back().emplace_back();
    } else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // The 1 is a size: the new row starts with one empty field.
      rows.emplace_back(1);
      ++i;
    } else {
      rows.back().back() += c;
    }
  }
  // The final CRLF has opened a row that holds nothing. Text without that line end would lose its
  // last real row here.
  rows.pop_back();  // after the last line end
  return rows;
}

TEST_F(CsvExport, EveryFieldThatHoldsTheSeparatorIsQuoted) {
  Fill({{1, 7}, {1991, 6, 4, 12, 0, 0}, 60}, {215, 5, 100, 3});
  const TimeStamping offset{TimeStamping::Style::Offset, 3600, ""},
      utc{TimeStamping::Style::Utc, 3600, ""};
  // Many of these occur inside headings, numbers or times, such as the R of "Record", so the
  // fields survive only if quoted.
  for (char sep : std::string(":-+TZ 0123456789.eRi,;\t")) {
    for (const TimeStamping& stamping : {offset, utc}) {
      SCOPED_TRACE(std::string("separator '") + sep + "'");
      // The decimal mark changes to a point when the comma separates, so the two marks always
      // differ.
      std::string text = Csv({sep, sep == ',' ? '.' : ',', stamping});
      std::vector<std::vector<std::string>> rows = ReadCsv(text, sep);
      // Fatal, as the rows are indexed below.
      ASSERT_EQ(rows.size(), 3u) << text;
      EXPECT_EQ(rows[0],
                (std::vector<std::string>{"Record", "Time", "Channel 1 (\u00B0C)", "Channel 2"}));
      std::string decimal = sep == ',' ? "." : ",";
      EXPECT_EQ(rows[1], (std::vector<std::string>{"1",
                                                   stamping.Mode == TimeStamping::Style::Utc
                                                       ? "1991-06-04T11:00:00Z"
                                                       : "1991-06-04T12:00:00+01:00",
                                                   "21" + decimal + "5", "5" + decimal + "0"}));
      EXPECT_EQ(rows[2][0], "2");
    }
  }
}

// Each check sees one character only, so neither can tell that separator and decimal mark are the
// same; a comma passes both.
TEST(CsvMarks, SeparatorsAndDecimalMarksThatMakeNumbersAmbiguous) {
  for (char c : std::string("0123456789.+-eE:TZ ")) EXPECT_TRUE(CsvSeparatorIsAmbiguous(c)) << c;
  for (char c : std::string(",;\t|/")) EXPECT_FALSE(CsvSeparatorIsAmbiguous(c)) << c;
  for (char c : std::string("0123456789+-eE ")) EXPECT_TRUE(CsvDecimalIsAmbiguous(c)) << c;
  for (char c : std::string(".,'")) EXPECT_FALSE(CsvDecimalIsAmbiguous(c)) << c;
}

TEST_F(CsvExport, ValuesBeyondTheProgramsSixColumns) {
  // Readings below -999, which the screen can only show as stars, keep
  // their number and the decimals the channel gives other values. Type 7
  // has no unit of its own.
  Fill({{5, 7}, {1991, 6, 4, 12, 0, 0}, 60},
       {static_cast<uint16_t>(-1500), static_cast<uint16_t>(-2000), 1500, 3});
  // The words are read as signed 16-bit numbers: -1500 is stored as 64036.
  EXPECT_EQ(Csv(),
            "Record,Time,Channel 1 (mV),Channel 2\r\n"
            "1,1991-06-04T12:00:00,-1500,-2000.0\r\n"
            "2,1991-06-04T12:01:00,1500,3.0\r\n");
}

TEST_F(CsvExport, OnRequestTimesFollowTheGaps) {
  // Gaps in seconds between the records.
  Fill({{1}, {1991, 6, 4, 12, 0, 0}, 0, true}, {100, 300, 110, 3600, 120});
  // Readings and gaps alternate in the words: 300 seconds lead to 12:05:00 and 3600 more to
  // 13:05:00. The gaps get no column.
  EXPECT_EQ(Csv(),
            "Record,Time,Channel 1 (\u00B0C)\r\n"
            "1,1991-06-04T12:00:00,10.0\r\n"
            "2,1991-06-04T12:05:00,11.0\r\n"
            "3,1991-06-04T13:05:00,12.0\r\n");
}

TEST_F(CsvExport, NoRecordsGivesTheHeaderOnly) {
  Fill({{1}}, {});
  EXPECT_EQ(Csv(), "Record,Time,Channel 1 (\u00B0C)\r\n");
}

// SetFields takes the year counted from 1900, so 169 is 2069.
TEST(IsoDateTime, FieldsWithTheirDigits) {
  FixedClock clock;
  DateSettings dates;
  struct Case {
    int16_t Year, Month, Day, Hour, Minute, Second;
    char Between;
    const char* Text;
  } cases[] = {
      {91, 6, 4, 12, 0, 0, 'T', "1991-06-04T12:00:00"},
      {80, 1, 1, 0, 0, 0, ' ', "1980-01-01 00:00:00"},
      {169, 12, 31, 23, 59, 59, 'T', "2069-12-31T23:59:59"},
  };
  for (const Case& c : cases) {
    DateTime t(clock, dates);
    t.SetFields(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
    EXPECT_EQ(IsoDateTime(t, c.Between), c.Text);
  }
}

}  // namespace
}  // namespace vx
