// vantrex-tool receive: one logger file read over a serial device with the
// program's own link code, saved as a data file.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "data/data_file_screens.h"
#include "data/data_set.h"
#include "data/statistics.h"
#include "link/link.h"
#include "platform/disk.h"
#include "platform/host_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/temp_dir.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

constexpr const char* Help =
    R"(usage: vantrex-tool receive --device PATH [--baud N] [--timeout S] -o FILE.lbn

Waits for the logger to send one file over the serial device PATH (a port
such as /dev/ttyS0, a USB adapter such as /dev/ttyUSB0, or a pseudo-
terminal), acknowledging its blocks as the program does, and saves the file
as a data file. OUT is written only when the transfer has completed; "-"
writes it to standard output. While standard error is a terminal it shows
the blocks received.

  --device PATH      the serial device
  --baud N           line speed, 2 to 115200 (9600)
  --timeout S        give up when no whole block has come for S seconds,
                     however much else arrives (by default it waits for the
                     logger as long as it takes)
  -o, --output OUT   the data file to write

Exit status: 0 the file was received and saved, 1 the device failed, the
transfer was abandoned or the file could not be written, 2 a usage error.
)";

using Steady = std::chrono::steady_clock;

// The program's UART on the given device, counting what passes for the
// progress line, and noting when the last whole block was answered for the
// timeout: bytes that never make a block (noise, another device talking)
// do not keep the wait going.
class WatchedUart : public TermiosUart {
 public:
  WatchedUart(const std::string& device, bool showProgress)
      : TermiosUart(device, ""), showProgress_(showProgress), lastBlock_(Steady::now()) {}
  ~WatchedUart() override {
    if (shown_) std::fputs("\n", stderr);
  }
  Steady::time_point LastBlock() const { return lastBlock_; }

 protected:
  size_t ReadLine(int port, uint8_t* buffer, size_t size) override {
    size_t n = TermiosUart::ReadLine(port, buffer, size);
    bytes_ += n;
    return n;
  }
  void WriteLine(int port, uint8_t byte) override {
    TermiosUart::WriteLine(port, byte);
    if (byte == Ack || byte == Nak) lastBlock_ = Steady::now();
    if (byte != Ack) return;
    ++blocks_;
    if (showProgress_) {
      std::fprintf(stderr, "\rreceived %ld blocks, %ld bytes", blocks_, bytes_);
      std::fflush(stderr);
      shown_ = true;
    }
  }

 private:
  bool showProgress_;
  bool shown_ = false;
  long blocks_ = 0, bytes_ = 0;
  Steady::time_point lastBlock_;
};

// Every key is Enter and none is ever waiting.
class EnterKeyboard : public Keyboard {
 public:
  uint16_t ReadKey() override { return Keys::Enter; }
  bool KeyWaiting() override { return false; }
};

// Never a key, until no block has come for the timeout: then the key that
// abandons the link.
class SilenceKeyboard : public EnterKeyboard {
 public:
  SilenceKeyboard(const WatchedUart& uart, double seconds) : uart_(uart), seconds_(seconds) {}
  bool KeyWaiting() override {
    return seconds_ > 0 &&
           std::chrono::duration<double>(Steady::now() - uart_.LastBlock()).count() > seconds_;
  }
  bool TimedOut() { return KeyWaiting(); }

 private:
  const WatchedUart& uart_;
  double seconds_;
};

// The saved file's bytes copied to the output, replaced only when whole.
std::string CopyOut(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return "the saved file cannot be read";
  std::string error;
  std::unique_ptr<DiskFile> out = CreateHostFile(to, &error);
  char buffer[16384];
  size_t n;
  bool ok = out != nullptr;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = out->Write(buffer, n);
  ok = ok && !std::ferror(in) && out->Commit();
  std::fclose(in);
  if (ok) return "";
  return to + ": " + (error.empty() ? "cannot be written" : error);
}

}  // namespace

int RunReceive(const std::vector<std::string>& words) {
  std::vector<std::string> args =
      ExpandShortOptions(words, {{'o', "output"}}, {"output", "device", "baud", "timeout"});
  OptionReader in(args);
  std::string name, device, output;
  int64_t baud = 9600;
  double timeout = 0;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << Help;
      return ToolStatus::Done;
    } else if (name == "device") {
      in.Value(&device);
    } else if (name == "baud") {
      in.Integer(MinBaudRate, MaxBaudRate, &baud);
    } else if (name == "timeout") {
      in.Real(0.1, 86400, &timeout);
    } else if (name == "output") {
      in.Value(&output);
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  if (!in.Failed() && !in.Operands().empty()) in.Fail("unexpected word '" + in.Operands()[0] + "'");
  if (!in.Failed() && device.empty()) in.Fail("give the serial device with --device PATH");
  if (!in.Failed() && output.empty()) in.Fail("give the data file to write with -o FILE.lbn");
  if (in.Failed()) return UsageError("receive", in);

  // The engine saves into a private directory of its own; the user's file
  // is then replaced in one step, so a failed save leaves it as it was.
  std::unique_ptr<TempDir> scratch;
  try {
    scratch = std::make_unique<TempDir>();
  } catch (const std::exception& e) {
    Complain("receive", e.what());
    return ToolStatus::Failed;
  }
  WatchedUart uart(device, StreamIsTerminal(2));
  SilenceKeyboard keys(uart, timeout);
  ToolClock clock;
  TextScreen screen;
  HostDisk disk(scratch->Path());
  Shell shell(screen, keys, clock, disk);
  std::vector<std::string> messages;
  shell.MessageSink = [&messages](const char* text) { messages.emplace_back(text); };
  shell.Serial = &uart;
  shell.State.ComPort = 1;
  shell.State.ComBase = 0x300;
  shell.State.BaudRate = static_cast<int32_t>(baud);
  DateSettings dates;
  DataSet data(clock, dates);

  bool received = false;
  try {
    Status reserved = data.ReserveStore(MaxStoreBytes);
    if (reserved.Failed()) shell.ShowMessage(reserved.Message(), -1);
    received = ReadLogger(shell, data);
    if (received) {
      data.CompleteFill(data.StartTime, data.Interval);
      ComputeStatistics(data, 32767, -32768);
      data.DataFileName.ParsePath("C:\\RECEIVED.LBN");
      size_t before = messages.size();
      SaveDataFile(shell, data);
      if (messages.size() != before) received = false;
    }
  } catch (const AbortToMainLoopSignal&) {
    received = false;
  }
  bool timedOut = keys.TimedOut();
  for (const std::string& m : messages)
    if (!(timedOut && m == "User abonded")) Complain("receive", m);
  if (timedOut && !received) {
    char text[64];
    std::snprintf(text, sizeof text, "no block came for %g seconds", timeout);
    Complain("receive", text);
    return ToolStatus::Failed;
  }
  if (!received) return ToolStatus::Failed;
  std::string error = CopyOut(scratch->At("RECEIVED.LBN"), output);
  if (!error.empty()) {
    Complain("receive", error);
    return ToolStatus::Failed;
  }
  return ToolStatus::Done;
}

}  // namespace vx
