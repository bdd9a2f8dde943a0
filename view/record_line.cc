// The browser's record line and view placing; see record_line.h.
#include "view/record_line.h"

#include <cstdio>
#include <cstring>

#include "data/data_set.h"
#include "data/values.h"

namespace vx {
namespace {

// Seven columns apart: the head fills columns 0 to 20, and the last value has 42 to 48, the end of
// the 49-column line.
constexpr int ValueColumn[4] = {21, 28, 35, 42};

}  // namespace

void MakeRecordLine(DataSet& view, char (&line)[RecordLineColumns]) {
  std::memset(line, ' ', sizeof line);
  auto put = [&line](int column, const char* text) {
    // Copies no terminating zero, so the line stays a plain array of cells; a text longer than
    // seven characters runs on until the next channel's value overwrites it.
    for (; *text && column < RecordLineColumns; ++column, ++text) line[column] = *text;
  };
  DateTime& time = view.CursorTime;
  char head[RecordLineColumns + 1];
  std::snprintf(head, sizeof head, "%5d %s %s ", view.RecordNumber(), time.CompactDate(3),
                time.TimeText(true));
  put(0, head);
  for (int c = 0; c < 4; ++c)
    if (view.ChannelType[c] != 0)
      put(ValueColumn[c], FormatValue(view, view.ChannelValue(c), c).c_str());
}

void SeekRecordAtItsTime(DataSet& view, uint16_t record) {
  view.SeekRecord(record);
  if (!view.LogOnRequest) return;
  view.CursorTime = view.StartTime;
  view.CursorTime.AddSeconds(view.SecondsFromStart(view.RecordNumber()));
}

void PlaceOnBottomLine(DataSet& view, uint16_t record) {
  // Record 100 puts the cursor on 77, so 24 rows end at 100; below 24 the subtraction would give a
  // record before the first.
  if (record >= BrowserRows)
    SeekRecordAtItsTime(view, static_cast<uint16_t>(record - (BrowserRows - 1)));
  else
    view.Rewind();
}

}  // namespace vx
