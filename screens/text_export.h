// The text export: the printed report written as a "txt" file, its bytes
// unchanged (lines separated by LF CR, no form feed).
#pragma once

namespace vx {

class DataSet;
class Shell;

// Asks for the file name (extension "txt"), writes the report and returns
// 0. A cancelled prompt writes nothing. "Cannot create file" or "Disk error"
// abandon the export; an abandoned export leaves no file behind, and an
// existing file of the name is replaced only by a complete export.
int ExportTextFile(Shell& shell, DataSet& data);

}  // namespace vx
