// The file summary panel on the memory screen: its layout beside the
// browser, the interval in both logging modes, and what it returns.
#include <string>
#include <vector>

#include "data/data_set.h"
#include "testkit/view_rig.h"
#include "view/view.h"

namespace vx::testing {
namespace {

std::string PanelRow(const Picture& p, int row) {
  return p.Text(row, 0, 31);
}

class Summary : public ViewRig {
 protected:
  // The picture while the browser's menu first waits, after which Esc.
  Picture Show() {
    keys.Push(Keys::Esc);
    EXPECT_EQ(ShowFileSummary(shell, data), BrowseResult::Menu);
    EXPECT_EQ(keys.Remaining(), 0u);
    return keys.Pictures.back();
  }
};

TEST_F(Summary, ChannelsOneAndThreeBesideTheBrowser) {
  // 0.1 to 0.7 degrees and 201 to 207 mV, one record every 90 seconds.
  Fill({{1, 0, 5}, 90}, 7);
  Picture p = Show();

  const std::vector<std::string> rows = {
      "Filename:                RIVER ",  //
      "Data starts: 12:00:00  04Jun91 ",  //
      "Data ends:   12:09:00  04Jun91 ",  //
      "# Records:   7                 ",  //
      "Interval:     1 mins 30 secs   ",  //
      "Chan. 1:                       ",  //
      " Max   0.7\xF8"
      "C 12:09:00  04Jun91 ",
      " Min   0.1\xF8"
      "C 12:00:00  04Jun91 ",
      " Ave   0.4\xF8"
      "C                   ",
  };
  for (size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(PanelRow(p, static_cast<int>(r)), rows[r]) << "row " << r;
  EXPECT_EQ(PanelRow(p, 13), "Chan. 3:                       ");
  EXPECT_EQ(PanelRow(p, 14), " Max   207mV 12:09:00  04Jun91 ");
  EXPECT_EQ(PanelRow(p, 15), " Min   201mV 12:00:00  04Jun91 ");
  EXPECT_EQ(PanelRow(p, 16), " Ave   204mV                   ");

  const std::string blank(31, ' ');
  for (int r : {9, 10, 11, 12, 17, 18, 19, 20}) EXPECT_EQ(PanelRow(p, r), blank) << "row " << r;
  // The browser's menu stands over rows 21 to 24, columns 6 to 23; beside
  // it only the chart key's hint, at the end of the last row.
  for (int r = 21; r < 25; ++r) {
    EXPECT_EQ(p.Text(r, 0, 6), "      ") << "row " << r;
    EXPECT_EQ(p.Text(r, 24, 7), r == 24 ? "G Chart" : "       ") << "row " << r;
  }
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 31; ++c) {
      bool underMenu = r >= 21 && c >= 6 && c <= 23;
      if (!underMenu) {
        EXPECT_EQ(p.Attr(r, c), 0x60) << r << "," << c;
      }
    }

  // The browser beside it.
  EXPECT_EQ(p.Text(0, 31, 49), "Rec.#  Date   Time    Chan1         Chan3        ");
  EXPECT_EQ(p.Text(7, 31, 49), "    7 04Jun 12:09:00    0.7           207        ");
  EXPECT_EQ(p.Attr(7, 31), 0x20);
}

TEST_F(Summary, IntervalTexts) {
  struct Case {
    int32_t Interval;
    const char* Row;
  };
  for (const Case& c : std::vector<Case>{{90, "Interval:     1 mins 30 secs   "},
                                         {60, "Interval:     1 mins  0 secs   "},
                                         {5, "Interval:     0 mins  5 secs   "},
                                         {3599, "Interval:    59 mins 59 secs   "}}) {
    keys.Pictures.clear();
    Fill({{5}, c.Interval}, 3);
    EXPECT_EQ(PanelRow(Show(), 4), c.Row) << c.Interval;
  }
}

TEST_F(Summary, LogOnRequestInPlaceOfTheInterval) {
  Fill(
      {{5, 6}, 0, true}, 5, [](int r, int c) { return 100 * c + r; }, [](int r) { return 10 * r; });
  Picture p = Show();
  EXPECT_EQ(PanelRow(p, 4), "Interval:    Log on request    ");
  // 20 + 30 + 40 + 50 seconds after the start.
  EXPECT_EQ(PanelRow(p, 2), "Data ends:   12:02:20  04Jun91 ");
  EXPECT_EQ(PanelRow(p, 6), " Max     5mV 12:02:20  04Jun91 ");
  EXPECT_EQ(PanelRow(p, 10), " Max   105mb 12:02:20  04Jun91 ");
  EXPECT_EQ(p.Text(5, 31, 49), "    5 04Jun 12:02:20      5    105               ");
}

TEST_F(Summary, ReturnsTheBrowsersChoiceAndPutsTheScreenBack) {
  Fill({{1}}, 30);
  for (int c = 0; c < 80; ++c) screen.WriteCell(12, c, Cell{'#', 0x4F});
  const TextScreen::Grid before = screen.Cells();
  keys.Push('P');
  EXPECT_EQ(ShowFileSummary(shell, data), BrowseResult::Print);
  EXPECT_TRUE(screen.Cells() == before);
}

TEST_F(Summary, NoRecordsShowsNoPanel) {
  const TextScreen::Grid before = screen.Cells();
  EXPECT_EQ(ShowFileSummary(shell, data), BrowseResult::Quit);
  EXPECT_TRUE(keys.Pictures.empty());
  EXPECT_TRUE(screen.Cells() == before);
}

}  // namespace
}  // namespace vx::testing
