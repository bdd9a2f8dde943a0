// New files that never replace one, and leave nothing behind otherwise.
#include "platform/new_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

TEST(WriteNewFile, WrittenOnceThenTaken) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(WriteNewFile(dir.At("A.LBN"), "first", &error), NewFileOutcome::Written);
  EXPECT_EQ(WriteNewFile(dir.At("A.LBN"), "second", &error), NewFileOutcome::Taken);
  EXPECT_EQ(dir.Read("A.LBN"), "first");
  // A dangling link is a name taken as well: the write never goes through it.
  std::filesystem::create_symlink(dir.At("elsewhere"), dir.At("L.LBN"));
  EXPECT_EQ(WriteNewFile(dir.At("L.LBN"), "x", &error), NewFileOutcome::Taken);
  EXPECT_FALSE(dir.Exists("elsewhere"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"A.LBN", "L.LBN"}));
}

TEST(WriteNewFile, AFolderThatIsNotThere) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(WriteNewFile(dir.At("no/A.LBN"), "x", &error), NewFileOutcome::Failed);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(dir.FileCount(), 0u);
}

}  // namespace
}  // namespace vx
