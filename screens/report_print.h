// The program's print of the report (output/report.h) on the standard
// printer.
#pragma once

namespace vx {

class DataSet;
class PrinterStream;
class Shell;

// The report on the printer; returns 0. The print starts with a fresh error
// state, stops after the current line when Esc is pressed, and ends the
// page with a form feed; Esc at "Disk/Printer error" ends it at once.
int WriteReport(Shell& app, const DataSet& data, PrinterStream& printer);

}  // namespace vx
