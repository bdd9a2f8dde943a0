// The screens' test rig: a memory screen, a scripted keyboard that keeps a
// picture of the screen each time a key is read, a fixed clock, a real
// temporary directory as drive C: and the application data set on them.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "data/data_set.h"
#include "data/date_time.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/fault_disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/temp_dir.h"

namespace vx::testing {

struct Picture {
  TextScreen::Grid Cells;
  int CursorRow = 0, CursorColumn = 0;
  std::string Text(int row, int column, int length) const {
    std::string t;
    for (int c = column; c < column + length; ++c) t += static_cast<char>(Cells[row][c].Char);
    return t;
  }
  uint8_t Attr(int row, int column) const { return Cells[row][column].Attr; }
  bool Shows(const std::string& text) const {
    for (int r = 0; r < ScreenRows; ++r)
      if (Text(r, 0, ScreenColumns).find(text) != std::string::npos) return true;
    return false;
  }
};

class PictureKeyboard : public ScriptedKeyboard {
 public:
  explicit PictureKeyboard(TextScreen& screen) : screen_(screen) {}
  uint16_t ReadKey() override {
    if (BeforeKey) BeforeKey(Pictures.size());
    Pictures.push_back({screen_.Cells(), screen_.CursorRow(), screen_.CursorColumn()});
    return ScriptedKeyboard::ReadKey();
  }
  std::vector<Picture> Pictures;
  // Called before the n-th key (from 0) is read, to change the world while
  // a screen waits.
  std::function<void(size_t n)> BeforeKey;

 private:
  TextScreen& screen_;
};

inline void SetModified(const std::filesystem::path& p, int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  std::filesystem::last_write_time(p, std::chrono::file_clock::from_sys(when));
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ScreensRig {
  TempDir Drive;
  std::filesystem::path Root{Drive.Path()};
  HostDisk Host{Drive.Path()};
  FaultDisk Files{Host};  // the host disk, with faults a test arms
  TextScreen Screen;
  PictureKeyboard Script{Screen};
  FixedClock Time;
  Shell App{Screen, Script, Time, Files};
  DateSettings Dates;
  DataSet Data{Time, Dates};

  // C:\UNTITLED.LBN, as at start-up.
  ScreensRig() { Data.DataFileName.SetParts('C', "", "untitled", "lbn", true); }

  // A file below the drive's root ("DATA/log1.lbn"), dated at noon.
  std::filesystem::path AddFile(const std::string& relative, const std::string& content = "x",
                                int year = 1991, int month = 6, int day = 4) {
    auto p = Root / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    SetModified(p, year, month, day);
    return p;
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(Root / relative);
  }
  void Type(const std::string& text) { Script.Type(text); }
  void Press(std::initializer_list<uint16_t> keys) { Script.Push(keys); }
  // Backspaces enough to empty a field holding n characters.
  void Erase(int n) {
    for (int i = 0; i < n; ++i) Script.Push(Keys::Backspace);
  }
  const Picture& Last() const { return Script.Pictures.back(); }
};

}  // namespace vx::testing
