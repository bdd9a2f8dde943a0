// vantrex-tool receive: one logger file read over a serial device with the
// program's own line, receive loop and decoder, saved as a data file.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "data/data_file.h"
#include "data/data_set.h"
#include "data/statistics.h"
#include "link/logger_decoder.h"
#include "link/protocol.h"
#include "link/receive_loop.h"
#include "link/uart_line.h"
#include "platform/host_file.h"
#include "platform/serial.h"
#include "platform/stop_signals.h"
#include "shell/command_line.h"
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
the blocks received. Ctrl-C, SIGTERM or SIGHUP end it, leaving nothing
behind.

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

// A private directory for the engine's save, removed with what is in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::filesystem::path p =
          std::filesystem::temp_directory_path() / ("vantrex-receive-" + std::to_string(random()));
      if (!std::filesystem::create_directory(p)) continue;
      std::filesystem::permissions(p, std::filesystem::perms::owner_all);
      path_ = p.string();
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }
  std::string At(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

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

// Ends the transfer when no block has come for the timeout, on a stop
// signal, or when the device fails, and notes which.
class Watch : public LineWatch, public ReceiveWatch {
 public:
  Watch(const WatchedUart& uart, double seconds, StopSignals& stop)
      : uart_(uart), seconds_(seconds), stop_(stop) {}

  bool Abandon() override { return Ended(); }
  bool Leave() override { return Ended(); }
  bool DeviceFailed(const char* why) override {
    Failure = why;
    return true;
  }
  void Taken(BlockKind, DecodeOutcome outcome, int) override {
    StoreFull |= outcome == DecodeOutcome::StoreFull;
  }

  std::string Failure;
  bool TimedOut = false, StoreFull = false;
  int Stopped = 0;

 private:
  bool Ended() {
    Stopped = stop_.Pending();
    TimedOut = !Stopped && seconds_ > 0 &&
               std::chrono::duration<double>(Steady::now() - uart_.LastBlock()).count() > seconds_;
    return Stopped || TimedOut;
  }

  const WatchedUart& uart_;
  double seconds_;
  StopSignals& stop_;
};

// Why a transfer that did not end normally ended.
std::string Reason(ReceiveEnd end, const Watch& watch, double timeout) {
  if (!watch.Failure.empty()) return watch.Failure;
  if (watch.Stopped) return std::string("stopped by ") + strsignal(watch.Stopped);
  if (watch.TimedOut) {
    char text[64];
    std::snprintf(text, sizeof text, "no block came for %g seconds", timeout);
    return text;
  }
  if (end == ReceiveEnd::NotBinary) return "Binary File only";
  if (end == ReceiveEnd::TransmissionError) return "Transmission error";
  return "the transfer was abandoned";
}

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

  // Held from here on, so that a stop ends the transfer and the scratch
  // directory goes with it.
  StopSignals stop;
  // The engine saves into a private directory of its own; the user's file
  // is then replaced in one step, so a failed save leaves it as it was.
  std::unique_ptr<ScratchDirectory> scratch;
  try {
    scratch = std::make_unique<ScratchDirectory>();
  } catch (const std::exception& e) {
    Complain("receive", e.what());
    return ToolStatus::Failed;
  }
  ToolClock clock;
  ToolSession session(scratch->Path(), clock);
  DataSet& data = session.Data();
  WatchedUart uart(device, StreamIsTerminal(2));
  Watch watch(uart, timeout, stop);
  UartLine line(uart, Com1Registers, watch);
  LoggerDecoder decoder(data);
  ReceiveEnd end = ReceiveEnd::Abandoned;
  bool stored = session.Run([&] {
    data.ReserveStore(MaxStoreBytes);
    data.Rewind();
    if (!line.SetUp(static_cast<int32_t>(baud))) return;
    end = ReceiveLoggerFile(line, decoder, watch);
    if (end == ReceiveEnd::Done) line.Send(Ack);
    decoder.Finish();
  });
  if (!stored || end != ReceiveEnd::Done) {
    Complain("receive", stored ? Reason(end, watch, timeout) : "insufficient memory");
    return ToolStatus::Failed;
  }
  if (watch.StoreFull)
    Complain("receive", "the data set is full: the rest of the file is left out");

  // The save is the engine's own, on its private drive C:.
  size_t before = session.Messages().size();
  bool saved = session.Run([&] {
    data.CompleteFill(data.StartTime, data.Interval);
    ComputeStatistics(data, 32767, -32768);
    data.DataFileName.ParsePath("C:\\RECEIVED.LBN");
    SaveDataFile(data);
  });
  const std::vector<std::string>& messages = session.Messages();
  for (size_t i = before; i < messages.size(); ++i) Complain("receive", messages[i]);
  if (!saved || messages.size() != before) return ToolStatus::Failed;
  std::string error = CopyOut(scratch->At("RECEIVED.LBN"), output);
  if (!error.empty()) {
    Complain("receive", error);
    return ToolStatus::Failed;
  }
  return ToolStatus::Done;
}

}  // namespace vx
