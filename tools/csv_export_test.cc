// CSV of the readings: field quoting, code page 437 units, the values with
// their channel's decimals, empty fields for readings without a value, and
// the separator and decimal mark for other locales.
#include "tools/csv_export.h"

#include <gtest/gtest.h>

#include "testkit/capture_stream.h"
#include "testkit/fixed_clock.h"
#include "testkit/lbn_file.h"
#include "testkit/temp_dir.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

using testing::LbnChannel;
using testing::LbnFile;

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
  EXPECT_EQ(Cp437ToUtf8("\xF8"
                        "C"),
            "\u00B0C");
  EXPECT_EQ(Cp437ToUtf8("k\xEA"), "k\u03A9");
  EXPECT_EQ(Cp437ToUtf8("%H"), "%H");
  EXPECT_EQ(Cp437ToUtf8("\x01"), "\u263A");  // a glyph, never a control character
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

class CsvExport : public ::testing::Test {
 protected:
  std::string Csv(const std::string& lbn, CsvOptions options = {}) {
    dir.Write("T.LBN", lbn);
    LoadedFile f = LoadHostDataFile(dir.At("T.LBN"), clock);
    EXPECT_EQ(f.Error, "");
    if (!f.Error.empty()) return "";
    testing::CaptureStream out;
    WriteCsv(f.Session->Data(), out, options);
    out.Flush();
    EXPECT_FALSE(out.Failed());
    return out.Bytes;
  }
  TempDir dir;
  FixedClock clock;
};

TEST_F(CsvExport, HeaderValuesAndEmptyFields) {
  // Channel 1 temperature, 2 not logged, 3 humidity, 4 scaled 0..100 over
  // raw 0..1000 with the unit "k" and the ohm sign.
  LbnChannel scaled{0xFB, 0, 100, 0, 1000, "k\xEA"};
  std::string lbn = LbnFile({{1}, {0}, {4}, scaled}, 90, true, false,
                            {215, 655, 500,           //
                             0xD000, 0xD000, 0xD000,  // missing
                             0xFFDD, 1000, 1200,      // -3.5, scaled out of range
                             1000, 1, 999});
  EXPECT_EQ(Csv(lbn),
            "Record,Time,Channel 1 (\u00B0C),Channel 3 (%H),Channel 4 (k\u03A9)\r\n"
            "1,1991-06-04T12:00:00,21.5,66,50.00\r\n"
            "2,1991-06-04T12:01:30,,,\r\n"
            "3,1991-06-04T12:03:00,-3.5,100,\r\n"
            "4,1991-06-04T12:04:30,100.0,0,99.90\r\n");
}

TEST_F(CsvExport, SeparatorAndDecimalMark) {
  LbnChannel semicolonUnit{0xFC, 0, 1, 0, 1000, ";V"};
  std::string lbn = LbnFile({{1}, semicolonUnit}, 1, false, false, {215, 5});
  EXPECT_EQ(Csv(lbn, {';', ','}),
            "Record;Time;Channel 1 (\u00B0C);\"Channel 2 (;V)\"\r\n"
            "1;1991-06-04T12:00:00;21,5;0,005\r\n");
}

TEST_F(CsvExport, ValuesBeyondTheProgramsSixColumns) {
  // Readings below -999, which the screen can only show as stars, keep
  // their number and the decimals the channel gives other values. Type 7
  // has no unit of its own.
  std::string lbn = LbnFile({{5}, {7}}, 1, false, false,
                            {static_cast<uint16_t>(-1500), static_cast<uint16_t>(-2000), 1500, 3});
  EXPECT_EQ(Csv(lbn),
            "Record,Time,Channel 1 (mV),Channel 2\r\n"
            "1,1991-06-04T12:00:00,-1500,-2000.0\r\n"
            "2,1991-06-04T12:01:00,1500,3.0\r\n");
}

TEST_F(CsvExport, OnRequestTimesFollowTheGaps) {
  // Gaps in minutes between the records.
  std::string lbn = LbnFile({{1}}, 0, false, true, {100, 5, 110, 60, 120});
  EXPECT_EQ(Csv(lbn),
            "Record,Time,Channel 1 (\u00B0C)\r\n"
            "1,1991-06-04T12:00:00,10.0\r\n"
            "2,1991-06-04T12:05:00,11.0\r\n"
            "3,1991-06-04T13:05:00,12.0\r\n");
}

TEST_F(CsvExport, NoRecordsGivesTheHeaderOnly) {
  EXPECT_EQ(Csv(LbnFile({{1}}, 1, false, false, {})), "Record,Time,Channel 1 (\u00B0C)\r\n");
}

}  // namespace
}  // namespace vx
