// ReadLogger: the receive loop and the decoder around the program's status
// window and messages, into a staging data set; and the baud-rate menu.
#include "screens/read_logger.h"

#include <cstring>
#include <memory>
#include <optional>

#include "data/data_set.h"
#include "files/prompt.h"
#include "link/logger_decoder.h"
#include "link/receive_loop.h"
#include "names/file_name.h"
#include "shell/shell.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace vx {
namespace {

constexpr ColourSet LinkStatusColours = MakeColours(1, 14, 0, 15);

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

// The status window's lines and the keyboard between blocks.
class StatusLines : public ReceiveWatch {
 public:
  StatusLines(Shell& shell, DataSet& staged, Window& status)
      : shell_(shell), staged_(staged), status_(status) {}
  bool Leave() override { return shell_.KeyWaiting(); }
  void Taken(BlockKind kind, DecodeOutcome outcome, int blocks) override {
    if (outcome == DecodeOutcome::StoreFull) shell_.ShowMessage(StoreFullMessage, 0);
    if (kind == BlockKind::FileName) {
      if (outcome == DecodeOutcome::NameRefused) NameRefused();
      status_.PrintCentred(4, "Receiving data block...");
    }
    status_.PrintCentred(5, shell_.FormatText("%d", blocks));
  }

 private:
  // Saved without asking, the previous file's name would replace that
  // file: a free UNTITLED name instead.
  void NameRefused() {
    if (!shell_.State.NameFromLogger) return;
    FileName& name = staged_.DataFileName;
    name.SetParts(0, nullptr, nullptr, "lbn", true);
    TakeFreeUntitledName(shell_, name);
    status_.PrintCentred(
        3, shell_.FormatText("Name not usable, saving as %s.%s", name.Name(), name.Extension()));
  }

  Shell& shell_;
  DataSet& staged_;
  Window& status_;
};

}  // namespace

bool ReadLogger(Shell& shell, DataSet& data) {
  std::unique_ptr<DataSet> staged = data.MakeStaging();
  if (!staged) shell.ShowMessage("insufficient memory", -1);
  staged->Rewind();
  ShellLine line(shell);
  line->SetUp(shell.State.BaudRate);

  StatusWindow status(shell);
  status->Open();
  status->HideCursor();
  status->PrintCentred(1, WaitingLine(shell, status->Columns()));
  status->PrintCentred(2, "Press any key to abandon link");

  LoggerDecoder decoder(*staged);
  StatusLines lines(shell, *staged, *status);
  ReceiveEnd end = ReceiveLoggerFile(*line, decoder, lines);
  if (end == ReceiveEnd::NotBinary) shell.ShowMessage("Binary File only", -1);
  if (end == ReceiveEnd::TransmissionError) shell.ShowMessage("Transmission error", -1);
  status->Clear();
  status->Close();

  bool done = end == ReceiveEnd::Done;
  if (done) {
    line->Send(Ack);
  } else {
    shell.GetKey();  // the key that left the link
  }
  if (!decoder.Finish()) shell.ShowMessage(StoreFullMessage, 0);
  // Only a transfer that ended normally replaces what the user had.
  if (done) data.TakeFill(*staged);
  return done;
}

int32_t SelectBaudRate(Shell& shell) {
  static constexpr MenuItem Rates[] = {{"300", 300},   {"600", 600},   {"1200", 1200},
                                       {"2400", 2400}, {"4800", 4800}, {"9600", 9600}};
  static constexpr MenuBar Menu(Rates, {.Title = "Baud Rate"});
  uint16_t rate = RunMenuBar(shell, Menu, 10, 30);
  if (rate == MenuLeft) return shell.State.BaudRate;
  shell.State.BaudRate = rate;
  SetBaudDivisor(shell, rate);
  return rate;
}

}  // namespace vx
