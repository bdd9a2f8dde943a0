// The report's readings table; see report_table.h.
#include "documents/report_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/analysis.h"
#include "data/calendar.h"
#include "data/data_set.h"
#include "documents/facts.h"
#include "documents/page_flow.h"
#include "output/csv_export.h"

namespace vx {
namespace {

constexpr int GapCharacters = 3;   // between blocks
constexpr double Advance = 0.602;  // DejaVu Sans Mono's, of the size
constexpr int TimeWidth = 8, ValueWidth = 7;

enum class EntryKind { Date, Record, Skip };
struct Entry {
  EntryKind Kind;
  uint32_t Record;
};

enum class Side { None, Below, Above };

struct Table {
  DataSet& Data;
  const DataFacts& Facts;
  int RecordWidth = 5;
  int Characters = 0;  // of a row
  double Size = 8, Pitch = 10;
  int64_t Shift = 0;  // into the stated clock
  int Parent = 0;     // the outline's "Readings"
};

// The side of a limit a reading is on, as the analysis counts it: its value
// at the channel's resolution, and one beyond the sensor's range on the
// side of the range's end.
Side SideOf(const Series& s, const ChannelFacts& c, size_t k) {
  const ChannelLimits& l = c.Analysis.Limits;
  const SensorRange& range = s.Range[c.Channel];
  switch (KindAt(s, c.Channel, k)) {
    case ReadingKind::Missing:
      return Side::None;
    case ReadingKind::OverRange:
      return l.High && range.Top && *l.High <= *range.Top ? Side::Above : Side::None;
    case ReadingKind::UnderRange:
      return l.Low && range.Bottom && *l.Low >= *range.Bottom ? Side::Below : Side::None;
    case ReadingKind::Value:
      break;
  }
  double v = ComparedValue(s, c.Channel, s.Values[c.Channel][k]);
  if (l.High && v > *l.High) return Side::Above;
  if (l.Low && v < *l.Low) return Side::Below;
  return Side::None;
}

// A reading's cell: its value with the reading's decimals, "missing", or
// the end of the sensor's range it lay beyond ("> 150.0").
std::string CellText(DataSet& data, const Series& s, const ChannelFacts& c, size_t k) {
  const SensorRange& range = s.Range[c.Channel];
  switch (KindAt(s, c.Channel, k)) {
    case ReadingKind::Missing:
      return "missing";
    case ReadingKind::OverRange:
      return range.Top ? "> " + FigureText(data, c, range.Top) : "over";
    case ReadingKind::UnderRange:
      return range.Bottom ? "< " + FigureText(data, c, range.Bottom) : "under";
    case ReadingKind::Value:
      break;
  }
  return CsvValue(data, s.Values[c.Channel][k], c.Channel, '.');
}

std::string PadLeft(const std::string& s, int width) {
  int n = static_cast<int>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  return n >= width ? s : std::string(static_cast<size_t>(width - n), ' ') + s;
}

std::string PadRight(const std::string& s, int width) {
  return s.size() >= static_cast<size_t>(width) ? s : s + std::string(width - s.size(), ' ');
}

// Record k's time in the stated clock as a 64-bit count, so a file past
// 2068 goes on.
int64_t CountOf(const Table& t, uint32_t k) {
  return t.Facts.StartSeconds + t.Facts.Readings.Seconds[k] + t.Shift;
}

// "Tuesday 4 June 1991".
std::string DateText(const Table& t, uint32_t k) {
  std::string when = WhenAt(t.Data, t.Facts.Readings.Seconds[k] + t.Shift);
  return when.substr(when.find(' ') + 1);
}

std::vector<Entry> Entries(const Table& t, const std::vector<bool>& shown) {
  std::vector<Entry> entries;
  entries.reserve(t.Facts.Records + 64);
  int64_t lastDay = -1;
  for (uint32_t k = 0; k < t.Facts.Records; ++k) {
    if (!shown.empty() && !shown[k]) {
      if (entries.empty() || entries.back().Kind != EntryKind::Skip)
        entries.push_back({EntryKind::Skip, k});
      continue;
    }
    int64_t day = DayStartOf(CountOf(t, k));
    if (day != lastDay) entries.push_back({EntryKind::Date, k});
    lastDay = day;
    entries.push_back({EntryKind::Record, k});
  }
  return entries;
}

std::string HeadingRow(const Table& t) {
  std::string row = PadRight("Time", TimeWidth) + " " + PadLeft("No.", t.RecordWidth);
  for (const ChannelFacts& c : t.Facts.Channels) {
    std::string name = "Ch";
    name += std::to_string(c.Channel + 1);
    if (!c.Unit.empty()) name.append(" ").append(c.Unit);
    row.append(" ").append(PadLeft(name, ValueWidth)).append(" ");
  }
  return row;
}

struct Marked {
  int At;  // the column
  std::string Text;
  Side How;
  double Y = 0;  // the baseline
};

// A record's cells appended to a page's line (plain ASCII, so a byte is a
// column); its marked values are left blank there and kept aside, to be
// drawn over the line in their colour.
void AppendRecord(Table& t, uint32_t k, std::string& line, std::vector<Marked>& marked) {
  const CivilTime c = CivilFromCount(CountOf(t, k));
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d ", c.Hour, c.Minute, c.Second);
  line += time;
  line += PadLeft(std::to_string(k + 1), t.RecordWidth);
  for (const ChannelFacts& c : t.Facts.Channels) {
    std::string text = PadLeft(CellText(t.Data, t.Facts.Readings, c, k), ValueWidth);
    Side side = SideOf(t.Facts.Readings, c, k);
    line += ' ';
    if (side == Side::None) {
      line += text + ' ';
    } else {
      marked.push_back({static_cast<int>(line.size()),
                        text + (side == Side::Above ? "\u25b2" : "\u25bc"), side});
      line.append(ValueWidth + 1, ' ');
    }
  }
}

// What stands in one row of one block.
struct Slot {
  enum class What { Empty, Date, DayStart, Record, Skip, End } Kind = What::Empty;
  uint32_t Record = 0;
};
using PageRows = std::vector<std::array<Slot, 3>>;

void Layout(Table& t, double room) {
  t.RecordWidth = std::max<int>(3, static_cast<int>(std::to_string(t.Facts.Records).size()));
  t.Characters =
      TimeWidth + 1 + t.RecordWidth + (ValueWidth + 2) * static_cast<int>(t.Facts.Channels.size());
  t.Size = std::min(8.5, room / ((3 * t.Characters + 2 * GapCharacters) * Advance));
  t.Pitch = std::clamp(t.Size * 1.4, 7.0, 10.0);
}

double BlockX(const PageFlow& flow, const Table& t, int b) {
  return flow.Left() + b * (t.Characters + GapCharacters) * t.Size * Advance;
}

// The page's marked values over the blanks left for them, red ones first:
// a colour change a page rather than two a marked row.
void DrawMarked(PageFlow& flow, const Table& t, const std::vector<Marked>& marked) {
  for (Side side : {Side::Above, Side::Below}) {
    if (side == Side::Above)
      flow.Colour(0.78, 0.06, 0.06);
    else
      flow.Colour(0.08, 0.25, 0.80);
    for (const Marked& m : marked)
      if (m.How == side)
        flow.Text(flow.Left() + m.At * t.Size * Advance, m.Y, m.Text, t.Size, true);
  }
  flow.Colour(0, 0, 0);
}

// One page's rows: each row of the three blocks as one line of text (a
// third of the calls a block at a time would make), the dates, skips and
// marked values drawn on their own.
void DrawPage(PageFlow& flow, Table& t, const PageRows& page, double top,
              const std::string& heading) {
  for (int b = 0; b < 3; ++b)
    flow.Text(BlockX(flow, t, b), top + t.Size, heading, t.Size, true, true);
  std::string line;
  std::vector<Marked> marked;
  for (size_t r = 0; r < page.size(); ++r) {
    double y = top + t.Pitch * 1.5 + t.Size + static_cast<double>(r) * t.Pitch;
    line.clear();
    const size_t markedBefore = marked.size();
    for (int b = 0; b < 3; ++b) {
      const Slot& slot = page[r][static_cast<size_t>(b)];
      double x = BlockX(flow, t, b);
      line.resize(static_cast<size_t>(b * (t.Characters + GapCharacters)), ' ');
      switch (slot.Kind) {
        case Slot::What::Record:
          AppendRecord(t, slot.Record, line, marked);
          break;
        case Slot::What::End:
          line += "End of data " + std::to_string(t.Facts.Records);
          break;
        case Slot::What::Skip:
          flow.Text(x, y, "\u2026", t.Size, true);
          break;
        case Slot::What::Date:
        case Slot::What::DayStart: {
          std::string date = DateText(t, slot.Record);
          flow.Text(x, y, date, t.Size, true, true);
          if (slot.Kind == Slot::What::DayStart) flow.Bookmark(date, y - t.Size, t.Parent);
          break;
        }
        case Slot::What::Empty:
          break;
      }
    }
    if (line.find_first_not_of(' ') != std::string::npos)
      flow.Text(flow.Left(), y, line, t.Size, true);
    for (size_t m = markedBefore; m < marked.size(); ++m) marked[m].Y = y;
  }
  DrawMarked(flow, t, marked);
}

}  // namespace

std::vector<bool> ExcursionRecords(const DataFacts& f) {
  const std::vector<int64_t>& s = f.Readings.Seconds;
  std::vector<bool> in(f.Records, false), shown(f.Records, false);
  for (const ChannelFacts& c : f.Channels)
    for (const Excursion& e : c.Analysis.Excursions) {
      auto first = std::lower_bound(s.begin(), s.end(), e.Start);
      auto end = std::lower_bound(first, s.end(), e.End);
      for (auto i = first; i != end; ++i) in[static_cast<size_t>(i - s.begin())] = true;
    }
  for (size_t k = 0; k < in.size(); ++k)
    shown[k] = in[k] || (k > 0 && in[k - 1]) || (k + 1 < in.size() && in[k + 1]);
  return shown;
}

void ReadingsTable(PageFlow& flow, DataSet& data, const DataFacts& facts, bool excursionsOnly) {
  Table t{data, facts};
  t.Shift = DayClockShift(facts.Settings);
  Layout(t, flow.Right() - flow.Left());
  std::vector<Entry> entries =
      Entries(t, excursionsOnly ? ExcursionRecords(facts) : std::vector<bool>{});
  const std::string heading = HeadingRow(t);
  size_t i = 0;
  bool ended = false;
  while (!ended) {
    flow.NewPage();  // the table fills pages of its own
    double room = flow.Room();
    double top = flow.Place(room);
    if (i == 0) {
      t.Parent = flow.Bookmark(excursionsOnly ? "Readings of excursions" : "Readings", top);
      // Below the skip and the end that stand for every record.
      bool none = std::none_of(entries.begin(), entries.end(),
                               [](const Entry& e) { return e.Kind == EntryKind::Record; });
      if (none)
        flow.Text(flow.Left(), top + t.Pitch * 6.5 + t.Size, "No excursion: no readings to show.",
                  t.Size);
    }
    PageRows page(static_cast<size_t>((room - t.Pitch * 1.5) / t.Pitch));
    const size_t rows = page.size();
    for (size_t b = 0; b < 3 && !ended; ++b) {
      size_t row = 0;
      // Every block begins with the date.
      if (i < entries.size() && entries[i].Kind != EntryKind::Date)
        page[row++][b] = {Slot::What::Date, entries[i].Record};
      for (; row < rows && i < entries.size(); ++row, ++i) {
        const Entry& e = entries[i];
        if (e.Kind == EntryKind::Date && row == rows - 1) break;  // not alone at the foot
        Slot::What what = e.Kind == EntryKind::Date     ? Slot::What::DayStart
                          : e.Kind == EntryKind::Record ? Slot::What::Record
                                                        : Slot::What::Skip;
        page[row][b] = {what, e.Record};
      }
      if (i == entries.size() && row < rows) {
        page[row][b] = {Slot::What::End, 0};
        ended = true;
      }
    }
    // The counting run needs the layout only.
    if (flow.Drawing()) DrawPage(flow, t, page, top, heading);
  }
}

}  // namespace vx
