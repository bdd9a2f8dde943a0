// Any bytes as a download for the archive: refused with a reason, or read
// into readings that keep to the file's own shape (times ascending from its
// first to its last record, one reading per record and logged channel);
// and any text as a download row's channel settings, which parse only into
// channels 0..3 and come back unchanged through ChannelsText.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "archive/download.h"
#include "archive/store.h"

namespace vx {
namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckDownload(std::string_view bytes) {
  DecodedDownload d = DecodeDownload(bytes, "UTC");
  if (!d.Refusal.empty()) return;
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

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vx::CheckDownload(bytes);
  vx::CheckChannels(std::string(bytes));
  return 0;
}
