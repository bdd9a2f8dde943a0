// Packing a channel's readings into a block and back; see blocks.h.
#include "archive/blocks.h"

namespace vx {
namespace {

// Seven bits go out per byte, lowest first, and a set high bit says another byte follows: 300
// becomes 0xAC 0x02. Zero still takes one byte, written after the loop.
void PutNumber(std::string& out, uint64_t n) {
  while (n >= 0x80) {
    out += static_cast<char>(0x80 | (n & 0x7F));
    n >>= 7;
  }
  out += static_cast<char>(n);
}

// False at the end of the bytes or on a number past 63 bits.
bool TakeNumber(const std::string& in, size_t& at, uint64_t* n) {
  *n = 0;
  // Nine bytes of seven bits make 63, so a number that passes also fits a non-negative int64_t.
  for (int shift = 0; shift < 63; shift += 7) {
    if (at >= in.size()) return false;
    uint8_t b = static_cast<uint8_t>(in[at++]);
    *n |= uint64_t{b & 0x7Fu} << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace

PackedBlock PackBlock(const std::vector<ArchiveReading>& readings) {
  PackedBlock b;
  b.Count = readings.size();
  if (readings.empty()) return b;
  b.First = readings.front().Time;
  b.Last = readings.back().Time;
  b.Raws.reserve(readings.size() * 2);
  uint64_t step = 0, steps = 0;
  uint8_t status = static_cast<uint8_t>(readings.front().Status);
  uint64_t statuses = 0;
  for (size_t i = 0; i < readings.size(); ++i) {
    const ArchiveReading& r = readings[i];
    b.Raws += static_cast<char>(r.Raw & 0xFF);
    b.Raws += static_cast<char>(r.Raw >> 8);
    if (static_cast<uint8_t>(r.Status) != status) {
      b.Statuses += static_cast<char>(status);
      PutNumber(b.Statuses, statuses);
      status = static_cast<uint8_t>(r.Status);
      statuses = 0;
    }
    ++statuses;
    if (i == 0) continue;
    // A run is written once a different gap ends it: times 0, 60, 120, 300 give the pairs (60, 2)
    // and (180, 1). At the first gap steps is still 0, so no empty pair goes out.
    uint64_t gap = static_cast<uint64_t>(r.Time - readings[i - 1].Time);
    if (gap != step && steps) {
      PutNumber(b.Times, step);
      PutNumber(b.Times, steps);
      steps = 0;
    }
    step = gap;
    ++steps;
  }
  // A single reading has no gap and leaves Times empty.
  if (steps) {
    PutNumber(b.Times, step);
    PutNumber(b.Times, steps);
  }
  b.Statuses += static_cast<char>(status);
  PutNumber(b.Statuses, statuses);
  return b;
}

bool UnpackBlock(const PackedBlock& b, int64_t download, std::vector<HeldReading>* out) {
  // The raws must bear out Count before it sizes the output, so a false count cannot ask for more
  // room than the stored bytes justify.
  if (b.Count == 0 || b.Raws.size() % 2 || b.Raws.size() / 2 != b.Count || b.Last < b.First)
    return false;
  const size_t start = out->size();
  out->resize(start + b.Count);
  HeldReading* r = out->data() + start;
  auto fail = [&] {
    out->resize(start);
    return false;
  };
  // The times: each step positive and the runs ending on Last.
  int64_t t = b.First;
  uint64_t filled = 1;
  r[0].Time = t;
  for (size_t at = 0; at < b.Times.size();) {
    uint64_t step = 0, steps = 0;
    // Dividing the rest of the span by steps avoids a product that could wrap: with 100 seconds
    // left, a step of 60 taken twice is refused because 60 > 100 / 2. The zero test on steps must
    // come before the division, and the bound on Count keeps the writes below inside the resized
    // part.
    if (!TakeNumber(b.Times, at, &step) || !TakeNumber(b.Times, at, &steps) || step == 0 ||
        steps == 0 || steps > b.Count - filled ||
        step > (static_cast<uint64_t>(b.Last) - static_cast<uint64_t>(t)) / steps)
      return fail();
    for (uint64_t k = 0; k < steps; ++k) r[filled++].Time = t += static_cast<int64_t>(step);
  }
  if (filled != b.Count || t != b.Last) return fail();
  filled = 0;
  for (size_t at = 0; at < b.Statuses.size();) {
    uint8_t status = static_cast<uint8_t>(b.Statuses[at++]);
    uint64_t count = 0;
    if (status > 3 || !TakeNumber(b.Statuses, at, &count) || count > b.Count - filled)
      return fail();
    for (uint64_t k = 0; k < count; ++k) r[filled++].Status = static_cast<ReadingStatus>(status);
  }
  if (filled != b.Count) return fail();
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(b.Raws.data());
  for (uint64_t k = 0; k < b.Count; ++k) {
    r[k].Raw = static_cast<uint16_t>(raw[2 * k] | raw[2 * k + 1] << 8);
    r[k].Download = download;
  }
  return true;
}

}  // namespace vx
