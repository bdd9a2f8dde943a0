// The engine without a screen, for the batch subcommands: a Shell on a
// memory screen with a keyboard that answers Enter, whose messages are
// collected instead of drawn; a data set with the largest reading store;
// and the loading of a data file named by a host path.
//
// A session's drive C: is one host directory (the directory of the file it
// loads), so the engine opens the user's file and nothing else. The clock
// is the system's, or SOURCE_DATE_EPOCH when that is set, so that a report
// heading can be made reproducible.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "data/date_time.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/shell.h"

namespace vx {

// Every key is Enter and none is ever waiting.
class EnterKeyboard : public Keyboard {
 public:
  uint16_t ReadKey() override { return Keys::Enter; }
  bool KeyWaiting() override { return false; }
};

// The local time of SOURCE_DATE_EPOCH if it is set to a number, else the
// system's time.
class ToolClock : public Clock {
 public:
  ToolClock();
  LocalTime Now() override;

 private:
  bool fixed_ = false;
  std::time_t epoch_ = 0;
  SystemClock system_;
};

class ToolSession {
 public:
  // Drive C: is the host directory.
  ToolSession(const std::string& directory, Clock& clock);
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  Shell& App() { return shell_; }
  DataSet& Data() { return data_; }
  // The messages shown since the session began, in order.
  const std::vector<std::string>& Messages() const { return messages_; }
  // Runs the step; false when it was abandoned by an aborting message.
  bool Run(const std::function<void()>& step);

 private:
  TextScreen screen_;
  EnterKeyboard keys_;
  HostDisk disk_;
  Shell shell_;
  DateSettings dates_;
  DataSet data_;
  std::vector<std::string> messages_;
};

// A data file loaded, with its statistics, into a session of its own. On
// failure Session is null or its Messages say why, and Error is set.
struct LoadedFile {
  std::unique_ptr<ToolSession> Session;
  std::string Error;
};

// The file's name must fit 8.3 (the data set holds its name as a DOS name,
// which the report and the worksheet show); it is held upper case, as the
// program's directory screen gives it.
LoadedFile LoadHostDataFile(const std::string& path, Clock& clock);

}  // namespace vx
