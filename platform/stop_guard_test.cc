// The stop guard: a stop signal amid a write ends the process with 128 + n
// and leaves the earlier output, and no temporary file, behind; without a
// stop the output is committed and TMPDIR comes back as it was.
#include "platform/stop_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/host_file.h"
#include "testkit/temp_dir.h"

namespace vx {
namespace {

// Starts an output over out.txt and a file in TMPDIR, then stops the
// process with the signal and waits for the guard to end it.
[[noreturn]] void StopAmidAWrite(const TempDir& dir, int signal) {
  StopGuard guard("tool");
  std::unique_ptr<DiskFile> file = CreateHostFile(dir.At("out.txt"), &guard).Value;
  if (!file || !file->Write("new", 3)) std::_Exit(2);
  std::ofstream(std::string(std::getenv("TMPDIR")) + "/scratch") << "a library's";
  ::kill(::getpid(), signal);
  for (;;) ::pause();
}

TEST(StopGuard, AStopAmidAWriteLeavesTheEarlierOutputAndNothingElse) {
  TempDir dir, tmp;
  ::setenv("TMPDIR", tmp.Path().c_str(), 1);
  dir.Write("out.txt", "old");
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::string said = std::string("^tool: stopped by ") +
                       (signal == SIGINT    ? "Interrupt"
                        : signal == SIGTERM ? "Terminated"
                                            : "Hangup") +
                       "\n$";
    EXPECT_EXIT(StopAmidAWrite(dir, signal), ::testing::ExitedWithCode(128 + signal), said);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(dir.Read("out.txt"), "old");
    EXPECT_TRUE(tmp.List().empty());
  }
  ::unsetenv("TMPDIR");
}

TEST(StopGuard, ASignalTheProcessIgnoresStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);  // as nohup starts it
        StopGuard guard("tool");
        ::kill(::getpid(), SIGHUP);
        ::usleep(100000);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(StopGuard, WithoutAStopTheOutputIsCommittedAndTmpdirPutBack) {
  TempDir dir, tmp;
  ::setenv("TMPDIR", tmp.Path().c_str(), 1);
  {
    StopGuard guard("tool");
    std::string scratch = std::getenv("TMPDIR");
    EXPECT_NE(scratch, tmp.Path());
    EXPECT_EQ(scratch.rfind(tmp.Path() + "/", 0), 0u);
    std::ofstream(scratch + "/left") << "x";
    std::unique_ptr<DiskFile> file = CreateHostFile(dir.At("out.txt"), &guard).Value;
    ASSERT_TRUE(file && file->Write("new", 3) && file->Commit());
    // A second output dropped uncommitted leaves nothing.
    file = CreateHostFile(dir.At("other.txt"), &guard).Value;
    ASSERT_TRUE(file && file->Write("x", 1));
    file.reset();
  }
  EXPECT_STREQ(std::getenv("TMPDIR"), tmp.Path().c_str());
  EXPECT_TRUE(tmp.List().empty());
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(dir.Read("out.txt"), "new");
  ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace vx
