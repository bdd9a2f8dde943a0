// The program's worksheet export: the file name prompt, the "Saving file..."
// and "Converting record" windows around the worksheet writer, and the
// message for a failure (which abandons the export).
#include "screens/worksheet_export.h"

#include <optional>

#include "data/data_set.h"
#include "files/prompt.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {
namespace {

// The rows' window: the thinning step and the record being converted,
// sent to the terminal as often as the screen allows.
class ConvertingWindow : public WorksheetProgress {
 public:
  explicit ConvertingWindow(Shell& shell) : shell_(shell) {}

  void RowsBegin(uint16_t step) override {
    window_.emplace(shell_.Screen, 10, 20, 6, 40, MakeColours(1, 3, 0, 15));
    window_->Open();
    if (step >= 2) {
      window_->SetCursor(2, 1);
      window_->Print(shell_.FormatText("(Converting every %d readings)", step));
    }
    window_->SetCursor(1, 1);
    window_->Print("Converting record ");
    shell_.Screen.Present();
  }
  void Row(uint16_t record) override {
    window_->SetCursor(1, 19);
    window_->Print(shell_.FormatText("%u", static_cast<unsigned>(record)));
    window_->HideCursor();
    shell_.Screen.PresentIfDue();
  }
  void RowsEnd() override { window_.reset(); }

 private:
  Shell& shell_;
  std::optional<Window> window_;
};

}  // namespace

void WriteWorksheetFile(Shell& shell, DataSet& data, WorksheetStream& stream) {
  // On every way out the stream is left without a file: an abandoned export
  // drops its temporary file, and nothing of it reaches the next export.
  struct DropUnclosed {
    WorksheetStream& Stream;
    ~DropUnclosed() {
      if (Stream.IsOpen()) Stream.Abandon();
    }
  } drop{stream};

  Window saving(shell.Screen, 11, 30, 4, 20, MakeColours(1, 11, 0, 15));
  saving.Open();
  saving.PrintCentred(0, "Please wait");
  saving.PrintCentred(1, "Saving file...");
  shell.Screen.Present();
  ConvertingWindow converting(shell);
  Status status = WriteWorksheet(data, stream, &converting);
  if (status.Failed()) shell.ShowMessage(status.Message(), -1);
  // The last buffered bytes and the rename over the target happen here.
  if (!stream.Close()) shell.ShowMessage("Disk error 4", -1);
  saving.Destroy();
}

int ExportWorksheet(Shell& shell, DataSet& data, WorksheetStream& stream) {
  FileName name = data.DataFileName;
  name.SetParts(0, nullptr, nullptr, "wks", true);
  if (!AskFileName(shell, data, name, 1)) return 0;
  std::unique_ptr<DiskFile> file = shell.Files.Create(name.FullPath());
  if (!file) shell.ShowMessage("Cannot create file", -1);
  stream.Attach(std::move(file));
  WriteWorksheetFile(shell, data, stream);
  return 0;
}

}  // namespace vx
