// The chart screen over the whole screen, reached from the readings browser:
// the file and channel on row 0, the plot on rows 1 to 21 with its value
// axis on the left, the time labels on row 22, the cursor's record line on
// row 23 and the keys on row 24. Every key draws the whole screen model
// again; the model and the terminal backend send only the cells that
// changed, so a cursor step costs the two cursor columns and the readout.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "shell/shell.h"
#include "data/data_set.h"
#include "data/series.h"
#include "data/values.h"
#include "ui/window.h"
#include "view/chart_layout.h"
#include "view/record_line.h"
#include "view/view.h"

namespace vx {
namespace {

constexpr int PlotTop = 1;
constexpr int AxisColumn = 7;  // the value labels take the columns before it
constexpr int PlotLeft = AxisColumn + 1;
constexpr int TimeRow = 22;
constexpr int ReadoutRow = 23;
constexpr int KeysRow = 24;

constexpr uint8_t TextAttr = 0x07;
constexpr uint8_t NameAttr = 0x0F;
constexpr uint8_t ReadoutAttr = 0x20;  // the browser's highlighted line
constexpr uint8_t KeysAttr = 0x70;
constexpr uint8_t CursorBackground = 0x10;
constexpr uint8_t ChannelAttr[4] = {0x0E, 0x0B, 0x0A, 0x0D};

constexpr uint8_t VerticalLine = 0xB3, Tick = 0xB4;
constexpr const char* KeysText =
    " \x1B\x1A Record  PgUp PgDn Page  Home End  + - Zoom  1-4 Channel  0 All  Esc G Back";

// Braille's dot bits by dot column and dot row.
constexpr uint8_t BrailleBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

using Grid = std::array<std::array<Cell, ScreenColumns>, ScreenRows>;

class Chart {
 public:
  Chart(Shell& app, const DataSet& data, uint16_t record)
      : app_(app),
        data_(data),
        own_(data.MakeView()),
        view_(*own_),
        series_(ExtractSeries(*own_)),
        plot_(app_.Screen.PlainGlyphs() ? ScanLinePlot : BraillePlot),
        window_(app_.Screen, 0, 0, ScreenRows, ScreenColumns, MakeColours(0, 7, 0, 15)) {
    window_.Open();
    window_.HideCursor();
    int firstChannel = 0;
    while (firstChannel < 3 && series_.Values[firstChannel].empty()) ++firstChannel;
    state_ = OpenChartView(static_cast<uint32_t>(series_.Seconds.size()),
                           record > 0 ? record - 1u : 0u, firstChannel);
    for (int c = 0; c < 4; ++c) resolution_[c] = Resolution(c);
  }

  uint16_t Run() {
    for (;;) {
      Draw();
      uint16_t key = app_.GetKey();
      switch (key) {
        case Keys::Esc:
        case 'G':
        case 'g':
          return static_cast<uint16_t>(state_.Cursor + 1);
        case Keys::Left:
          MoveChartCursor(state_, -1);
          break;
        case Keys::Right:
          MoveChartCursor(state_, 1);
          break;
        case Keys::PgUp:
          MoveChartCursor(state_, -ChartPageStep(state_));
          break;
        case Keys::PgDn:
          MoveChartCursor(state_, ChartPageStep(state_));
          break;
        case Keys::Home:
          MoveChartCursor(state_, -int64_t{state_.Records});
          break;
        case Keys::End:
          MoveChartCursor(state_, state_.Records);
          break;
        case '+':
        case '=':
          ZoomChart(state_, true, plot_.DotColumns());
          break;
        case '-':
        case '_':
          ZoomChart(state_, false, plot_.DotColumns());
          break;
        case '0':
          state_.Channel = AllChannels;
          break;
        case '1':
        case '2':
        case '3':
        case '4':
          if (series_.Values[key - '1'].empty())
            app_.Beep();
          else
            state_.Channel = key - '1';
          break;
        default:
          break;
      }
    }
  }

 private:
  // The finest step of the channel's value text, read from the text of its
  // highest reading, so that the axis uses exactly FormatValue's decimals.
  double Resolution(int channel) const {
    double highest = 0.0;
    bool any = false;
    for (double v : series_.Values[channel])
      if (IsValidReading(v) && (!any || v > highest)) highest = v, any = true;
    const char* text = FormatValue(view_, highest, channel);
    const char* point = std::strchr(text, '.');
    double step = 1.0;
    if (point)
      for (const char* p = point + 1; *p >= '0' && *p <= '9'; ++p) step /= 10;
    return step;
  }

  void Put(int row, int column, const char* text, uint8_t attr, int end = ScreenColumns) {
    for (; *text && column < end; ++column, ++text)
      if (column >= 0) grid_[row][column] = Cell{static_cast<uint8_t>(*text), attr};
  }

  void Draw() {
    for (auto& row : grid_) row.fill(Cell{' ', TextAttr});
    const ChartLayout layout = LayOutChart(series_, state_, plot_, resolution_, view_.StartTime);
    DrawTitle();
    for (const ChartBand& band : layout.Bands) DrawBand(band);
    DrawCursor(layout.CursorColumn);
    for (const TimeLabel& label : layout.TimeLabels)
      Put(TimeRow, PlotLeft + label.Column, label.Text.c_str(), TextAttr);
    DrawReadout();
    Put(KeysRow, 0, KeysText, KeysAttr);
    for (int c = static_cast<int>(std::strlen(KeysText)); c < ScreenColumns; ++c)
      grid_[KeysRow][c] = Cell{' ', KeysAttr};
    for (int r = 0; r < ScreenRows; ++r)
      for (int c = 0; c < ScreenColumns; ++c) app_.Screen.WriteCell(r, c, grid_[r][c]);
  }

  void DrawTitle() {
    Put(0, 1, data_.DataFileName.Name(), NameAttr);
    int column = 11;
    for (int c = 0; c < 4; ++c) {
      if (series_.Values[c].empty() || (state_.Channel != AllChannels && state_.Channel != c))
        continue;
      char label[] = "Chan. n   ";
      label[6] = static_cast<char>('1' + c);
      std::memcpy(label + 8, view_.ChannelUnit[c], 2);
      Put(0, column, label, ChannelAttr[c]);
      column += 12;
    }
    const char* span =
        app_.FormatText("Records %u-%u of %u", state_.First + 1, state_.Last() + 1, state_.Records);
    Put(0, ScreenColumns - 1 - static_cast<int>(std::strlen(span)), span, TextAttr);
  }

  void DrawBand(const ChartBand& band) {
    const int top = PlotTop + band.Top;
    for (int r = 0; r < band.Rows; ++r) grid_[top + r][AxisColumn] = Cell{VerticalLine, TextAttr};
    for (const ValueTick& tick : band.Ticks) {
      grid_[top + tick.Row][AxisColumn] = Cell{Tick, TextAttr};
      const char* text = FormatValue(view_, tick.Value, band.Channel);
      Put(top + tick.Row, AxisColumn - static_cast<int>(std::strlen(text)), text, TextAttr,
          AxisColumn);
    }
    const uint8_t attr = ChannelAttr[band.Channel];
    for (size_t x = 0; x < band.Dots.size(); ++x) {
      const DotRange& d = band.Dots[x];
      if (!d.Valid) continue;
      const int column = PlotLeft + static_cast<int>(x) / plot_.DotsAcross;
      if (plot_.DotsAcross == 2) {
        for (int y = d.Top; y <= d.Bottom; ++y) {
          Cell& cell = grid_[top + y / 4][column];
          if (cell.Glyph != Glyphs::Braille) cell = Cell{0, attr, Glyphs::Braille};
          cell.Char |= BrailleBit[x % 2][y % 4];
        }
        continue;
      }
      // Scan lines: a reach within one level of a cell is that level's
      // line, a longer one the vertical line.
      const int down = plot_.DotsDown;
      for (int row = d.Top / down; row <= d.Bottom / down; ++row) {
        const int low = std::max(d.Top, row * down),
                  high = std::min(d.Bottom, row * down + down - 1);
        grid_[top + row][column] =
            low == high ? Cell{static_cast<uint8_t>(low % down), attr, Glyphs::ScanLine}
                        : Cell{VerticalLine, attr};
      }
    }
  }

  void DrawCursor(int column) {
    for (int r = PlotTop; r < PlotTop + plot_.Rows; ++r) {
      Cell& cell = grid_[r][PlotLeft + column];
      cell.Attr = static_cast<uint8_t>((cell.Attr & 0x0F) | CursorBackground);
    }
  }

  void DrawReadout() {
    SeekRecordAtItsTime(view_, static_cast<uint16_t>(state_.Cursor + 1));
    char line[RecordLineColumns];
    MakeRecordLine(view_, line);
    for (int c = 0; c < RecordLineColumns; ++c)
      grid_[ReadoutRow][c] = Cell{static_cast<uint8_t>(line[c]), ReadoutAttr};
  }

  Shell& app_;
  const DataSet& data_;
  std::unique_ptr<DataSet> own_;  // the readout's cursor; the data set's own stays
  DataSet& view_;
  const Series series_;
  const PlotGeometry plot_;
  double resolution_[4] = {1, 1, 1, 1};
  ChartView state_;
  Grid grid_;
  Window window_;
};

}  // namespace

uint16_t ShowChart(Shell& app, const DataSet& data, uint16_t record) {
  if (data.RecordCount == 0) return record;
  Chart chart(app, data, record);
  return chart.Run();
}

}  // namespace vx
