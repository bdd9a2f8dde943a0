// The report on the printer: the program's print, with the printer's error
// handler, Esc polled between record lines and the job ended.
#include "screens/report_print.h"

#include "output/report.h"
#include "screens/printer_stream.h"
#include "shell/shell.h"

namespace vx {

int WriteReport(Shell& app, const DataSet& data, PrinterStream& printer) {
  DeviceErrorGuard guard(app, PrinterErrorHandler);
  printer.BeginPrint();
  PrintControl print;
  print.Cancelled = [&printer] { return printer.Cancelled(); };
  // Esc stops after the current line; any other key is taken and ignored.
  print.StopRequested = [&app] { return app.KeyWaiting() && app.GetKey() == Keys::Esc; };
  WriteReport(data, printer, &print);
  // Also after Esc: the page that was stopped goes to the printer as one
  // job instead of waiting in the buffer for the next print.
  printer.Flush();
  return 0;
}

}  // namespace vx
