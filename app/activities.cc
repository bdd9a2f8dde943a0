// The real activities of the main loop's states; see activities.h.
#include "app/activities.h"

#include "app/program.h"
#include "data/data_file.h"
#include "data/limits_file.h"
#include "data/statistics.h"
#include "files/directory.h"
#include "files/prompt.h"
#include "link/link.h"
#include "output/report.h"
#include "output/text_export.h"
#include "output/worksheet.h"
#include "view/view.h"

namespace vx {

Activities RealActivities(Program& program) {
  Activities a;
  a.SelectBaudRate = [](Shell& shell) { return SelectBaudRate(shell); };
  // Readings from the logger have no limits until they are set.
  a.ReadLogger = [](DataSet& data) {
    bool read = ReadLogger(data);
    if (read) data.Limits = {};
    return read;
  };
  a.CompleteFill = [](DataSet& data) { data.CompleteFill(data.StartTime, data.Interval); };
  a.ComputeStatistics = [](DataSet& data) { ComputeStatistics(data, 32767, -32768); };
  a.AskFileName = [](DataSet& data, FileName& name, int mode) {
    return AskFileName(data, name, mode);
  };
  a.SaveDataFile = [](DataSet& data) { SaveDataFile(data); };
  a.LoadDataFile = [](DataSet& data) {
    if (LoadDataFile(data)) LoadLimitsOf(data);
  };
  a.ShowFileSummary = [](DataSet& data) { return ShowFileSummary(data); };
  a.PrintReport = [&program](DataSet& data) { return WriteReport(data, program.Printer); };
  a.ExportTextFile = [](DataSet& data) { return ExportTextFile(data); };
  a.ExportWorksheet = [&program](DataSet& data) {
    return ExportWorksheet(data, program.Worksheet);
  };
  a.ChangeDriveDir = [](DataSet& data) { ChangeDriveDir(data); };
  return a;
}

}  // namespace vx
