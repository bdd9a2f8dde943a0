// The logger link fed any byte stream: ReadLogger after ReadLogger, as the
// r+ mode runs them, until the stream is used up. Every read must end (a
// stream used up ends in "User abonded"), a completed one must leave its
// readings ended by the end marker inside the store, and one that did not
// complete must leave the data set exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/data_set.h"
#include "data/date_time.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "screens/read_logger.h"
#include "shell/shell.h"
#include "testkit/fixed_clock.h"
#include "testkit/memory_uart.h"
#include "ui/console.h"
#include "ui/window.h"

namespace {

using namespace vx;

// Message boxes are answered with Enter; a key waits only once the stream is
// used up, so the idle line then ends the read.
class FuzzKeyboard : public Keyboard {
 public:
  uint16_t ReadKey() override {
    bool was = Pressed;
    Pressed = false;
    return was ? 'x' : Keys::Enter;
  }
  bool KeyWaiting() override { return Pressed; }
  bool Pressed = false;
};

struct Snapshot {
  std::vector<uint16_t> Words;
  uint8_t Types[4];
  char Units[4][3];
  int32_t Interval;
  uint16_t Count;
  int16_t Fahrenheit;
  char Name[9];

  explicit Snapshot(const DataSet& d)
      : Interval(d.Interval), Count(d.ChannelCount), Fahrenheit(d.FahrenheitScale) {
    for (StorePosition p = d.StoreBase; p < d.StoreLimit; ++p) Words.push_back(d.WordAt(p));
    std::memcpy(Types, d.ChannelType, sizeof Types);
    std::memcpy(Units, d.ChannelUnit, sizeof Units);
    std::memcpy(Name, d.DataFileName.Name(), sizeof Name);
  }
  bool operator==(const Snapshot& o) const {
    return Words == o.Words && !std::memcmp(Types, o.Types, sizeof Types) &&
           !std::memcmp(Units, o.Units, sizeof Units) && Interval == o.Interval &&
           Count == o.Count && Fahrenheit == o.Fahrenheit &&
           !std::memcmp(Name, o.Name, sizeof Name);
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the store: 2 to 65537 bytes, so that full
  // stores come up.
  uint32_t storeBytes = 2 + (uint32_t{bytes[0]} << 8 | bytes[1]);
  TextScreen screen;
  FuzzKeyboard keys;
  FixedClock clock;
  HostDisk disk("/nonexistent-vantrex-fuzz");
  Shell shell(screen, keys, clock, disk);
  DateSettings dates;
  DataSet data(clock, dates);
  MemoryUart uart;
  Window status(screen, 9, 15, 8, 50, MakeColours(1, 14, 0, 15));
  shell.State.ComPort = 1;
  shell.State.ComBase = 0x300;
  shell.Serial = &uart;
  shell.LinkStatusWindow = &status;
  if (data.ReserveStore(storeBytes).Failed()) return 0;
  uart.Feed(std::vector<uint8_t>(bytes + 2, bytes + size));
  uart.OnIdle = [&](int) { keys.Pressed = true; };

  for (int reads = 0; reads < 64; ++reads) {
    Snapshot before(data);
    bool done = false;
    try {
      done = ReadLogger(shell, data);
    } catch (const AbortToMainLoopSignal&) {
      Check(Snapshot(data) == before);
      if (keys.Pressed || uart.Pending() == 0) break;
      continue;
    }
    if (!done) {
      Check(Snapshot(data) == before);
      break;
    }
    bool ended = false;
    for (StorePosition p = data.StoreBase; p < data.StoreLimit && !ended; ++p)
      ended = data.WordAt(p) == EndMarker;
    Check(ended);
    if (uart.Pending() == 0) break;
  }
  return 0;
}
