// The printer on a file and through a stand-in spooler: text-mode CR LF,
// jobs, the critical error for every way the printer can fail, SIGPIPE, and
// printers that take nothing: the wait hook, its stop, the time-out.
#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vx {
namespace {

namespace fs = std::filesystem;

struct Call {
  uint16_t Drive, Info, Code;
};

class RecordingSink : public CriticalErrorSink {
 public:
  int CriticalError(uint16_t drive, uint16_t info, uint16_t code) override {
    Calls.push_back({drive, info, code});
    return Answer;
  }
  std::vector<Call> Calls;
  int Answer = 0;
};

class PrinterTest : public ::testing::Test {
 protected:
  PrinterTest() {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("vx-printer-" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  ~PrinterTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A spooler stand-in: a shell script with the job on its standard input.
  std::vector<std::string> Spooler(const std::string& script) const {
    return {"/bin/sh", "-c", script, "spooler", dir_.string()};
  }

  fs::path dir_;
  RecordingSink sink;
};

TEST_F(PrinterTest, EveryLineFeedReachesTheFileAsCarriageReturnLineFeed) {
  struct Case {
    std::string Written, Printed;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"\n\r", "\r\n\r"},  // the report's separator
      {"\r\x0C\t", "\r\x0C\t"},
      {std::string("\0\xFF\n", 3), std::string("\0\xFF\r\n", 4)},
      {std::string(5000, '\n'),
       [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "\r\n";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "prn");
    PrinterDevice printer(Path("prn"), {});
    printer.SetCriticalErrorSink(&sink);
    ASSERT_TRUE(printer.Write(c.Written.data(), c.Written.size()));
    ASSERT_TRUE(printer.EndJob());
    EXPECT_EQ(Read("prn"), c.Printed) << "written: " << testing::PrintToString(c.Written);
  }
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(PrinterTest, JobsFollowOneAnotherOnTheDevice) {
  PrinterDevice printer(Path("prn"), {});
  EXPECT_TRUE(printer.EndJob());  // no job: nothing to end
  EXPECT_FALSE(fs::exists(dir_ / "prn"));
  printer.Write("one\n", 4);
  EXPECT_TRUE(printer.JobOpen());
  printer.EndJob();
  EXPECT_FALSE(printer.JobOpen());
  printer.Write("two\n", 4);
  printer.EndJob();
  EXPECT_EQ(Read("prn"), "one\r\ntwo\r\n");
}

TEST_F(PrinterTest, StandardPrinterIsTheDeviceNamedInTheEnvironment) {
  ::setenv("VANTREX_PRN", Path("named").c_str(), 1);
  {
    PrinterDevice printer;
    EXPECT_FALSE(printer.UsesSpooler());
    printer.Write("x\n", 2);
  }  // destroyed with the job open: what was written still arrives
  ::unsetenv("VANTREX_PRN");
  EXPECT_EQ(Read("named"), "x\r\n");
  EXPECT_TRUE(PrinterDevice().UsesSpooler());
}

TEST_F(PrinterTest, DeviceThatCannotBeOpenedRaisesThePrinterErrorOncePerJob) {
  PrinterDevice printer(Path("missing/prn"), {});
  printer.SetCriticalErrorSink(&sink);
  EXPECT_FALSE(printer.Write("a", 1));
  EXPECT_FALSE(printer.Write("b", 1));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Drive, 0);
  EXPECT_EQ(sink.Calls[0].Info, PrinterDevice::ErrorInfo);
  EXPECT_EQ(sink.Calls[0].Code, PrinterDevice::NotReady);
  EXPECT_FALSE(printer.Aborted());
  EXPECT_FALSE(printer.EndJob());
  EXPECT_EQ(sink.Calls.size(), 1u);

  sink.Answer = 2;  // the next job tries again; Esc is remembered
  EXPECT_FALSE(printer.Write("c", 1));
  EXPECT_EQ(sink.Calls.size(), 2u);
  EXPECT_TRUE(printer.Aborted());
}

TEST_F(PrinterTest, DeviceWriteFailureIsAWriteFault) {
  PrinterDevice printer("/dev/full", {});
  printer.SetCriticalErrorSink(&sink);
  EXPECT_FALSE(printer.Write("a\n", 2));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Code, PrinterDevice::WriteFault);
}

TEST_F(PrinterTest, SpoolerReceivesTheJobAndHasItWhenTheJobEnds) {
  PrinterDevice printer("", Spooler("sleep 0.1; cat > \"$1/job\""));
  printer.SetCriticalErrorSink(&sink);
  ASSERT_TRUE(printer.Write("page\n\r\x0C", 7));
  ASSERT_TRUE(printer.EndJob());
  EXPECT_EQ(Read("job"), "page\r\n\r\x0C");
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(PrinterTest, SpoolerGetsTheEnvironmentAndCannotWriteOnTheScreen) {
  // The spooler's chatter ("request id is ...") must not reach the terminal.
  std::string capture = Path("stdout");
  fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  int file = ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, STDOUT_FILENO);
  ::setenv("PRINTER", "office", 1);
  {
    // The spooler gets the environment, and none of the program's files:
    // the capture file stands for the terminal and the serial line.
    std::string fd = std::to_string(file);
    PrinterDevice printer("", Spooler("echo noise; echo noise >&2; echo \"$PRINTER\" > \"$1/env\"; "
                                      "[ -e /proc/$$/fd/" +
                                      fd + " ] && echo inherited >> \"$1/env\""));
    printer.Write("x", 1);
    printer.EndJob();
  }
  ::unsetenv("PRINTER");
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(file);
  EXPECT_EQ(Read("stdout"), "");
  EXPECT_EQ(Read("env"), "office\n");
}

TEST_F(PrinterTest, SpoolerFailuresRaiseThePrinterError) {
  struct Case {
    std::vector<std::string> Command;
    size_t Bytes;
    uint16_t Code;
    const char* What;
  } cases[] = {
      {{"vantrex-no-such-spooler"}, 10, PrinterDevice::NotReady, "no spooler"},
      {Spooler("cat > /dev/null; exit 3"), 10, PrinterDevice::GeneralFailure, "job refused"},
      // Gone before reading: the bytes meet a broken pipe, and SIGPIPE must
      // not end the test process.
      {Spooler("exit 1"), 1 << 20, PrinterDevice::WriteFault, "spooler gone"},
  };
  for (const Case& c : cases) {
    RecordingSink errors;
    PrinterDevice printer("", c.Command);
    printer.SetCriticalErrorSink(&errors);
    std::string bytes(c.Bytes, 'x');
    bool wrote = printer.Write(bytes.data(), bytes.size());
    bool ended = printer.EndJob();
    EXPECT_FALSE(wrote && ended) << c.What;
    ASSERT_EQ(errors.Calls.size(), 1u) << c.What;
    EXPECT_EQ(errors.Calls[0].Code, c.Code) << c.What;
    EXPECT_FALSE(printer.JobOpen()) << c.What;
  }
}

// Printers that take nothing, each with a short time-out: a FIFO nobody
// opens (its open would block), a FIFO whose reader never reads, a spooler
// that never reads, a spooler that reads but never exits.
class StuckPrinterTest : public PrinterTest {
 protected:
  static constexpr int TimeoutMs = 300;
  struct Stuck {
    const char* What;
    std::string Device;
    std::vector<std::string> Spooler;
  };
  std::vector<Stuck> Printers() {
    std::string unread = Path("unread"), unopened = Path("unopened");
    ::mkfifo(unread.c_str(), 0600);
    ::mkfifo(unopened.c_str(), 0600);
    if (reader_ < 0) reader_ = ::open(unread.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return {
        {"FIFO nobody opens", unopened, {}},
        {"FIFO nobody reads", unread, {}},
        {"spooler that never reads", "", Spooler("exec sleep 60")},
        {"spooler that never exits", "", Spooler("cat > /dev/null; exec sleep 60")},
    };
  }
  ~StuckPrinterTest() override {
    if (reader_ >= 0) ::close(reader_);
  }
  // Enough to fill any pipe, then the end of the job.
  static bool Print(PrinterDevice& printer) {
    std::string page(1 << 20, 'x');
    bool wrote = printer.Write(page.data(), page.size());
    return printer.EndJob() && wrote;
  }
  int reader_ = -1;
};

TEST_F(StuckPrinterTest, NothingTakenForTheTimeOutIsThePrinterError) {
  for (const Stuck& p : Printers()) {
    RecordingSink errors;
    int waits = 0;
    PrinterDevice printer(p.Device, p.Spooler, TimeoutMs);
    printer.SetCriticalErrorSink(&errors);
    printer.SetWaitHook([&](bool) { return ++waits, PrinterDevice::WaitAnswer::KeepWaiting; });
    EXPECT_FALSE(Print(printer)) << p.What;
    ASSERT_EQ(errors.Calls.size(), 1u) << p.What;
    EXPECT_EQ(errors.Calls[0].Code, PrinterDevice::NotReady) << p.What;
    // The program was asked about its keyboard all along.
    EXPECT_GE(waits, 2) << p.What;
    EXPECT_FALSE(printer.JobOpen()) << p.What;
    EXPECT_FALSE(printer.Aborted()) << p.What;
  }
}

TEST_F(StuckPrinterTest, TheWaitHookStopsThePrintWithoutAnError) {
  for (const Stuck& p : Printers()) {
    RecordingSink errors;
    int waits = 0;
    PrinterDevice printer(p.Device, p.Spooler, 60000);
    printer.SetCriticalErrorSink(&errors);
    printer.SetWaitHook([&](bool) {  // Esc at the second look
      return ++waits < 2 ? PrinterDevice::WaitAnswer::KeepWaiting : PrinterDevice::WaitAnswer::Stop;
    });
    EXPECT_FALSE(Print(printer)) << p.What;
    EXPECT_TRUE(printer.Aborted()) << p.What;
    EXPECT_TRUE(errors.Calls.empty()) << p.What;
    EXPECT_EQ(waits, 2) << p.What;
    EXPECT_FALSE(printer.JobOpen()) << p.What;
  }
}

TEST_F(StuckPrinterTest, AHookThatThrowsLeavesAPrinterThatEndsAtOnce) {
  struct Ended {};
  for (const Stuck& p : Printers()) {
    auto printer = std::make_unique<PrinterDevice>(p.Device, p.Spooler, 60000);
    printer->SetWaitHook([](bool) -> PrinterDevice::WaitAnswer { throw Ended{}; });
    EXPECT_THROW(Print(*printer), Ended) << p.What;
    printer.reset();  // a spooler that never finishes is ended, not waited for
  }
}

TEST_F(PrinterTest, AKeyDuringAWriteHandsControlBackAndTheBytesFollowLater) {
  // The printer stalls until the program has seen the key: nothing is lost
  // or reordered, and the job ends complete.
  std::string fifo = Path("fifo");
  ::mkfifo(fifo.c_str(), 0600);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  PrinterDevice printer(fifo, {}, 60000);
  printer.SetCriticalErrorSink(&sink);
  std::vector<bool> asked;
  printer.SetWaitHook([&](bool mayDefer) {
    asked.push_back(mayDefer);
    return asked.size() == 1 ? PrinterDevice::WaitAnswer::Defer
                             : PrinterDevice::WaitAnswer::KeepWaiting;
  });
  std::string page;
  for (int i = 0; i < 20000; ++i) page += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(printer.Write(page.data(), page.size()));
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_TRUE(printer.JobOpen());
  std::string got;
  std::thread drain([&] {
    ::fcntl(reader, F_SETFL, 0);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(reader, buffer, sizeof buffer)) > 0) got.append(buffer, n);
  });
  ASSERT_TRUE(printer.Write("end\n", 4));
  EXPECT_TRUE(printer.EndJob());
  drain.join();
  ::close(reader);
  std::string expected;
  for (char c : page + "end\n") {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_FALSE(printer.Aborted());
}

TEST_F(PrinterTest, TheSpoolersReasonForARefusedJobIsKept) {
  struct Case {
    std::string Said, Reason;
  } cases[] = {
      {"sh: The printer or class does not exist.\nsecond line",
       "The printer or class does not exist."},
      {"Error - no default destination available.\n", "Error - no default destination available."},
      {"", ""},
  };
  for (const Case& c : cases) {
    PrinterDevice printer(
        "", {"/bin/sh", "-c", "cat > /dev/null; printf '%s' \"$1\" >&2; exit 1", "sh", c.Said});
    printer.SetCriticalErrorSink(&sink);
    printer.Write("x", 1);
    EXPECT_FALSE(printer.EndJob());
    EXPECT_EQ(printer.FailureReason(), c.Reason);
  }
  // The next job starts without the last one's reason.
  PrinterDevice printer("", Spooler("cat > /dev/null"));
  printer.Write("x", 1);
  EXPECT_TRUE(printer.EndJob());
  EXPECT_EQ(printer.FailureReason(), "");
}

TEST_F(PrinterTest, TheStandardPrintersTimeOutComesFromTheEnvironment) {
  std::string fifo = Path("fifo");
  ::mkfifo(fifo.c_str(), 0600);
  ::setenv("VANTREX_PRN", fifo.c_str(), 1);
  ::setenv("VANTREX_PRN_TIMEOUT", "0.2", 1);
  PrinterDevice printer;
  ::unsetenv("VANTREX_PRN");
  ::unsetenv("VANTREX_PRN_TIMEOUT");
  printer.SetCriticalErrorSink(&sink);
  EXPECT_FALSE(printer.Write("x", 1));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Code, PrinterDevice::NotReady);
}

}  // namespace
}  // namespace vx
