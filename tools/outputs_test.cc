// The check of outputs against inputs: one file by any name is refused,
// and says which input it is; other files, new files and "-" on a pipe are
// not inputs.
#include "tools/outputs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

// These tests run the output check against real files in a temporary directory, because hard
// links, symbolic links and redirected descriptors have an identity only on a real file system.
// The first goes through a table of output names and the message each should give. The second
// points descriptor 1 at an input for the length of one call.
TEST(OutputOverInput, OneFileByAnyNameIsRefusedAndNamed) {
  TempDir dir;
  dir.Write("A.LBN", "data");
  dir.Write("A.LIM", "channel 1 low 2\n");
  dir.Write("COPY.LBN", "data");
  dir.MakeDirectory("sub");
  std::filesystem::create_hard_link(dir.At("A.LBN"), dir.At("sub/hard"));
  std::filesystem::create_symlink("../A.LIM", dir.At("sub/soft"));
  // COPY.LBN holds the same bytes as A.LBN and comes first, so a check that compared contents
  // would name the wrong input.
  const std::vector<std::string> data = {dir.At("COPY.LBN"), dir.At("A.LBN")};
  const std::vector<std::string> limits = {dir.At("A.LIM")};
  struct Case {
    std::string Output;
    std::string Said;  // empty: no clash
  } cases[] = {
      {dir.At("A.LBN"), "the output " + dir.At("A.LBN") + " is the data file " + dir.At("A.LBN") +
                            "; it would be overwritten"},
      {dir.At("sub/../A.LBN"), "is the data file " + dir.At("A.LBN")},
      {dir.At("sub/hard"), "is the data file " + dir.At("A.LBN")},
      {dir.At("sub/soft"), "is the limits file " + dir.At("A.LIM")},
      {dir.At("A.LIM"), "is the limits file " + dir.At("A.LIM")},
      {dir.At("new.csv"), ""},
      {dir.At("sub"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    // x.csv does not exist, so a clash has to be found in the second output, after the first was
    // passed over.
    Status said = OutputOverInput({dir.At("x.csv"), c.Output},
                                  {{"data file", data}, {"limits file", limits}});
    if (c.Said.empty()) {
      EXPECT_TRUE(said.Ok()) << said.Message();
    } else {
      ASSERT_TRUE(said.Failed());
      EXPECT_NE(std::string(said.Message()).find(c.Said), std::string::npos) << said.Message();
    }
  }
}

TEST(OutputOverInput, StandardOutputIsTheFileItIs) {
  TempDir dir;
  dir.Write("A.LBN", "data");
  std::vector<std::string> data = {dir.At("A.LBN")};
  int saved = ::dup(STDOUT_FILENO);
  // Append mode opens the existing file without emptying it.
  FILE* file = std::fopen(dir.At("A.LBN").c_str(), "a");
  ASSERT_TRUE(file);
  ::dup2(::fileno(file), STDOUT_FILENO);
  Status said = OutputOverInput({"-"}, {{"data file", data}});
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::fclose(file);
  // Checked after descriptor 1 is restored, so that a failure's text does not end up in A.LBN.
  ASSERT_TRUE(said.Failed());
  EXPECT_EQ(said.Message(), "the output (standard output) is the data file " + dir.At("A.LBN") +
                                "; it would be overwritten");
  EXPECT_TRUE(OutputOverInput({"-"}, {{"data file", data}}).Ok());
}

}  // namespace
}  // namespace vx
