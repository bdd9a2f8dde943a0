// The program's export screen; see export_screen.h.
#include "screens/export_screen.h"

#include <optional>

#include "data/data_set.h"
#include "files/prompt.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {
namespace {

// The rows' window: the thinning step and the record being converted,
// sent to the terminal as often as the screen allows.
class ConvertingWindow : public ExportProgress {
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

void WriteExportFile(Shell& shell, DataSet& data, const ExportFormat& format, FileStream& stream) {
  // On every way out the stream is left without a file: an abandoned export
  // drops its temporary file, and nothing of it reaches the next export.
  struct DropUnclosed {
    FileStream& Stream;
    ~DropUnclosed() {
      if (Stream.IsOpen()) Stream.Abandon();
    }
  } drop{stream};

  Window saving(shell.Screen, 11, 30, 4, 20, MakeColours(1, 11, 0, 15));
  saving.Open();
  saving.PrintCentred(0, "Please wait");
  saving.PrintCentred(1, "Saving file...");
  shell.Screen.Present();  // seen during the export, not only after it
  ConvertingWindow converting(shell);
  Status status = Status::Done();
  {
    std::optional<DeviceErrorGuard> guard;
    if (format.PrinterErrors) guard.emplace(shell, PrinterErrorHandler);
    status = format.Write(data, stream, ExportSettings{}, &converting);
  }
  if (status.Failed()) shell.ShowMessage(status.Message(), MessageKey::Abandon);
  // The last buffered bytes and the rename over the target happen here.
  if (!stream.Close()) shell.ShowMessage(format.CloseFailure, MessageKey::Abandon);
  saving.Destroy();
}

int ExportFile(Shell& shell, DataSet& data, const ExportFormat& format, FileStream& stream) {
  FileName name = data.DataFileName;
  name.SetParts(0, nullptr, nullptr, format.Extension, true);
  if (!AskSaveName(shell, name, FileNameMode::Save)) return 0;
  std::unique_ptr<DiskFile> file = shell.Files.Create(name.FullPath()).Value;
  if (!file) shell.ShowMessage("Cannot create file", MessageKey::Abandon);
  stream.Attach(std::move(file));
  WriteExportFile(shell, data, format, stream);
  return 0;
}

}  // namespace vx
