// The program's settings for the whole run, from the command line, and the
// count of device errors the handlers have answered.
#pragma once

#include <cstdint>

namespace vx {

struct AppState {
  int16_t ComPort = 0;
  uint16_t ComBase = 0;
  int32_t BaudRate = 9600;
  bool DirectVideo = true;
  bool ReadAtStart = false;
  bool ReadRepeatedly = false;
  bool NameFromLogger = false;
  uint32_t StoreBytes = 65536;
  uint16_t DeviceErrorCount = 0;
};

}  // namespace vx
