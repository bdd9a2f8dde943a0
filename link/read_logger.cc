// ReadLogger: the block sequence of one logger file taken into a staging
// data set, and the baud-rate menu.
#include <cstring>
#include <memory>
#include <optional>

#include "shell/shell.h"
#include "data/data_set.h"
#include "data/values.h"
#include "names/file_name.h"
#include "files/prompt.h"
#include "link/link.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace vx {
namespace {

constexpr ColourSet LinkStatusColours = MakeColours(1, 14, 0, 15);
constexpr int BadBlocksTolerated = 10;  // the twelfth bad block in a row aborts

struct ReadState {
  bool FirstBlockPending = true, HeaderPending = true, StartPending = true;
  bool UnitsReceived = false;
  bool FirstDataBlock = true;
  bool Done = false;
  bool FileCarriesUnits = false;
  int BadBlocks = 0;
  int BlockCount = 0;
};

// The program's status window, or one made for this read when the shell
// has none (a caller without the program around it).
class StatusWindow {
 public:
  explicit StatusWindow(Shell& shell) : shell_(shell) {
    if (!shell.LinkStatusWindow) {
      own_.emplace(shell.Screen, 9, 15, 8, 50, LinkStatusColours);
      shell.LinkStatusWindow = &*own_;
    }
  }
  ~StatusWindow() {
    if (own_) shell_.LinkStatusWindow = nullptr;
  }
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;
  Window& operator*() const { return *shell_.LinkStatusWindow; }
  Window* operator->() const { return shell_.LinkStatusWindow; }

 private:
  Shell& shell_;
  std::optional<Window> own_;
};

// The waiting line, shorter where the rate's digits would make it run over
// its row.
const char* WaitingLine(Shell& shell, int columns) {
  int port = shell.State.ComPort, rate = int{shell.State.BaudRate};
  const char* line = shell.FormatText("Waiting for data on serial port %d at %d Baud.", port, rate);
  if (std::strlen(line) <= static_cast<size_t>(columns)) return line;
  return shell.FormatText("Waiting for data on port %d at %d Baud.", port, rate);
}

const char* Text(const ReceiveBuffer& b, size_t offset) {
  return reinterpret_cast<const char*>(b.Bytes + offset);
}

void TakeFileName(Shell& shell, DataSet& data, ReadState& st, const ReceiveBuffer& b,
                  Window& status) {
  uint8_t type = b.Bytes[0];
  if (type == TypeNotBinary) shell.ShowMessage("Binary File only", -1);
  st.FileCarriesUnits = type == TypeWithUnits;
  // A name the 8.3 rules refuse leaves the data file's name as it was...
  int named = data.DataFileName.SetParts(0, nullptr, Text(b, 1), "lbn", true);
  if (named == FileNameStatus::Done || !shell.State.NameFromLogger) return;
  // ...but saved without asking, that would replace the previous file.
  data.DataFileName.SetParts(0, nullptr, nullptr, "lbn", true);
  TakeFreeUntitledName(shell, data.DataFileName);
  status.PrintCentred(3, shell.FormatText("Name not usable, saving as %s.%s",
                                          data.DataFileName.Name(), data.DataFileName.Extension()));
}

void TakeUnits(DataSet& data, const ReceiveBuffer& b) {
  const uint8_t* end = b.Bytes + ReceiveBufferSize;
  for (int c = 0; c < 4; ++c) {
    const uint8_t* record = b.Bytes + UnitsRecordSize * c;
    data.ChannelUnit[c][0] = static_cast<char>(TranslateUnitCharacter(record[0]));
    data.ChannelUnit[c][1] = static_cast<char>(TranslateUnitCharacter(record[1]));
    data.ChannelUnit[c][2] = 0;
    data.ScaleLow[c] = ParseUnitsNumber(record + 2, end);
    data.ScaleSpan[c] = ParseUnitsNumber(record + 8, end);
    data.RawLow[c] = ParseUnitsNumber(record + 14, end);
    data.RawHigh[c] = ParseUnitsNumber(record + 20, end);
  }
  bool fahrenheit = false;
  for (const uint8_t* p = b.Bytes + UnitsFreeText; p < end && *p; ++p) fahrenheit |= *p == 'F';
  data.FahrenheitScale = fahrenheit;
}

void TakeHeader(DataSet& data, const ReadState& st, const ReceiveBuffer& b) {
  data.ChannelCount = 0;
  for (int c = 0; c < 4; ++c) {
    uint8_t type = b.Bytes[c];
    data.ChannelType[c] = type;
    if (type) ++data.ChannelCount;
    if (!st.FileCarriesUnits) {
      const char* unit = DefaultUnit(type);
      data.ChannelUnit[c][0] = unit[0];
      data.ChannelUnit[c][1] = unit[0] ? unit[1] : 0;
      data.ChannelUnit[c][2] = 0;
    }
  }
  int32_t interval = static_cast<int16_t>(b.Bytes[4] << 8 | b.Bytes[5]);
  // Kept as sent (they mean "not 0"), so that the data file holds the
  // logger's own bytes.
  data.IntervalInSeconds = b.Bytes[6];
  if (!data.IntervalInSeconds) interval *= 60;
  data.Interval = interval;
  data.LogOnRequest = b.Bytes[7];
}

void TakeStart(DataSet& data, const ReceiveBuffer& b) {
  auto field = [&b](int i) { return static_cast<int16_t>(static_cast<int8_t>(b.Bytes[i])); };
  data.StartTime.SetFields(field(0), static_cast<int16_t>(field(1) + 1),
                           static_cast<int16_t>(field(2) + 1), field(3), field(4), field(5));
}

// Returns false when the store refused a word.
bool TakeData(Shell& shell, DataSet& data, ReadState& st, const ReceiveBuffer& b, uint8_t length) {
  size_t from = 0;
  size_t words = DataBlockWords;
  if (data.LogOnRequest && st.FirstDataBlock) {
    // The gap word the logger keeps before its first record is not a gap.
    st.FirstDataBlock = false;
    from = 2;
    words = DataBlockWords - 1;
  }
  // A short block yields only the words it holds.
  size_t held = length > from ? (length - from) / 2 : 0;
  if (held < words) words = held;
  for (size_t i = 0; i < words; ++i) {
    const uint8_t* p = b.Bytes + from + 2 * i;
    if (!data.AppendReading(static_cast<uint16_t>(p[0] << 8 | p[1]))) {
      shell.ShowMessage(StoreFullMessage, 0);
      return false;
    }
  }
  return true;
}

void TakeBlock(Shell& shell, DataSet& data, ReadState& st, const ReceiveBuffer& b, uint8_t length,
               Window& status) {
  if (st.FirstBlockPending) {
    TakeFileName(shell, data, st, b, status);
    st.FirstBlockPending = false;
    status.PrintCentred(4, "Receiving data block...");
  } else if (st.FileCarriesUnits && !st.UnitsReceived) {
    TakeUnits(data, b);
    st.UnitsReceived = true;
  } else if (st.HeaderPending) {
    TakeHeader(data, st, b);
    st.HeaderPending = false;
  } else if (st.StartPending) {
    TakeStart(data, b);
    st.StartPending = false;
  } else if (!TakeData(shell, data, st, b, length)) {
    st.Done = true;
  }
}

}  // namespace

bool ReadLogger(Shell& shell, DataSet& data) {
  std::unique_ptr<DataSet> staged = data.MakeStaging();
  if (!staged) shell.ShowMessage("insufficient memory", -1);
  staged->Rewind();
  SetUpSerialPort(shell, shell.State.BaudRate);

  StatusWindow status(shell);
  status->Open();
  status->HideCursor();
  status->PrintCentred(1, WaitingLine(shell, status->Columns()));
  status->PrintCentred(2, "Press any key to abandon link");

  ReadState st;
  ReceiveBuffer buffer;
  while (!shell.KeyWaiting() && !st.Done) {
    uint8_t length = ReceiveBlock(shell, buffer);
    BlockVerdict verdict = CheckBlock(buffer, length);
    if (verdict != BlockVerdict::Good) {
      st.Done = verdict == BlockVerdict::EndOfFile;
      SendByte(shell, Nak);
      if (st.BadBlocks > BadBlocksTolerated) shell.ShowMessage("Transmission error", -1);
      ++st.BadBlocks;
      continue;
    }
    TakeBlock(shell, *staged, st, buffer, length, *status);
    ++st.BlockCount;
    status->PrintCentred(5, shell.FormatText("%d", st.BlockCount));
    st.BadBlocks = 0;
    SendByte(shell, Ack);
  }
  status->Clear();
  status->Close();

  if (st.Done) {
    SendByte(shell, Ack);
  } else {
    shell.GetKey();  // the key that left the link
  }
  if (!staged->AppendReading(EndMarker)) shell.ShowMessage(StoreFullMessage, 0);
  // Only a transfer that ended normally replaces what the user had.
  if (st.Done) data.TakeFill(*staged);
  return st.Done;
}

int32_t SelectBaudRate(Shell& shell) {
  static constexpr int32_t Rates[] = {300, 600, 1200, 2400, 4800, 9600};
  uint16_t choice = RunMenuBar(shell, "300,600,1200,2400,4800,9600", 10, 30, false, "Baud Rate");
  if (choice < 1 || choice > 6) return shell.State.BaudRate;
  int32_t rate = Rates[choice - 1];
  shell.State.BaudRate = rate;
  SetBaudDivisor(shell, rate);
  return rate;
}

}  // namespace vx
