// The browser's record line and the two ways the browser's view is placed,
// shared by the browser, the jump and the chart's readout.
#pragma once

#include <cstdint>

namespace vx {

class DataSet;

constexpr int RecordLineColumns = 49;
// Records the browser's redraw shows at most: the placed record goes on the
// last of them.
constexpr int BrowserRows = 24;

// The line of the view's current record: number, date, time and every
// logged channel's value, blank-padded to the browser's width; a value text
// wider than its column is cut at the line's end.
void MakeRecordLine(DataSet& view, char (&line)[RecordLineColumns]);

// Positions the cursor on a record. On request SeekRecord's time is the mean
// gap times the record number, while steps add the true gaps; the record's
// true time is set here so that a record shows the same time however the
// user reached it.
void SeekRecordAtItsTime(DataSet& view, uint16_t record);

// Positions the view as the jump does for a record in range, so that the
// browser's redraw shows the record on its bottom line, highlighted.
void PlaceOnBottomLine(DataSet& view, uint16_t record);

}  // namespace vx
