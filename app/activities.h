// The activities the main loop's states call, as replaceable functions: the
// program wires in the real screens and operations, and the loop's tests
// wire in fakes that record what was called.
#pragma once

#include <cstdint>
#include <functional>

#include "files/prompt.h"

namespace vx {

class DataSet;
struct ExportFormat;
class FileName;
class Program;
class Shell;

struct Activities {
  // The baud menu: the chosen rate, or the current one after Esc.
  std::function<int32_t(Shell&)> SelectBaudRate;
  // True when a logger file was received into the data set.
  std::function<bool(DataSet&)> ReadLogger;
  // CompleteFill with the data set's own StartTime and Interval.
  std::function<void(DataSet&)> CompleteFill;
  std::function<void(DataSet&)> ComputeStatistics;
  // mode: FileNameMode::Open or FileNameMode::Save. True when a name was chosen.
  std::function<bool(DataSet&, FileName&, int)> AskFileName;
  std::function<void(DataSet&)> SaveDataFile;
  std::function<void(DataSet&)> LoadDataFile;
  // The summary beside the browser; returns the next loop state.
  std::function<uint16_t(DataSet&)> ShowFileSummary;
  // The report on the printer.
  std::function<int(DataSet&)> PrintReport;
  // The export screen for a format of the export menu.
  std::function<int(DataSet&, const ExportFormat&)> ExportFile;
  std::function<void(DataSet&)> ChangeDriveDir;
};

// The real screens and operations of the program.
Activities RealActivities(Program& program);

}  // namespace vx
