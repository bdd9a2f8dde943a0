// The save and load screens; see data_file_screens.h.
#include "screens/data_file_screens.h"

#include <memory>
#include <string>

#include "data/data_file.h"
#include "data/data_set.h"
#include "data/limits_file.h"
#include "files/directory.h"
#include "platform/text_rows.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {
namespace {

constexpr ColourSet ProgressColours = MakeColours(1, 0, 7, 15);

// The text broken at its blanks onto the message box's two free rows: while
// it needs more, its longest word loses its middle to "...", so that the
// reason at its end is not cut off.
std::string FitMessageBox(const std::string& text) {
  auto fits = [](const std::string& t) {
    return BreakAtWords(t, MessageColumns).size() <= MessageRows;
  };
  if (fits(text)) return text;
  size_t longest = 0, at = 0, start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == ' ') {
      if (i - start > longest) longest = i - start, at = start;
      start = i + 1;
    }
  for (size_t keep = longest; keep-- > 2;) {
    const size_t head = keep / 2;
    std::string shorter =
        text.substr(0, at + head) + "..." + text.substr(at + longest - (keep - head));
    if (fits(shorter)) return shorter;
  }
  return text.substr(0, MessageColumns * MessageRows);
}

}  // namespace

void SaveDataFile(Shell& app, DataSet& data) {
  if (!data.Unsaved) return;
  std::unique_ptr<DiskFile> file = app.Files.Create(data.DataFileName.FullPath()).Value;
  if (!file) {
    app.ShowMessage("Cannot create file", MessageKey::GoOn);
    return;
  }
  Window box(app.Screen, 11, 30, 4, 20, ProgressColours);
  box.Open();
  box.PrintCentred(0, "Please wait");
  box.PrintCentred(1, "Saving file...");
  app.Screen.Present();  // seen while the file is written

  FileSink sink(*file);
  Status status = WriteDataFile(data, sink);
  // The rename happens only after the last byte is flushed and synced; a
  // file left uncommitted is removed when it is closed.
  if (status.Ok() && !file->Commit()) status = Status::Failure("File error");
  if (status.Failed()) {
    app.ShowMessage(status.Message(), MessageKey::GoOn);
    box.Destroy();
    return;
  }
  data.Unsaved = 0;
  box.Destroy();
}

// A load that fails leaves the data set as it was.
bool LoadDataFile(Shell& app, DataSet& data) {
  std::unique_ptr<DiskFile> file = app.Files.Open(data.DataFileName.FullPath()).Value;
  if (!file) {
    app.ShowMessage("Cannot find file", MessageKey::GoOn);
    return false;
  }
  Window box(app.Screen, 11, 20, 5, 40, ProgressColours);
  box.Open();
  box.PrintCentred(0, "Please wait");
  box.PrintCentred(1, "Loading file...");
  box.UseHighlight();
  box.PrintCentred(2, data.DataFileName.FullPath());
  app.Screen.Present();

  FileSource source(*file);
  Status status = ReadDataFile(source, data);
  if (status.Message())
    app.ShowMessage(status.Message(), status.Ok() ? MessageKey::AnyKey : MessageKey::GoOn);
  box.Destroy();
  return status.Ok();
}

bool LoadChosenFile(Shell& app, DataSet& data, FileScreenState& screens) {
  // The choice is consumed either way; a later load without one keeps the
  // name it is given.
  FileName before = screens.NameBeforeChoice;
  screens.NameBeforeChoice = FileName();
  if (LoadDataFile(app, data)) return true;
  if (before.Name()[0] != 0) data.DataFileName = before;
  return false;
}

void LoadLimitsOf(Shell& app, DataSet& data) {
  Status r = LoadLimitsOf(app.Files, data);
  if (!r.Message()) return;
  std::string text = data.DataFileName.Name();
  text.append(".LIM: ").append(r.Message());
  app.ShowMessage(FitMessageBox(text).c_str(), MessageKey::GoOn);
}

}  // namespace vx
