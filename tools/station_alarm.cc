// The station's alarm verdict; see station_alarm.h.
#include "tools/station_alarm.h"

#include <cstdio>

#include "data/calendar.h"

namespace vx {
namespace {

// The excursion in which the channel's alarm rule was met.
const Excursion* Raising(const ChannelFacts& c) {
  // AlarmExcursion is an index into Excursions. No alarm, no index or an index past the end all
  // give null, which VerdictOf takes as no alarm on this channel. The pointer points into c, so it
  // holds only while those facts stay unchanged.
  const ChannelAnalysis& a = c.Analysis;
  if (!a.Alarm || !a.AlarmExcursion || *a.AlarmExcursion >= a.Excursions.size()) return nullptr;
  return &a.Excursions[*a.AlarmExcursion];
}

// Cuts a stamp after its minutes and puts a blank between date and time: "2026-03-31T23:19:05"
// becomes "2026-03-31 23:19". A shorter text is kept whole, and the size test keeps index 10
// inside it.
std::string Minutes(const std::string& iso) {
  std::string t = iso.substr(0, 16);
  if (t.size() > 10) t[10] = ' ';
  return t;
}

std::string ChannelLines(DataSet& data, const DataFacts& f, const ChannelFacts& c) {
  const ChannelAnalysis& a = c.Analysis;
  // The unit carries its own leading blank, so a channel without a unit leaves no stray blank
  // behind its figures.
  std::string unit = c.Unit.empty() ? "" : " " + c.Unit;
  auto figure = [&](std::optional<double> v) { return FigureText(data, c, v) + unit; };
  std::string out = "Channel " + std::to_string(c.Channel + 1) +
                    (c.Unit.empty() ? "" : " (" + c.Unit + ")") + ":";
  if (c.HasReadings)
    out += " maximum " + c.MaximumText + unit + ", minimum " + c.MinimumText + unit + ", average " +
           c.AverageText + unit;
  out += "\n";
  // Without limits there is nothing to be below, within or above, so the durations and excursions
  // are left out.
  if (!a.Limits.Set()) return out + "  no limits\n";
  std::string bounds;
  if (a.Limits.Low) bounds = "low " + figure(a.Limits.Low);
  // Either limit may be missing; the comma comes only after a low one: "low 2.0 °C, high 8.0 °C"
  // or just "high 8.0 °C".
  if (a.Limits.High) bounds += (bounds.empty() ? "high " : ", high ") + figure(a.Limits.High);
  out += "  limits " + bounds + "\n";
  out += "  below " + DurationText(a.SecondsBelow) + ", within " + DurationText(a.SecondsWithin) +
         ", above " + DurationText(a.SecondsAbove) + ", unknown " + DurationText(a.SecondsUnknown) +
         "\n";
  out += "  " + std::to_string(a.Excursions.size()) + " excursions, alarm " +
         (a.Alarm ? "yes" : "no") + "\n";
  for (const Excursion& e : a.Excursions)
    out += std::string("  ") + (e.Above ? "above " : "below ") + StampAt(f, e.Start) + " to " +
           StampAt(f, e.End) + ", " + DurationText(e.Seconds()) + ", peak " + PeakText(data, c, e) +
           unit + " at " + StampAt(f, e.PeakTime) + "\n";
  if (a.AlarmTime) out += "  alarm raised at " + StampAt(f, *a.AlarmTime) + "\n";
  return out;
}

}  // namespace

std::string ShortDuration(int64_t seconds) {
  // Adding 59 before the division rounds a begun minute up: 1801 s gives 31 min, 1800 s gives 30.
  // With 274200 s it is 4570 minutes: 3 days, 76 % 24 = 4 hours, 10 minutes.
  int64_t minutes = (seconds + 59) / 60;
  int64_t d = minutes / 1440, h = minutes / 60 % 24, m = minutes % 60;
  char text[64];
  if (d > 0)
    std::snprintf(text, sizeof text, "%lld d %02lld h %02lld min", static_cast<long long>(d),
                  static_cast<long long>(h), static_cast<long long>(m));
  else if (h > 0)
    std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(h),
                  static_cast<long long>(m));
  else
    std::snprintf(text, sizeof text, "%lld min", static_cast<long long>(m));
  return text;
}

std::optional<AlarmVerdict> VerdictOf(DataSet& data, const DataFacts& f,
                                      const std::string& logger) {
  // The channel whose alarm came first.
  const ChannelFacts* channel = nullptr;
  const Excursion* first = nullptr;
  for (const ChannelFacts& c : f.Channels) {
    const Excursion* e = Raising(c);
    // Relies on AlarmTime being set wherever Raising finds an excursion. The strict comparison
    // leaves a tie with the channel listed first.
    if (e && (!channel || *c.Analysis.AlarmTime < *channel->Analysis.AlarmTime)) {
      channel = &c;
      first = e;
    }
  }
  if (!first) return std::nullopt;
  const ChannelLimits& limits = channel->Analysis.Limits;
  // The limit quoted is the one on the side the excursion left by.
  std::string bound = FigureText(data, *channel, first->Above ? limits.High : limits.Low) +
                      (channel->Unit.empty() ? "" : " " + channel->Unit);
  AlarmVerdict v;
  v.AlarmTime = StampAt(f, *channel->Analysis.AlarmTime);
  // Duration and start are those of the whole excursion, while AlarmTime is the later or equal
  // moment at which the rule was met.
  v.Subject = "ALARM " + logger + ": " + ShortDuration(first->Seconds()) +
              (first->Above ? " above " : " below ") + bound + " from " +
              Minutes(StampAt(f, first->Start));
  v.Body = "Logger " + logger + ": " + std::to_string(f.Records) + " records from " + f.Start +
           " to " + f.End + "\n\n";
  // The body lists the channels without an alarm too.
  for (const ChannelFacts& c : f.Channels) v.Body += ChannelLines(data, f, c) + "\n";
  v.Body += "The report is attached.\n";
  return v;
}

}  // namespace vx
