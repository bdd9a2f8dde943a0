// The output streams: decimal integers, buffering across the buffer's size,
// the sticky error state, and the file stream's commit.
#include "output/stream.h"

#include <gtest/gtest.h>

#include <climits>

#include "testkit/output_fixture.h"

namespace vx::testing {
namespace {

TEST(OutputStream, WritesIntegersInDecimalWithoutPadding) {
  struct Case {
    int32_t Value;
    const char* Text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-7, "-7"},
               {62, "62"},
               {65535, "65535"},
               {INT32_MAX, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    CaptureStream stream;
    stream.WriteInteger(c.Value);
    stream.Flush();
    EXPECT_EQ(stream.Bytes, c.Text) << c.Value;
  }
}

TEST(OutputStream, KeepsTheOrderOfWritesOfEverySize) {
  CaptureStream stream;
  std::string expected;
  int n = 0;
  for (size_t size : {1, 8191, 1, 8192, 3, 20000, 0, 8190}) {
    std::string piece(size, static_cast<char>('a' + n++));
    stream.WriteBytes(piece.data(), piece.size());
    stream.WriteChar('|');
    stream.WriteText("t");
    expected += piece + "|t";
  }
  EXPECT_TRUE(stream.Flush());
  EXPECT_EQ(stream.Bytes, expected);
}

// A piece made in place goes where WriteBytes would put it; where it does
// not fit, or the stream has failed, there is no place for it.
TEST(OutputStream, MakesAPieceInPlaceOnlyWhereItFits) {
  CaptureStream stream;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    std::string piece = "line " + std::to_string(i) + "\n";
    if (char* at = stream.InPlace(piece.size())) {
      piece.copy(at, piece.size());
      stream.Advance(piece.size());
    } else {
      stream.WriteBytes(piece.data(), piece.size());
    }
    expected += piece;
  }
  EXPECT_EQ(stream.InPlace(8193), nullptr);  // more than the buffer
  EXPECT_TRUE(stream.Flush());
  EXPECT_EQ(stream.Bytes, expected);

  auto state = std::make_shared<MemoryFile::State>();
  state->FailAfter = 0;
  FileStream failed(std::make_unique<MemoryFile>(state));
  std::string block(70000, 'x');
  failed.WriteBytes(block.data(), block.size());
  ASSERT_TRUE(failed.Failed());
  EXPECT_EQ(failed.InPlace(1), nullptr);
}

TEST(FileStream, FailedWriteDropsEveryLaterWriteAndCommitsNothing) {
  auto state = std::make_shared<MemoryFile::State>();
  state->FailAfter = 10;
  FileStream stream(std::make_unique<MemoryFile>(state));
  std::string block(40000, 'x');  // two overfill a file's buffer
  stream.WriteBytes(block.data(), block.size());
  EXPECT_FALSE(stream.Failed());  // still in the buffer
  stream.WriteBytes(block.data(), block.size());
  EXPECT_TRUE(stream.Failed());
  int writes = state->Writes;
  for (int i = 0; i < 10000; ++i) stream.WriteText("more");
  stream.WriteInteger(5);
  EXPECT_FALSE(stream.Flush());
  EXPECT_EQ(state->Writes, writes);
  EXPECT_TRUE(state->Bytes.empty());
  EXPECT_FALSE(stream.Close());
  EXPECT_FALSE(state->Committed);
  EXPECT_FALSE(stream.IsOpen());
}

TEST(FileStream, CloseCommitsOnlyAWholeFile) {
  auto good = std::make_shared<MemoryFile::State>();
  FileStream stream(std::make_unique<MemoryFile>(good));
  stream.WriteText("report\n\r");
  EXPECT_TRUE(stream.Close());
  EXPECT_TRUE(good->Committed);
  EXPECT_EQ(good->Bytes, "report\n\r");

  auto refused = std::make_shared<MemoryFile::State>();
  refused->FailCommit = true;
  stream.Attach(std::make_unique<MemoryFile>(refused));
  stream.WriteText("x");
  EXPECT_FALSE(stream.Close());

  // A fresh file starts with a fresh error state.
  auto broken = std::make_shared<MemoryFile::State>();
  broken->FailAfter = 0;
  stream.Attach(std::make_unique<MemoryFile>(broken));
  stream.WriteText("x");
  EXPECT_FALSE(stream.Close());
  auto next = std::make_shared<MemoryFile::State>();
  stream.Attach(std::make_unique<MemoryFile>(next));
  stream.WriteText("y");
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(next->Bytes, "y");
}

}  // namespace
}  // namespace vx::testing
