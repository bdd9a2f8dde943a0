// The reading store and the data set's record cursor; see data_set.h.
#include "data/data_set.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "data/values.h"
#include "platform/disk.h"

namespace vx {
namespace {

int32_t ClampSeconds(int64_t seconds) {
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

}  // namespace

void ReadingStore::Free::operator()(uint16_t* words) const {
  std::free(words);
}

bool ReadingStore::Reserve(uint32_t bytes) {
  if (bytes < 2 || bytes > MaxStoreBytes) return false;
  uint32_t words = bytes / 2;
  std::unique_ptr<uint16_t[], Free> block(
      static_cast<uint16_t*>(std::calloc(words, sizeof(uint16_t))));
  if (!block) return false;
  words_ = std::move(block);
  wordCount_ = words;
  return true;
}

DataSet::DataSet(Clock& clock, DateSettings& dates)
    : CursorTime(clock, dates),
      StartTime(clock, dates),
      EndTime(clock, dates),
      MinimumTime{DateTime(clock, dates), DateTime(clock, dates), DateTime(clock, dates),
                  DateTime(clock, dates)},
      MaximumTime{DateTime(clock, dates), DateTime(clock, dates), DateTime(clock, dates),
                  DateTime(clock, dates)},
      clock_(&clock),
      dates_(&dates) {}

Status DataSet::ReserveStore(uint32_t bytes) {
  auto store = std::make_shared<ReadingStore>();
  if (!store->Reserve(bytes)) return Status::Failure("insufficient memory", DosError::NoMemory);
  store_ = std::move(store);
  StoreBase = 0;
  StoreLimit = StoreBase + store_->WordCount();
  Cursor = FirstRecord = EndPosition = StoreBase;
  return Status::Done();
}

int16_t DataSet::AppendEnd() {
  // A full store loses its last reading to the marker; at the record limit
  // the marker goes where the next reading would have gone.
  if (Cursor >= StoreLimit) Cursor = StoreLimit - 1;
  store_->Words()[Cursor] = EndMarker;
  return 0;
}

uint32_t DataSet::PlainRoom() const {
  if (!HasStore() || Cursor >= StoreLimit) return 0;
  uint32_t room = StoreLimit - Cursor;
  uint32_t width = RecordWidth();
  if (width == 0) return room;
  // Before the first record no limit applies yet; the room ends there and
  // is measured again.
  if (Cursor < FirstRecord) return std::min(room, FirstRecord - Cursor);
  uint32_t limit = uint32_t{MaxRecords} * width - (LogOnRequest ? 1u : 0u);
  uint32_t used = Cursor - FirstRecord;
  return used >= limit ? 0 : std::min(room, limit - used);
}

uint32_t DataSet::AppendReadings(const uint16_t* words, uint32_t count, bool* refused) {
  *refused = false;
  uint32_t taken = 0;
  while (taken < count) {
    // The words that go in as they are, in one pass.
    uint32_t plain = std::min(count - taken, PlainRoom());
    uint16_t* to = store_ ? store_->Words() + Cursor : nullptr;
    for (uint32_t i = 0; i < plain; ++i) {
      uint16_t word = words[taken + i];
      to[i] = word;
      if (word == EndMarker) {
        Cursor += i + 1;
        return taken + i + 1;
      }
    }
    Cursor += plain;
    taken += plain;
    if (taken == count) break;
    // At an end: the next word as AppendReading takes it.
    uint16_t word = words[taken];
    if (!AppendReading(word)) {
      *refused = true;
      break;
    }
    ++taken;
    if (word == EndMarker) break;
  }
  return taken;
}

void DataSet::CompleteFill(const DateTime& start, int32_t interval) {
  DateTime begin(start);  // start is often this data set's own StartTime
  Dates().DayFirstDates = true;
  StartTime = begin;
  EndTime = begin;
  CursorTime = begin;
  Cursor = FirstRecord = StoreBase;
  Interval = interval;

  uint32_t count = 0;
  bool ended = false;
  if (HasStore() && FirstRecord < StoreLimit) {
    const uint16_t* first = store_->Words() + FirstRecord;
    const uint16_t* limit = store_->Words() + StoreLimit;
    const uint16_t* marker = std::find(first, limit, EndMarker);
    count = static_cast<uint32_t>(marker - first);
    ended = marker != limit;
  }
  if (LogOnRequest && ended) ++count;  // the marker stands in the place of a gap word

  // An Interval of 0 keeps its records, all at the start time.
  uint32_t width = RecordWidth();
  uint32_t records = width != 0 ? count / width : 0;
  RecordCount = static_cast<uint16_t>(std::min<uint32_t>(records, MaxRecords));
  EndPosition = FirstRecord + RecordCount * width;
  Cursor = FirstRecord;

  EndTime.AddSeconds(SecondsFromStart(RecordCount));
  if (LogOnRequest && RecordCount >= 2)
    Interval = ClampSeconds((int64_t{EndTime.Seconds()} - StartTime.Seconds()) / (RecordCount - 1));
  Unsaved = 1;
}

void DataSet::Rewind() {
  Cursor = FirstRecord;
  CursorTime = StartTime;
}

void DataSet::SeekLast() {
  Cursor = RecordCount ? EndPosition - RecordWidth() : FirstRecord;
  CursorTime = EndTime;
}

int32_t DataSet::GapSeconds(StorePosition gap) const {
  int32_t value = WordAt(gap);
  return IntervalInSeconds ? value : value * 60;
}

int16_t DataSet::StepForward(uint16_t n) {
  if (!HasStore()) return 0;
  if (LogOnRequest) {
    for (uint16_t i = 0; i < n; ++i) {
      StorePosition gap = Cursor + ChannelCount;
      // EndPosition - 1 is the marker's place after the last whole record.
      if (gap + 1 >= EndPosition || gap >= StoreLimit || WordAt(gap) == EndMarker) return 0;
      CursorTime.AddSeconds(GapSeconds(gap));
      Cursor = gap + 1;
    }
    return 1;
  }
  StorePosition moved = uint32_t{n} * ChannelCount;
  if (Cursor + moved >= EndPosition) return 0;
  Cursor += moved;
  CursorTime.AddSeconds(ClampSeconds(int64_t{Interval} * n));
  return 1;
}

int16_t DataSet::StepBack(uint16_t n) {
  if (!HasStore()) return 0;
  if (LogOnRequest) {
    uint32_t width = RecordWidth();
    for (uint16_t i = 0; i < n; ++i) {
      if (Cursor <= FirstRecord || Cursor - FirstRecord < width) return 0;
      CursorTime.SubtractSeconds(GapSeconds(Cursor - 1));
      Cursor -= width;
    }
    return 1;
  }
  StorePosition moved = uint32_t{n} * ChannelCount;
  // A step past the first record is refused whole, as one past the last is.
  if (Cursor <= FirstRecord || moved > Cursor - FirstRecord) return 0;
  Cursor -= moved;
  CursorTime.SubtractSeconds(ClampSeconds(int64_t{Interval} * n));
  return 1;
}

void DataSet::SeekRecord(uint16_t record) {
  if (RecordCount == 0) {
    Rewind();
    return;
  }
  uint16_t k = std::clamp<uint16_t>(record, 1, RecordCount);
  Cursor = FirstRecord + (k - 1u) * RecordWidth();
  // On request this is an estimate from the mean gap; steps from here add
  // the true gaps.
  CursorTime = StartTime;
  CursorTime.AddSeconds(ClampSeconds(int64_t{k - 1} * Interval));
}

uint16_t DataSet::RecordNumber() const {
  uint32_t width = RecordWidth();
  if (width == 0) return 0;
  if (Cursor <= FirstRecord) return 1;
  return static_cast<uint16_t>((Cursor - FirstRecord) / width + 1);
}

uint16_t DataSet::ReadWordAndAdvance() {
  if (!HasStore() || Cursor >= StoreLimit) return EndMarker;
  return store_->Words()[Cursor++];
}

int32_t DataSet::SecondsFromStart(uint16_t record) const {
  if (record <= 1) return 0;
  if (!LogOnRequest) return ClampSeconds(int64_t{Interval} * (record - 1));
  // Gap words exist only between whole records.
  uint16_t last = std::min(record, RecordCount);
  if (!HasStore() || last <= 1) return 0;
  uint32_t width = RecordWidth();
  int64_t total = 0;
  StorePosition gap = FirstRecord + ChannelCount;
  for (uint32_t k = 2; k <= last; ++k, gap += width) total += GapSeconds(gap);
  return ClampSeconds(total);
}

double DataSet::ChannelValue(int channel) const {
  if (channel < 0 || channel > 3 || ChannelType[channel] == 0) return NoValue;
  uint32_t slot = 0;
  for (int c = 0; c < channel; ++c) slot += ChannelType[c] != 0;
  StorePosition at = Cursor + slot;
  if (!HasStore() || at >= StoreLimit) return NoValue;
  return DecodeReading(*this, static_cast<int16_t>(WordAt(at)), channel);
}

void DataSet::CopyChannelSettings(const DataSet& from) {
  std::memcpy(ChannelUnit, from.ChannelUnit, sizeof ChannelUnit);
  std::memcpy(ChannelType, from.ChannelType, sizeof ChannelType);
  std::memcpy(ScaleLow, from.ScaleLow, sizeof ScaleLow);
  std::memcpy(ScaleSpan, from.ScaleSpan, sizeof ScaleSpan);
  std::memcpy(RawLow, from.RawLow, sizeof RawLow);
  std::memcpy(RawHigh, from.RawHigh, sizeof RawHigh);
  LogOnRequest = from.LogOnRequest;
  IntervalInSeconds = from.IntervalInSeconds;
  ChannelCount = from.ChannelCount;
  FahrenheitScale = from.FahrenheitScale;
}

std::unique_ptr<DataSet> DataSet::MakeView() const {
  auto view = std::make_unique<DataSet>(*clock_, *dates_);
  view->store_ = store_;
  view->CopyChannelSettings(*this);
  view->StartTime = StartTime;
  view->EndTime = EndTime;
  view->CursorTime = StartTime;
  view->Interval = Interval;
  view->StoreBase = StoreBase;
  view->StoreLimit = StoreLimit;
  view->FirstRecord = view->Cursor = StoreBase;

  // The source's whole records, in both modes: counting by time would drop
  // the records after trailing gaps of 0 on request, which share the end
  // time, and an incomplete last record is no record of the source either.
  view->RecordCount = RecordCount;
  view->EndPosition = view->FirstRecord + uint32_t{RecordCount} * RecordWidth();
  return view;
}

std::unique_ptr<DataSet> DataSet::MakeStaging() const {
  if (!HasStore()) return nullptr;
  auto store = std::make_shared<ReadingStore>();
  if (!store->Reserve(store_->WordCount() * 2)) return nullptr;
  auto staged = std::make_unique<DataSet>(*clock_, *dates_);
  staged->store_ = std::move(store);
  staged->StoreBase = 0;
  staged->StoreLimit = staged->store_->WordCount();
  staged->CopyChannelSettings(*this);
  staged->StartTime = StartTime;
  staged->Interval = Interval;
  staged->DataFileName = DataFileName;
  return staged;
}

void DataSet::TakeFill(const DataSet& staged) {
  CopyChannelSettings(staged);
  StartTime = staged.StartTime;
  Interval = staged.Interval;
  DataFileName = staged.DataFileName;
  if (!HasStore() || !staged.HasStore() || staged.FirstRecord >= staged.StoreLimit) return;
  uint32_t room = std::min(StoreLimit - StoreBase, staged.StoreLimit - staged.FirstRecord);
  const uint16_t* from = staged.store_->Words() + staged.FirstRecord;
  const uint16_t* marker = std::find(from, from + room, EndMarker);
  uint32_t words = static_cast<uint32_t>(marker - from) + (marker != from + room ? 1 : 0);
  std::copy(from, from + words, store_->Words() + StoreBase);
  FirstRecord = StoreBase;
  uint32_t filled = staged.Cursor > staged.FirstRecord ? staged.Cursor - staged.FirstRecord : 0;
  Cursor = FirstRecord + std::min(filled, room);
}

}  // namespace vx
