// The chart screen over the whole screen, reached from the readings browser:
// the file and channel on row 0, the plot on rows 1 to 21 with its value
// axis on the left, the time labels on row 22, the cursor's record line on
// row 23 and the keys on row 24. Every key draws the whole screen model
// again; the model and the terminal backend send only the cells that
// changed, so a cursor step costs the two cursor columns and the readout.
// L sets the limits of the channel shown (drawn as lines, or as an arrow
// with the value at the band's edge when far from the readings; readings
// beyond them on red, which a terminal without colours shows in reverse)
// and writes them to the data file's limits file; A shows the channel's
// excursion analysis. The cursor is a shaded column behind the curve, so
// that the curve's dots stay in view.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/analysis.h"
#include "data/calendar.h"
#include "data/data_set.h"
#include "data/limits_file.h"
#include "data/series.h"
#include "data/values.h"
#include "shell/shell.h"
#include "ui/edit_line.h"
#include "ui/window.h"
#include "view/chart_layout.h"
#include "view/record_line.h"
#include "view/view.h"

namespace vx {
namespace {

constexpr int PlotTop = 1;
constexpr int AxisColumn = AxisLabelColumns;  // the value labels take the columns before it
constexpr int PlotLeft = AxisColumn + 1;
constexpr int TimeRow = 22;
constexpr int ReadoutRow = 23;
constexpr int KeysRow = 24;

constexpr uint8_t TextAttr = 0x07;
constexpr uint8_t NameAttr = 0x0F;
constexpr uint8_t ReadoutAttr = 0x20;  // the browser's highlighted line
constexpr uint8_t KeysAttr = 0x70;
constexpr uint8_t CursorAttr = 0x09, CursorCurveAttr = 0x0F;
constexpr uint8_t ChannelAttr[4] = {0x0E, 0x0B, 0x0A, 0x0D};
constexpr uint8_t LimitAttr = 0x04;  // the limit lines
constexpr uint8_t EdgeAttr = 0x0C;   // a limit beyond the axis
// Readings beyond a limit: a background, so that a terminal without colours
// tells them from the others (reverse video) as well as a colour one does.
constexpr uint8_t BeyondAttr = 0x4F;
constexpr uint8_t RuleAttr = 0x08;
constexpr ColourSet BoxColours = MakeColours(1, 0, 7, 15);
constexpr int LimitDigits = 12;
constexpr int AnalysisWidth = 48;                   // the A box, frame included
constexpr size_t AnalysisText = AnalysisWidth - 3;  // after the frame and a blank

constexpr uint8_t VerticalLine = 0xB3, Tick = 0xB4, Rule = 0xC4, RuleUnderTitle = 0xC2,
                  RuleCross = 0xC5, CursorShade = 0xB0, UpArrow = 0x18, DownArrow = 0x19;
constexpr const char* KeysText =
    " \x1B\x1A Record  PgUp PgDn Home End  +- Zoom  0-4 Chan.  L Limits  A Analysis  Esc G";

// Braille's dot bits by dot column and dot row.
constexpr uint8_t BrailleBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

using Grid = std::array<std::array<Cell, ScreenColumns>, ScreenRows>;

class Chart {
 public:
  Chart(Shell& app, DataSet& data, uint16_t record)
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
        case 'L':
        case 'l':
          if (state_.Channel == AllChannels)
            app_.Beep();
          else
            EditLimits(state_.Channel);
          break;
        case 'A':
        case 'a':
          if (state_.Channel == AllChannels)
            app_.Beep();
          else
            ShowAnalysis(state_.Channel);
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
    const std::string text = FormatValue(view_, highest, channel);
    const char* point = std::strchr(text.c_str(), '.');
    double step = 1.0;
    if (point)
      for (const char* p = point + 1; *p >= '0' && *p <= '9'; ++p) step /= 10;
    return step;
  }

  static std::string BoundText(const std::optional<double>& bound) {
    if (!bound) return "";
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, *bound, std::chars_format::fixed);
    return std::string(text, r.ptr);
  }

  // Two entry fields, low and high, empty for no bound; Esc in either leaves
  // the limits as they were. A bad number or a low above the high beeps and
  // asks again.
  void EditLimits(int channel) {
    char low[LimitDigits + 1] = {}, high[LimitDigits + 1] = {};
    std::string lowText = BoundText(data_.Limits[channel].Low).substr(0, LimitDigits);
    std::string highText = BoundText(data_.Limits[channel].High).substr(0, LimitDigits);
    std::memcpy(low, lowText.c_str(), lowText.size());
    std::memcpy(high, highText.c_str(), highText.size());
    Window lowBox(app_.Screen, 9, 22, 3, 36, BoxColours);
    Window highBox(app_.Screen, 12, 22, 3, 36, BoxColours);
    lowBox.Open();
    char title[] = "Limits of channel n";
    title[sizeof title - 2] = static_cast<char>('1' + channel);
    lowBox.SetTitle(title);
    highBox.Open();
    ChannelLimits set;
    for (;;) {
      highBox.SetCursor(0, 1);
      highBox.Print("High limit: ");
      highBox.Print(high);
      if (EditLine(app_, "Low limit:  ", LimitDigits, low, 0, lowBox) == 0) return;
      if (EditLine(app_, "High limit: ", LimitDigits, high, 0, highBox) == 0) return;
      if (ReadBounds(low, high, set)) break;
      app_.Beep();
    }
    data_.Limits[channel] = set;
    if (data_.DataFileName.Name()[0] == 0) return;
    Status written = WriteLimitsFile(app_.Files, LimitsFilePath(data_.DataFileName), data_.Limits);
    if (written.Failed()) app_.ShowMessage(written.Message(), MessageKey::GoOn);
  }

  static bool ReadBounds(const char* low, const char* high, ChannelLimits& set) {
    set = ChannelLimits{};
    auto blank = [](const char* t) { return std::strspn(t, " ") == std::strlen(t); };
    if (!blank(low) && !(set.Low = ParseLimitNumber(low))) return false;
    if (!blank(high) && !(set.High = ParseLimitNumber(high))) return false;
    return !(set.Low && set.High && *set.Low > *set.High);
  }

  // A value with the decimals the program shows it with plus `extra` (a
  // value below -999 too), and its unit.
  std::string Figure(double value, int channel, int extra) const {
    char out[64];
    std::snprintf(out, sizeof out, "%.*f %s",
                  ShownDecimals(view_.ChannelType[channel], value) + extra, value,
                  view_.ChannelUnit[channel]);
    return out;
  }

  // A limit as it was given, and its unit.
  std::string Limit(double bound, int channel) const {
    return BoundText(bound) + " " + view_.ChannelUnit[channel];
  }

  // "04 Jun 91 13:39:00" `seconds` after the start; a year beyond the
  // program's 1980 to 2069 in full.
  std::string When(int64_t seconds) const {
    const CivilTime t = CivilFromCount(int64_t{view_.StartTime.Seconds()} + seconds);
    char text[48];
    const bool shortYear = t.Year >= 1980 && t.Year <= 2069;
    std::snprintf(text, sizeof text, "%02d %s %0*d %02d:%02d:%02d", t.Day,
                  MonthAbbreviations[t.Month - 1], shortYear ? 2 : 4,
                  shortYear ? t.Year % 100 : t.Year, t.Hour, t.Minute, t.Second);
    return text;
  }

  // An excursion's peak with its unit: the decimals that set it beyond its
  // bound, "> " or "< " before a range's end.
  std::string Peak(const Excursion& e, const ChannelLimits& limits, int channel) const {
    const std::optional<double>& bound = e.Above ? limits.High : limits.Low;
    int decimals = ShownDecimals(view_.ChannelType[channel], e.Peak);
    if (bound && !e.PeakBeyondRange) decimals = DecimalsBeyond(e.Peak, *bound, e.Above, decimals);
    char out[64];
    std::snprintf(out, sizeof out, "%s%.*f %s", e.PeakBeyondRange ? (e.Above ? "> " : "< ") : "",
                  decimals, e.Peak, view_.ChannelUnit[channel]);
    return out;
  }

  // The bounds on one row, or one row each where long bounds would run past
  // the box's edge.
  void AddLimitLines(std::vector<std::string>& lines, const ChannelLimits& limits,
                     int channel) const {
    const std::string low = limits.Low ? "low " + Limit(*limits.Low, channel) : "";
    const std::string high = limits.High ? "high " + Limit(*limits.High, channel) : "";
    if (low.empty() && high.empty()) {
      lines.push_back("Limits:      none (L sets them)");
    } else if (low.empty() || high.empty() || 13 + low.size() + 2 + high.size() <= AnalysisText) {
      lines.push_back("Limits:      " + low + (low.empty() || high.empty() ? "" : "  ") + high);
    } else {
      lines.push_back("Limits:      " + low);
      lines.push_back("             " + high);
    }
  }

  void ShowAnalysis(int channel) {
    const ChannelLimits& limits = data_.Limits[channel];
    MktSettings mkt{IsTemperatureType(view_.ChannelType[channel]), view_.FahrenheitScale != 0};
    const ChannelAnalysis a = AnalyseChannel(series_, channel, limits, AlarmRules{}, mkt);
    std::vector<std::string> lines;
    AddLimitLines(lines, limits, channel);
    lines.push_back("Time below:  " + DurationText(a.SecondsBelow));
    lines.push_back("Time within: " + DurationText(a.SecondsWithin));
    lines.push_back("Time above:  " + DurationText(a.SecondsAbove));
    lines.push_back("Unknown:     " + DurationText(a.SecondsUnknown));
    lines.push_back("Excursions:  " + std::to_string(a.Excursions.size()));
    const Excursion* longest = nullptr;
    for (const Excursion& e : a.Excursions)
      if (!longest || e.Seconds() > longest->Seconds()) longest = &e;
    if (longest) {
      lines.push_back("Longest:     " + DurationText(longest->Seconds()) +
                      (longest->Above ? " above" : " below"));
      lines.push_back("  from       " + When(longest->Start));
    }
    // Without a rule here the first excursion raises the alarm; its moment
    // and its peak, with the decimals that set it beyond the bound.
    if (a.AlarmTime && a.AlarmExcursion) {
      const Excursion& e = a.Excursions[*a.AlarmExcursion];
      lines.push_back("Alarm:       " + When(*a.AlarmTime) + ", excursion " +
                      std::to_string(*a.AlarmExcursion + 1));
      lines.push_back("  peak       " + Peak(e, limits, channel) + " " + When(e.PeakTime));
    }
    if (a.Mkt) lines.push_back("MKT:         " + Figure(*a.Mkt, channel, 1));
    Window box(app_.Screen, 6, 16, static_cast<int>(lines.size()) + 4, AnalysisWidth, BoxColours);
    box.Open();
    char title[] = "Analysis of channel n";
    title[sizeof title - 2] = static_cast<char>('1' + channel);
    box.SetTitle(title);
    for (size_t i = 0; i < lines.size(); ++i) {
      box.SetCursor(static_cast<int>(i), 1);
      box.Print(lines[i].c_str());
    }
    box.PrintCentred(static_cast<int>(lines.size()) + 1, "Press any key");
    app_.GetKey();
  }

  void Put(int row, int column, const char* text, uint8_t attr, int end = ScreenColumns) {
    for (; *text && column < end; ++column, ++text)
      if (column >= 0) grid_[row][column] = Cell{static_cast<uint8_t>(*text), attr};
  }

  void Draw() {
    for (auto& row : grid_) row.fill(Cell{' ', TextAttr});
    const ChartLayout layout =
        LayOutChart(series_, state_, plot_, resolution_, view_.StartTime, data_.Limits);
    DrawTitle();
    for (const ChartBand& band : layout.Bands) DrawBand(band);
    DrawCursor(layout);
    for (const TimeLabel& label : layout.TimeLabels)
      Put(TimeRow, PlotLeft + label.Column, label.Text.c_str(), TextAttr);
    DrawReadout();
    Put(KeysRow, 0, KeysText, KeysAttr);
    for (int c = static_cast<int>(std::strlen(KeysText)); c < ScreenColumns; ++c)
      grid_[KeysRow][c] = Cell{' ', KeysAttr};
    for (int r = 0; r < ScreenRows; ++r)
      for (int c = 0; c < ScreenColumns; ++c) app_.Screen.WriteCell(r, c, grid_[r][c]);
  }

  // "Chan. n " and the channel's two unit cells.
  std::string ChannelLabel(int channel) const {
    std::string label = "Chan. n   ";
    label[6] = static_cast<char>('1' + channel);
    std::memcpy(label.data() + 8, view_.ChannelUnit[channel], 2);
    return label;
  }

  void DrawTitle() {
    Put(0, 1, data_.DataFileName.Name(), NameAttr);
    std::vector<int> shown;
    for (int c = 0; c < 4; ++c)
      if (!series_.Values[c].empty() && (state_.Channel == AllChannels || state_.Channel == c))
        shown.push_back(c);
    const ChartTitle title = LayOutChartTitle(static_cast<int>(shown.size()), state_);
    for (size_t i = 0; i < shown.size(); ++i)
      Put(0, title.LabelColumns[i], ChannelLabel(shown[i]).c_str(), ChannelAttr[shown[i]]);
    Put(0, title.SpanColumn, title.Span.c_str(), TextAttr);
  }

  void DrawBand(const ChartBand& band) {
    const int top = PlotTop + band.Top;
    if (band.RuleRow >= 0) DrawRule(band);
    for (int r = 0; r < band.Rows; ++r) grid_[top + r][AxisColumn] = Cell{VerticalLine, TextAttr};
    for (const ValueTick& tick : band.Ticks) {
      grid_[top + tick.Row][AxisColumn] = Cell{Tick, TextAttr};
      Put(top + tick.Row, AxisColumn - static_cast<int>(tick.Text.size()), tick.Text.c_str(),
          TextAttr, AxisColumn);
    }
    if (!band.Valid) {
      constexpr const char* None = "no valid reading";
      Put(top + band.Rows / 2, PlotLeft + (plot_.Columns - static_cast<int>(std::strlen(None))) / 2,
          None, TextAttr);
      return;
    }
    const uint8_t attr = ChannelAttr[band.Channel];
    for (const std::optional<int>& at : {band.LowRow, band.HighRow})
      if (at) DrawLimitLine(top, static_cast<int>(band.Dots.size()), *at);
    // A dot past a limit's row is beyond it, the joining dots too, and the
    // extreme dot of a column with a reading beyond always is, however close
    // to the line; with the limit off the axis on the readings' side, every
    // dot of such a column is.
    auto beyond = [&band](const DotRange& d, int y) {
      const bool high = band.HighRow ? y < *band.HighRow || (d.Above && y == d.Top) : d.Above;
      const bool low = band.LowRow ? y > *band.LowRow || (d.Below && y == d.Bottom) : d.Below;
      return high || low;
    };
    for (size_t x = 0; x < band.Dots.size(); ++x) {
      const DotRange& d = band.Dots[x];
      if (!d.Valid) continue;
      const int column = PlotLeft + static_cast<int>(x) / plot_.DotsAcross;
      if (plot_.DotsAcross == 2) {
        for (int y = d.Top; y <= d.Bottom; ++y) {
          Cell& cell = grid_[top + y / 4][column];
          if (cell.Glyph != Glyphs::Braille) cell = Cell{0, attr, Glyphs::Braille};
          cell.Char |= BrailleBit[x % 2][y % 4];
          if (cell.Attr != BeyondAttr) cell.Attr = beyond(d, y) ? BeyondAttr : attr;
        }
        continue;
      }
      // Scan lines: a reach within one level of a cell is that level's
      // line, a longer one the vertical line.
      const int down = plot_.DotsDown;
      for (int row = d.Top / down; row <= d.Bottom / down; ++row) {
        const int low = std::max(d.Top, row * down),
                  high = std::min(d.Bottom, row * down + down - 1);
        bool out = false;
        for (int y = low; y <= high; ++y) out = out || beyond(d, y);
        const uint8_t shown = out ? BeyondAttr : attr;
        grid_[top + row][column] =
            low == high ? Cell{static_cast<uint8_t>(low % down), shown, Glyphs::ScanLine}
                        : Cell{VerticalLine, shown};
      }
    }
    DrawEdgeLimits(band, top);
  }

  // The rule above a stacked band, with the band's caption on it.
  void DrawRule(const ChartBand& band) {
    const int row = PlotTop + band.RuleRow;
    for (int c = 0; c < ScreenColumns; ++c) grid_[row][c] = Cell{Rule, RuleAttr};
    grid_[row][AxisColumn] = Cell{band.RuleRow == 0 ? RuleUnderTitle : RuleCross, TextAttr};
    std::string caption(1, ' ');
    caption.append(ChannelLabel(band.Channel), 0, 10).push_back(' ');
    Put(row, PlotLeft + 1, caption.c_str(), ChannelAttr[band.Channel]);
  }

  // Limits beyond the axis: an arrow and the value at the right end of the
  // band's top or bottom row, which the readings leave free.
  void DrawEdgeLimits(const ChartBand& band, int top) {
    for (bool above : {true, false}) {
      std::string text;
      for (const EdgeLimit& e : band.Edges) {
        if (e.AboveAxis != above) continue;
        text += text.empty() ? std::string(1, static_cast<char>(above ? UpArrow : DownArrow)) : " ";
        text += (e.High ? " high " : " low ") + BoundFigure(e.Value, band.Channel);
      }
      if (text.empty()) continue;
      const int row = above ? top : top + band.Rows - 1;
      Put(row, std::max(PlotLeft, ScreenColumns - static_cast<int>(text.size())), text.c_str(),
          EdgeAttr);
    }
  }

  // A limit's value with the channel's decimals, short however large.
  std::string BoundFigure(double value, int channel) const {
    int decimals = 0;
    for (double r = resolution_[channel]; r < 0.99 && decimals < 6; r *= 10) ++decimals;
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (std::strlen(text) > 16) std::snprintf(text, sizeof text, "%.6g", value);
    return text;
  }

  // A line across the band at a dot row, under the curve.
  void DrawLimitLine(int top, int dotColumns, int dotRow) {
    for (int x = 0; x < dotColumns; ++x) {
      const int column = PlotLeft + x / plot_.DotsAcross;
      Cell& cell = grid_[top + dotRow / plot_.DotsDown][column];
      if (plot_.DotsAcross == 2) {
        if (cell.Glyph != Glyphs::Braille) cell = Cell{0, LimitAttr, Glyphs::Braille};
        cell.Char |= BrailleBit[x % 2][dotRow % 4];
      } else {
        cell = Cell{static_cast<uint8_t>(dotRow % plot_.DotsDown), LimitAttr, Glyphs::ScanLine};
      }
    }
  }

  // Shade in the column's empty cells of every band, and the curve's and the
  // limits' cells brighter, their dots left as they are.
  void DrawCursor(const ChartLayout& layout) {
    for (const ChartBand& band : layout.Bands)
      for (int r = PlotTop + band.Top; r < PlotTop + band.Top + band.Rows; ++r) {
        Cell& cell = grid_[r][PlotLeft + layout.CursorColumn];
        if (cell.Char == ' ' && cell.Glyph == Glyphs::Text)
          cell = Cell{CursorShade, CursorAttr};
        else if (cell.Attr != BeyondAttr)
          cell.Attr = CursorCurveAttr;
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
  DataSet& data_;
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

uint16_t ShowChart(Shell& app, DataSet& data, uint16_t record) {
  if (data.RecordCount == 0) return record;
  Chart chart(app, data, record);
  return chart.Run();
}

}  // namespace vx
