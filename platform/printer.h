// The standard printer (the PC's PRN device) on Linux: the file or device
// named by VANTREX_PRN, or else a pipe to the system spooler's lp command,
// which honours PRINTER and LPDEST. lp is started without a shell, with the
// pipe as its input and its own output discarded, so nothing it says can
// reach the screen.
//
// The printer is written in text mode: every LF written reaches it as CR LF.
// Bytes are grouped into jobs: the first write after EndJob starts a job
// (opens the device, or starts lp), and EndJob ends it (closes the device,
// or closes lp's input and waits for lp to accept the job).
//
// A printer that cannot be reached (no spooler, lp refuses the job or fails,
// the device cannot be opened or fails) raises the printer critical error
// through the CriticalErrorSink, once per job. Whatever the sink answers,
// the failing call reports its failure and the job takes no more bytes; an
// abort answer (2) is remembered so that the print can stop at once.
// SIGPIPE from a spooler that went away never reaches the process.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace vx {

class PrinterDevice {
 public:
  // The standard printer: VANTREX_PRN if it is set and not empty, else lp.
  PrinterDevice();
  // A device or file path, or, when devicePath is empty, the spooler
  // command (argv; the program is looked up on PATH).
  PrinterDevice(std::string devicePath, std::vector<std::string> spoolerCommand);
  // Ends an open job without reporting anything.
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  void SetCriticalErrorSink(CriticalErrorSink* sink) { sink_ = sink; }

  // Text-mode write; starts a job if none is open. False when the bytes did
  // not reach the printer (the critical error has then been raised, or was
  // already raised earlier in this job).
  bool Write(const char* data, size_t size);
  // Everything written reaches the printer: the job ends. True when the
  // whole job was delivered (also when there was no job).
  bool EndJob();
  // Ends an open job without raising errors, for a print that is being
  // abandoned; what was written still goes to the printer.
  void AbandonJob();

  // The sink answered abort (2) since the last job started.
  bool Aborted() const { return aborted_; }
  bool JobOpen() const { return fd_ >= 0; }
  bool UsesSpooler() const { return devicePath_.empty(); }

  // The error codes passed to the sink: DOS "not ready", "write fault" and
  // "general failure", with the error-kind byte of a character device.
  static constexpr uint16_t ErrorInfo = 0x8100;
  static constexpr uint16_t NotReady = 0x02, WriteFault = 0x0A, GeneralFailure = 0x0C;

 private:
  bool StartJob();
  // Closes the device or lp's input and reaps lp; true when lp exited 0.
  bool CloseJob();
  void Fail(uint16_t code);

  std::string devicePath_;
  std::vector<std::string> spooler_;
  CriticalErrorSink* sink_ = nullptr;
  int fd_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;  // the current job has failed; its bytes are dropped
  bool aborted_ = false;
};

}  // namespace vx
