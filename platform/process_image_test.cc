// Handing the process over: the running program's folder is the test
// binary's, a missing program is told apart from one that cannot start,
// and a program that starts takes the process over with its words.
#include "platform/process_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

TEST(ProcessImage, RunningProgramFolderHoldsThisTest) {
  std::string folder = RunningProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "platform_test"));
}

TEST(ProcessImage, MissingAndUnstartablePrograms) {
  TempDir dir;
  char name[] = "x";
  char* argv[] = {name, nullptr};
  Status absent = ReplaceProcess(dir.At("absent"), argv);
  EXPECT_TRUE(absent.Ok());
  EXPECT_EQ(absent.Message(), nullptr);
  EXPECT_TRUE(ReplaceProcess(dir.At("absent/deeper"), argv).Ok());

  dir.Write("plain", "#!/bin/sh\nexit 0\n");
  ::chmod(dir.At("plain").c_str(), 0644);  // no execute bit: not even root may run it
  Status unstartable = ReplaceProcess(dir.At("plain"), argv);
  EXPECT_TRUE(unstartable.Failed());
  EXPECT_NE(unstartable.Message(), nullptr);
}

TEST(ProcessImage, TheProgramTakesOverWithItsWords) {
  TempDir dir;
  dir.Write("exits", "#!/bin/sh\nexit \"$1\"\n");
  ::chmod(dir.At("exits").c_str(), 0755);
  std::string path = dir.At("exits");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char name[] = "exits", seven[] = "7";
    char* argv[] = {name, seven, nullptr};
    ReplaceProcess(path, argv);
    ::_exit(99);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
}  // namespace vx
