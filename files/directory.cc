// The directory screen, erase and change of drive and directory; see
// directory.h.
#include "files/directory.h"

#include <cstdio>
#include <cstring>

#include "data/date_time.h"
#include "names/file_name.h"
#include "shell/shell.h"
#include "ui/edit_line.h"
#include "ui/item_list.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace vx {
namespace {

constexpr int FileRows = 18;
constexpr int LastRow = FileRows - 1;
constexpr int PageLines = 12;
constexpr int HeaderColumns = 50;

// The directory's menu; the arrows and pages move through the files under it.
enum DirectoryChoice : uint16_t { Choose = 1, Erase, OtherDirectory, LeaveDirectory };
constexpr MenuItem DirectoryItems[] = {
    {"Choose", Choose}, {"Erase", Erase}, {"Directory", OtherDirectory}, {"Quit", LeaveDirectory}};
constexpr MenuBar DirectoryMenu(DirectoryItems, {.PassNavigationKeys = true});

// The name up to its period at column 0, the date at column 10.
void WriteEntryLine(Shell& shell, Window& files, int row, const DirectoryEntry& entry) {
  char name[13] = {};
  std::snprintf(name, sizeof name, "%s", entry.Name);
  if (char* period = std::strchr(name, '.')) *period = 0;
  files.SetCursor(row, 0);
  files.Print(name);

  int day = entry.Date & 0x1F;
  int month = (entry.Date >> 5) & 0x0F;
  int year = ((entry.Date >> 9) + 80) % 100;  // two digits, 2000 as 00
  // A month field outside 1..12 can only come from a damaged directory entry.
  const char* monthText = month >= 1 && month <= 12 ? MonthAbbreviations[month - 1] : "???";
  const char* date = shell.FormatText("%2d %s %02d", day, monthText, year);
  files.SetCursor(row, 10);
  files.Print(shell.FormatText("%8s", date));
}

// A pattern too long for the header line is shown by its end, which names
// the directory the user is in, rather than wrapped off the one-row window.
void WriteHeader(Window& header, const std::string& pattern) {
  static constexpr char Label[] = "Directory of: ";
  const size_t room = HeaderColumns - 1 - (sizeof Label - 1);
  header.Print(Label);
  header.UseHighlight();
  if (pattern.size() <= room)
    header.Print(pattern.c_str());
  else
    header.Print(("..." + pattern.substr(pattern.size() - (room - 3))).c_str());
  header.UseNormal();
}

// A drive or directory that cannot be listed would fail every later showing
// and leave nothing to load from: the name keeps its file name but goes back
// to where the last listing was made, drive C:'s root before any.
void ReturnToListedDirectory(const FileName& listed, FileName& name) {
  FileName back;
  if (listed.Drive() == 0)
    back.SetParts('C', "", name.Name(), name.Extension(), false);
  else
    back.SetParts(listed.Drive(), listed.HasDirectory() ? listed.Directory() : nullptr, name.Name(),
                  name.Extension(), false);
  name = back;
}

class DirectoryScreen {
 public:
  DirectoryScreen(Shell& shell, Window& files, DirectoryListing& listing)
      : shell_(shell), files_(files), listing_(listing) {}

  // Fills the window from the first entry; the highlight ends on the last
  // row written.
  void Fill() {
    if (listing_.Count() == 0) {
      files_.SetCursor(0, 1);
      files_.Print("No data files");
      row_ = 0;
      present_ = false;
    } else {
      listing_.First();
      for (row_ = 0;; ++row_) {
        WriteEntryLine(shell_, files_, row_, *listing_.Current());
        if (row_ == LastRow || listing_.Next() != ListResult::Done) break;
      }
      present_ = true;
    }
    files_.MoveCursor(row_, 0);
    files_.InvertRow(row_);
  }

  bool FilesPresent() const { return present_; }
  int Row() const { return row_; }

  void Down() {
    if (listing_.Next() != ListResult::Done) return;
    files_.InvertRow(row_);
    if (row_ < LastRow) {
      ++row_;
    } else {
      ScrollWindowLine(files_, 0);
      WriteEntryLine(shell_, files_, LastRow, *listing_.Current());
    }
    files_.InvertRow(row_);
  }

  void Up() {
    if (listing_.Previous() != ListResult::Done) return;
    files_.InvertRow(row_);
    if (row_ == 0) {
      ScrollWindowLine(files_, 1);
      WriteEntryLine(shell_, files_, 0, *listing_.Current());
    } else {
      --row_;
    }
    files_.InvertRow(row_);
  }

 private:
  Shell& shell_;
  Window& files_;
  DirectoryListing& listing_;
  int row_ = 0;
  bool present_ = false;
};

}  // namespace

std::string DriveAndDirectory(const FileName& name) {
  std::string text;
  if (name.Drive()) {
    text += name.Drive();
    text += ':';
  }
  if (name.HasDirectory()) text += name.Directory();
  return text;
}

std::string DirectoryPattern(const FileName& name) {
  std::string pattern = DriveAndDirectory(name);
  if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
  return pattern + "*.lbn";
}

int16_t ShowDirectory(Shell& shell, FileScreenState& state, FileName& name, int16_t again) {
  const std::string pattern = DirectoryPattern(name);
  DeviceErrorGuard guard(shell, DiskErrorHandler);

  Window header(shell.Screen, 0, 0, 1, HeaderColumns, MakeColours(0, 7, 0, 14));
  header.Open();
  WriteHeader(header, pattern);

  DirectoryListing listing(shell.Files, pattern, 0);
  if (shell.State.DeviceErrorCount != 0) {
    shell.State.DeviceErrorCount = 0;
    listing.Clear();
    header.Destroy();
    ReturnToListedDirectory(state.ListedDirectory, name);
    return DirectoryResult::Left;
  }
  state.ListedDirectory = name;
  // A listing cut short by memory still holds its start entry, which is no
  // file; rather than show it, say why and leave.
  if (listing.ListingStatus() != 0) {
    listing.Clear();
    header.Destroy();
    shell.ShowMessage("Insufficient memory", MessageKey::AnyKey);
    return DirectoryResult::Left;
  }

  Window files(shell.Screen, 1, 29, 20, 22, MakeColours(1, 14, 0, 7));
  files.Open();
  files.SetTitle("File      Date");
  files.UseHighlight();
  DirectoryScreen screen(shell, files, listing);
  screen.Fill();

  // The windows, the listing and the guard go in the reverse order of their
  // making when this returns.
  for (;;) {
    uint16_t choice = RunMenuBar(shell, DirectoryMenu, 21, 6);
    switch (choice) {
      case Choose:
        if (screen.FilesPresent()) {
          std::string path = pattern.substr(0, pattern.find('*')) + listing.Current()->Name;
          FileName before = name;
          int status = name.ParsePath(path.c_str());
          if (status != FileNameStatus::Done) {
            shell.ShowMessage(FileNameMessage(status), MessageKey::GoOn);
            return again;
          }
          state.NameBeforeChoice = before;
          return DirectoryResult::Chosen;
        }
        break;
      case Erase:
        if (screen.FilesPresent()) {
          EraseFile(shell, name, *listing.Current());
          return again;
        }
        break;
      case OtherDirectory:
        ChangeDriveDir(shell, name);
        return again;
      case Keys::Down:
        screen.Down();
        break;
      case Keys::Up:
        screen.Up();
        break;
      case Keys::PgDn:
        for (int i = 0; i < PageLines; ++i) screen.Down();
        break;
      case Keys::PgUp:
        for (int i = 0; i < PageLines; ++i) screen.Up();
        break;
      case MenuLeft:  // Esc or Q
      case LeaveDirectory:
        return DirectoryResult::Left;
      default:
        break;
    }
    files.MoveCursor(screen.Row(), 0);
  }
}

void EraseFile(Shell& shell, const FileName& name, const DirectoryEntry& entry) {
  Window box(shell.Screen, 21, 26, 3, 28, MakeColours(1, 12, 0, 7));
  box.Open();
  box.Print(" Erase ");
  box.UseHighlight();
  box.Print(entry.Name);
  box.UseNormal();
  box.Print(" Y/N?");

  std::string path = DriveAndDirectory(name);
  if (path.empty() || path.back() != '\\') path += '\\';
  path += entry.Name;

  uint16_t key = shell.GetKey();
  if (key == 'Y' || key == 'y') {
    box.Clear();
    box.Print(" Erasing ");
    box.UseHighlight();
    box.Print(entry.Name);
    box.UseNormal();
    box.Print(" ...");
    // A file that could not be deleted is still listed when the screen is
    // shown again.
    shell.Files.Delete(path);
  }
  box.Close();
  box.Destroy();
}

void ChangeDriveDir(Shell& shell, FileName& name) {
  Window box(shell.Screen, 21, 20, 3, 40, MakeColours(1, 0, 7, 15));
  box.Open();

  char text[80] = {};
  std::snprintf(text, sizeof text, "%s", DriveAndDirectory(name).c_str());
  // Enter and Esc both go on; after Esc the text is what it was.
  EditLine(shell, "New drive/dir: ", 24, text, 0, box);
  box.Close();

  size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\\') text[length - 1] = 0;
  if (text[0] != 0 && text[1] == ':') {
    name.SetParts(text[0], nullptr, nullptr, nullptr, true);
    name.SetParts(0, text + 2, nullptr, nullptr, true);
  } else {
    name.SetParts(0, text, nullptr, nullptr, true);
  }
  box.Destroy();
}

}  // namespace vx
