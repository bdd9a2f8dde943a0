// Calendar arithmetic, saturation and the text forms of DateTime.
#include "data/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "platform/clock.h"
#include "testkit/fixed_clock.h"

namespace vx {
namespace {

// Rows are brace lists in this member order, so {1991, 6, 4, 12, 0, 0} is noon on 4 June 1991.
// Make turns the full year into the count since 1900 that SetFields takes.
struct Fields {
  int Year, Month, Day, Hour, Minute, Second;  // full year, month 1..12
};

// The getters give the year since 1900 and the month from 0, so 91 and 5 print as 1991-06. The
// weekday follows as wd0 (Sunday) to wd6, which lets one string comparison cover all the derived
// fields.
std::string Show(const DateTime& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d wd%d", t.Year() + 1900,
                t.Month() + 1, t.Day(), t.Hour(), t.Minute(), t.Second(), t.Weekday());
  return text;
}

// Each DateTime keeps a pointer to these settings, so a test can change the day order for values
// it has already made. GoogleTest builds a new fixture for each test, so such changes do not carry
// over.
class DateTimeTest : public ::testing::Test {
 protected:
  DateTime Make(Fields f) {
    // Starts at the clock's time, and SetFields then replaces it. A year below 1900 would come out
    // negative and keep the clock's year; 1900 itself gives 0 and is set.
    DateTime t(clock, settings);
    t.SetFields(static_cast<int16_t>(f.Year - 1900), static_cast<int16_t>(f.Month),
                static_cast<int16_t>(f.Day), static_cast<int16_t>(f.Hour),
                static_cast<int16_t>(f.Minute), static_cast<int16_t>(f.Second));
    return t;
  }
  FixedClock clock;
  DateSettings settings;
};

// The long step is 58980600 seconds, or 682 days and 15:30. From noon it passes one more midnight,
// giving 683 days and 03:30 on 17 April 1993.
TEST_F(DateTimeTest, AddingSecondsCarriesAcrossMonthsLeapYearsAndYears) {
  struct Case {
    Fields From;
    int32_t Add;
    const char* Expected;
  } cases[] = {
      {{1991, 12, 31, 23, 59, 30}, 60, "1992-01-01 00:00:30 wd3"},
      {{1992, 2, 28, 0, 0, 0}, 86400, "1992-02-29 00:00:00 wd6"},
      {{1991, 2, 28, 0, 0, 0}, 86400, "1991-03-01 00:00:00 wd5"},
      {{2000, 2, 28, 12, 0, 0}, 86400, "2000-02-29 12:00:00 wd2"},
      {{1999, 12, 31, 23, 59, 59}, 1, "2000-01-01 00:00:00 wd6"},
      {{1992, 3, 1, 0, 0, 0}, -86400, "1992-02-29 00:00:00 wd6"},
      {{1991, 6, 4, 12, 0, 0}, 15 * 60 * 65534, "1993-04-17 03:30:00 wd6"},
      {{1980, 1, 1, 0, 0, 0}, 0, "1980-01-01 00:00:00 wd2"},
      {{2069, 12, 31, 23, 59, 59}, 0, "2069-12-31 23:59:59 wd2"},
  };
  for (const Case& c : cases) {
    DateTime t = Make(c.From);
    t.AddSeconds(c.Add);
    EXPECT_EQ(Show(t), c.Expected) << "adding " << c.Add;
    EXPECT_EQ(Show(Make(c.From).PlusSeconds(c.Add)), c.Expected);
    // Subtracting leads back to the start because no row saturates; a sum cut off at an end of the
    // range would not return.
    t.SubtractSeconds(c.Add);
    EXPECT_EQ(t.Seconds(), Make(c.From).Seconds());
  }
}

// Every day of the supported range against the standard library's calendar.
TEST_F(DateTimeTest, EveryDayFrom1980To2069MatchesTheGregorianCalendar) {
  using namespace std::chrono;
  DateTime t = Make({1980, 1, 1, 0, 0, 0});
  int32_t first = t.Seconds();
  sys_days day = sys_days(year(1980) / January / 1);
  // n counts days from 1 January 1980 and ends at 32872.
  for (int n = 0; day <= sys_days(year(2069) / December / 31); ++n, day += days(1)) {
    year_month_day ymd(day);
    DateTime d =
        Make({int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), 0, 0, 0});
    // The last day lies 2840140800 seconds after the first, more than 32 bits hold, so both sides
    // are computed in 64.
    ASSERT_EQ(int64_t{d.Seconds()} - first, int64_t{n} * 86400) << Show(d);
    // t still holds the day before at this point, so the checks below show that assignment
    // replaces every date field.
    t.Assign(d);
    ASSERT_EQ(t.Year() + 1900, int(ymd.year()));
    ASSERT_EQ(t.Month() + 1, int(unsigned(ymd.month())));
    ASSERT_EQ(t.Day(), int(unsigned(ymd.day())));
    // c_encoding counts from Sunday as 0, as Weekday does.
    ASSERT_EQ(t.Weekday(), int(weekday(day).c_encoding()));
  }
}

TEST_F(DateTimeTest, SetFieldsKeepsNegativeFieldsAndCarriesOversizedOnes) {
  DateTime t = Make({1991, 6, 4, 12, 34, 56});
  // Just the hour is given; the five negative arguments must leave the date, minute and second as
  // they were.
  t.SetFields(-1, -1, -1, 13, -1, -1);
  EXPECT_EQ(Show(t), "1991-06-04 13:34:56 wd2");
  // 75 seconds become one minute and 15 seconds, and hour 25 becomes 01:00 on the next day.
  t.SetFields(-1, -1, -1, 25, 0, 75);
  EXPECT_EQ(Show(t), "1991-06-05 01:01:15 wd3");
  t.SetFields(91, 13, 1, 0, 0, 0);  // month 13: January of the next year
  EXPECT_EQ(Show(t), "1992-01-01 00:00:00 wd3");
  // Month 0 carries the other way, to December of the year before.
  EXPECT_EQ(t.SetFields(91, 0, 1, 0, 0, 0), Make({1990, 12, 1, 0, 0, 0}).Seconds());
}

TEST_F(DateTimeTest, TimesOutsideTheSupportedRangeSaturate) {
  EXPECT_EQ(Show(Make({1979, 12, 31, 23, 59, 59})), "1980-01-01 00:00:00 wd2");
  EXPECT_EQ(Show(Make({1900, 1, 1, 0, 0, 0})), "1980-01-01 00:00:00 wd2");
  EXPECT_EQ(Show(Make({2070, 1, 1, 0, 0, 0})), "2069-12-31 23:59:59 wd2");
  // The plain sum would be 3567467647, past the signed 32-bit maximum, so the limit must be
  // applied to a wider sum. The next line does the same at the low end.
  EXPECT_EQ(Show(Make({2069, 12, 31, 0, 0, 0}).PlusSeconds(INT32_MAX)), "2069-12-31 23:59:59 wd2");
  EXPECT_EQ(Show(Make({1980, 1, 2, 0, 0, 0}).PlusSeconds(INT32_MIN)), "1980-01-01 00:00:00 wd2");
  EXPECT_EQ(Make({1980, 1, 1, 0, 0, 0}).Seconds(), EarliestSeconds);
  EXPECT_EQ(Make({2069, 12, 31, 23, 59, 59}).Seconds(), LatestSeconds);
}

TEST_F(DateTimeTest, SetNowTakesTheClock) {
  clock.Set({2024, 2, 29, 23, 5, 9});
  DateTime t(clock, settings);
  EXPECT_EQ(Show(t), "2024-02-29 23:05:09 wd4");
  // Moving the clock leaves t alone until SetNow, which returns the new count.
  clock.Set({1991, 6, 4, 12, 0, 0});
  EXPECT_EQ(t.SetNow(), Make({1991, 6, 4, 12, 0, 0}).Seconds());
}

TEST_F(DateTimeTest, TextForms) {
  DateTime t = Make({1991, 6, 4, 12, 0, 0});
  EXPECT_STREQ(t.DayName(), "Tuesday");
  EXPECT_STREQ(t.LongDate(), "Tuesday 4 June 1991");
  EXPECT_STREQ(t.MonthDayYear(), "June 4 1991");
  // The first number is padded with a blank, the second with a zero.
  EXPECT_STREQ(t.ShortDate(), " 6/04/91");
  // t was made before this change, yet its next short date follows it: the order is read when the
  // text is made.
  settings.DayFirstDates = true;
  EXPECT_STREQ(t.ShortDate(), " 4/06/91");
  const char* compact[] = {"04Jun91", "04 Jun 91", "04 Jun", "04Jun"};
  for (int style = 0; style < 4; ++style) EXPECT_STREQ(t.CompactDate(style), compact[style]);
  EXPECT_STREQ(t.TimeText(true), "12:00:00");
  EXPECT_STREQ(t.TimeText(false), "12:00");
  // The text lies in the temporary's own buffer, which lasts until the comparison is done. Keeping
  // the pointer for a later statement would leave it dangling.
  EXPECT_STREQ(Make({1991, 6, 4, 9, 5, 0}).TimeText(true), "09:05:00");

  EXPECT_STREQ(Make({1992, 2, 1, 0, 0, 0}).MonthDayYear(), "Febuary 1 1992");

  // The longest long date fills its 28-byte buffer exactly.
  DateTime longest = Make({2028, 9, 27, 0, 0, 0});
  // 9 letters, 2 digits, 9 letters, 4 digits and 3 blanks make 27 characters, and the terminating
  // zero is the 28th.
  EXPECT_STREQ(longest.LongDate(), "Wednesday 27 September 2028");
}

// Years from 2000 on keep two digits in the short and compact forms.
TEST_F(DateTimeTest, TextFormsFrom2000On) {
  // Compact is indexed by style; styles 2 and 3 leave out the year.
  struct Case {
    Fields When;
    const char *Long, *MonthDayYear, *MonthFirst, *DayFirst, *Compact[4];
  } cases[] = {
      {{2000, 1, 5, 0, 0, 0},
       "Wednesday 5 January 2000",
       "January 5 2000",
       " 1/05/00",
       " 5/01/00",
       {"05Jan00", "05 Jan 00", "05 Jan", "05Jan"}},
      {{2026, 3, 28, 12, 0, 0},
       "Saturday 28 March 2026",
       "March 28 2026",
       " 3/28/26",
       "28/03/26",
       {"28Mar26", "28 Mar 26", "28 Mar", "28Mar"}},
      {{2069, 12, 31, 0, 0, 0},
       "Tuesday 31 December 2069",
       "December 31 2069",
       "12/31/69",
       "31/12/69",
       {"31Dec69", "31 Dec 69", "31 Dec", "31Dec"}},
  };
  for (const Case& c : cases) {
    DateTime t = Make(c.When);
    EXPECT_STREQ(t.LongDate(), c.Long);
    EXPECT_STREQ(t.MonthDayYear(), c.MonthDayYear);
    settings.DayFirstDates = false;
    EXPECT_STREQ(t.ShortDate(), c.MonthFirst);
    // The compact forms below run with the day first, but put the day before the month under
    // either setting, as TextForms also shows.
    settings.DayFirstDates = true;
    EXPECT_STREQ(t.ShortDate(), c.DayFirst);
    for (int style = 0; style < 4; ++style)
      EXPECT_STREQ(t.CompactDate(style), c.Compact[style]) << c.Long << " style " << style;
  }
}

TEST_F(DateTimeTest, ParseDateReadsTheOrderOfTheSettings) {
  struct Case {
    bool DayFirst;
    const char* Text;
    const char* Expected;
  } cases[] = {
      {false, "1/1/80", "1980-01-01 00:00:00 wd2"},
      {true, "1/1/80", "1980-01-01 00:00:00 wd2"},
      {false, "6/4/91", "1991-06-04 00:00:00 wd2"},
      {true, "4.6.91", "1991-06-04 00:00:00 wd2"},
      {true, "4-6-1991", "1991-06-04 00:00:00 wd2"},
      {false, "", "1980-01-01 00:00:00 wd2"},  // nothing to read saturates low
  };
  for (const Case& c : cases) {
    // Must be set before the value is made, since the constructor parses the text. "6/4/91" and
    // "4.6.91" then name the same day under opposite orders.
    settings.DayFirstDates = c.DayFirst;
    EXPECT_EQ(Show(DateTime(clock, settings, c.Text, 0, 0, 0)), c.Expected) << c.Text;
  }
  // The last row left the month first, so this is 6 April. Second 60 at 23:59 carries into
  // midnight of the 7th, a Sunday.
  EXPECT_EQ(Show(DateTime(clock, settings, "4/6/91", 23, 59, 60)), "1991-04-07 00:00:00 wd0");
}

}  // namespace
}  // namespace vx
