// The program's export screen, one for every format of the export menu
// (output/export_formats.h): the file name prompt, the "Saving file..."
// window, the "Converting record" window for a writer that reports its
// rows, and the message for a failure, which abandons the export.
#pragma once

#include "output/export_formats.h"
#include "output/stream.h"

namespace vx {

class DataSet;
class Shell;

// Asks for the file name (the format's extension), writes the file and
// returns 0. A cancelled prompt writes nothing. "Cannot create file", the
// writer's message ("Disk error", "Disk error 1".."Disk error 4") or the
// format's CloseFailure abandon the export; an abandoned export leaves no
// file behind and an existing file of the name is replaced only by a
// complete export. The stream is the program's one file stream for the
// exports, which holds a file only while one runs.
int ExportFile(Shell& shell, DataSet& data, const ExportFormat& format, FileStream& stream);
// Everything after the file is created: the windows, the writer, the
// message for a failure, and the stream closed.
void WriteExportFile(Shell& shell, DataSet& data, const ExportFormat& format, FileStream& stream);

}  // namespace vx
