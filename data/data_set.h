// The data set of one logger file: the reading store (one block of raw
// 16-bit words reserved once), the channel settings that say how to read the
// words, and a record cursor through which every other part walks the
// records. The program has one application-wide DataSet; the browser and the
// report walk views of it (MakeView) that share its store.
#pragma once

#include <cstdint>
#include <memory>

#include "data/date_time.h"
#include "files/file_name.h"

namespace vx {

class Shell;

constexpr uint16_t EndMarker = 0xD0D0;
constexpr uint16_t MissingReading = 0xD000;
constexpr uint32_t MaxStoreBytes = 1048575;

// Word indices into the store; 32 bits, since the store may pass 64 KiB.
using StorePosition = uint32_t;

class ReadingStore {
 public:
  // False for 0 bytes, 1 048 576 bytes or more, or no memory.
  bool Reserve(uint32_t bytes);
  uint16_t* Words() const { return words_.get(); }
  uint32_t WordCount() const { return wordCount_; }

 private:
  std::unique_ptr<uint16_t[]> words_;
  uint32_t wordCount_ = 0;
};

class DataSet {
 public:
  DataSet(Shell& shell, DateSettings& dates);
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  void ReserveStore(uint32_t bytes);
  int16_t AppendReading(uint16_t word);
  void CompleteFill(const DateTime& start, int32_t interval);
  void Rewind();
  void SeekLast();
  int16_t StepForward(uint16_t n);
  int16_t StepBack(uint16_t n);
  void SeekRecord(uint16_t record);
  uint16_t RecordNumber() const;
  uint16_t ReadWordAndAdvance();
  int32_t SecondsFromStart(uint16_t record) const;
  double ChannelValue(int channel) const;
  // A new data set over this one's store, with its own cursor.
  std::unique_ptr<DataSet> MakeView() const;

  // Record width in words: ChannelCount, plus the gap word on request.
  uint32_t RecordWidth() const { return ChannelCount + (LogOnRequest ? 1u : 0u); }
  // The raw word at a store position (for the statistics and the writer).
  uint16_t WordAt(StorePosition p) const { return store_->Words()[p]; }
  bool HasStore() const { return store_ && store_->Words(); }

  Shell& App() const { return *shell_; }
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
  int16_t Unsaved = 0;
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
  int16_t FahrenheitScale = 0;

 private:
  Shell* shell_;
  DateSettings* dates_;
  std::shared_ptr<ReadingStore> store_;
};

}  // namespace vx
