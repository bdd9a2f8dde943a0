// The two exports as the user runs them: the file name prompt, the file on
// drive C:, a cancelled prompt, a file that cannot be created, and a write
// that fails part-way, which must leave an existing file as it was and no
// temporary file behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/text_export.h"
#include "screens/worksheet_export.h"
#include "testkit/output_fixture.h"

namespace vx::testing {
namespace {

class ExportTest : public OutputFixture {
 protected:
  std::string Read(const std::string& name) const { return ReadFile(drive.Root() / name); }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(drive.Root() / name, std::ios::binary) << text;
  }

  WorksheetStream worksheet;
};

TEST_F(ExportTest, ExportsWriteTheirFilesUnderTheDataFileName) {
  FillReportSample();
  keys.Push(Keys::Enter);  // the name offered, FIELD
  EXPECT_EQ(ExportTextFile(shell, data), 0);
  EXPECT_EQ(Read("FIELD.TXT"), ReadFile(FixturePath("report_small.txt")));

  FillWorksheetSample();
  keys.Push(Keys::Enter);
  EXPECT_EQ(ExportWorksheet(shell, data, worksheet), 0);
  EXPECT_EQ(Read("FIELD.WKS"), ReadFile(FixturePath("worksheet_small.wks")));
  EXPECT_EQ(drive.List().size(), 2u);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(shell.HandlerDepth(), 0u);
}

TEST_F(ExportTest, CancelledPromptWritesNothing) {
  FillReportSample();
  keys.Push(Keys::Esc);
  EXPECT_EQ(ExportTextFile(shell, data), 0);
  keys.Push(Keys::Esc);
  EXPECT_EQ(ExportWorksheet(shell, data, worksheet), 0);
  EXPECT_TRUE(drive.List().empty());
  EXPECT_EQ(keys.Remaining(), 0u);  // no message box waited for a key
}

TEST_F(ExportTest, FileThatCannotBeCreatedAbandonsTheExport) {
  FillReportSample();
  data.DataFileName.ParsePath("C:\\NOWHERE\\FIELD.LBN");
  for (int run = 0; run < 2; ++run) {
    keys.Push({Keys::Enter, Keys::Enter});  // the prompt, then the message
    if (run == 0)
      EXPECT_THROW(ExportTextFile(shell, data), AbortToMainLoopSignal);
    else
      EXPECT_THROW(ExportWorksheet(shell, data, worksheet), AbortToMainLoopSignal);
    EXPECT_EQ(MessageShown(), "Cannot create file") << ::testing::PrintToString(keys.Messages);
  }
  EXPECT_TRUE(drive.List().empty());
}

TEST_F(ExportTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // Long enough for several writes.
  FillRepeated({{1, 2, 3, 4}, {1991, 6, 4, 0, 0, 0}, 60}, 2000, {215, 216, 217, 218});
  Put("FIELD.TXT", "old report");
  Put("FIELD.WKS", "old sheet");
  struct Case {
    const char* File;
    std::function<void()> Export;
  } cases[] = {{"FIELD.TXT", [&] { ExportTextFile(shell, data); }},
               {"FIELD.WKS", [&] { ExportWorksheet(shell, data, worksheet); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    // The prompt, "Delete Old", then the message.
    keys.Push({Keys::Enter, Keys::Enter, Keys::Enter});
    disk.FailWrite(3);  // the disk fills up while the records are written
    EXPECT_THROW(c.Export(), AbortToMainLoopSignal);
    // The text export has one message; the worksheet's names the writer.
    EXPECT_EQ(MessageShown().rfind("Disk error", 0), 0u) << MessageShown();
    EXPECT_EQ(keys.Remaining(), 0u);
  }
  EXPECT_EQ(Read("FIELD.TXT"), "old report");
  EXPECT_EQ(Read("FIELD.WKS"), "old sheet");
  EXPECT_EQ(drive.List().size(), 2u) << ::testing::PrintToString(drive.List());

  // Nothing of the abandoned worksheet reaches the next export.
  FillWorksheetSample();
  keys.Push({Keys::Enter, Keys::Enter});
  ExportWorksheet(shell, data, worksheet);
  EXPECT_EQ(Read("FIELD.WKS"), ReadFile(FixturePath("worksheet_small.wks")));
}

}  // namespace
}  // namespace vx::testing
