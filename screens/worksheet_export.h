// The program's worksheet export around the worksheet writer
// (output/worksheet.h).
#pragma once

#include "output/worksheet.h"

namespace vx {

class DataSet;
class Shell;

// The program's export: asks for the file name (extension "wks"), writes
// the file with the "Saving file..." and "Converting record" windows and
// returns 0. A cancelled prompt writes nothing. Failures show "Cannot
// create file" or "Disk error 1".."Disk error 4" and abandon the export; an
// abandoned export leaves no file behind and an existing file of the name
// is replaced only by a complete export.
int ExportWorksheet(Shell& shell, DataSet& data, WorksheetStream& stream);
// Everything after the file is created: the windows, the writer, the
// message for a failure, and the stream closed.
void WriteWorksheetFile(Shell& shell, DataSet& data, WorksheetStream& stream);

}  // namespace vx
