// The text export; see text_export.h.
#include "screens/text_export.h"

#include "data/data_set.h"
#include "files/prompt.h"
#include "output/report.h"
#include "output/stream.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {

int ExportTextFile(Shell& shell, DataSet& data) {
  FileName name = data.DataFileName;
  name.SetParts(0, nullptr, nullptr, "txt", true);
  if (!AskFileName(shell, data, name, 1)) return 0;
  std::unique_ptr<DiskFile> file = shell.Files.Create(name.FullPath());
  if (!file) shell.ShowMessage("Cannot create file", -1);
  // Destroyed unclosed on an abort, the stream's file leaves nothing behind.
  FileStream stream(std::move(file));

  Window saving(shell.Screen, 11, 30, 4, 20, MakeColours(1, 11, 0, 15));
  saving.Open();
  saving.PrintCentred(0, "Please wait");
  saving.PrintCentred(1, "Saving file...");
  shell.Screen.Present();  // seen during the export, not only after it
  {
    // The report's device errors are answered as the printer's are.
    DeviceErrorGuard guard(shell, PrinterErrorHandler);
    WriteReport(data, stream);
  }
  // A failed final flush or rename is a failed export too.
  if (stream.Failed() || !stream.Close()) shell.ShowMessage("Disk error", -1);
  saving.Destroy();
  return 0;
}

}  // namespace vx
