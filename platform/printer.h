// The standard printer (the PC's PRN device) on Linux: the file or device
// named by VANTREX_PRN, or else a pipe to the system spooler's lp command,
// which honours PRINTER and LPDEST. lp is started without a shell, with the
// pipe as its input, its output discarded and its standard error kept for
// the reason of a refused job, so nothing it says can reach the screen.
//
// The printer is written in text mode: every LF written reaches it as CR LF.
// Bytes are grouped into jobs: the first write after EndJob starts a job
// (opens the device, or starts lp), and EndJob ends it (closes the device,
// or closes lp's input and waits for lp to accept the job).
//
// The printer never holds the program: the device is opened and written
// without blocking, and while it takes nothing (a FIFO nobody reads, a
// spooler that does not read or does not exit) the wait hook is called
// about ten times a second, so that the program can look at its keyboard:
// the hook may let a write return with its bytes kept, so that the program
// sees the key between its lines, stop the print, or throw. A printer that takes nothing for the
// time-out (30 s, as the PC's printer time-out; VANTREX_PRN_TIMEOUT in
// seconds for the standard printer) has failed.
//
// A printer that cannot be reached (no spooler, lp refuses the job or fails,
// the device cannot be opened, fails or times out) raises the printer
// critical error through the CriticalErrorSink, once per job. Whatever the
// sink answers, the failing call reports its failure and the job takes no
// more bytes; an abort answer (2), like a stop by the wait hook, is
// remembered so that the print can stop at once. SIGPIPE from a spooler
// that went away never reaches the process.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace vx {

class PrinterDevice {
 public:
  static constexpr int DefaultTimeoutMs = 30000;
  // How often the wait hook is called while the printer takes nothing.
  static constexpr int PollMs = 100;
  // The wait hook's answers. Deferred: a key is waiting and the program is
  // to see it between its lines, so the write returns with its bytes kept
  // for the next call (offered only while nothing is kept yet). Stop: the
  // job ends as abandoned and Aborted() is true.
  enum class WaitAnswer { KeepWaiting, Defer, Stop };
  // Called while the printer takes nothing, with whether Defer may be
  // answered now. It may throw.
  using WaitHook = std::function<WaitAnswer(bool mayDefer)>;

  // The standard printer: VANTREX_PRN if it is set and not empty, else lp.
  PrinterDevice();
  // A device or file path, or, when devicePath is empty, the spooler
  // command (argv; the program is looked up on PATH).
  PrinterDevice(std::string devicePath, std::vector<std::string> spoolerCommand,
                int timeoutMs = DefaultTimeoutMs);
  // Ends an open job without reporting anything.
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  void SetCriticalErrorSink(CriticalErrorSink* sink) { sink_ = sink; }
  void SetWaitHook(WaitHook hook) { hook_ = std::move(hook); }

  // Text-mode write; starts a job if none is open. False when the bytes did
  // not reach the printer (the critical error has then been raised, or was
  // already raised earlier in this job).
  bool Write(const char* data, size_t size);
  // Everything written reaches the printer: the job ends. True when the
  // whole job was delivered (also when there was no job).
  bool EndJob();
  // Ends an open job without raising errors, for a print that is being
  // abandoned; what was written still goes to the printer. A spooler that
  // has not finished within half a second (or the time-out, if shorter) is
  // ended. Never calls the wait hook.
  void AbandonJob();

  // The sink answered abort (2), or the wait hook stopped the print, since
  // the last job started.
  bool Aborted() const { return aborted_; }
  // Why the spooler refused the last job: the first line of what it wrote
  // on its standard error, without its own name; empty when it said nothing
  // or the failure was another.
  const std::string& FailureReason() const { return reason_; }
  bool JobOpen() const { return fd_ >= 0; }
  bool UsesSpooler() const { return devicePath_.empty(); }

  // The error codes passed to the sink: DOS "not ready", "write fault" and
  // "general failure", with the error-kind byte of a character device.
  static constexpr uint16_t ErrorInfo = 0x8100;
  static constexpr uint16_t NotReady = 0x02, WriteFault = 0x0A, GeneralFailure = 0x0C;

 private:
  enum class Wait { Ready, Deferred, Stopped, TimedOut, Failed };

  bool StartJob();
  bool OpenDevice();
  bool StartSpooler();
  // Writes bytes, waiting while the printer takes nothing; on Deferred,
  // *done says how many went out.
  Wait Push(const char* data, size_t size, bool mayDefer, size_t* done);
  // The bytes a deferred write kept, first; false when the job failed.
  bool SendKept();
  // Ends the job as a wait's outcome asks; false when it ended it.
  bool Handle(Wait w);
  // Waits up to a poll interval for the fd to take bytes (or for nothing,
  // fd -1), keeping lp's standard error drained; then asks the hook and
  // looks at the time-out, counted from progressMs_.
  Wait WaitForPrinter(int fd, bool mayDefer);
  void DrainErrors();
  // Closes the device or lp's input and reaps lp; true when lp exited 0.
  // With patience the wait for lp calls the hook and lasts up to the
  // time-out, else up to the grace time; lp is ended when it runs out.
  bool CloseJob(bool patient, Wait* how = nullptr);
  bool ReapSpooler(bool patient, Wait* how);
  void Fail(uint16_t code);
  void Stop();

  std::string devicePath_;
  std::vector<std::string> spooler_;
  int timeoutMs_;
  CriticalErrorSink* sink_ = nullptr;
  WaitHook hook_;
  int fd_ = -1;
  int errorFd_ = -1;  // lp's standard error
  pid_t child_ = -1;
  int64_t progressMs_ = 0;  // when the printer last took a byte
  std::string kept_;        // bytes of a deferred write, CR LF already
  std::string errors_;      // the start of lp's standard error
  std::string reason_;
  bool failed_ = false;  // the current job has failed; its bytes are dropped
  bool aborted_ = false;
};

}  // namespace vx
