// The real activities of the main loop's states; see activities.h.
#include "app/activities.h"

#include "app/archive_hook.h"
#include "app/program.h"
#include "data/statistics.h"
#include "files/directory.h"
#include "files/prompt.h"
#include "screens/data_file_screens.h"
#include "screens/export_screen.h"
#include "screens/read_logger.h"
#include "screens/report_print.h"
#include "view/view.h"

namespace vx {

// Binds the loop's replaceable functions to the real screens and operations. The capturing lambdas
// hold references into the program, so the returned set must not outlive it. The open and save
// prompts share one FileScreens state with the load of the chosen file.
Activities RealActivities(Program& program) {
  Activities a;
  a.SelectBaudRate = [](Shell& shell) { return SelectBaudRate(shell); };
  Shell& app = program.App;
  // Readings from the logger have no limits until they are set.
  a.ReadLogger = [&app](DataSet& data) {
    bool read = ReadLogger(app, data);
    if (read) data.Limits = {};
    // This runs before the loop calls CompleteFill and ComputeStatistics, so the archive is given
    // the data set as the transfer left it.
    if (read) ArchiveReceivedFile(data);
    return read;
  };
  a.CompleteFill = [](DataSet& data) { data.CompleteFill(data.StartTime, data.Interval); };
  a.ComputeStatistics = [](DataSet& data) { ComputeStatistics(data, 32767, -32768); };
  FileScreenState& screens = program.FileScreens;
  a.AskFileName = [&app, &screens](DataSet&, FileName& name, int mode) {
    return AskFileName(app, screens, name, mode);
  };
  a.SaveDataFile = [&app](DataSet& data) { SaveDataFile(app, data); };
  a.LoadDataFile = [&app, &screens](DataSet& data) {
    // Limits are loaded only after the file itself was; a failed load leaves this step out.
    if (LoadChosenFile(app, data, screens)) LoadLimitsOf(app, data);
  };
  a.ShowFileSummary = [&app](DataSet& data) { return ShowFileSummary(app, data); };
  a.PrintReport = [&program](DataSet& data) {
    return WriteReport(program.App, data, program.Printer);
  };
  a.ExportFile = [&program](DataSet& data, const ExportFormat& format) {
    return ExportFile(program.App, data, format, program.Worksheet);
  };
  a.ChangeDriveDir = [&app](DataSet& data) { ChangeDriveDir(app, data.DataFileName); };
  return a;
}

}  // namespace vx
