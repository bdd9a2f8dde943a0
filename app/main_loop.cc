// The main loop; see main_loop.h.
#include "app/main_loop.h"

#include <algorithm>
#include <cstddef>

#include "app/program.h"
#include "output/export_formats.h"
#include "ui/menu_bar.h"

namespace vx {
namespace {

// The main menu's Baud item, which is no state of the loop.
constexpr uint16_t ChooseBaud = 0x100;
constexpr MenuItem MainItems[] = {{"ReadLogger", LoopState::Read},
                                  {"Baud", ChooseBaud},
                                  {"LoadFile", LoopState::Load},
                                  {"Quit", LoopState::Quit}};
constexpr MenuBar MainMenu(MainItems);

// The export menu: the formats of the table that have a label, in its
// order (each item's result is its row from 1), then Directory and Quit.
constexpr uint16_t ExportDirectory = 0x100, ExportQuit = 0x101;
constexpr size_t MenuFormats =
    std::count_if(ExportFormats.begin(), ExportFormats.end(),
                  [](const ExportFormat& f) { return f.Label != nullptr; });

static_assert(std::all_of(ExportFormats.begin(), ExportFormats.end(),
                          [](const ExportFormat& f) {
                            bool menu = f.Places & InProgram;
                            return (f.Label != nullptr) == menu &&
                                   (!menu || (f.Write && f.CloseFailure));
                          }),
              "a format of the program has its menu item, its writer and its message, and only "
              "such a one has an item");

struct ExportMenuItems {
  MenuItem Items[MenuFormats + 2];
};

constexpr ExportMenuItems MakeExportItems() {
  ExportMenuItems menu{};
  size_t n = 0;
  for (size_t row = 0; row < ExportFormats.size(); ++row)
    if (ExportFormats[row].Label)
      menu.Items[n++] = {ExportFormats[row].Label, static_cast<uint16_t>(row + 1)};
  menu.Items[n++] = {"Directory", ExportDirectory};
  menu.Items[n] = {"Quit", ExportQuit};
  return menu;
}

constexpr ExportMenuItems ExportItems = MakeExportItems();
constexpr MenuBar ExportMenu(ExportItems.Items);

bool Loaded(const DataSet& data) {
  return data.RecordCount != 0;
}

// What the loop keeps about the data set across passes and restarts.
struct SaveHistory {
  // A save of this data set failed: the next offer asks for a name, also
  // when the name would be the logger's (option f), so Esc can leave.
  bool Failed = false;
  // A read mode was left for the summary after a failed save; the program
  // then ends with status 1 when the reading is never saved.
  bool LeftReadMode = false;
};

// Returns false when a save was tried and failed (the data set is still
// unsaved after the user gave a name for it).
bool OfferToSave(Program& p, SaveHistory& history) {
  DataSet& data = p.Data;
  int mode = history.Failed ? FileNameMode::AskAlways : FileNameMode::Save;
  if (!data.Unsaved || !Loaded(data) || !p.Acts.AskFileName(data, data.DataFileName, mode))
    return true;
  p.Acts.SaveDataFile(data);
  history.Failed = data.Unsaved != 0;
  return !history.Failed;
}

// After a save that failed in a read mode the reading must not be dropped
// by the next read or the end of the run: the program goes on as in the
// normal mode, with the summary and the browser.
void LeaveReadMode(Program& p, SaveHistory& history) {
  AppState& st = p.App.State;
  if (!st.ReadAtStart) return;
  st.ReadAtStart = 0;
  st.ReadRepeatedly = 0;
  history.LeftReadMode = true;
}

uint16_t MenuStep(Program& p) {
  Shell& shell = p.App;
  Window title(shell.Screen, 2, 5, 21, 68, MakeColours(4, 14, 0, 15));
  ShowTitle(title);
  uint16_t next = LoopState::Menu;
  switch (uint16_t choice = RunMenuBar(shell, MainMenu, 10, 30)) {
    case LoopState::Read:
    case LoopState::Load:
      next = choice;
      break;
    case ChooseBaud:
      shell.State.BaudRate = p.Acts.SelectBaudRate(shell);
      break;
    default:  // Quit, Esc or Q
      next = LoopState::Quit;
      break;
  }
  // The title window goes first, so that the blanking also covers whatever
  // an abandoned operation left under it.
  title.Destroy();
  p.ScreenWindow.Clear();
  return next;
}

void Print(Program& p) {
  Window box(p.App.Screen, 12, 30, 4, 20, MakeColours(1, 0, 7, 15));
  box.Open();
  box.PrintCentred(0, "Printing...");
  box.PrintCentred(1, "ESCAPE to stop");
  p.Acts.PrintReport(p.Data);
}

void Export(Program& p) {
  for (;;) {
    uint16_t choice = RunMenuBar(p.App, ExportMenu, 21, 5);
    if (choice == ExportDirectory) {
      p.Acts.ChangeDriveDir(p.Data);
      continue;
    }
    // Otherwise a format, or Quit, Esc or Q.
    if (choice >= 1 && choice <= ExportFormats.size())
      p.Acts.ExportFile(p.Data, ExportFormats[choice - 1]);
    return;
  }
}

// One run from the restart point; returns when the loop ends.
void RunFromRestartPoint(Program& p, SaveHistory& history) {
  const AppState& st = p.App.State;
  DataSet& data = p.Data;
  uint16_t state = st.ReadAtStart ? LoopState::Read : LoopState::Menu;
  for (;;) {
    if (!Loaded(data) && !st.ReadAtStart) state = LoopState::Menu;
    if (state == LoopState::Menu) state = MenuStep(p);
    switch (state) {
      case LoopState::Read:
        if (p.Acts.ReadLogger(data)) {
          history.Failed = false;
          p.Acts.CompleteFill(data);
          p.Acts.ComputeStatistics(data);
          if (!OfferToSave(p, history)) LeaveReadMode(p, history);
        }
        state = LoopState::View;
        break;
      case LoopState::Load:
        if (p.Acts.AskFileName(data, data.DataFileName, FileNameMode::Open)) {
          history.Failed = false;
          p.Acts.LoadDataFile(data);
          p.Acts.ComputeStatistics(data);
        }
        state = LoopState::View;
        break;
      case LoopState::View:
        state = p.Acts.ShowFileSummary(data);
        break;
      case LoopState::Print:
        if (Loaded(data)) Print(p);
        state = LoopState::View;
        break;
      case LoopState::Export:
        if (Loaded(data)) Export(p);
        state = LoopState::View;
        break;
      case LoopState::Quit:
        // A save that failed at Quit (its message already shown) must not
        // throw the readings away: back to the summary, from where Quit
        // asks for a name and Esc at it leaves without saving.
        if (!OfferToSave(p, history)) {
          state = LoopState::View;
          break;
        }
        if (history.LeftReadMode && data.Unsaved && Loaded(data)) p.App.EndProgram(1);
        return;
      case LoopState::Menu:  // after the baud menu: the menu again
        break;
      default:
        // No screen produces another state; going back to the summary keeps
        // the loop from spinning on one.
        state = LoopState::View;
        break;
    }
    if (!st.ReadAtStart) continue;
    if (!st.ReadRepeatedly) return;
    state = LoopState::Read;
  }
}

}  // namespace

void ShowTitle(Window& window) {
  window.PrintCentred(1, "Vantrex");
  window.PrintCentred(2, "-------");
  window.PrintCentred(4, "Analysis Program");
  window.PrintCentred(16, "Version 2.03");
  window.PrintCentred(18, "Distributed by Corvane Instrumentation Ltd.");
}

void RunMainLoop(Program& program) {
  bool storeReserved = false;
  SaveHistory history;
  for (;;) {
    try {
      if (!storeReserved) {
        Status reserved = program.Data.ReserveStore(program.App.State.StoreBytes);
        if (reserved.Failed()) program.App.ShowMessage(reserved.Message(), MessageKey::Abandon);
        storeReserved = true;
      }
      RunFromRestartPoint(program, history);
      return;
    } catch (const AbortToMainLoopSignal&) {
      // The restart point. Before it is set, the only abort is the store's
      // "insufficient memory": without a store nothing can be read or
      // loaded, so the program ends.
      if (!storeReserved) program.App.EndProgram(1);
    }
  }
}

}  // namespace vx
