// The reading store, completing a fill, the record cursor and views.
#include "data/data_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/statistics.h"
#include "data/values.h"
#include "testkit/data_fixture.h"

namespace vx {
namespace {

using DataSetTest = testing::DataFixture;
using testing::FillSettings;

// The range is half open: the word at to is left out, so Words(set, 0, 3) gives words 0, 1 and 2.
// WordAt does no bounds check, so callers must keep to within the store.
std::vector<uint16_t> Words(const DataSet& set, StorePosition from, StorePosition to) {
  std::vector<uint16_t> words;
  for (StorePosition p = from; p < to; ++p) words.push_back(set.WordAt(p));
  return words;
}

TEST_F(DataSetTest, ReserveStoreRefusesImpossibleSizes) {
  // The sizes sit on both sides of the accepted range: 0 and 1 byte hold no whole word, and
  // 1048576 is the first size too large. Each gets a new DataSet, so HasStore would show a store
  // left behind by a failed reservation.
  for (uint32_t bytes : {0u, 1u, 1048576u, 0xFFFFFFFFu}) {
    DataSet set(clock, dates);
    Status reserved = set.ReserveStore(bytes);
    EXPECT_TRUE(reserved.Failed()) << bytes;
    EXPECT_STREQ(reserved.Message(), "insufficient memory");
    EXPECT_FALSE(set.HasStore());
  }
  DataSet largest(clock, dates);
  largest.ReserveStore(MaxStoreBytes);
  // 1048575 bytes are 524287 whole words; the odd last byte is dropped.
  EXPECT_EQ(largest.StoreLimit - largest.StoreBase, 524287u);
  EXPECT_EQ(largest.Cursor, largest.StoreBase);
  EXPECT_EQ(largest.FirstRecord, largest.StoreBase);
}

// A 64 KiB store holds 32768 words, the EndMarker included.
TEST_F(DataSetTest, StoreFullReplacesTheLastReadingWithTheMarker) {
  // 32767 readings and the marker fill the store exactly. With 32768 readings each one still fits,
  // and it is the closing marker that finds no room and takes the last reading's place, hence the
  // one refusal. 40000 readings must end in the same state.
  for (uint32_t readings : {32767u, 32768u, 40000u}) {
    refusals = 0;
    Fill(data, {{1}}, std::vector<uint16_t>(readings, 7));
    EXPECT_EQ(refusals, readings >= 32768 ? 1 : 0) << readings;
    EXPECT_EQ(data.RecordCount, 32767) << readings;
    EXPECT_EQ(data.WordAt(32767), EndMarker);
    EXPECT_EQ(data.WordAt(32766), 7);
  }
  // The filler's closing marker lands on the same place.
  data.Rewind();
  // All 32768 words are accepted as readings, since AppendReading keeps no place free for the
  // marker. The refusal comes with the next word: it is dropped, the EndMarker overwrites word
  // 32767 and the cursor moves back onto it, so a marker appended afterwards succeeds and ends at
  // 32768.
  for (int i = 0; i < 32768; ++i) EXPECT_EQ(data.AppendReading(1), 1);
  EXPECT_EQ(data.AppendReading(2), 0);
  EXPECT_EQ(data.Cursor, 32767u);
  EXPECT_EQ(data.AppendReading(EndMarker), 1);
  EXPECT_EQ(data.Cursor, 32768u);
}

// A run of words appended at once goes in as AppendReading takes them one
// by one: up to a marker, the store's end or the record limit, in pieces
// of any size.
TEST_F(DataSetTest, AppendReadingsTakesWordsAsAppendReadingDoes) {
  std::vector<uint16_t> marked = {1, 2, 3, EndMarker, 5, 6};
  // Exactly as many readings as there may be records, then the marker: the limit is reached but no
  // further reading is offered.
  std::vector<uint16_t> limitThenMarker(65535, 4);
  limitThenMarker.push_back(EndMarker);
  struct Case {
    const char* Name;
    uint32_t StoreBytes;
    uint16_t Channels;
    bool OnRequest;
    std::vector<uint16_t> Words;
  } cases[] = {
      {"a marker amid the words", 65536, 1, false, marked},
      {"the store's end", 65536, 1, false, std::vector<uint16_t>(40000, 7)},
      {"the record limit", MaxStoreBytes, 1, false, std::vector<uint16_t>(70000, 3)},
      {"the limit on request", MaxStoreBytes, 2, true, std::vector<uint16_t>(250000, 1)},
      {"a marker at the limit", MaxStoreBytes, 1, false, limitThenMarker},
  };
  // The width has to be set before the first append, because the record limit is counted in whole
  // records. A failed ASSERT here leaves the lambda alone, not the test.
  auto start = [&](DataSet& set, const Case& c) {
    ASSERT_FALSE(set.ReserveStore(c.StoreBytes).Failed());
    set.ChannelCount = c.Channels;
    set.LogOnRequest = c.OnRequest;
    set.Rewind();
  };
  for (const Case& c : cases) {
    // Appending word by word gives the expected result for the case. The marker counts as a taken
    // word, so the first case takes 4 of its 6 words.
    DataSet one(clock, dates);
    start(one, c);
    bool refused = false;
    uint32_t taken = 0;
    for (uint16_t w : c.Words) {
      if (!one.AppendReading(w)) {
        refused = true;
        break;
      }
      ++taken;
      if (w == EndMarker) break;
    }
    // Pieces of 8192 end exactly at the end of a 32768-word store, so the refusal falls at the
    // start of the fifth piece. Pieces of 7 cross that end inside a piece: 4681 of them hold 32767
    // words, and the next has room for one word.
    for (uint32_t piece : {1u, 7u, 8192u}) {
      DataSet bulk(clock, dates);
      start(bulk, c);
      bool bulkRefused = false;
      uint32_t bulkTaken = 0;
      for (size_t at = 0; at < c.Words.size();) {
        auto count = static_cast<uint32_t>(std::min<size_t>(piece, c.Words.size() - at));
        uint32_t n = bulk.AppendReadings(c.Words.data() + at, count, &bulkRefused);
        bulkTaken += n;
        // This moves on by the words offered, not by those taken, so that c.Words[at - 1] is the
        // last word of the piece. That test is needed when a marker ends a piece: every word was
        // then taken, and n < count would not stop the loop.
        at += count;
        if (bulkRefused || n < count || c.Words[at - 1] == EndMarker) break;
      }
      EXPECT_EQ(bulkRefused, refused) << c.Name << ", pieces of " << piece;
      EXPECT_EQ(bulkTaken, taken) << c.Name << ", pieces of " << piece;
      EXPECT_EQ(bulk.Cursor, one.Cursor) << c.Name << ", pieces of " << piece;
      // The whole store is compared, not just the part before the cursor, so a bulk append that
      // wrote beyond its end would show up against the zeroed words.
      EXPECT_EQ(Words(bulk, bulk.StoreBase, bulk.StoreLimit),
                Words(one, one.StoreBase, one.StoreLimit))
          << c.Name << ", pieces of " << piece;
    }
  }
}

TEST_F(DataSetTest, AFillStopsAt65535Records) {
  // 65535 readings and the marker need 65536 words, or 131072 bytes, so a 64 KiB store would be
  // full long before the record limit.
  data.ReserveStore(MaxStoreBytes);
  Fill(data, {{1}}, std::vector<uint16_t>(70000, 3));
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(data.RecordCount, 65535);
  EXPECT_EQ(data.WordAt(65535), EndMarker);
  EXPECT_EQ(data.WordAt(65534), 3);

  // On request: 65535 records, 65534 gaps, the marker in the next gap's place.
  refusals = 0;
  // The first record takes 2 words and the other 65534 take 3 each, 196604 in all, which puts the
  // marker at 65535 * 3 - 1. EndPosition is one past it. Each gap is 1 minute, hence the Interval
  // of 60.
  Fill(data, {{1, 2}, true}, std::vector<uint16_t>(250000, 1));
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(data.RecordCount, 65535);
  EXPECT_EQ(data.EndPosition, 65535u * 3);
  EXPECT_EQ(data.WordAt(65535 * 3 - 1), EndMarker);
  EXPECT_EQ(data.Interval, 60);

  // Reaching the limit exactly is no refusal: the closing marker is still accepted after record
  // 65535.
  refusals = 0;
  Fill(data, {{1}}, std::vector<uint16_t>(65535, 3));
  EXPECT_EQ(refusals, 0);
  EXPECT_EQ(data.RecordCount, 65535);
}

TEST_F(DataSetTest, CompleteFillInIntervalMode) {
  Fill(data, {{1, 1}, false, false, 600}, {10, 20, 11, 21, 12, 22});
  EXPECT_EQ(data.RecordCount, 3);
  EXPECT_EQ(data.EndPosition, data.FirstRecord + 6);
  // The end time is that of the last record, two intervals after the first: 2 * 600.
  EXPECT_EQ(SecondsAfterStart(data.EndTime), 1200);
  EXPECT_EQ(data.Interval, 600);
  EXPECT_EQ(data.Unsaved, 1);
  EXPECT_TRUE(dates.DayFirstDates);
  EXPECT_EQ(data.Cursor, data.FirstRecord);
  EXPECT_EQ(data.CursorTime.Seconds(), data.StartTime.Seconds());
}

TEST_F(DataSetTest, CompleteFillOnRequestSumsTheGaps) {
  // The gaps of 5 and 7 minutes add up to 720 seconds, and Interval becomes their mean, 360.
  // SecondsFromStart(2) still gives the true 300 seconds of the first gap, not the mean.
  Fill(data, {{1}, true}, {100, 5, 101, 7, 102});
  EXPECT_EQ(data.RecordCount, 3);
  EXPECT_EQ(data.EndPosition, data.FirstRecord + 6);
  EXPECT_EQ(SecondsAfterStart(data.EndTime), 720);
  EXPECT_EQ(data.Interval, 360);
  EXPECT_EQ(data.SecondsFromStart(2), 300);

  Fill(data, {{1}, true, true}, {100, 5, 101, 8, 102});
  EXPECT_EQ(SecondsAfterStart(data.EndTime), 13);
  EXPECT_EQ(data.Interval, 6);  // the mean gap, truncated

  // One record has no gap to average, so the interval passed to the fill stays.
  Fill(data, {{1}, true, false, 45}, {100});
  EXPECT_EQ(data.RecordCount, 1);
  EXPECT_EQ(data.Interval, 45);
  EXPECT_EQ(data.EndTime.Seconds(), data.StartTime.Seconds());
}

TEST_F(DataSetTest, DataSetsWithoutRecords) {
  struct Case {
    const char* What;
    FillSettings Settings;
    std::initializer_list<uint16_t> Words;  // not a vector: GCC 12 warns falsely in Release
  } cases[] = {
      {"no channel", {{}, false}, {1, 2, 3}},
      {"no readings", {{1, 1}}, {}},
      {"no readings on request", {{1}, true}, {}},
      {"one reading of two channels", {{1, 1}}, {4}},
  };
  // The same data set is filled again for each case, so a count or position left from the case
  // before would fail here. Seeks with no record to go to must leave the cursor at FirstRecord,
  // and the statistics must cope with an empty set.
  for (const auto& c : cases) {
    Fill(data, c.Settings, c.Words);
    EXPECT_EQ(data.RecordCount, 0) << c.What;
    EXPECT_EQ(data.EndPosition, data.FirstRecord) << c.What;
    EXPECT_EQ(data.EndTime.Seconds(), data.StartTime.Seconds()) << c.What;
    EXPECT_EQ(data.StepForward(1), 0) << c.What;
    EXPECT_EQ(data.StepBack(1), 0) << c.What;
    data.SeekLast();
    data.SeekRecord(5);
    EXPECT_EQ(data.Cursor, data.FirstRecord) << c.What;
    ComputeStatistics(data);
    EXPECT_EQ(data.MakeView()->RecordCount, 0) << c.What;
  }
  DataSet none(clock, dates);
  EXPECT_EQ(none.RecordNumber(), 0);  // no channels: no width
}

// Whole records only: a store that filled up mid-record leaves a partial
// record that no cursor operation reaches.
TEST_F(DataSetTest, AnIncompleteLastRecordIsNotARecord) {
  // Seven words at 3 to a record make two records and one word over. Record 2 starts with the raw
  // word 4, which reads as 0.4.
  Fill(data, {{1, 1, 1}}, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(data.RecordCount, 2);
  EXPECT_EQ(data.EndPosition, data.FirstRecord + 6);
  data.SeekLast();
  EXPECT_EQ(data.RecordNumber(), 2);
  EXPECT_EQ(data.ChannelValue(0), 0.4);
  EXPECT_EQ(data.StepForward(1), 0);
  auto view = data.MakeView();
  EXPECT_EQ(view->RecordCount, 2);
  EXPECT_EQ(view->EndPosition, view->FirstRecord + 6);
  EXPECT_EQ(view->StepForward(2), 0);

  // After the records 1, 2 and 3, 4 come a gap of 9 and one of two readings, which make no third
  // record.
  Fill(data, {{1, 1}, true}, {1, 2, 9, 3, 4, 9, 5});
  EXPECT_EQ(data.RecordCount, 2);
  data.SeekRecord(2);
  EXPECT_EQ(data.StepForward(1), 0);
  EXPECT_EQ(data.RecordNumber(), 2);
}

TEST_F(DataSetTest, SteppingInIntervalMode) {
  Fill(data, {{1}, false, false, 60}, {1, 2, 3, 4});
  EXPECT_EQ(data.StepForward(1), 1);
  EXPECT_EQ(data.RecordNumber(), 2);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 60);
  // Three records are left after the cursor at record 1: five is too far.
  data.Rewind();
  EXPECT_EQ(data.StepForward(5), 0);
  EXPECT_EQ(data.RecordNumber(), 1);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 0);
  EXPECT_EQ(data.StepForward(3), 1);
  EXPECT_EQ(data.RecordNumber(), 4);
  EXPECT_EQ(data.StepForward(1), 0);
  EXPECT_EQ(data.StepBack(2), 1);
  EXPECT_EQ(data.RecordNumber(), 2);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 60);
  EXPECT_EQ(data.StepBack(2), 0);  // refused whole, like a step past the end
  EXPECT_EQ(data.RecordNumber(), 2);
  EXPECT_EQ(data.StepBack(1), 1);
  EXPECT_EQ(data.StepBack(1), 0);
  data.SeekLast();
  EXPECT_EQ(data.RecordNumber(), 4);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 180);
  data.SeekRecord(3);
  EXPECT_EQ(data.ChannelValue(0), 0.3);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 120);
}

TEST_F(DataSetTest, SteppingOnRequestAddsTheTrueGaps) {
  // The gaps are 60, 120 and 360 seconds: 540 in all, with a mean of 180. Unlike interval mode, a
  // step too far here moves to the last record, or back to the first, before it returns 0.
  Fill(data, {{1}, true}, {10, 1, 20, 2, 30, 6, 40});
  EXPECT_EQ(data.Interval, 180);
  EXPECT_EQ(data.StepForward(5), 0);  // the steps that could be made stay made
  EXPECT_EQ(data.RecordNumber(), 4);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 540);
  EXPECT_EQ(data.ChannelValue(0), 4.0);
  EXPECT_EQ(data.StepBack(2), 1);
  EXPECT_EQ(data.RecordNumber(), 2);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 60);
  EXPECT_EQ(data.StepBack(3), 0);
  EXPECT_EQ(data.RecordNumber(), 1);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 0);
  // SeekRecord estimates from the mean gap.
  data.SeekRecord(3);
  EXPECT_EQ(data.ChannelValue(0), 3.0);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 360);
  data.StepForward(1);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 720);
  data.SeekLast();
  EXPECT_EQ(data.RecordNumber(), 4);
  EXPECT_EQ(SecondsAfterStart(data.CursorTime), 540);
}

TEST_F(DataSetTest, ChannelValuesSkipTheSlotsOfChannelsNotLogged) {
  // A type of 0 marks a channel that is not logged and has no word in the record. Channel 2
  // therefore reads the second word of each record, not the third.
  Fill(data, {{2, 0, 5, 0}}, {235, 1200, 240, 1300});
  EXPECT_EQ(data.ChannelCount, 2);
  EXPECT_EQ(data.RecordCount, 2);
  data.StepForward(1);
  EXPECT_EQ(data.ChannelValue(0), 24.0);
  EXPECT_EQ(data.ChannelValue(1), NoValue);
  EXPECT_EQ(data.ChannelValue(2), 1300.0);
  EXPECT_EQ(data.ChannelValue(3), NoValue);
}

TEST_F(DataSetTest, ReadWordAndAdvanceWalksTheStoreAndStopsAtItsEnd) {
  Fill(data, {{1}, true}, {10, 3, 20});
  data.Rewind();
  std::vector<uint16_t> read;
  for (int i = 0; i < 4; ++i) read.push_back(data.ReadWordAndAdvance());
  EXPECT_EQ(read, (std::vector<uint16_t>{10, 3, 20, EndMarker}));
  // At StoreLimit there is no word left to read, so the EndMarker returned here does not come from
  // the store.
  data.Cursor = data.StoreLimit;
  EXPECT_EQ(data.ReadWordAndAdvance(), EndMarker);
  EXPECT_EQ(data.Cursor, data.StoreLimit);
}

TEST_F(DataSetTest, HugeIntervalsAndGapsSaturateInsteadOfOverflowing) {
  data.ReserveStore(MaxStoreBytes);
  // 65534 intervals of 1966020 seconds are about 1.29e11, far beyond INT32_MAX, so a product taken
  // in 32 bits would wrap.
  Fill(data, {{1}, false, false, 32767 * 60}, std::vector<uint16_t>(65535, 1));
  EXPECT_EQ(data.SecondsFromStart(65535), INT32_MAX);
  EXPECT_EQ(SecondsAfterStart(data.EndTime), INT32_MAX);
  // 65535 readings with 65534 gaps between them. Each gap of 0xFFFF minutes is 3932100 seconds, so
  // the sum passes INT32_MAX, while the mean must stay positive.
  Fill(data, {{1}, true}, std::vector<uint16_t>(2 * 65535 - 1, 0xFFFF));
  EXPECT_EQ(data.RecordCount, 65535);
  EXPECT_EQ(data.SecondsFromStart(65535), INT32_MAX);
  EXPECT_EQ(SecondsAfterStart(data.EndTime), INT32_MAX);
  EXPECT_GT(data.Interval, 0);
}

TEST_F(DataSetTest, ViewsShareTheStoreAndKeepTheirOwnCursor) {
  Fill(data, {{1, 1}, false, false, 30}, {1, 2, 3, 4, 5, 6});
  data.Unsaved = 1;
  auto view = data.MakeView();
  EXPECT_EQ(view->RecordCount, 3);
  EXPECT_EQ(view->EndPosition, view->FirstRecord + 6);
  EXPECT_EQ(view->Unsaved, 0);
  EXPECT_EQ(view->StepForward(2), 1);
  EXPECT_EQ(data.RecordNumber(), 1);
  EXPECT_EQ(view->ChannelValue(1), 0.6);
  EXPECT_EQ(SecondsAfterStart(view->CursorTime), 60);
  data.Rewind();
  data.AppendReading(9);  // the same words, not a copy
  view->Rewind();
  EXPECT_EQ(view->ChannelValue(0), 0.9);
  // The store is held by shared pointer, so dropping the view must leave the words in place for
  // data.
  view.reset();
  EXPECT_EQ(data.WordAt(0), 9);
}

// Records after gaps of 0 share a time with the one before; the view has
// every record of its source all the same, and reaches them by step, seek
// and SeekLast.
TEST_F(DataSetTest, AViewOnRequestHasEveryRecordAfterGapsOfZero) {
  Fill(data, {{1}, true}, {10, 5, 20, 7, 30, 0, 40, 1440, 50, 3, 60, 0, 70});
  ASSERT_EQ(data.RecordCount, 7);
  auto view = data.MakeView();
  EXPECT_EQ(view->RecordCount, 7);
  EXPECT_EQ(view->EndPosition, view->FirstRecord + 14);
  std::vector<int32_t> times;
  // The time is noted before each step, so the first record is included. The gaps of 0 repeat 720
  // and 87300, and the 1440 minutes add a whole day, from 720 to 87120.
  do {
    times.push_back(SecondsAfterStart(view->CursorTime));
  } while (view->StepForward(1));
  EXPECT_EQ(view->RecordNumber(), 7);
  EXPECT_EQ(view->ChannelValue(0), 7.0);
  EXPECT_EQ(times, (std::vector<int32_t>{0, 300, 720, 720, 87120, 87300, 87300}));
  view->SeekLast();
  EXPECT_EQ(view->RecordNumber(), 7);
  EXPECT_EQ(SecondsAfterStart(view->CursorTime), 87300);
  view->SeekRecord(7);
  EXPECT_EQ(view->ChannelValue(0), 7.0);
}

// An Interval of 0 in interval mode: the records are kept, all at the start
// time, and every walk through them ends.
TEST_F(DataSetTest, AnIntervalOfZeroKeepsTheRecordsAtTheStartTime) {
  Fill(data, {{1, 1}, false, true, 0}, {1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(data.RecordCount, 3);
  EXPECT_EQ(data.Interval, 0);
  EXPECT_EQ(data.EndTime.Seconds(), data.StartTime.Seconds());
  ComputeStatistics(data);
  EXPECT_EQ(data.ChannelMaximum[1], 0.6);
  EXPECT_EQ(data.MaximumTime[1].Seconds(), data.StartTime.Seconds());
  auto view = data.MakeView();
  EXPECT_EQ(view->RecordCount, 3);
  // Time does not advance here, so the walk has to end by record count: three records allow two
  // steps.
  int steps = 0;
  while (view->StepForward(1)) ++steps;
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(view->ChannelValue(0), 0.5);
  EXPECT_EQ(view->CursorTime.Seconds(), data.StartTime.Seconds());
  view->SeekRecord(2);
  EXPECT_EQ(view->ChannelValue(1), 0.4);
}

// Positions beyond word 65535 in a store larger than 128 KiB.
TEST_F(DataSetTest, RecordsBeyondWord65535) {
  data.ReserveStore(MaxStoreBytes);
  std::vector<uint16_t> words;
  // The remainder keeps readings below MissingReading (53248) and EndMarker (53456). Plain record
  // numbers would reach 53456, and that reading would end the data early.
  for (int record = 0; record < 65535; ++record)
    for (int c = 0; c < 4; ++c) words.push_back(static_cast<uint16_t>((record + c) % 30000));
  Fill(data, {{1, 1, 1, 1}}, words);
  ASSERT_EQ(data.RecordCount, 65535);
  EXPECT_EQ(data.EndPosition, 262140u);
  data.SeekRecord(65535);
  EXPECT_EQ(data.Cursor, 262136u);
  EXPECT_EQ(data.ChannelValue(3), ((65534 + 3) % 30000) / 10.0);
  // Record 20000 starts at word 79996. Cut to 16 bits that would be 14460, and RecordNumber would
  // give 3616.
  data.SeekRecord(20000);
  EXPECT_EQ(data.RecordNumber(), 20000);
  auto view = data.MakeView();
  EXPECT_EQ(view->RecordCount, 65535);
  view->SeekLast();
  EXPECT_EQ(view->RecordNumber(), 65535);
  EXPECT_EQ(view->ChannelValue(2), ((65534 + 2) % 30000) / 10.0);
  EXPECT_EQ(view->StepBack(1), 1);
  EXPECT_EQ(view->ChannelValue(0), (65533 % 30000) / 10.0);
}

TEST_F(DataSetTest, StagedFillsReachTheDataSetOnlyWhenTaken) {
  Fill(data, {{1}}, {5, 6});
  data.FahrenheitScale = 1;
  data.DataFileName.ParsePath("C:\\OLD.LBN");
  auto staged = data.MakeStaging();
  ASSERT_NE(staged, nullptr);
  EXPECT_EQ(staged->StoreLimit - staged->StoreBase, data.StoreLimit - data.StoreBase);
  EXPECT_EQ(staged->FahrenheitScale, 1);
  // These changes touch the staged copy alone. With two channels on request, the words below are
  // record 7, 8, gap 2 and record 9, 10.
  staged->ChannelType[1] = 4;
  staged->ChannelCount = 2;
  staged->LogOnRequest = 1;
  staged->Rewind();
  for (uint16_t w : {7, 8, 2, 9, 10}) staged->AppendReading(w);
  staged->AppendReading(EndMarker);
  EXPECT_EQ(Words(data, 0, 3), (std::vector<uint16_t>{5, 6, EndMarker}));
  EXPECT_EQ(data.ChannelCount, 1);

  data.TakeFill(*staged);
  EXPECT_EQ(Words(data, 0, 6), (std::vector<uint16_t>{7, 8, 2, 9, 10, EndMarker}));
  EXPECT_EQ(data.Cursor, data.FirstRecord + 6);
  // TakeFill brings over the settings and words with the cursor just past the marker; the record
  // count is checked after CompleteFill, which finds 6 words at 3 to a record.
  data.CompleteFill(data.StartTime, 60);
  EXPECT_EQ(data.RecordCount, 2);
  EXPECT_EQ(data.ChannelType[1], 4);
  EXPECT_EQ(data.FahrenheitScale, 1);
  EXPECT_STREQ(data.DataFileName.Name(), "OLD");
}

}  // namespace
}  // namespace vx
