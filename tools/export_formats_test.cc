// The words that name the export formats outside the table: vantrex-tool's
// list of subcommands, the export help and the manual page name every row's
// key (or every text format's where only those may be), in the table's
// order, and no other.
#include "output/export_formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/subcommands.h"

namespace vx {
namespace {

std::string ExportHelp() {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunExport({"--help"}), 0);
  return ::testing::internal::GetCapturedStdout();
}

std::string ManPage() {
  std::ifstream in(VX_SOURCE_DIR "/man/vantrex-tool.1");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  std::regex re(pattern);
  for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator();
       ++m)
    found.push_back((*m)[1]);
  return found;
}

TEST(ExportFormatWords, TheToolNamesEveryFormatOfTheTable) {
  const std::string list = ExportFormatKeys(", ", " or ");
  const std::string bars = ExportFormatKeys("|", "|");
  EXPECT_EQ(list, "txt, wks, csv or xlsx");

  std::string help = ExportHelp();
  const std::string text = ExportFormatKeys("|", "|", true);
  EXPECT_EQ(text, "txt|csv");
  EXPECT_EQ(Matches(help, R"(vantrex-tool export --format (\S+) )"),
            (std::vector<std::string>{bars, bars, text}));
  EXPECT_EQ(Matches(help, R"(; (.*) go to standard output)"),
            std::vector<std::string>{ExportFormatKeys(", ", " and ", true)});
  EXPECT_EQ(Matches(help, R"(--format F +(.*)\n)"), std::vector<std::string>{list});

  std::string summary;
  for (const Subcommand& s : Subcommands)
    if (std::string(s.Name) == "export") summary = s.Summary;
  EXPECT_NE(summary.find("as " + list + ","), std::string::npos) << summary;
}

TEST(ExportFormatWords, TheManualPageNamesEveryFormatOfTheTable) {
  std::string page = ManPage();
  ASSERT_FALSE(page.empty());
  // The synopsis and the keys of --format: the lists that begin with the
  // first key.
  std::string bars = ExportFormatKeys(" | ", " | ");
  std::string text = ExportFormatKeys(" | ", " | ", true);
  std::string quoted = ExportFormatKeys(" \", \" ", " \" or \" ");
  EXPECT_EQ(Matches(page, R"(\n\.BR (txt (?:\||", ")[^\n]*))"),
            (std::vector<std::string>{bars, bars, text, quoted + " ;"}));
  // The extensions -d gives, the export's before the documents'.
  EXPECT_NE(page.find(".RB ( " + ExportFormatKeys(" \", \" ", " \", \" ") + " \" or \" pdf ,"),
            std::string::npos);
  // The export paragraph describes each format in the table's order.
  size_t at = page.find("\n.B export\n");
  ASSERT_NE(at, std::string::npos);
  for (const ExportFormat& f : ExportFormats) {
    at = page.find(std::string("\n.B ") + f.Key + "\n", at);
    EXPECT_NE(at, std::string::npos) << f.Key;
  }
}

}  // namespace
}  // namespace vx
