// vantrex-tool receive: one logger file read over a serial device with the
// program's own line, receive loop and decoder, saved as a data file.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "data/byte_stream.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/statistics.h"
#include "link/logger_decoder.h"
#include "link/protocol.h"
#include "link/receive_loop.h"
#include "link/uart_line.h"
#include "platform/host_file.h"
#include "platform/serial.h"
#include "tools/answered_uart.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/outputs.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

// Receives one logger file and saves it to a data file, to the archive, or to both. RunReceive
// checks the words, reserves the store, and then runs the receive loop with a decoder that fills
// the data set. WatchedUart counts the traffic, and Watch uses its clock to end a transfer that
// has gone quiet and remembers why it ended. Saving starts only after a normal end, so an
// incomplete transfer writes neither file nor archive entry.
constexpr const char* Help =
    R"(usage: vantrex-tool receive --device PATH [--baud N] [--timeout S] -o FILE.lbn
       vantrex-tool receive --device PATH --archive[=URL] [-o FILE.lbn]

Waits for the logger to send one file over the serial device PATH (a port
such as /dev/ttyS0, a USB adapter such as /dev/ttyUSB0, or a pseudo-
terminal), acknowledging its blocks as the program does, and saves the file
as a data file. OUT is written only when the transfer has completed; "-"
writes it to standard output. While standard error is a terminal it shows
the blocks received. Ctrl-C, SIGTERM or SIGHUP end it at once with status
128 + the signal's number, leaving nothing behind.

  --device PATH      the serial device
  --baud N           line speed, 2 to 115200 (9600)
  --timeout S        give up when no whole block has come for S seconds,
                     however much else arrives (by default it waits for the
                     logger as long as it takes)
  -o, --output OUT   the data file to write
  --archive[=URL]    store the download in the archive as it lands (URL:
                     a path, sqlite:PATH or postgresql://...; else
                     VANTREX_ARCHIVE, else $XDG_DATA_HOME/vantrex/
                     archive.sqlite), as the logger named its file; with
                     -o the file is written too
  --logger NAME      the logger's name in the archive (the name the logger
                     gave its file by default)
  --tz ZONE          the zone of the logger's clock, for the archive's UTC
                     times (the local zone by default)

Exit status: 0 the file was received and saved, 1 the device failed, the
transfer was abandoned or the file could not be written, 2 a usage error
(also an output that is the device), 128 + N stopped by signal N.
)";

// The answered UART, counting what passes for the progress line.
class WatchedUart : public AnsweredUart {
 public:
  WatchedUart(const std::string& device, bool showProgress)
      : AnsweredUart(device), showProgress_(showProgress) {}
  // The progress line is rewritten in place with a carriage return and has no newline of its own;
  // one is added here if the line was ever shown.
  ~WatchedUart() override {
    if (shown_) std::fputs("\n", stderr);
  }

 protected:
  size_t ReadLine(int port, uint8_t* buffer, size_t size) override {
    size_t n = TermiosUart::ReadLine(port, buffer, size);
    // These are bytes as read from the line, before decoding, so a block that is sent twice counts
    // twice.
    bytes_ += n;
    return n;
  }
  void WriteLine(int port, uint8_t byte) override {
    AnsweredUart::WriteLine(port, byte);
    // A block counts once it is acknowledged; other answers, such as a NAK, leave the count and
    // the display alone.
    if (byte != Ack) return;
    ++blocks_;
    // Counting does not depend on the display, which is left out when standard error is not a
    // terminal.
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
};

// Ends the transfer when no block has come for the timeout or when the
// device fails, and notes which. A stop signal ends the process (outputs.h).
class Watch : public LineWatch, public ReceiveWatch {
 public:
  // The UART is kept by reference and must outlive the watch.
  Watch(const WatchedUart& uart, double seconds) : uart_(uart), seconds_(seconds) {}

  // The line and the receive loop ask through separate interfaces, and both get the same timeout
  // test, so a silent logger is noticed whichever of them is waiting.
  bool Abandon() override { return Ended(); }
  bool Leave() override { return Ended(); }
  bool DeviceFailed(const char* why) override {
    // The text is copied into a std::string, so it must not be null. Reason prefers it to the
    // other explanations.
    Failure = why;
    return true;
  }
  void Taken(BlockKind, DecodeOutcome outcome, int) override {
    // Or-ing keeps the flag set: later blocks with another outcome cannot clear it.
    StoreFull |= outcome == DecodeOutcome::StoreFull;
  }

  std::string Failure;
  bool TimedOut = false, StoreFull = false;

 private:
  bool Ended() {
    // Time runs from the last answer, not from the last byte, so noise on the line does not put
    // off the end. Zero seconds means no limit. With 30, a wait of exactly 30 seconds goes on and
    // 30.1 ends it.
    TimedOut = seconds_ > 0 && uart_.SecondsSinceAnswer() > seconds_;
    return TimedOut;
  }

  const WatchedUart& uart_;
  double seconds_;
};

// Why a transfer that did not end normally ended.
std::string Reason(ReceiveEnd end, const Watch& watch, double timeout) {
  // The order matters: a device failure explains more than the timeout or the loop's end value, so
  // it is told first.
  if (!watch.Failure.empty()) return watch.Failure;
  if (watch.TimedOut) {
    char text[64];
    // %g drops needless zeros: 30 gives "no block came for 30 seconds" and 2.5 gives "2.5
    // seconds".
    std::snprintf(text, sizeof text, "no block came for %g seconds", timeout);
    return text;
  }
  if (end == ReceiveEnd::NotBinary) return "Binary File only";
  if (end == ReceiveEnd::TransmissionError) return "Transmission error";
  return "the transfer was abandoned";
}

// The download into the archive, as the logger named its file.
Status Archived(const DataSet& data, const std::string& url, const std::string& device,
                const std::string& zone, const std::string& logger) {
  // The archive takes the bytes of a whole data file, so the data set is first written out in
  // memory. A failure of that step is reported as lack of memory.
  MemorySink bytes;
  if (WriteDataFile(data, bytes).Failed())
    return Status::Failure("insufficient memory", DosError::NoMemory);
  Result<std::unique_ptr<Archive>> archive = Archive::Open(Archive::DefaultUrl(url));
  if (archive.Error.Failed()) return archive.Error;
  FileName name = data.DataFileName;
  DownloadOrigin origin;
  // An empty logger means --logger was not given; RunReceive refuses an empty name, so the two
  // cannot be confused.
  origin.Logger = logger.empty() ? std::string(name.Name()) : logger;
  origin.Source = "line " + device;
  origin.Zone = zone;
  AddResult r = archive.Value->Add(bytes.Bytes(), origin);
  // The outcome has three forms: a failure is returned, a success with a message is told to the
  // user, and a success without one is silent.
  if (r.Said.Failed()) return r.Said;
  // Already held, or conflicts: said, and done.
  if (r.Said.Message()) std::cerr << "vantrex-tool receive: " << r.Said.Message() << "\n";
  return Status::Done();
}

// The data file written beside the output and renamed over it only when
// whole.
Status SaveAs(const DataSet& data, const std::string& output, RunOutputs& outputs) {
  OpenedFile file = outputs.Create(output);
  if (!file.Value) return OutputFailure(output, file.Error.Message());
  FileSink sink(*file.Value);
  // Commit comes last and is not reached when writing failed, so the target is replaced by a
  // complete file or not at all.
  if (WriteDataFile(data, sink).Failed() || !file.Value->Commit()) return OutputFailure(output);
  return Status::Done();
}

}  // namespace

int RunReceive(const std::vector<std::string>& words) {
  // After this step -o reads as --output. The second list holds the options that take a following
  // word; archive is missing from it because its value comes with "=".
  std::vector<std::string> args = ExpandShortOptions(
      words, {{'o', "output"}}, {"output", "device", "baud", "timeout", "tz", "logger"});
  OptionReader in(args);
  std::string name, device, output, archiveUrl, zone, logger;
  bool archive = false;
  int64_t baud = 9600;
  // Zero stands for waiting without limit. The option itself accepts 0.1 and up, so zero is the
  // default and cannot be asked for.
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
    } else if (name == "archive") {
      archive = true;
      // A bare --archive leaves the URL empty, and Archive::DefaultUrl then decides. In "--archive
      // x.sqlite" the second word stays an operand and is refused below as an unexpected word.
      in.InlineValue(&archiveUrl);
    } else if (name == "tz") {
      in.Value(&zone);
    } else if (name == "logger") {
      in.Value(&logger);
      // When the value is missing altogether, Value has already recorded its own error, and that
      // first one is kept.
      if (logger.empty()) in.Fail("--logger takes a name");
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  if (!in.Failed() && !in.Operands().empty()) in.Fail("unexpected word '" + in.Operands()[0] + "'");
  if (!in.Failed() && device.empty()) in.Fail("give the serial device with --device PATH");
  if (!in.Failed() && output.empty() && !archive)
    in.Fail("give the data file to write with -o FILE.lbn, or --archive");
  if (!in.Failed() && !archive && (!logger.empty() || !zone.empty()))
    in.Fail("--logger and --tz go with --archive");
  if (!in.Failed() && !output.empty()) {
    // Saving renames a new file over the output's path, so an output that is the device would put
    // a plain file in the device's place.
    Status clash = OutputOverInput({output}, {{"device", {device}}});
    if (clash.Failed()) in.Fail(clash.Message());
  }
  if (in.Failed()) return UsageError("receive", in);

  // From here on a stop ends the transfer or the save, leaving nothing.
  RunOutputs outputs("receive");
  ToolClock clock;
  ToolData received(clock);
  DataSet& data = received.Data();
  // Room for the largest store is taken before the line is opened, so lack of memory shows before
  // the logger has been answered.
  if (data.ReserveStore(MaxStoreBytes).Failed()) {
    Complain("receive", "insufficient memory");
    return ToolStatus::Failed;
  }
  data.Rewind();
  // Descriptor 2 is standard error, where the progress line goes.
  WatchedUart uart(device, StreamIsTerminal(2));
  // The order of these objects matters: the watch refers to the UART and the line is given both,
  // so they are destroyed in the reverse order.
  Watch watch(uart, timeout);
  UartLine line(uart, Com1Registers, watch);
  LoggerDecoder decoder(data);
  // If SetUp fails this value stands, and the code below takes the failure path without having
  // received anything.
  ReceiveEnd end = ReceiveEnd::Abandoned;
  if (line.SetUp(static_cast<int32_t>(baud))) {
    end = ReceiveLoggerFile(line, decoder, watch);
    // The closing Ack is sent after a normal end only; an abandoned transfer gets none from here.
    if (end == ReceiveEnd::Done) line.Send(Ack);
  }
  // A store with no room left for the end marker loses its last reading.
  watch.StoreFull |= !decoder.Finish();
  if (end != ReceiveEnd::Done) {
    Complain("receive", Reason(end, watch, timeout));
    return ToolStatus::Failed;
  }
  // A full store is a warning, not a failure: the readings that fitted are still saved and the
  // status can be Done.
  if (watch.StoreFull)
    Complain("receive", "the data set is full: the rest of the file is left out");

  // Both saves below write this same data set, so the fill is completed and the statistics are
  // computed before either.
  data.CompleteFill(data.StartTime, data.Interval);
  ComputeStatistics(data, 32767, -32768);
  Status saved = output.empty() ? Status::Done() : SaveAs(data, output, outputs);
  // The archive comes second and is skipped when the file could not be saved. If the archive then
  // fails, the file stays in place but the exit status is Failed.
  if (saved.Ok() && archive) saved = Archived(data, archiveUrl, device, zone, logger);
  if (saved.Failed()) {
    Complain("receive", saved.Message() ? saved.Message() : "");
    return ToolStatus::Failed;
  }
  return ToolStatus::Done;
}

}  // namespace vx
