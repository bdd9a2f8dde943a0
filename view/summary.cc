// The file summary panel: the data set's name, first and last times, record
// count, interval and, per logged channel, its extremes with their times and
// its average. Drawn once beside the browser, which runs while it is up; the
// browser's menu opens over the panel's blank bottom rows, beside the hint
// for the browser's chart key in the last row's right end.
#include "data/data_set.h"
#include "data/values.h"
#include "shell/shell.h"
#include "ui/window.h"
#include "view/view.h"

namespace vx {
namespace {

// Channel c (0..3) takes the rows from its label row on.
int LabelRow(int channel) {
  return 4 * channel + 5;
}

class Panel {
 public:
  explicit Panel(Shell& app) : window_(app.Screen, 0, 0, 25, 31, MakeColours(0, 0, 6, 15)) {
    window_.Open();
    window_.ShowCursor();
  }

  void At(int row, int column, const char* text) {
    window_.SetCursor(row, column);
    window_.Print(text);
  }

  // Cell by cell: printing up to the window's last cell would scroll it.
  void Tag(int row, int column, const char* text) {
    const CellRect at = window_.Rect().Cells();
    for (; *text; ++text, ++column)
      window_.Screen().WriteCell(at.Top + row, at.Left + column,
                                 Cell{static_cast<uint8_t>(*text), window_.CurrentAttribute()});
  }

  // Time with seconds at column 13, the date without separators at 23.
  void Moment(int row, DateTime time) {
    At(row, 13, time.TimeText(true));
    At(row, 23, time.CompactDate(0));
  }

 private:
  Window window_;
};

}  // namespace

uint16_t ShowFileSummary(Shell& app, DataSet& data) {
  if (data.RecordCount == 0) return BrowseReadings(app, data);
  Panel panel(app);

  panel.At(0, 0, "Filename:");
  panel.At(1, 0, "Data starts:");
  panel.At(2, 0, "Data ends:");
  panel.At(3, 0, "# Records:");
  panel.At(4, 0, "Interval:       mins    secs");
  for (int c = 3; c >= 0; --c) {
    if (data.ChannelType[c] == 0) continue;
    char label[] = "Chan.  :";
    label[6] = static_cast<char>('1' + c);
    int row = LabelRow(c);
    panel.At(row, 0, label);
    panel.At(row + 1, 1, "Max");
    panel.At(row + 2, 1, "Min");
    panel.At(row + 3, 1, "Ave");
  }

  panel.At(0, 9, app.FormatText("%21s", data.DataFileName.Name()));
  panel.Moment(1, data.StartTime);
  panel.Moment(2, data.EndTime);
  panel.At(3, 13, app.FormatText("%-5d", data.RecordCount));
  if (data.LogOnRequest) {
    panel.At(4, 13, "Log on request ");
  } else {
    panel.At(4, 13, app.FormatText("%2d", static_cast<int>(data.Interval / 60)));
    panel.At(4, 21, app.FormatText("%2d", static_cast<int>(data.Interval % 60)));
  }

  for (int c = 3; c >= 0; --c) {
    if (data.ChannelType[c] == 0) continue;
    int row = LabelRow(c);
    const char* unit = data.ChannelUnit[c];
    panel.At(row + 1, 4, FormatValue(data, data.ChannelMaximum[c], c).c_str());
    panel.At(row + 1, 10, unit);
    panel.Moment(row + 1, data.MaximumTime[c]);
    panel.At(row + 2, 4, FormatValue(data, data.ChannelMinimum[c], c).c_str());
    panel.At(row + 2, 10, unit);
    panel.Moment(row + 2, data.MinimumTime[c]);
    panel.At(row + 3, 4, FormatValue(data, data.ChannelAverage[c], c).c_str());
    panel.At(row + 3, 10, unit);
  }

  // The browser's chart key, in the bottom row's cells beside the menu.
  panel.Tag(24, 24, "G Chart");

  return BrowseReadings(app, data);
}

}  // namespace vx
