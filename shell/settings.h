// The program's settings for the whole run, from the command line, and the
// count of device errors the handlers have answered.
#pragma once

#include <cstdint>

namespace vx {

struct AppState {
  int16_t ComPort = 0;
  uint16_t ComBase = 0;
  int32_t BaudRate = 9600;
  int16_t DirectVideo = 1;
  int16_t ReadAtStart = 0;
  int16_t ReadRepeatedly = 0;
  int16_t NameFromLogger = 0;
  uint32_t StoreBytes = 65536;
  uint16_t DeviceErrorCount = 0;
};

}  // namespace vx
