// Host output files: the target changes only at Commit, an uncommitted file
// leaves nothing, a replaced file keeps its permissions, and a device is
// written in place.
#include "platform/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

TEST(HostFile, ReplacesTheTargetOnlyWhenCommitted) {
  TempDir dir;
  dir.Write("out.csv", "old");
  ::chmod(dir.At("out.csv").c_str(), 0640);
  std::string error;
  {
    auto file = CreateHostFile(dir.At("out.csv"), &error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->Write("new", 3));
    EXPECT_EQ(dir.Read("out.csv"), "old");
  }  // dropped uncommitted
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(dir.Read("out.csv"), "old");

  auto file = CreateHostFile(dir.At("out.csv"), &error);
  ASSERT_TRUE(file->Write("new", 3));
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(dir.Read("out.csv"), "new");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.csv"});
  struct stat st;
  ASSERT_EQ(::stat(dir.At("out.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(HostFile, RefusalsSayWhy) {
  TempDir dir;
  dir.MakeDirectory("sub");
  std::string error;
  EXPECT_FALSE(CreateHostFile(dir.At("sub"), &error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_FALSE(CreateHostFile(dir.At("none/x.csv"), &error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(HostFile, ADeviceIsWrittenInPlace) {
  std::string error;
  auto file = CreateHostFile("/dev/null", &error);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(file->Write("x", 1));
  EXPECT_TRUE(file->Commit());
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
}  // namespace vx
