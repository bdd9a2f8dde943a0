// The unattended station: waits for a logger on a serial device (opening
// it again after it went away, looking every second), receives each file
// with the link's receive loop as `receive` does, stores it in the archive
// and/or as a new file named by a template, analyses it, logs one line per
// event and raises the alarm through a command and by mail, retrying what
// failed at the next download. It runs until a stop signal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/analysis_options.h"
#include "tools/station_mail.h"
#include "tools/station_names.h"

namespace vx {

struct StationOptions {
  std::string Port;
  int32_t Baud = 9600;
  std::string Archive;  // empty: none
  std::string Dir;      // empty: no file
  std::string Name = DefaultNameTemplate;
  AnalysisRequest Analysis;
  std::vector<std::string> OnAlarm;  // the command's words; empty: none
  MailSettings Mail;                 // no addressee: no mail
  bool JsonLog = false;
  std::string LogPath;  // empty: standard error
  double Timeout = 30;  // seconds without a block that end a download begun
};

// How long an alarm command may run before it is killed.
constexpr int AlarmCommandSeconds = 60;

// Reads the options afresh (the configuration file again) for SIGHUP; a
// failure with the reason when they are no longer sound.
using StationReload = std::function<Status(StationOptions* options)>;

// The exit status: 0 after a stop while waiting, 128 + the signal after a
// stop during a download, 1 when the archive cannot be opened.
int RunStationLoop(const StationOptions& options, const StationReload& reload);

}  // namespace vx
