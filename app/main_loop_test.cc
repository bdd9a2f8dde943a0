// The main loop's state machine on fake activities: the title screen and
// the main menu, each state's calls and its next state, the save offers, the
// restart point after an abandoned operation, the command-line read modes,
// and the program-lifetime objects and the entry around the loop.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/program.h"
#include "output/export_formats.h"
#include "shell/teletype.h"
#include "testkit/fixed_clock.h"
#include "testkit/handler_probe.h"
#include "testkit/keyboards.h"
#include "testkit/temp_dir.h"

namespace vx {
namespace {

// Runs the loop, and later the entry and the program object, with queued keys in place of a user.
// The fake activities append their names to Calls, and most checks compare that list with the
// expected order. What a fake does comes from Read, Ask, Load, Views and BaudChoice, which are
// looked up at the call, so a test can replace them at any time before it. The screen is looked at
// from keys.OnRead, which runs when the program asks for a key and its windows are still up.
struct MainLoopTest : ::testing::Test {
  MainLoopTest() {
    program.emplace(PlatformServices{screen, keys, clock, disk});
    Fake();
  }

  // Every activity logs its call; the test sets what each one does.
  void Fake() {
    // The activities belong to the program object, so Fake has to run again after each emplace.
    Activities& a = program->Acts;
    a.SelectBaudRate = [this](Shell&) { return Log("SelectBaudRate"), BaudChoice; };
    a.ReadLogger = [this](DataSet& d) { return Log("ReadLogger"), Read(d); };
    a.CompleteFill = [this](DataSet&) { Log("CompleteFill"); };
    a.ComputeStatistics = [this](DataSet&) { Log("ComputeStatistics"); };
    a.AskFileName = [this](DataSet& d, FileName& name, int mode) {
      // The loop must pass the data set's own name and not a copy, or a name chosen at the prompt
      // would not reach the data set.
      EXPECT_EQ(&name, &d.DataFileName);
      Log(mode == FileNameMode::Save        ? "AskFileName save"
          : mode == FileNameMode::AskAlways ? "AskFileName ask"
                                            : "AskFileName open");
      return Ask(d, mode);
    };
    // Clearing Unsaved is what makes this save a success: the loop gets no result from the
    // activity and looks at that field afterwards.
    a.SaveDataFile = [this](DataSet& d) { Log("SaveDataFile"), d.Unsaved = 0; };
    a.LoadDataFile = [this](DataSet& d) { Log("LoadDataFile"), Load(d); };
    a.ShowFileSummary = [this](DataSet& d) {
      Log("ShowFileSummary");
      // Once Views is used up the summary answers Quit, so a run ends instead of going round
      // forever.
      return Views.empty() ? LoopState::Quit : Next(d);
    };
    a.PrintReport = [this](DataSet&) {
      Log("PrintReport");
      // The loop's box starts at row 12, column 30 and is 20 columns wide; inside its frame the
      // two text lines begin at column 31 of rows 13 and 14 and have 18 columns.
      PrintingBox = ScreenText(screen, 13, 31, 18) + "|" + ScreenText(screen, 14, 31, 18);
      return 0;
    };
    a.ExportFile = [this](DataSet&, const ExportFormat& f) {
      return Log(std::string("ExportFile ") + f.Key), 0;
    };
    a.ChangeDriveDir = [this](DataSet&) { Log("ChangeDriveDir"); };
  }
  void Log(const std::string& call) { Calls.push_back(call); }
  // Takes the front entry off the list, which must not be empty; the summary fake checks that
  // first.
  uint16_t Next(DataSet&) {
    uint16_t v = Views.front();
    Views.erase(Views.begin());
    return v;
  }
  // Sets just the two fields the loop decides by: a RecordCount other than 0 means loaded, and
  // Unsaved other than 0 brings the save offer.
  static void Fill(DataSet& d, uint16_t records, int16_t unsaved) {
    d.RecordCount = records;
    d.Unsaved = unsaved;
  }

  TempDir root;
  TextScreen screen;
  CheckingKeyboard keys;
  FixedClock clock;
  HostDisk disk{root.Path()};
  // Declared after the screen, keyboard, clock and disk it works on, so it is destroyed before
  // them; its end still writes the old screen back.
  std::optional<Program> program;

  std::vector<std::string> Calls;
  int32_t BaudChoice = 9600;
  // By default a read leaves five unsaved records and so leads to a save offer, while a load
  // leaves three with Unsaved at 0 and leads to none.
  std::function<bool(DataSet&)> Read = [](DataSet& d) { return Fill(d, 5, 1), true; };
  std::function<bool(DataSet&, int)> Ask = [](DataSet&, int) { return true; };
  std::function<void(DataSet&)> Load = [](DataSet& d) { Fill(d, 3, 0); };
  std::vector<uint16_t> Views;  // what the summary returns, in turn
  std::string PrintingBox;
};

using CallList = std::vector<std::string>;

TEST_F(MainLoopTest, TheTitleScreenAndTheMainMenu) {
  bool checked = false;
  keys.OnRead = [&] {
    checked = true;
    EXPECT_EQ(ScreenText(screen, 3, 35, 7), "Vantrex");
    EXPECT_EQ(ScreenText(screen, 4, 35, 7), "-------");
    EXPECT_EQ(ScreenText(screen, 6, 31, 16), "Analysis Program");
    EXPECT_EQ(ScreenText(screen, 18, 33, 12), "Version 2.03");
    EXPECT_EQ(ScreenText(screen, 20, 17, 43), "Distributed by Corvane Instrumentation Ltd.");
    EXPECT_EQ(screen.ReadCell(3, 35).Attr, 0x0E);
    EXPECT_EQ(screen.ReadCell(2, 5).Attr, 0x0E);  // no frame: the corner is blank
    EXPECT_EQ(screen.ReadCell(2, 5).Char, ' ');
    // The menu bar does have a frame, with its corner at row 10, column 30, so the items start one
    // row and one column further in, where the cursor marks the first of them.
    EXPECT_EQ(screen.ReadCell(10, 30), (Cell{0xDA, 0x70}));
    EXPECT_EQ(ScreenText(screen, 11, 31, 16), "ReadLogger Baud ");
    EXPECT_EQ(ScreenText(screen, 12, 31, 16), "LoadFile Quit   ");
    EXPECT_EQ(screen.CursorRow(), 11);
    EXPECT_EQ(screen.CursorColumn(), 31);
    EXPECT_FALSE(screen.BiosPath());
  };
  keys.Push('q');
  RunMainLoop(*program);
  // Without this flag the test would pass even if no key was asked for and none of the screen
  // checks ran.
  EXPECT_TRUE(checked);
  EXPECT_EQ(Calls, CallList{});
  EXPECT_TRUE(ScreenRowsBlank(screen, 0, 24));
}

TEST_F(MainLoopTest, EachWayToQuitTheMenu) {
  for (uint16_t key : {uint16_t{'q'}, uint16_t{'Q'}, Keys::Esc, Keys::Left}) {
    keys.Push(key);
    // Left from the first item goes round to the last one, Quit, which Enter then takes.
    if (key == Keys::Left) keys.Push(Keys::Enter);
    RunMainLoop(*program);
    EXPECT_EQ(keys.Remaining(), 0u) << key;
  }
}

TEST_F(MainLoopTest, TheBaudMenuSetsTheRateAndTheMenuComesBack) {
  BaudChoice = 2400;
  int menus = 0;
  // The fake baud activity asks for no key, so this counts showings of the main menu: b answers
  // the first and q the second.
  keys.OnRead = [&] { menus += ScreenText(screen, 3, 35, 7) == "Vantrex"; };
  keys.Push({'b', 'q'});
  RunMainLoop(*program);
  EXPECT_EQ(program->App.State.BaudRate, 2400);
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(Calls, (CallList{"SelectBaudRate"}));
}

TEST_F(MainLoopTest, TheExportMenuIsTheTablesLabelsThenDirectoryAndQuit) {
  // Its writer and message as well (a function pointer is no constant
  // under the sanitizers, so this is checked here rather than at compile time).
  std::string items;
  for (const ExportFormat& f : ExportFormats)
    if (f.Places & InProgram) {
      EXPECT_TRUE(f.Write && f.CloseFailure) << f.Key;
      items += std::string(f.Label) + " ";
    }
  items += "Directory Quit";
  EXPECT_EQ(items, "Text Lotus-123 Directory Quit");
  // The bar's two rows, read when it waits for its key, their items one
  // space apart.
  std::string shown;
  keys.OnRead = [&] {
    // The main menu waits with no calls logged. After l the prompt, the load, the statistics and
    // the summary make four, so this lets through just the wait of the export menu.
    if (Calls.size() != 4) return;
    // Splitting the rows into words drops the padding between the items, so the comparison does
    // not depend on the column widths.
    std::istringstream words(ScreenText(screen, 22, 6, 16) + " " + ScreenText(screen, 23, 6, 16));
    for (std::string w; words >> w;) shown += (shown.empty() ? "" : " ") + w;
  };
  keys.Push({'l', 'q'});
  Views = {LoopState::Export, LoopState::Quit};
  RunMainLoop(*program);
  EXPECT_EQ(shown, items);
}

// Runs the loop once per row of the table. In the row with keys l and t, l picks LoadFile in the
// main menu; the summary then returns Print, Export and Quit in turn, and t answers the export
// menu that Export opens.
TEST_F(MainLoopTest, StatesCallTheirActivitiesAndComeBackToTheSummary) {
  struct Case {
    const char* Name;
    std::vector<uint16_t> Keys;
    std::vector<uint16_t> Views;
    // AskAnswers holds for opening and saving alike: false means that no file is chosen and also
    // that a save offer is turned down.
    bool ReadSucceeds, AskAnswers;
    CallList Want;
  } cases[] = {
      {"read, saved when asked",
       {'r'},
       {LoopState::Quit},
       true,
       true,
       {"ReadLogger", "CompleteFill", "ComputeStatistics", "AskFileName save", "SaveDataFile",
        "ShowFileSummary"}},
      {"read, not saved: asked again at Quit",
       {'r'},
       {LoopState::Quit},
       true,
       false,
       {"ReadLogger", "CompleteFill", "ComputeStatistics", "AskFileName save", "ShowFileSummary",
        "AskFileName save"}},
      {"read that received nothing goes back to the menu",
       {'r', 'q'},
       {},
       false,
       true,
       {"ReadLogger"}},
      {"load, print, export by text",
       {'l', 't'},
       {LoopState::Print, LoopState::Export, LoopState::Quit},
       true,
       true,
       {"AskFileName open", "LoadDataFile", "ComputeStatistics", "ShowFileSummary", "PrintReport",
        "ShowFileSummary", "ExportFile txt", "ShowFileSummary"}},
      {"export menu: directory again, then Lotus",
       {'l', 'd', 'd', 'l'},
       {LoopState::Export, LoopState::Quit},
       true,
       true,
       {"AskFileName open", "LoadDataFile", "ComputeStatistics", "ShowFileSummary",
        "ChangeDriveDir", "ChangeDriveDir", "ExportFile wks", "ShowFileSummary"}},
      {"export menu left with Q and with Esc",
       {'l', 'q', Keys::Esc},
       {LoopState::Export, LoopState::Export, LoopState::Quit},
       true,
       true,
       {"AskFileName open", "LoadDataFile", "ComputeStatistics", "ShowFileSummary",
        "ShowFileSummary", "ShowFileSummary"}},
      {"no file chosen: nothing loaded, back to the menu",
       {'l', 'q'},
       {},
       true,
       false,
       {"AskFileName open"}},
      {"browser's Load, Read and Menu",
       {'l', 'q'},
       {LoopState::Load, LoopState::Read, LoopState::View, LoopState::Menu},
       true,
       true,
       {"AskFileName open", "LoadDataFile", "ComputeStatistics", "ShowFileSummary",
        "AskFileName open", "LoadDataFile", "ComputeStatistics", "ShowFileSummary", "ReadLogger",
        "CompleteFill", "ComputeStatistics", "AskFileName save", "SaveDataFile", "ShowFileSummary",
        "ShowFileSummary"}},
      {"a state no screen produces goes back to the summary",
       {'l'},
       {4, 6, LoopState::Quit},
       true,
       true,
       {"AskFileName open", "LoadDataFile", "ComputeStatistics", "ShowFileSummary",
        "ShowFileSummary", "ShowFileSummary"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Calls.clear();
    // The program is kept from case to case. Records left over from the one before would send a
    // read that received nothing, or a load without a name, to the summary instead of the menu.
    Fill(program->Data, 0, 0);
    for (uint16_t k : c.Keys) keys.Push(k);
    Views = c.Views;
    bool reads = c.ReadSucceeds, asks = c.AskAnswers;
    Read = [reads](DataSet& d) { return reads ? (Fill(d, 5, 1), true) : false; };
    Ask = [asks](DataSet&, int) { return asks; };
    RunMainLoop(*program);
    EXPECT_EQ(Calls, c.Want);
    // A key left over would mean that a menu came up less often than the case expects.
    EXPECT_EQ(keys.Remaining(), 0u);
  }
}

TEST_F(MainLoopTest, ThePrintingBoxStandsWhileTheReportIsWritten) {
  keys.Push('l');
  Views = {LoopState::Print, LoopState::Quit};
  RunMainLoop(*program);
  // "Printing..." has 11 of the 18 columns, so 7 are left over, 3 before it and 4 after; "ESCAPE
  // to stop" has 14 and gets 2 on either side.
  EXPECT_EQ(PrintingBox, "   Printing...    |  ESCAPE to stop  ");
}

TEST_F(MainLoopTest, QuittingAfterALoadDoesNotAskButAfterAnUnsavedReadDoes) {
  keys.Push({'l', 'r', 'q'});
  Views = {LoopState::Menu, LoopState::Menu};
  // A name is given for opening but not for saving, so the read stays unsaved and is offered again
  // at Quit. Both offers are in save mode because no save was tried and failed.
  Ask = [](DataSet&, int mode) { return mode == FileNameMode::Open; };
  RunMainLoop(*program);
  EXPECT_EQ(Calls, (CallList{"AskFileName open", "LoadDataFile", "ComputeStatistics",
                             "ShowFileSummary", "ReadLogger", "CompleteFill", "ComputeStatistics",
                             "AskFileName save", "ShowFileSummary", "AskFileName save"}));
}

TEST_F(MainLoopTest, ASaveThatFailsAtQuitKeepsTheProgramAndOffersItAgain) {
  keys.Push('r');
  Views = {LoopState::Quit, LoopState::Quit};
  int asked = 0;
  // The first name is given right after the read and the second at the first Quit, and both saves
  // fail. The third offer is refused, which counts as leaving without saving, so the loop returns
  // normally.
  Ask = [&](DataSet&, int) { return ++asked <= 2; };                       // a name twice, then Esc
  program->Acts.SaveDataFile = [this](DataSet&) { Log("SaveDataFile"); };  // stays unsaved
  RunMainLoop(*program);
  EXPECT_EQ(Calls, (CallList{"ReadLogger", "CompleteFill", "ComputeStatistics", "AskFileName save",
                             "SaveDataFile", "ShowFileSummary", "AskFileName ask", "SaveDataFile",
                             "ShowFileSummary", "AskFileName ask"}));
}

TEST_F(MainLoopTest, WithTheLoggersNameAFailedSaveAsksForANameAtQuitSoEscLeaves) {
  // The loop does not look at this option itself; it only changes the mode it passes to the
  // prompt, and the fake below answers by that mode.
  program->App.State.NameFromLogger = 1;
  keys.Push('r');
  Views = {LoopState::Quit, LoopState::Quit};
  // As the prompt does with f: no question in save mode; Esc when asked.
  Ask = [](DataSet&, int mode) { return mode == FileNameMode::Save; };
  program->Acts.SaveDataFile = [this](DataSet&) { Log("SaveDataFile"); };  // stays unsaved
  // If the offer at Quit were still in save mode, this prompt would agree every time, the save
  // would fail again and the loop would never end.
  RunMainLoop(*program);
  EXPECT_EQ(Calls, (CallList{"ReadLogger", "CompleteFill", "ComputeStatistics", "AskFileName save",
                             "SaveDataFile", "ShowFileSummary", "AskFileName ask"}));
}

// The failed save must turn the read mode off, so that the summary comes next in place of another
// read. At Quit the reading is then either saved, and the loop returns, or given up, and the
// program ends with status 1.
TEST_F(MainLoopTest, AFailedSaveInAReadModeKeepsTheReadingForTheSummary) {
  struct Case {
    int16_t repeatedly;
    bool savedAtQuit;
    int status;  // -1: the loop returned
  };
  const Case cases[] = {{0, false, 1}, {1, false, 1}, {0, true, -1}, {1, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.repeatedly << " " << c.savedAtQuit);
    Calls.clear();
    // Both options are set anew for each case because leaving the read mode clears them in the
    // shared state.
    program->App.State.ReadAtStart = 1;
    program->App.State.ReadRepeatedly = c.repeatedly;
    Views = {LoopState::Quit};
    int saves = 0;
    program->Acts.SaveDataFile = [&](DataSet& d) {
      Log("SaveDataFile");
      // The first save leaves Unsaved as it was and so fails; the second, at Quit, succeeds.
      if (++saves == 2) d.Unsaved = 0;
    };
    Ask = [&](DataSet&, int mode) { return mode == FileNameMode::Save || c.savedAtQuit; };
    int status = -1;
    try {
      RunMainLoop(*program);
    } catch (const EndProgramSignal& end) {
      status = end.Status;
    }
    EXPECT_EQ(status, c.status);
    // One read only: the next read would have dropped the unsaved one.
    CallList expected{"ReadLogger",   "CompleteFill",    "ComputeStatistics", "AskFileName save",
                      "SaveDataFile", "ShowFileSummary", "AskFileName ask"};
    if (c.savedAtQuit) expected.push_back("SaveDataFile");
    EXPECT_EQ(Calls, expected);
  }
}

TEST_F(MainLoopTest, AnAbandonedOperationRestartsAtTheMenuOnABlankScreen) {
  Read = [this](DataSet& d) -> bool {
    d.RecordCount = 4;  // a data set is loaded; the abort still shows the menu
    // The x key answers this message, which then throws back to the restart point. The return
    // below is not reached, and so CompleteFill and ComputeStatistics are missing from the
    // expected calls.
    program->App.ShowMessage("User abonded", MessageKey::Abandon);
    return true;
  };
  bool blank = false;
  Ask = [&](DataSet&, int) {
    // The box the abort left behind is gone with the menu's blanking.
    blank = ScreenRowsBlank(screen, 0, 24);
    // No file is chosen, but the four records of the abandoned read still count as loaded, so the
    // loop goes on to the summary and not to the menu.
    return false;
  };
  keys.Push({'r', 'x', 'l'});
  Views = {LoopState::Quit};
  RunMainLoop(*program);
  EXPECT_TRUE(blank);
  EXPECT_EQ(Calls, (CallList{"ReadLogger", "AskFileName open", "ShowFileSummary"}));
}

TEST_F(MainLoopTest, ReadOnceModeReadsSavesAndEndsWithoutMenuOrSummary) {
  program->App.State.ReadAtStart = 1;
  // A key would be asked for by the main menu or by a message, and this mode must get through a
  // good read without either.
  keys.OnRead = [&] { ADD_FAILURE() << "asked for a key"; };
  RunMainLoop(*program);
  EXPECT_EQ(Calls, (CallList{"ReadLogger", "CompleteFill", "ComputeStatistics", "AskFileName save",
                             "SaveDataFile"}));
}

TEST_F(MainLoopTest, ReadModesRetryAnAbandonedReadAndEscAtAMessageEndsWithStatusOne) {
  for (int16_t repeatedly : {0, 1}) {
    SCOPED_TRACE(repeatedly);
    Calls.clear();
    program->App.State.ReadAtStart = 1;
    program->App.State.ReadRepeatedly = repeatedly;
    int reads = 0;
    // Read 1 is abandoned, read 2 completes; in r+ read 3 starts at once
    // and Esc at its message ends the program.
    Read = [&](DataSet& d) {
      ++reads;
      // The abort leaves ReadAtStart set, so the restart goes straight to the next read without a
      // menu.
      if (reads == 1) program->App.ShowMessage("User abonded", MessageKey::Abandon);
      if (reads == 3) program->App.ShowMessage("Transmission error", MessageKey::Abandon);
      Fill(d, 2, 1);
      return true;
    };
    keys.Push('x');
    if (repeatedly) keys.Push(Keys::Esc);
    int status = -1;
    try {
      RunMainLoop(*program);
    } catch (const EndProgramSignal& end) {
      status = end.Status;
    }
    // Read once: read 1 is abandoned, read 2 is saved and the loop returns, so the status stays
    // -1. Read repeatedly: read 3 follows, and Esc at its message gives status 1. Either way just
    // one read gets as far as a save.
    EXPECT_EQ(reads, repeatedly ? 3 : 2);
    EXPECT_EQ(status, repeatedly ? 1 : -1);
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "SaveDataFile"), 1);
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "ShowFileSummary"), 0);
  }
}

// The message about the store aborts before the restart point is set, so the loop ends the program
// instead of starting again. Both sizes are ones that ReserveStore refuses.
TEST_F(MainLoopTest, AStoreThatCannotBeReservedIsReportedAndEndsTheProgram) {
  for (uint32_t bytes : {0u, 1048576u}) {
    program->App.State.StoreBytes = bytes;
    std::string shown;
    keys.OnRead = [&] { shown = ScreenText(screen, 20, 20, 38); };
    keys.Push('x');
    try {
      RunMainLoop(*program);
      ADD_FAILURE() << "returned";
    } catch (const EndProgramSignal& end) {
      EXPECT_EQ(end.Status, 1);
    }
    // The text has 19 characters in a field of 38, which leaves 9 blanks before it and 10 after.
    EXPECT_EQ(shown, "         insufficient memory          ");
    EXPECT_EQ(Calls, CallList{});
  }
}

TEST_F(MainLoopTest, ATerminationRequestAtTheMenuEndsTheProgram) {
  keys.Push(Keys::Terminate);
  // The signal passes through the loop, which catches only the abort to the restart point.
  EXPECT_THROW(RunMainLoop(*program), EndProgramSignal);
}

TEST_F(MainLoopTest, TheEntryGuardsTheRunAndGivesTheDataSetItsFirstName) {
  // A device error during the run reaches the general handler ('x' answers
  // its box: ignore), and the entry's guard is gone after it.
  int answer = -1;
  // The comma keeps the handler's answer and still returns false, so no data set is loaded and the
  // menu comes back for q.
  Read = [&](DataSet&) { return answer = program->App.CriticalError('C', 0, 2), false; };
  keys.Push({'r', 'x', 'q'});
  // Installed before the entry's own handler and so below it; finding the probe on top afterwards
  // shows that the entry took its handler off again.
  DeviceErrorGuard probe(program->App, testing::ProbeHandler);
  EXPECT_EQ(RunEntry(*program, {"2", "b1200"}), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(testing::ProbeOnTop(program->App));
  // The current directory is the root of the drive, "C:\", whose directory part "\" is made empty,
  // so the path has a single backslash.
  EXPECT_STREQ(program->Data.DataFileName.FullPath(), "C:\\UNTITLED.LBN");
  EXPECT_EQ(program->App.State.ComBase, 0x200);
  EXPECT_EQ(program->App.State.BaudRate, 1200);
}

TEST_F(MainLoopTest, OptionDSwitchesToTheBiosPathBeforeTheFirstWindow) {
  for (auto words : {std::vector<std::string>{"d"}, {"d", "r"}, {"d", "r+"}}) {
    SCOPED_TRACE(words.size() == 1 ? "d" : words[1]);
    // Options from the command line stay in the program's state, so each list of words gets a new
    // program, which then needs the fakes again.
    program.emplace(PlatformServices{screen, keys, clock, disk});
    Fake();
    bool bios = false;
    Read = [&](DataSet&) -> bool {
      bios = screen.BiosPath();
      // Ending the run from inside the read keeps r+ from reading on without end, and no further
      // activity is needed.
      throw EndProgramSignal{0};
    };
    keys.OnRead = [&] { EXPECT_TRUE(screen.BiosPath()); };
    // With r or r+ the read starts at once, so a queued key would be left over for the next round.
    if (words.size() == 1) keys.Push('r');  // from the menu
    EXPECT_THROW(RunEntry(*program, words), EndProgramSignal);
    EXPECT_TRUE(bios);
    // The switch to the BIOS path stays on in the screen object; a fresh one makes the next list
    // show the switch by itself.
    screen = TextScreen();
  }
}

TEST_F(MainLoopTest, AWrongCommandLineShowsTheUsageTextWaitsForAKeyAndEndsWithStatusOne) {
  std::vector<std::string> shown;
  keys.OnRead = [&] {
    // One wait for a key adds ten rows, so the size check below also shows that there was exactly
    // one.
    for (int r = 0; r < 10; ++r) shown.push_back(ScreenText(screen, r, 0, 80));
  };
  keys.Push('x');
  try {
    RunEntry(*program, {"3"});
    ADD_FAILURE() << "returned";
  } catch (const EndProgramSignal& end) {
    EXPECT_EQ(end.Status, 1);
  }
  // Fills a line up to the full 80 columns, so leftover characters behind the text would be
  // noticed. The text must not be longer than 80, or the unsigned subtraction would wrap.
  auto pad = [](std::string s) { return s.append(80 - s.size(), ' '); };
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown[0], pad("'VANTREX' can take command line parameters as listed below."));
  EXPECT_EQ(shown[1], pad("1 or 2  Use serial port (COM1 or COM2)"));
  EXPECT_EQ(shown[2], pad("d       non-IBM compatible displays - use BIOS for screen access"));
  EXPECT_EQ(shown[4], pad("r+      Go directly to READ mode and perform multiple read operations"));
  EXPECT_EQ(shown[6], pad("m[n]    Reserve [n] kbytes memory, eg m128 for 128k Datapak"));
  EXPECT_EQ(shown[7], pad(""));
  EXPECT_EQ(shown[8], pad("Press any key.."));
  EXPECT_EQ(shown[9], pad(""));
  EXPECT_EQ(Calls, CallList{});
}

// The program object takes over the screen when it is made and gives back cells and cursor when it
// is destroyed; the inner block sets the moment of destruction so that the result can be checked.
TEST(Program, MakingBlanksTheScreenAndTheEndPutsItBack) {
  TextScreen screen;
  FillScreenPattern(screen, 0x4F);
  screen.SetPosition(7, 12);
  screen.UpdateCursor();
  // This copy is taken before the program exists, since making it blanks the screen.
  TextScreen::Grid before = screen.Cells();
  ScriptedKeyboard keys;
  FixedClock clock;
  TempDir root;
  HostDisk disk(root.Path());
  {
    Program program(PlatformServices{screen, keys, clock, disk});
    EXPECT_TRUE(ScreenRowsBlank(screen, 0, 24));
    EXPECT_EQ(screen.ReadCell(0, 0).Attr, 0x07);
    EXPECT_EQ(program.App.LinkStatusWindow, &program.LinkStatusWindow);
    EXPECT_FALSE(program.LinkStatusWindow.IsOpen());
    EXPECT_EQ(program.Events.MousePresent(), 0);
    program.LinkStatusWindow.Open();
    // The two corners give the window's extent: rows 9 to 16 and columns 15 to 64, which is 8 rows
    // by 50 columns.
    EXPECT_EQ(screen.ReadCell(9, 15), (Cell{0xDA, 0x0E}));
    EXPECT_EQ(screen.ReadCell(16, 64).Char, 0xD9);
    // The window is still open and this text is on the screen when the program ends; neither may
    // show in the restored cells, nor may the text have moved the restored cursor.
    WriteTeletype(screen, "text on the screen");
  }
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(screen.CursorRow(), 7);
  EXPECT_EQ(screen.CursorColumn(), 12);
}

}  // namespace
}  // namespace vx
