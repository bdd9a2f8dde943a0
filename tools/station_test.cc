// The station's pieces without a line: the name template, the
// configuration file and the event log's two forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testkit/fixed_clock.h"
#include "testkit/lbn_file.h"
#include "testkit/temp_dir.h"
#include "tools/station_alarm.h"
#include "tools/station_config.h"
#include "tools/station_log.h"
#include "tools/station_names.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

// tm counts years from 1900 and months from 0, so this is 28 March 2026, 06:00, and the download
// ended on 31 March at 23:19:05. The two differ so that a mix-up of {start} and {received} shows.
NameFields Fields(const std::string& logger = "FRIDGE1") {
  NameFields f;
  f.Logger = logger;
  f.Start.tm_year = 126;
  f.Start.tm_mon = 2;
  f.Start.tm_mday = 28;
  f.Start.tm_hour = 6;
  f.Received = f.Start;
  f.Received.tm_mday = 31;
  f.Received.tm_hour = 23;
  f.Received.tm_min = 19;
  f.Received.tm_sec = 5;
  return f;
}

// ASSERT_TRUE would not compile in a function that returns a value, so a refused template is
// reported here and gives "", which then fails the caller's comparison as well.
std::string Expand(const std::string& text, int attempt = 1, const NameFields& f = Fields()) {
  Result<std::optional<NameTemplate>> t = NameTemplate::Parse(text);
  EXPECT_TRUE(t.Value) << text << ": " << t.Error.Message();
  return t.Value ? t.Value->Name(f, attempt) : "";
}

// The first try has no number. Later ones get "-2" or "-13" before the extension, or at the end
// when there is none, unless {n} already carries the try.
TEST(NameTemplate, FieldsAndTheTriesAfterACollision) {
  struct Case {
    const char* Template;
    int Attempt;
    const char* Name;
  } cases[] = {
      {"{logger}-{start:%Y%m%d}.LBN", 1, "FRIDGE1-20260328.LBN"},
      {"{logger}-{start}.LBN", 1, "FRIDGE1-20260328.LBN"},
      {"{received:%Y%m%d-%H%M%S}", 1, "20260331-231905"},
      {"{logger}-{start:%Y%m%d}.LBN", 2, "FRIDGE1-20260328-2.LBN"},
      {"{logger}-{start:%Y%m%d}.LBN", 13, "FRIDGE1-20260328-13.LBN"},
      {"{logger}", 3, "FRIDGE1-3"},
      {"{logger}-{n}.LBN", 1, "FRIDGE1-1.LBN"},
      {"{logger}-{n}.LBN", 7, "FRIDGE1-7.LBN"},
      {"{{{logger}}}.lbn", 1, "{FRIDGE1}.lbn"},
      // What a field gives is made usable as one name.
      {"{start:%D}.LBN", 1, "03_28_26.LBN"},
      {"{start:%Y\t%m}", 1, "2026_03"},
      {".{logger}", 1, "_FRIDGE1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.Template, c.Attempt), c.Name) << c.Template << " try " << c.Attempt;
  // A logger's name never leads a path elsewhere.
  EXPECT_EQ(Expand("{logger}.LBN", 1, Fields("../x")), "_._x.LBN");
  // Names that are empty or only dots would be no file at all, so they become "_"; a leading dash
  // is replaced so that no command takes the name for an option.
  EXPECT_EQ(Expand("{logger}", 1, Fields("")), "_");
  EXPECT_EQ(Expand("{logger}", 1, Fields("..")), "_");
  EXPECT_EQ(Expand("{logger}", 1, Fields("-rf")), "_rf");
}

// Name leaves 7 of the 255 bytes for a number, so a long name is cut to 248: 244 letters and the 4
// of ".LBN".
TEST(NameTemplate, ALongNameKeepsItsExtensionAndItsNumber) {
  // Cut alike on every try, with room for the number.
  EXPECT_EQ(Expand(std::string(300, 'A') + ".LBN", 1), std::string(244, 'A') + ".LBN");
  // The number goes in after the cut: 244 + 3 + 4 is 251 bytes, still within the limit.
  EXPECT_EQ(Expand(std::string(300, 'A') + ".LBN", 12), std::string(244, 'A') + "-12.LBN");
  // A "-2" just where a cut falls is no second try.
  std::string dashed = std::string(250, 'A') + "-2.LBN";
  // The text has 256 bytes, one too many. Both tries are cut to 244 letters, and only the second
  // gets a "-2" of its own.
  EXPECT_NE(Expand(dashed, 1), Expand(dashed, 2));
  // A counter the cut would take off counts as none.
  EXPECT_EQ(Expand(std::string(300, 'A') + "{n}.LBN", 1), std::string(244, 'A') + ".LBN");
  // With its counter the name has 305 bytes, so Name expands it with 1 on every try, cuts that
  // digit away and numbers the result like a template without {n}.
  EXPECT_EQ(Expand(std::string(300, 'A') + "{n}.LBN", 2), std::string(244, 'A') + "-2.LBN");
  // Cut between the characters of UTF-8, never inside one.
  std::string degrees;
  // 200 signs of two bytes each make 400 bytes, well over the limit.
  for (int i = 0; i < 200; ++i) degrees += "\u00b0";
  std::string cut = Expand(degrees + ".LBN");
  EXPECT_LE(cut.size(), 255u);
  // Without the 4 bytes of ".LBN" an even count remains, so no sign was cut in half.
  EXPECT_EQ((cut.size() - 4) % 2, 0u);
  // Bytes that never begin a character are cut to nothing but the name
  // stays one.
  EXPECT_EQ(Expand(std::string(300, '\x83') + ".", 1), "_");
}

// In order: no text, a brace left open, a brace never opened, an unknown field, a format on
// {logger} and on {n}, which take none, an empty time format, and a path.
TEST(NameTemplate, RefusedTemplates) {
  for (const char* text : {"", "{logger", "logger}", "{nope}", "{logger:%Y}", "{n:3}", "{start:}",
                           "sub/{logger}.LBN"}) {
    Result<std::optional<NameTemplate>> t = NameTemplate::Parse(text);
    EXPECT_FALSE(t.Value) << text;
    EXPECT_TRUE(t.Error.Failed()) << text;
    EXPECT_NE(t.Error.Message(), nullptr) << text;
  }
}

// Each option line becomes one "--name=value" word, whether or not it was written with dashes.
// Comments and empty lines give nothing, blanks at the ends and the carriage return go, and $HOME
// and the backquotes stay as typed, since no shell reads them. The last line needs no line break.
TEST(StationConfig, OneOptionALineAsItStands) {
  ConfigWords w = ParseStationConfig(
      "# the cold room\n"
      "\n"
      "--port /dev/ttyUSB0\n"
      "  mail-to   duty@example.org  \r\n"
      "on-alarm /usr/local/bin/page duty \"$HOME\" `x`\n"
      "json-log\n"
      "name={logger} {n}.LBN\n"
      "dir /srv/loggers");
  ASSERT_TRUE(w.Error.Ok()) << w.Error.Message();
  EXPECT_EQ(w.Value, (std::vector<std::string>{"--port=/dev/ttyUSB0", "--mail-to=duty@example.org",
                                               "--on-alarm=/usr/local/bin/page duty \"$HOME\" `x`",
                                               "--json-log", "--name={logger} {n}.LBN",
                                               "--dir=/srv/loggers"}));
  for (auto [text, error] :
       {std::pair{"port x\n$(rm) y\n", "line 2: '$(rm)' is not an option name"},
        std::pair{"---port x", "line 1: '---port' is not an option name"},
        std::pair{"Port x", "line 1: 'Port' is not an option name"}})
    EXPECT_STREQ(ParseStationConfig(text).Error.Message(), error) << text;
  // The length of 8 keeps the NUL and the "b" after it; built from the literal alone the string
  // would end at "port a" and hold nothing to refuse.
  EXPECT_STREQ(ParseStationConfig(std::string("port a\0b", 8)).Error.Message(),
               "line 1: a NUL byte");
}

TEST(StationLog, WordsAndJsonOfOneEvent) {
  Event e("download");
  // A plain 8000 would not compile: an int converts equally well to int64_t and to bool.
  e.Add("logger", "FRIDGE1").Add("records", int64_t{8000}).Add("alarm", true);
  e.Add("archive", "download 17").Add("reason", "say \"x=1\"\x1b").Add("empty", "");
  EXPECT_EQ(e.Words(),
            "event=download logger=FRIDGE1 records=8000 alarm=yes archive=\"download 17\" "
            "reason=\"say \\\"x=1\\\"\\x1B\" empty=\"\"");
  // Parsed back rather than compared as text, so the types are checked too: records is a number
  // and alarm a boolean.
  nlohmann::json j = nlohmann::json::parse(e.Json("2026-03-31T23:19:00+0200"));
  EXPECT_EQ(j["time"], "2026-03-31T23:19:00+0200");
  EXPECT_EQ(j["event"], "download");
  EXPECT_EQ(j["records"], 8000);
  EXPECT_EQ(j["alarm"], true);
  EXPECT_EQ(j["reason"], "say \"x=1\"\x1b");
  // Bytes that are no UTF-8 still make a JSON line.
  EXPECT_NO_THROW(nlohmann::json::parse(Event("x").Add("bad", "\xff").Json("")));
}

// A minute a reading from 12:00: 5 minutes above 8.0 from 12:10, then 20
// minutes above from 12:20.
TEST(StationAlarm, TheVerdictIsTheExcursionThatRaisedTheAlarm) {
  // Readings count from 0 at 12:00, so the 90s begin at index 10, 12:10, and the 95s at index 20,
  // 12:20; 45 readings in all.
  std::vector<uint16_t> words(10, 50);
  words.insert(words.end(), 5, 90);
  words.insert(words.end(), 5, 50);
  words.insert(words.end(), 20, 95);
  words.insert(words.end(), 5, 50);
  TempDir dir;
  dir.Write("FRIDGE1.LBN", testing::LbnFile({{1}}, 1, false, false, words));
  FixedClock clock;
  LoadedFile f = LoadHostDataFile(dir.At("FRIDGE1.LBN"), clock);
  ASSERT_TRUE(f.Error.Ok()) << f.Error.Message();
  struct Case {
    std::optional<int64_t> Delay;
    const char* Subject;
    const char* AlarmTime;
  } cases[] = {
      {std::nullopt, "ALARM FRIDGE1: 5 min above 8.0 \u00b0C from 1991-06-04 12:10",
       "1991-06-04T12:10:00"},
      {600, "ALARM FRIDGE1: 20 min above 8.0 \u00b0C from 1991-06-04 12:20", "1991-06-04T12:30:00"},
  };
  // Without a delay the first excursion raises the alarm as it begins, at 12:10. With 600 seconds
  // its 5 minutes are too short, and the second raises it 10 minutes after 12:20, at 12:30.
  for (const Case& c : cases) {
    AnalysisSettings settings;
    settings.Limits[0] = {2.0, 8.0};
    settings.Rules.DelaySeconds = c.Delay;
    DataFacts facts = GatherFacts(f.Data(), settings);
    std::optional<AlarmVerdict> v = VerdictOf(f.Data(), facts, "FRIDGE1");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Subject, c.Subject);
    EXPECT_EQ(v->AlarmTime, c.AlarmTime);
    // The body counts both excursions, also when only one was long enough for the alarm.
    EXPECT_NE(v->Body.find("2 excursions, alarm yes"), std::string::npos) << v->Body;
  }
  AnalysisSettings calm;
  // With the upper limit at 10.0 the same file has no excursion, and so no verdict.
  calm.Limits[0] = {2.0, 10.0};
  DataFacts facts = GatherFacts(f.Data(), calm);
  EXPECT_FALSE(VerdictOf(f.Data(), facts, "FRIDGE1"));
}

// Seconds round up to a whole minute, so 1801 gives 31 min. Minutes after hours, and hours after
// days, are padded to two digits.
TEST(StationAlarm, ShortDurations) {
  EXPECT_EQ(ShortDuration(1800), "30 min");
  EXPECT_EQ(ShortDuration(1801), "31 min");
  EXPECT_EQ(ShortDuration(0), "0 min");
  EXPECT_EQ(ShortDuration(2 * 3600 + 300), "2 h 05 min");
  EXPECT_EQ(ShortDuration(3 * 86400 + 4 * 3600 + 600), "3 d 04 h 10 min");
}

}  // namespace
}  // namespace vx
