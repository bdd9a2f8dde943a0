// The report's stream to the standard printer (which turns LF into CR LF),
// with the shell's printer and its handler stack for the critical errors.
#pragma once

#include "output/stream.h"

namespace vx {

class PrinterDevice;
class Shell;

// The standard printer, shell.Printer (none: every write fails). The
// printer reports its critical errors to the shell's handler stack.
class PrinterStream : public OutputStream {
 public:
  explicit PrinterStream(Shell& shell);

  // Starts a print: a fresh error state, and any job an abandoned print
  // left open is ended first.
  void BeginPrint();
  // Everything written reaches the printer: the buffer goes out and the
  // printer's job ends.
  bool Flush() override;
  // Ends the job without raising errors (a print being abandoned).
  void Abandon();
  // The user answered Esc at "Disk/Printer error": the print is to end.
  bool Cancelled() const;

 protected:
  bool Deliver(const char* data, size_t size) override;

 private:
  PrinterDevice* Device();
  Shell& shell_;
};

}  // namespace vx
