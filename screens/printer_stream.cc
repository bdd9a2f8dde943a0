// The printer stream; see printer_stream.h.
#include "screens/printer_stream.h"

#include "platform/printer.h"
#include "shell/shell.h"

namespace vx {

PrinterStream::PrinterStream(Shell& shell) : shell_(shell) {}

PrinterDevice* PrinterStream::Device() {
  if (shell_.Printer) shell_.Printer->SetCriticalErrorSink(&shell_);
  return shell_.Printer;
}

void PrinterStream::BeginPrint() {
  if (PrinterDevice* device = Device(); device && device->JobOpen()) device->AbandonJob();
  Restart();
}

bool PrinterStream::Deliver(const char* data, size_t size) {
  PrinterDevice* device = Device();
  return device && device->Write(data, size);
}

bool PrinterStream::Flush() {
  bool ok = OutputStream::Flush();
  PrinterDevice* device = Device();
  // The job ends even when the stream has failed, so that the spooler is
  // reaped and the next print starts a job of its own.
  if (device && !device->EndJob()) ok = false;
  return ok && device;
}

void PrinterStream::Abandon() {
  Restart();
  if (shell_.Printer) shell_.Printer->AbandonJob();
}

bool PrinterStream::Cancelled() const {
  return shell_.Printer && shell_.Printer->Aborted();
}

}  // namespace vx
