// New files that never replace one, and leave nothing behind otherwise.
#include "platform/new_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

TEST(WriteNewFile, WrittenOnceThenTaken) {
  TempDir dir;
  EXPECT_EQ(WriteNewFile(dir.At("A.LBN"), "first").Value, NewFileOutcome::Written);
  EXPECT_EQ(WriteNewFile(dir.At("A.LBN"), "second").Value, NewFileOutcome::Taken);
  EXPECT_EQ(dir.Read("A.LBN"), "first");
  // A dangling link is a name taken as well: the write never goes through it.
  std::filesystem::create_symlink(dir.At("elsewhere"), dir.At("L.LBN"));
  EXPECT_EQ(WriteNewFile(dir.At("L.LBN"), "x").Value, NewFileOutcome::Taken);
  EXPECT_FALSE(dir.Exists("elsewhere"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"A.LBN", "L.LBN"}));
}

TEST(WriteNewFile, AFolderThatIsNotThere) {
  TempDir dir;
  Result<NewFileOutcome> written = WriteNewFile(dir.At("no/A.LBN"), "x");
  EXPECT_EQ(written.Value, NewFileOutcome::Failed);
  EXPECT_STREQ(written.Error.Message(), "No such file or directory");
  EXPECT_EQ(dir.FileCount(), 0u);
}

}  // namespace
}  // namespace vx
