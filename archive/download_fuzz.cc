// Any bytes as a download for the archive: refused with a reason, or read
// into readings that keep to the file's own shape (times ascending from its
// first to its last record, one reading per record and logged channel);
// any text as a download row's channel settings, which parse only into
// channels 0..3 and come back unchanged through ChannelsText; and any bytes
// as a stored block, which unpacks only into its count of readings in
// ascending time from its first to its last, and packs back to the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "archive/blocks.h"
#include "archive/download.h"
#include "archive/store.h"

namespace vx {
namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckDownload(std::string_view bytes) {
  DecodedDownload d = DecodeDownload(bytes, "UTC");
  if (d.Said.Failed()) return;
  Check(d.Records > 0 && !d.Channels.empty());
  Check(d.Readings.size() == d.Records * d.Channels.size());
  Check(d.Readings.front().Time == d.First && d.Readings.back().Time == d.Last);
  for (size_t i = 1; i < d.Readings.size(); ++i)
    Check(d.Readings[i].Time >= d.Readings[i - 1].Time);
}

void CheckChannels(const std::string& text) {
  std::vector<ArchiveChannel> channels;
  int16_t fahrenheit = 0;
  if (!ParseChannelsText(text, &channels, &fahrenheit)) return;
  for (const ArchiveChannel& c : channels) Check(c.Channel >= 0 && c.Channel <= 3);
  std::vector<ArchiveChannel> again;
  int16_t f2 = 0;
  Check(ParseChannelsText(ChannelsText(channels, fahrenheit), &again, &f2) && f2 == fahrenheit);
  Check(again.size() == channels.size());
  for (size_t i = 0; i < again.size(); ++i)
    Check(again[i].Channel == channels[i].Channel && again[i].Type == channels[i].Type &&
          again[i].RawLow == channels[i].RawLow && again[i].RawHigh == channels[i].RawHigh);
}

// The first bytes: the period's length, the count and where the times and
// the raws end; the rest the block's packed parts.
void CheckBlock(std::string_view bytes) {
  if (bytes.size() < 5) return;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  PackedBlock b;
  b.First = 1000;
  b.Last = b.First + (byte(0) << 8 | byte(1));
  b.Count = byte(2);
  std::string_view rest = bytes.substr(5);
  size_t times = std::min<size_t>(byte(3), rest.size());
  size_t raws = std::min<size_t>(byte(4), rest.size() - times);
  b.Times = rest.substr(0, times);
  b.Raws = rest.substr(times, raws);
  b.Statuses = rest.substr(times + raws);
  std::vector<HeldReading> held;
  if (!UnpackBlock(b, 7, &held)) {
    Check(held.empty());
    return;
  }
  Check(held.size() == b.Count && held.front().Time == b.First && held.back().Time == b.Last);
  std::vector<ArchiveReading> again;
  for (size_t i = 0; i < held.size(); ++i) {
    Check(i == 0 || held[i].Time > held[i - 1].Time);
    Check(held[i].Download == 7 && static_cast<uint8_t>(held[i].Status) <= 3);
    again.push_back({0, held[i].Time, held[i].Raw, held[i].Status});
  }
  std::vector<HeldReading> back;
  Check(UnpackBlock(PackBlock(again), 7, &back) && back.size() == held.size());
  for (size_t i = 0; i < held.size(); ++i)
    Check(back[i].Time == held[i].Time && back[i].Raw == held[i].Raw &&
          back[i].Status == held[i].Status);
}

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vx::CheckDownload(bytes);
  vx::CheckChannels(std::string(bytes));
  vx::CheckBlock(bytes);
  return 0;
}
