// The data set of one logger file: the reading store (one block of raw
// 16-bit words reserved once), the channel settings that say how to read the
// words, and a record cursor through which every other part walks the
// records. The program has one application-wide DataSet; the browser and the
// report walk views of it (MakeView) that share its store.
//
// Record layout: in interval mode a record is ChannelCount words, one per
// logged channel in channel order, and the EndMarker follows the last one.
// In log-on-request mode every record after the first is preceded by a gap
// word (seconds, or minutes when IntervalInSeconds is 0 since the previous
// record) and the EndMarker stands where the next gap would be. Store
// positions are 32-bit word indices, since the store may pass 64 KiB.
//
// After CompleteFill the data set holds RecordCount whole records and
// EndPosition = FirstRecord + RecordCount * RecordWidth() (in interval mode
// the EndMarker's position, in log-on-request mode one past it). Words of an
// incomplete last record (a store that filled up mid-record, a cut file)
// stay in the store but are not a record: no cursor operation, statistic or
// view reaches them. A data set whose record width is 0 holds no records;
// one in interval mode with an Interval of 0 holds its records all at the
// start time; fills stop at 65535 records. A view has its source's records.
#pragma once

#include <cstdint>
#include <memory>

#include "data/date_time.h"
#include "data/limits.h"
#include "names/file_name.h"
#include "platform/status.h"

namespace vx {

class Clock;

constexpr uint16_t EndMarker = 0xD0D0;
constexpr uint16_t MissingReading = 0xD000;
constexpr uint32_t MaxStoreBytes = 1048575;
constexpr uint16_t MaxRecords = 65535;
// What the user is told when the store cannot take another reading.
constexpr const char* StoreFullMessage = "Insufficient memory";
// The longest value text FormatValue makes, its terminator included.
constexpr size_t ValueTextSize = 64;

// Word indices into the store; 32 bits, since the store may pass 64 KiB.
using StorePosition = uint32_t;

class ReadingStore {
 public:
  // False for fewer than 2 bytes (no word), 1 048 576 bytes or more, or no
  // memory. The words start zeroed.
  bool Reserve(uint32_t bytes);
  uint16_t* Words() const { return words_.get(); }
  uint32_t WordCount() const { return wordCount_; }

 private:
  struct Free {
    void operator()(uint16_t* words) const;
  };
  // From calloc: a fresh block's zeroed pages are not touched until used,
  // and a store of 1 MiB is mostly never used.
  std::unique_ptr<uint16_t[], Free> words_;
  uint32_t wordCount_ = 0;
};

class DataSet {
 public:
  // The clock gives the times of new DateTime values (the current time).
  DataSet(Clock& clock, DateSettings& dates);
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  // Fails with "insufficient memory" (the program then abandons the
  // operation) and leaves the data set as it was.
  Status ReserveStore(uint32_t bytes);
  // 1 stored; 0 when the store is full or the data set already holds 65535
  // records (the data ended with the EndMarker; the caller tells the user
  // StoreFullMessage).
  int16_t AppendReading(uint16_t word);
  void CompleteFill(const DateTime& start, int32_t interval);
  void Rewind();
  void SeekLast();
  int16_t StepForward(uint16_t n);
  int16_t StepBack(uint16_t n);
  // Record numbers outside 1..RecordCount are taken as the nearer end.
  void SeekRecord(uint16_t record);
  // 0 when the record width is 0.
  uint16_t RecordNumber() const;
  // Past the store's end it returns the EndMarker and stays.
  uint16_t ReadWordAndAdvance();
  int32_t SecondsFromStart(uint16_t record) const;
  double ChannelValue(int channel) const;
  // A new data set over this one's store, with its own cursor.
  std::unique_ptr<DataSet> MakeView() const;

  // Filling without touching this data set until the fill is known to be
  // good: MakeStaging gives a data set with a store of its own of the same
  // size and a copy of this one's settings (channels, units, scaling, flags,
  // FahrenheitScale, StartTime, Interval, DataFileName), or null when there
  // is no memory for it. A filler fills that one as it would fill this one;
  // TakeFill then copies the settings and the readings (up to and including
  // the EndMarker) back and leaves the cursor as the filler left it.
  std::unique_ptr<DataSet> MakeStaging() const;
  void TakeFill(const DataSet& staged);

  // Record width in words: ChannelCount, plus the gap word on request.
  uint32_t RecordWidth() const { return ChannelCount + (LogOnRequest ? 1u : 0u); }
  // The raw word at a store position (for the statistics and the writer).
  uint16_t WordAt(StorePosition p) const { return store_->Words()[p]; }
  bool HasStore() const { return store_ && store_->Words(); }

  Clock& Time() const { return *clock_; }
  DateSettings& Dates() const { return *dates_; }

  StorePosition Cursor = 0;
  StorePosition FirstRecord = 0;
  StorePosition EndPosition = 0;
  StorePosition StoreLimit = 0;
  StorePosition StoreBase = 0;
  int32_t ChannelSum[4] = {};
  float ChannelAverage[4] = {};
  DateTime CursorTime;
  DateTime StartTime;
  DateTime EndTime;
  DateTime MinimumTime[4];
  DateTime MaximumTime[4];
  double ChannelMaximum[4] = {};
  double ChannelMinimum[4] = {};
  int32_t Interval = 60;
  bool Unsaved = false;
  uint16_t RecordCount = 0;
  char ChannelUnit[4][3] = {};
  uint8_t ChannelType[4] = {};
  int16_t ScaleLow[4] = {};
  int16_t ScaleSpan[4] = {};
  int16_t RawLow[4] = {};
  int16_t RawHigh[4] = {};
  uint8_t LogOnRequest = 0;
  uint8_t IntervalInSeconds = 0;
  FileName DataFileName;
  uint16_t ChannelCount = 0;
  bool FahrenheitScale = false;
  // The excursion limits of the channels, in their displayed units: from
  // the data file's limits file, or as set on the chart.
  LimitSet Limits;

 private:
  void CopyChannelSettings(const DataSet& from);
  bool AtRecordLimit() const;
  int32_t GapSeconds(StorePosition gap) const;

  Clock* clock_;
  DateSettings* dates_;
  std::shared_ptr<ReadingStore> store_;
};

}  // namespace vx
