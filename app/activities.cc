// The real activities of the main loop's states; see activities.h.
#include "app/activities.h"

#include "app/program.h"
#include "data/data_file.h"
#include "data/statistics.h"

namespace vx {

Activities RealActivities(Program& program) {
  (void)program;
  Activities a;
  a.SelectBaudRate = [](Shell& shell) { return shell.State.BaudRate; };
  a.ReadLogger = [](DataSet&) { return false; };
  a.CompleteFill = [](DataSet& data) { data.CompleteFill(data.StartTime, data.Interval); };
  a.ComputeStatistics = [](DataSet& data) { ComputeStatistics(data, 32767, -32768); };
  a.AskFileName = [](DataSet&, FileName&, int) { return false; };
  a.SaveDataFile = [](DataSet& data) { SaveDataFile(data); };
  a.LoadDataFile = [](DataSet& data) { LoadDataFile(data); };
  a.ShowFileSummary = [](DataSet&) -> uint16_t { return 0; };
  a.PrintReport = [](DataSet&) { return 0; };
  a.ExportTextFile = [](DataSet&) { return 0; };
  a.ExportWorksheet = [](DataSet&) { return 0; };
  a.ChangeDriveDir = [](DataSet&) {};
  return a;
}

}  // namespace vx
