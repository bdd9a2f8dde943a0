// The real activities of the main loop's states; see activities.h.
#include "app/activities.h"

#include "app/program.h"
#include "data/statistics.h"
#include "files/directory.h"
#include "files/prompt.h"
#include "screens/data_file_screens.h"
#include "screens/read_logger.h"
#include "screens/report_print.h"
#include "screens/text_export.h"
#include "screens/worksheet_export.h"
#include "view/view.h"

namespace vx {

Activities RealActivities(Program& program) {
  Activities a;
  a.SelectBaudRate = [](Shell& shell) { return SelectBaudRate(shell); };
  Shell& app = program.App;
  // Readings from the logger have no limits until they are set.
  a.ReadLogger = [&app](DataSet& data) {
    bool read = ReadLogger(app, data);
    if (read) data.Limits = {};
    return read;
  };
  a.CompleteFill = [](DataSet& data) { data.CompleteFill(data.StartTime, data.Interval); };
  a.ComputeStatistics = [](DataSet& data) { ComputeStatistics(data, 32767, -32768); };
  a.AskFileName = [&app](DataSet& data, FileName& name, int mode) {
    return AskFileName(app, data, name, mode);
  };
  a.SaveDataFile = [&app](DataSet& data) { SaveDataFile(app, data); };
  a.LoadDataFile = [&app](DataSet& data) {
    if (LoadDataFile(app, data)) LoadLimitsOf(app, data);
  };
  a.ShowFileSummary = [&app](DataSet& data) { return ShowFileSummary(app, data); };
  a.PrintReport = [&program](DataSet& data) {
    return WriteReport(program.App, data, program.Printer);
  };
  a.ExportTextFile = [&app](DataSet& data) { return ExportTextFile(app, data); };
  a.ExportWorksheet = [&program](DataSet& data) {
    return ExportWorksheet(program.App, data, program.Worksheet);
  };
  a.ChangeDriveDir = [&app](DataSet& data) { ChangeDriveDir(app, data); };
  return a;
}

}  // namespace vx
