// The decoder fed one checked block at a time, without a line or a screen:
// the block kinds in their order, and what each outcome leaves.
#include "link/logger_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testkit/link_fixture.h"

namespace vx::testing {
namespace {

class LoggerDecoderTest : public LinkTest {
 protected:
  LoggerDecoderTest() { data.Rewind(); }
  // The block as CheckBlock leaves it: its data, then zero bytes.
  DecodeOutcome Take(LoggerDecoder& decoder, const std::vector<uint8_t>& block) {
    ReceiveBuffer b;
    std::copy(block.begin(), block.end(), b.Bytes);
    return decoder.Take(b, static_cast<uint8_t>(block.size()));
  }
};

TEST_F(LoggerDecoderTest, BlockKindsFollowTheFileType) {
  LoggerFile f;
  f.ChannelType[1] = 0xFB;
  f.Words = {1, 2, 3};
  for (uint8_t type : {TypeWithUnits, TypeWithoutUnits, uint8_t{7}}) {
    f.Type = type;
    data.Rewind();
    LoggerDecoder decoder(data);
    std::vector<BlockKind> kinds;
    for (const auto& block : LoggerBlocks(f)) {
      if (block == EndOfFileBlock()) break;
      kinds.push_back(decoder.Next());
      EXPECT_EQ(Take(decoder, block), DecodeOutcome::Taken);
    }
    std::vector<BlockKind> expected{BlockKind::FileName, BlockKind::Header, BlockKind::Start,
                                    BlockKind::Data};
    if (type == TypeWithUnits) expected.insert(expected.begin() + 1, BlockKind::Units);
    EXPECT_EQ(kinds, expected) << int(type);
    decoder.Finish();
    EXPECT_EQ(Stored(), (std::vector<uint16_t>{1, 2, 3, EndMarker}));
    EXPECT_STREQ(data.ChannelUnit[1], type == TypeWithUnits ? "  " : "");
  }
}

TEST_F(LoggerDecoderTest, OutcomesOfTheFileNameBlock) {
  data.DataFileName.SetParts('C', "", "KEPT", "lbn", true);
  {
    // Not binary: nothing taken, the sequence stays at the file name.
    LoggerDecoder decoder(data);
    EXPECT_EQ(Take(decoder, {TypeNotBinary, 'T', 'X', 'T'}), DecodeOutcome::NotBinary);
    EXPECT_EQ(decoder.Next(), BlockKind::FileName);
    EXPECT_STREQ(data.DataFileName.Name(), "KEPT");
  }
  {
    // A refused name moves the sequence on and leaves the name.
    LoggerDecoder decoder(data);
    EXPECT_EQ(Take(decoder, {TypeWithUnits, 'N', 'I', 'N', 'E', 'C', 'H', 'A', 'R', 'S'}),
              DecodeOutcome::NameRefused);
    EXPECT_EQ(decoder.Next(), BlockKind::Units);
    EXPECT_STREQ(data.DataFileName.Name(), "KEPT");
  }
}

TEST_F(LoggerDecoderTest, StartYearsUpTo2069) {
  struct Case {
    uint8_t Year;
    const char* Text;
  } cases[] = {{80, "Wednesday 4 June 1980"},
               {127, "Friday 4 June 2027"},
               {128, "Sunday 4 June 2028"},
               {169, "Tuesday 4 June 2069"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Year));
    data.Rewind();
    LoggerDecoder decoder(data);
    Take(decoder, {TypeWithoutUnits, 'F'});
    Take(decoder, {1, 0, 0, 0, 0, 0, 0, 1});
    Take(decoder, {c.Year, 5, 3, 12, 0, 0});
    EXPECT_STREQ(data.StartTime.LongDate(), c.Text);
  }
}

TEST_F(LoggerDecoderTest, DataBlocksUpToAFullStore) {
  // A store of 8 words: 7 readings and the marker.
  data.ReserveStore(16);
  data.Rewind();
  LoggerDecoder decoder(data);
  Take(decoder, {TypeWithoutUnits, 'F'});
  Take(decoder, {1, 0, 0, 0, 0, 1, 0, 1});  // on request
  Take(decoder, {91, 0, 0, 0, 0, 0});
  // The first block's leading gap word is dropped; a short block gives the
  // words it holds.
  EXPECT_EQ(Take(decoder, {0, 0, 0, 10, 0, 5, 0, 11}), DecodeOutcome::Taken);
  EXPECT_EQ(Take(decoder, {0, 5, 0, 12, 0, 5, 0, 13, 0, 5, 0, 14}), DecodeOutcome::StoreFull);
  EXPECT_TRUE(keys.Messages.empty());  // the caller tells the user
  EXPECT_TRUE(decoder.Finish());
  EXPECT_EQ(Stored(), (std::vector<uint16_t>{10, 5, 11, 5, 12, 5, 13, EndMarker}));
}

}  // namespace
}  // namespace vx::testing
