// Viewing a loaded data set: the file summary panel on the left 31 columns,
// the readings browser on the right 49 columns (whose menu is the hub from
// which the user goes on), the jump to a record, and the chart reached from
// the browser.
//
// The browser walks a view of the data set (MakeView) so that the data
// set's own cursor is never moved; the summary only reads the data set and
// its statistics.
#pragma once

#include <cstdint>

#include "shell/loop_state.h"

namespace vx {

class DataSet;
class Shell;

// What the browser asks the main loop to do next: the main loop's states
// that the browser can hand back.
namespace BrowseResult {
constexpr uint16_t Menu = LoopState::Menu, Read = LoopState::Read, Load = LoopState::Load,
                   Print = LoopState::Print, Export = LoopState::Export, Quit = LoopState::Quit;
}  // namespace BrowseResult

// Draws the panel beside the browser and returns the browser's result. With
// no records the panel is not drawn.
uint16_t ShowFileSummary(Shell& app, DataSet& data);
// Runs the browser until its menu picks the next step; Quit when the data
// set holds no records.
uint16_t BrowseReadings(Shell& app, DataSet& data);
// Asks for a record number and positions the browser's view so that its
// redraw shows that record on the bottom line; a number out of range beeps
// and goes to the nearer end.
void JumpToReading(Shell& app, DataSet& view);
// The chart of the data set's readings, opened on the given record (from
// 1), until Esc or G; returns the record the chart's cursor was on. It walks
// a view of its own and puts back the screen under it. Limits set on it go
// into the data set and its limits file.
uint16_t ShowChart(Shell& app, DataSet& data, uint16_t record);

}  // namespace vx
