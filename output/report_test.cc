// The printed report: the whole bytes of a small data set against a report
// written by hand, the cases of its layout, the printer's CR LF CR and form
// feed, Esc between lines, and a printer that cannot be reached.
#include "output/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "screens/printer_stream.h"
#include "screens/report_print.h"
#include "testkit/output_fixture.h"

namespace vx::testing {
namespace {

// Runs the report over filled data sets and compares the bytes that reach a capturing stream or a
// file standing for the printer. Lines cuts those bytes into lines so that runs of them can be
// looked for, and Printed turns report bytes into the bytes the printer's file should hold. The
// fixture's Print attaches a device to the shell, runs the report and returns that file. Keys are
// queued before a run, so the number left afterwards shows how many the report took.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = bytes.find("\n\r", from)) != std::string::npos; from = at + 2)
    lines.push_back(bytes.substr(from, at - from));
  // The rest after the last separator is kept even when it is empty: "a", LF CR, "b", LF CR gives
  // "a", "b" and "". A report that ends with a separator has its last text line at size() - 2.
  lines.push_back(bytes.substr(from));
  return lines;
}

// What the printer receives for a report: each LF as CR LF.
std::string Printed(const std::string& report) {
  std::string out;
  for (char c : report) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class ReportTest : public OutputFixture {
 protected:
  // Returns the fixture's own prn file whatever device is passed, so the result has a meaning only
  // for a device made with PrinterPath(). The file is read while the PrinterStream still exists:
  // the report itself must have got its bytes out.
  std::string Print(PrinterDevice& device) {
    shell.Printer = &device;
    PrinterStream printer(shell);
    EXPECT_EQ(WriteReport(shell, data, printer), 0);
    return ReadFile(drive.Root() / "prn");
  }
  std::string PrinterPath() const { return (drive.Root() / "prn").string(); }
};

TEST_F(ReportTest, SmallDataSetGivesTheReportWrittenByHand) {
  FillReportSample();
  keys.Push(Keys::Esc);  // a file ignores the keyboard
  StorePosition cursor = data.Cursor;
  CaptureStream file;
  EXPECT_TRUE(WriteReport(data, file));
  // The stream buffers, so without the Flush the end of the report could be missing from the
  // comparison.
  file.Flush();
  EXPECT_EQ(file.Bytes, ReadFile(FixturePath("report_small.txt")));
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_EQ(data.Cursor, cursor);
  EXPECT_EQ(shell.HandlerDepth(), 0u);
}

TEST_F(ReportTest, PrinterGetsEverySeparatorAsCrLfCrAndAFormFeedAtTheEnd) {
  FillReportSample();
  std::string report = ReadFile(FixturePath("report_small.txt"));
  PrinterDevice device(PrinterPath(), {});
  // The last two bytes, the separator LF CR, are cut before the conversion, which would make three
  // of them; the form feed takes their place.
  EXPECT_EQ(Print(device), Printed(report.substr(0, report.size() - 2)) + "\x0C");
  EXPECT_FALSE(device.JobOpen());  // the job ended with the report
}

TEST_F(ReportTest, LayoutCases) {
  struct Case {
    const char* Name;
    // Logged channels, time of the first record, interval in seconds and, when true, logging on
    // request. With 43200 from 12:00 on 28 March the records fall at 12:00, 00:00 and 12:00.
    FillSpec Spec;
    // On request, readings alternate with gaps in seconds: after 102, the gap 0 puts 103 at the
    // same 12:00:12, and the gap 1440 puts 104 at 12:24:12. With no channel logged the words are
    // gaps alone, so 30 and 45 make three records.
    std::initializer_list<uint16_t> Words;        // not a vector: GCC 12 warns falsely in Release
    // Ten blanks stand where a line has no date. The first record on 1 January 1980 has them too,
    // while 4 July after 4 June gets its date although the day number is the same.
    std::initializer_list<const char*> Expected;  // lines that follow one another in this order
    // Text that must occur nowhere in the bytes; null skips the check. "126" is what 2026 would
    // give as years since 1900.
    const char* Absent;
  } cases[] = {
      {"no logged channel, logged on request",
       {{}, {1991, 6, 4, 12, 0, 0}, 60, true},
       {30, 45},
       {"Log period : on request", "Logged readings start    12:00:00 Tuesday 4 June 1991 ",
        "Logged readings finish   12:01:15 Tuesday 4 June 1991 ", "", "", "3 readings stored", "",
        "", "DATE      TIME        READING", "", "04 Jun 91 12:00:00        1   ",
        "          12:00:30        2   ", "          12:01:15        3   ",
        "End of data               3"},
       "CHANNEL"},
      {"on request, the last records after gaps of 0",
       {{1}, {1991, 6, 4, 12, 0, 0}, 60, true},
       {100, 5, 101, 7, 102, 0, 103, 1440, 104, 3, 105, 0, 216},
       {"          12:00:12        4        10.3 ", "          12:24:12        5        10.4 ",
        "          12:24:15        6        10.5 ", "          12:24:15        7        21.6 ",
        "End of data               7"},
       nullptr},
      {"from 2000 on, two-digit years",
       {{1}, {2026, 3, 28, 12, 0, 0}, 43200},
       {100, 101, 102},
       {"28 Mar 26 12:00:00        1        10.0 ", "29 Mar 26 00:00:00        2        10.1 ",
        "          12:00:00        3        10.2 "},
       "126"},
      {"first record on 1 January 1980",
       {{1}, {1980, 1, 1, 0, 0, 0}, 43200},
       {100, 101, 102},
       {"          00:00:00        1        10.0 ", "          12:00:00        2        10.1 ",
        "02 Jan 80 00:00:00        3        10.2 "},
       "01 Jan 80"},
      {"same day of another month",
       {{1}, {1991, 6, 4, 8, 0, 0}, 30 * 86400},
       {100, 100, 100},
       {"04 Jun 91 08:00:00        1        10.0 ", "04 Jul 91 08:00:00        2        10.0 ",
        "03 Aug 91 08:00:00        3        10.0 "},
       nullptr},
      {"extremes without a reading print no time",
       {{1, 2}, {1991, 6, 4, 8, 0, 0}, 120},
       {MissingReading, 215},
       {"CHANNEL 1", "   Maximum       ****    ", "   Minimum       ****    ",
        "   Average       ****    ", "CHANNEL 2",
        "   Maximum        21.5    08:00:00 Tuesday 4 June 1991 "},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fill(c.Spec, c.Words);
    CaptureStream file;
    WriteReport(data, file);
    file.Flush();
    std::vector<std::string> lines = Lines(file.Bytes);
    // Looks for Expected as one unbroken run of whole lines, trailing blanks included, anywhere in
    // the report.
    auto at = std::search(lines.begin(), lines.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_NE(at, lines.end()) << ::testing::PrintToString(lines);
    if (c.Absent) {
      EXPECT_EQ(file.Bytes.find(c.Absent), std::string::npos);
    }
  }
}

TEST_F(ReportTest, RecordNumbersAbove32767PrintUnsigned) {
  // Record 40000 comes 39999 seconds after midnight, at 11:06:39. Taken as a signed 16-bit number
  // it would print as -25536.
  FillRepeated({{1}, {1991, 6, 4, 0, 0, 0}, 1}, 40000, {100});
  CaptureStream file;
  WriteReport(data, file);
  file.Flush();
  std::vector<std::string> lines = Lines(file.Bytes);
  // Guards the subtractions below, which would wrap on a shorter list. The last element is the
  // empty rest after the final separator, so the last record is at size() - 3.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "40000 readings stored"), lines.end());
  EXPECT_EQ(lines[lines.size() - 3], "          11:06:39    40000        10.0 ");
  EXPECT_EQ(lines[lines.size() - 2], "End of data           40000");
}

TEST_F(ReportTest, EscStopsThePrinterAfterTheCurrentLineOtherKeysAreIgnored) {
  FillReportSample();
  // One key is taken after each record line: 'x' after the first changes nothing, Esc after the
  // second ends the print, and 'y' stays queued.
  keys.Push({'x', Keys::Esc, 'y'});
  std::string report = ReadFile(FixturePath("report_small.txt"));
  // The report up to the end of the second record line.
  size_t second = report.find("          22:32:05");
  // Ends before the line's separator, because the form feed follows the line directly when a print
  // is stopped.
  std::string upToSecond = report.substr(0, report.find("\n\r", second));
  PrinterDevice device(PrinterPath(), {});
  EXPECT_EQ(Print(device), Printed(upToSecond) + "\x0C");
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_EQ(shell.HandlerDepth(), 0u);
}

class UnreachablePrinterTest : public ReportTest {
 protected:
  // Long enough that the printer is first reached in the middle of the
  // records, with keys typed ahead for the stop test to take.
  void FillLong() { FillRepeated({{1}, {1991, 6, 4, 0, 0, 0}, 60}, 300, {215}); }
};

TEST_F(UnreachablePrinterTest, AnyKeyButEscLetsTheReportRunOnWithoutOutput) {
  FillLong();
  PrinterDevice device((drive.Root() / "no-such-dir" / "prn").string(), {});
  keys.HideUntilRead = true;
  keys.Push({Keys::Enter, 'a', 'b'});
  Print(device);
  EXPECT_EQ(keys.Messages.at(0), "Disk/Printer error");
  // Still 1 although more records follow: the failed stream drops later writes without trying the
  // printer again.
  EXPECT_EQ(shell.State.DeviceErrorCount, 1);
  EXPECT_EQ(keys.Remaining(), 0u);  // the stop test went on taking keys
}

TEST_F(UnreachablePrinterTest, EscAtThePrinterErrorEndsTheReportAtOnce) {
  FillLong();
  PrinterDevice device((drive.Root() / "no-such-dir" / "prn").string(), {});
  keys.HideUntilRead = true;
  keys.Push({Keys::Esc, 'a', 'b'});
  Print(device);
  EXPECT_EQ(keys.Messages.at(0), "Disk/Printer error");
  EXPECT_EQ(shell.State.DeviceErrorCount, 1);
  // Esc answers the error message itself and no stop test comes after it, so 'a' and 'b' are left.
  EXPECT_EQ(keys.Remaining(), 2u);
  EXPECT_EQ(shell.HandlerDepth(), 0u);

  // The next print starts afresh and reaches a printer that works.
  PrinterDevice working(PrinterPath(), {});
  std::string printed = Print(working);
  // The form feed right behind the count of 300 shows a whole print: neither the failed state nor
  // the request to end has carried over.
  EXPECT_NE(printed.find("End of data             300\x0C"), std::string::npos);
}

TEST_F(UnreachablePrinterTest, SpoolerThatRefusesTheJobIsReportedOnce) {
  FillReportSample();
  // The command reads the whole report before it exits with 1, so the failure shows when the job
  // ends and not at a write.
  PrinterDevice device("", {"/bin/sh", "-c", "cat > /dev/null; exit 1"});
  keys.HideUntilRead = true;
  keys.Push(Keys::Enter);
  Print(device);
  EXPECT_EQ(keys.Messages.at(0), "Disk/Printer error");
  EXPECT_EQ(shell.State.DeviceErrorCount, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
}

}  // namespace
}  // namespace vx::testing
