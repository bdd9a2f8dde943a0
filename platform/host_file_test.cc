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

// Exercises CreateHostFile, OpenHostRegularFile and HostFileIdOf on real paths, and judges the
// results by what the file system then shows. Writing goes through create, Write and Commit;
// dropping the object before Commit takes the destructor's path instead. A refusal is a null Value
// with its reason in Error, so tests of refusals look at both.
TEST(HostFile, ReplacesTheTargetOnlyWhenCommitted) {
  TempDir dir;
  dir.Write("out.csv", "old");
  ::chmod(dir.At("out.csv").c_str(), 0640);
  {
    OpenedFile created = CreateHostFile(dir.At("out.csv"));
    auto& file = created.Value;
    ASSERT_TRUE(file) << created.Error.Message();
    ASSERT_TRUE(file->Write("new", 3));
    // The three bytes are in the temporary file beside the target by now, so the old text must
    // still be readable.
    EXPECT_EQ(dir.Read("out.csv"), "old");
  }  // dropped uncommitted
  // The destructor has closed and unlinked the temporary file, which leaves the target as the one
  // name.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(dir.Read("out.csv"), "old");

  auto file = CreateHostFile(dir.At("out.csv")).Value;
  ASSERT_TRUE(file->Write("new", 3));
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(dir.Read("out.csv"), "new");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.csv"});
  struct stat st;
  ASSERT_EQ(::stat(dir.At("out.csv").c_str(), &st), 0);
  // mkostemp creates its file with mode 0600; 0640 appears here only because the old target's mode
  // was put on the temporary file before the rename.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(HostFile, RefusalsSayWhy) {
  TempDir dir;
  dir.MakeDirectory("sub");
  OpenedFile created = CreateHostFile(dir.At("sub"));
  EXPECT_FALSE(created.Value);
  EXPECT_STREQ(created.Error.Message(), "Is a directory");
  // A missing target is no error by itself, since stat's ENOENT is let through; this refusal comes
  // from making the temporary file in a directory that does not exist.
  created = CreateHostFile(dir.At("none/x.csv"));
  EXPECT_FALSE(created.Value);
  EXPECT_STREQ(created.Error.Message(), "No such file or directory");
}

TEST(HostFile, ADeviceIsWrittenInPlace) {
  OpenedFile created = CreateHostFile("/dev/null");
  auto& file = created.Value;
  ASSERT_TRUE(file) << created.Error.Message();
  EXPECT_TRUE(file->Write("x", 1));
  EXPECT_TRUE(file->Commit());
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  // A rename over the path would have left a regular file here.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(HostFile, OnlyARegularFileIsOpenedForReadingAndNothingWaits) {
  TempDir dir;
  dir.Write("limits", "channel 1 low 2\n");
  // Nothing opens the writing end, so a blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(dir.At("fifo").c_str(), 0600), 0);
  dir.MakeDirectory("folder");
  ASSERT_EQ(::symlink(dir.At("limits").c_str(), dir.At("link").c_str()), 0);
  ASSERT_EQ(::symlink(dir.At("fifo").c_str(), dir.At("to-fifo").c_str()), 0);
  struct Case {
    const char* Name;
    const char* Error;  // null: opened
  } cases[] = {{"limits", nullptr},
               {"link", nullptr},
               {"fifo", "not a regular file"},
               {"to-fifo", "not a regular file"},
               {"folder", "not a regular file"},
               {"none", "No such file or directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenedFile opened = OpenHostRegularFile(dir.At(c.Name));
    std::unique_ptr<DiskFile>& file = opened.Value;
    if (c.Error) {
      EXPECT_FALSE(file);
      EXPECT_STREQ(opened.Error.Message(), c.Error);
      continue;
    }
    ASSERT_TRUE(file) << opened.Error.Message();
    char text[64] = {};
    // The text is 16 bytes, and the zeroed rest of the buffer ends it for the string comparison.
    EXPECT_EQ(file->Read(text, sizeof text), 16);
    EXPECT_STREQ(text, "channel 1 low 2\n");
  }
  OpenedFile device = OpenHostRegularFile("/dev/null");
  EXPECT_FALSE(device.Value);
  EXPECT_STREQ(device.Error.Message(), "not a regular file");
}

TEST(HostFile, OneFileByAnyNameHasOneIdentity) {
  TempDir dir;
  dir.Write("a", "x");
  // Same content as "a" but an inode of its own, so equal bytes must not count as one file.
  dir.Write("b", "x");
  dir.MakeDirectory("sub");
  ASSERT_EQ(::link(dir.At("a").c_str(), dir.At("sub/hard").c_str()), 0);
  // A relative link resolves from the directory that holds it, hence "../a".
  ASSERT_EQ(::symlink("../a", dir.At("sub/soft").c_str()), 0);
  std::optional<HostFileId> a = HostFileIdOf(dir.At("a"));
  ASSERT_TRUE(a);
  for (const char* name : {"sub/hard", "sub/soft", "sub/../a", "./a"})
    EXPECT_EQ(HostFileIdOf(dir.At(name)), a) << name;
  EXPECT_NE(HostFileIdOf(dir.At("b")), a);
  EXPECT_FALSE(HostFileIdOf(dir.At("none")));
  EXPECT_FALSE(HostFileIdOf(""));
  // "-" is standard output, whatever it is.
  struct stat st;
  ASSERT_EQ(::fstat(STDOUT_FILENO, &st), 0);
  EXPECT_EQ(HostFileIdOf("-"),
            (HostFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}));
}

}  // namespace
}  // namespace vx
