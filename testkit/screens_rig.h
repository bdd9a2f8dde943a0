// The file screens' test rig: the engine rig with a scripted keyboard that
// keeps a picture of the screen each time a key is read, the data set named
// C:\UNTITLED.LBN as at start-up, the file screens' state, and files added
// below the drive's root. The rig's parts go by the names the screens' tests
// use.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "files/directory.h"
#include "testkit/engine_rig.h"
#include "testkit/files.h"
#include "testkit/keyboards.h"

namespace vx::testing {

struct ScreensRig : EngineRig<PictureKeyboard> {
  ScreensRig() : EngineRig({.StoreBytes = 0}) {
    Data.DataFileName.SetParts('C', "", "untitled", "lbn", true);
  }

  TempDir& Drive = drive;
  std::filesystem::path Root{drive.Path()};
  FaultDisk& Files = disk;
  TextScreen& Screen = screen;
  PictureKeyboard& Script = keys;
  FixedClock& Time = clock;
  Shell& App = shell;
  DataSet& Data = data;
  FileScreenState FileScreens;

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
