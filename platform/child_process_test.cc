// Child programs: the words as given, the input as a file, the added
// environment, the outcome and the kill of the whole group.
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testkit/temp_dir.h"

namespace vx {
namespace {

TEST(ChildProcess, InputWordsAndEnvironmentAsGiven) {
  TempDir dir;
  ChildSpec spec;
  // The words reach the program untouched: no shell sees "$X" or ';'.
  spec.Words = {"sh", "-c", "cat > \"$0\"; printf '%s|%s' \"$1\" \"$VX_ONE\" > \"$0.env\"",
                dir.At("in"), "$X; rm -rf /"};
  spec.Environment = {"VX_ONE=one two", "PATH=/usr/bin:/bin"};
  spec.Input = std::string(200000, 'j') + "\n";
  ChildProcess child;
  Status started = child.Start(spec);
  ASSERT_TRUE(started.Ok()) << started.Message();
  EXPECT_EQ(child.Finish(10), "");
  EXPECT_EQ(dir.Read("in"), spec.Input);
  EXPECT_EQ(dir.Read("in.env"), "$X; rm -rf /|one two");
}

TEST(ChildProcess, Outcomes) {
  struct Case {
    std::vector<std::string> Words;
    std::string Outcome;
  } cases[] = {
      {{"true"}, ""},
      {{"sh", "-c", "exit 3"}, "exit status 3"},
      {{"sh", "-c", "kill -TERM $$"}, "killed by SIGTERM"},
  };
  for (const Case& c : cases) {
    ChildProcess child;
    Status started = child.Start({c.Words, {}, "", true});
    ASSERT_TRUE(started.Ok()) << started.Message();
    EXPECT_EQ(child.Finish(10), c.Outcome) << c.Words.back();
  }
  ChildProcess missing;
  Status started = missing.Start({{"/no/such/program"}, {}, "", true});
  EXPECT_TRUE(started.Failed());
  EXPECT_STREQ(started.Message(), "no such program");
  EXPECT_TRUE(missing.Start({{}, {}, "", true}).Failed());
}

TEST(ChildProcess, AKillEndsWhatTheChildStarted) {
  TempDir dir;
  ChildProcess child;
  // The grandchild would write its file after a second unless killed too.
  ASSERT_TRUE(
      child
          .Start({{"sh", "-c", "(sleep 1; touch \"$0\") & sleep 30", dir.At("late")}, {}, "", true})
          .Ok());
  std::string outcome;
  EXPECT_FALSE(child.Ended(&outcome));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(child.Finish(0.2), "timed out");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(child.Running());
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_FALSE(dir.Exists("late"));
}

}  // namespace
}  // namespace vx
