// The shell's services: the message box with its expected keys, the abort
// and the end of the program, the device-error handler stack and its three
// handlers, and the FormatText ring.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testkit/fixed_clock.h"
#include "testkit/handler_probe.h"
#include "testkit/keyboards.h"
#include "testkit/temp_dir.h"
#include "ui/window.h"

namespace vx {
namespace {

// The message box's interior row 1 (screen row 20, columns 20..57).
std::string BoxLine(const TextScreen& s) {
  return ScreenText(s, 20, 20, 38);
}

// Builds the expected row, with an odd space going to the right: 21 characters leave 17 spaces, 8
// before and 9 after. The text must not exceed 38 characters, or the unsigned subtraction wraps
// and replace throws.
std::string Centred(const std::string& text) {
  std::string line(38, ' ');
  line.replace((38 - text.size()) / 2, text.size(), text);
  return line;
}

// The shell keeps references to the other members, so it is declared last: it is made after them
// and destroyed before them. The patterned screen lets a test see whether a box put back what it
// covered.
struct ShellFixture : ::testing::Test {
  ShellFixture() { FillScreenPattern(screen, 0x17); }
  TextScreen screen;
  CheckingKeyboard keys;
  FixedClock clock;
  TempDir root;
  HostDisk disk{root.Path()};
  Shell shell{screen, keys, clock, disk};
};

using ShowMessageTest = ShellFixture;

TEST_F(ShowMessageTest, ExpectedKeysDecideTheResultAndTheScreenComesBack) {
  using enum MessageKey;
  using enum MessageAnswer;
  // AnyKey accepts every key, Esc included, because ReadAtStart is off here. The other two accept
  // only their own number, so 254 and 1 are pushed as key codes.
  struct {
    MessageKey Expected;
    uint16_t Key;
    MessageAnswer Result;
  } cases[] = {{AnyKey, 'x', Expected},       {AnyKey, Keys::Enter, Expected},
               {AnyKey, Keys::Esc, Expected}, {GoOn, 'x', OtherKey},
               {GoOn, Keys::Enter, OtherKey}, {GoOn, 254, Expected},
               {GoOnAtPrompt, 'a', OtherKey}, {GoOnAtPrompt, 1, Expected}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Expected)) + " key " + std::to_string(c.Key));
    TextScreen::Grid before = screen.Cells();
    std::string shown;
    uint8_t attr = 0;
    // The box can only be looked at while it waits for its key, since it is closed before
    // ShowMessage returns. The checks therefore run inside the key read, and what they find is
    // copied out for the comparisons below.
    keys.OnRead = [&] {
      shown = BoxLine(screen);
      attr = screen.ReadCell(20, 20).Attr;
      EXPECT_EQ(screen.ReadCell(18, 19).Char, 0xDA);
      EXPECT_FALSE(screen.CursorVisible());
    };
    keys.Push(c.Key);
    EXPECT_EQ(shell.ShowMessage("File not found", c.Expected), c.Result);
    EXPECT_EQ(shown, Centred("File not found"));
    EXPECT_EQ(attr, 0x8C);
    EXPECT_EQ(screen.Cells(), before);
  }
}

TEST_F(ShowMessageTest, AbortingMessagesAppendTheirKeyAndLeaveTheBoxOnScreen) {
  using enum MessageKey;
  // Abandon aborts by itself; the texts about the line abort even with GoOn or AnyKey, and they
  // alone show the key's number. The last two rows are near misses: one extra letter, or a capital
  // R, and the message neither aborts nor gets a number.
  struct {
    const char* Text;
    MessageKey Expected;
    const char* Shown;
    bool Aborts;
  } cases[] = {
      {"Transmission error", Abandon, "Transmission error -1", true},
      {"User abonded", Abandon, "User abonded", true},
      {"No response from Organiser", GoOn, "No response from Organiser 254", true},
      {"response", AnyKey, "response 0", true},
      {"Transmission errors", AnyKey, "Transmission errors", false},
      {"Response", AnyKey, "Response", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string shown;
    keys.OnRead = [&] { shown = BoxLine(screen); };
    keys.Push('x');
    bool aborted = false;
    try {
      shell.ShowMessage(c.Text, c.Expected);
    } catch (const AbortToMainLoopSignal&) {
      aborted = true;
    }
    // Compared for every case, so a message that should return but throws fails as surely as one
    // that should throw but returns.
    EXPECT_EQ(aborted, c.Aborts);
    EXPECT_EQ(shown, Centred(c.Shown));
    if (c.Aborts) {
      // Closed but not destroyed: the frame stays, the interior is blank.
      EXPECT_EQ(screen.ReadCell(18, 19).Char, 0xDA);
      EXPECT_EQ(BoxLine(screen), std::string(38, ' '));
    }
  }
}

// The message box copies the text into an 80-byte line, which keeps 79 of the 100 letters and the
// terminator. With no space to break at, they are printed as one run of 38, 38 and 3.
TEST_F(ShowMessageTest, ALongTextIsCutAtSeventyNineCharactersAndStaysInTheBox) {
  std::string text(100, 'w');
  keys.OnRead = [&] {
    // 79 characters: two full interior rows, the box scrolls once, three more.
    EXPECT_EQ(ScreenText(screen, 19, 20, 38), std::string(38, 'w'));
    EXPECT_EQ(BoxLine(screen), std::string(38, 'w'));
    EXPECT_EQ(ScreenText(screen, 21, 20, 38), "www" + std::string(35, ' '));
    // The bottom frame is still in place and the cell just left of the box keeps its pattern, so
    // the overflow scrolled the interior alone.
    EXPECT_EQ(ScreenText(screen, 22, 19, 3), "\xC0\xC4\xC4");
    // The pattern's letter for row 20, column 18: 158 % 26 is 2, which gives 'C'.
    EXPECT_EQ(screen.ReadCell(20, 18).Char, 'A' + (20 * 7 + 18) % 26);
  };
  keys.Push('x');
  shell.ShowMessage(text.c_str(), MessageKey::AnyKey);
}

TEST_F(ShowMessageTest, AMessageWiderThanTheBoxBreaksAtAWordOnItsTwoFreeRows) {
  keys.OnRead = [&] {
    // The whole text has 40 characters, two too many for the row. Broken before "device", the
    // first 33 leave 5 spaces, 2 on the left and 3 on the right.
    EXPECT_EQ(ScreenText(screen, 20, 20, 38), "  Cannot open /dev/ttyUSB0: no such   ");
    EXPECT_EQ(ScreenText(screen, 21, 20, 38),
              std::string(16, ' ') + "device" + std::string(16, ' '));
  };
  keys.Push('x');
  shell.ShowMessage("Cannot open /dev/ttyUSB0: no such device", MessageKey::AnyKey);
}

TEST_F(ShowMessageTest, TheLinkWindowIsClosedForTheMessageAndReopenedBlank) {
  // This window covers rows 9 to 16 and the message box starts at row 18, so it is closed although
  // the two do not overlap. Its text does not come back on reopening; whoever owns the window has
  // to print it again.
  Window link(screen, 9, 15, 8, 50, MakeColours(1, 14, 0, 15));
  shell.LinkStatusWindow = &link;
  link.Open();
  link.PrintCentred(2, "Waiting for Organiser on COM1");
  bool wasOpen = true;
  keys.OnRead = [&] { wasOpen = link.IsOpen(); };
  keys.Push('x');
  shell.ShowMessage("Cannot find file", MessageKey::GoOn);
  EXPECT_FALSE(wasOpen);
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(screen.ReadCell(9, 15).Char, 0xDA);
  for (int r = 10; r < 16; ++r) EXPECT_EQ(ScreenText(screen, r, 16, 48), std::string(48, ' ')) << r;

  // An aborting message leaves it closed.
  keys.Push('x');
  EXPECT_THROW(shell.ShowMessage("User abonded", MessageKey::Abandon), AbortToMainLoopSignal);
  EXPECT_FALSE(link.IsOpen());
  // link is a local and ends with this test body, before the fixture's shell, which must not be
  // left holding its address.
  shell.LinkStatusWindow = nullptr;
}

TEST_F(ShowMessageTest, EscInTheReadModesEndsTheProgramWithStatusOne) {
  // Abandon is in the list because Esc is looked at before the abort: it too must end in
  // EndProgramSignal, not in AbortToMainLoopSignal.
  for (MessageKey expected :
       {MessageKey::AnyKey, MessageKey::GoOn, MessageKey::GoOnAtPrompt, MessageKey::Abandon}) {
    SCOPED_TRACE(static_cast<int>(expected));
    shell.State.ReadAtStart = 1;
    keys.Push(Keys::Esc);
    try {
      shell.ShowMessage("User abonded", expected);
      ADD_FAILURE() << "returned";
    } catch (const EndProgramSignal& end) {
      EXPECT_EQ(end.Status, 1);
    }
  }
  // Any other key in the read modes behaves as usual.
  keys.Push('x');
  // ReadAtStart is still set from the loop above, so this shows that the mode alone does not end
  // the program.
  EXPECT_EQ(shell.ShowMessage("File not found", MessageKey::GoOn), MessageAnswer::OtherKey);
}

TEST_F(ShowMessageTest, ATerminationRequestWhileWaitingEndsTheProgram) {
  // ReadAtStart is off here, so the signal comes from waiting for the key and not from the message
  // box's own check for Esc.
  keys.Push(Keys::Terminate);
  try {
    shell.ShowMessage("General error", MessageKey::AnyKey);
    ADD_FAILURE() << "returned";
  } catch (const EndProgramSignal& end) {
    EXPECT_EQ(end.Status, 1);
  }
}

// Sets a bit above the low byte, so that a Dispatch without its mask would give 0x107 instead of
// 7.
int Answer7(Shell&, uint16_t, uint16_t, uint16_t) {
  return 0x107;
}
int Answer3(Shell&, uint16_t, uint16_t, uint16_t) {
  return 3;
}

using HandlerTest = ShellFixture;

TEST_F(HandlerTest, TheInnermostGuardAnswersAndGuardsUnwindInOrder) {
  EXPECT_EQ(shell.CriticalError('C', 0, 2), 2);  // no handler: the call fails
  {
    DeviceErrorGuard outer(shell, Answer3);
    EXPECT_EQ(shell.CriticalError('C', 0, 2), 3);
    {
      DeviceErrorGuard inner(shell, Answer7);
      EXPECT_EQ(shell.CriticalError('C', 0, 2), 7);  // the low byte of the answer
    }
    EXPECT_EQ(shell.CriticalError('C', 0, 2), 3);
    // The exception destroys the guard named passed on its way out, so the answer afterwards is 3
    // from outer again and not 7.
    try {
      DeviceErrorGuard passed(shell, Answer7);
      shell.AbortToMainLoop();
    } catch (const AbortToMainLoopSignal&) {
    }
    EXPECT_EQ(shell.CriticalError('C', 0, 2), 3);
  }
  EXPECT_EQ(shell.CriticalError('C', 0, 2), 2);
}

TEST_F(HandlerTest, TheThreeHandlersCountShowTheirBoxAndAnswer) {
  struct {
    DeviceErrorHandler Handler;
    uint16_t Key;
    const char* Shown;
    int Answer;
  } cases[] = {
      {GeneralErrorHandler, 'x', "General error", 0},
      {GeneralErrorHandler, Keys::Esc, "General error", 0},
      {DiskErrorHandler, 'x', "Disk error", 0},
      {DiskErrorHandler, Keys::Esc, "Disk error", 0},
      {PrinterErrorHandler, 'x', "Disk/Printer error", 0},
      {PrinterErrorHandler, Keys::Esc, "Disk/Printer error", 2},
  };
  // Runs along with the shell's counter, which is not reset between the cases, so each error has
  // to add exactly one.
  uint16_t count = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    TextScreen::Grid before = screen.Cells();
    std::string shown;
    keys.OnRead = [&] { shown = BoxLine(screen); };
    keys.Push(c.Key);
    DeviceErrorGuard guard(shell, c.Handler);
    // Only the printer handler looks at the key: Esc turns its answer from 0, Ignore, into 2,
    // Fail. The other two answer 0 for either key.
    EXPECT_EQ(shell.CriticalError('A', 0x0200, 2), c.Answer);
    EXPECT_EQ(shown, Centred(c.Shown));
    EXPECT_EQ(shell.State.DeviceErrorCount, ++count);
    EXPECT_EQ(screen.Cells(), before);
  }
}

TEST_F(HandlerTest, EscAtTheGeneralErrorInAReadModeEndsTheProgramFromInsideTheCall) {
  shell.State.ReadAtStart = 1;
  // Lies under the handler being tested. Finding it on top at the end proves that the exception,
  // which passes through the handler, Dispatch and CriticalError, popped the prompt's guard and
  // nothing more.
  DeviceErrorGuard bottom(shell, testing::ProbeHandler);
  keys.Push(Keys::Esc);
  try {
    DeviceErrorGuard prompt(shell, GeneralErrorHandler);
    shell.CriticalError('C', 0, 2);
    ADD_FAILURE() << "returned";
  } catch (const EndProgramSignal& end) {
    EXPECT_EQ(end.Status, 1);
  }
  EXPECT_TRUE(testing::ProbeOnTop(shell));
}

TEST_F(HandlerTest, ADriveThatIsNotReadyReachesTheGeneralHandlerAndTheCallStillFails) {
  DeviceErrorGuard bottom(shell, GeneralErrorHandler);
  std::string shown;
  keys.OnRead = [&] { shown = BoxLine(screen); };
  keys.Push('x');
  // Takes the whole path: the disk reports to its sink, the shell, which calls the top handler.
  // The handler answers Ignore, yet Open still gives no file and a NotReady error.
  OpenedFile opened = disk.Open("A:\\DATA.LBN");
  EXPECT_EQ(opened.Value, nullptr);
  EXPECT_EQ(opened.Error.DosError(), DosError::NotReady);
  EXPECT_EQ(shown, Centred("General error"));
  EXPECT_EQ(shell.State.DeviceErrorCount, 1);

  // In a read mode Esc there ends the program from inside the disk call.
  shell.State.ReadAtStart = 1;
  keys.Push(Keys::Esc);
  // Pushed over bottom, so that the final check can tell this level of the stack from the general
  // handlers above and below it.
  DeviceErrorGuard probe(shell, testing::ProbeHandler);
  try {
    DeviceErrorGuard prompt(shell, GeneralErrorHandler);
    disk.Create("B:\\DATA.LBN");
    ADD_FAILURE() << "returned";
  } catch (const EndProgramSignal& end) {
    EXPECT_EQ(end.Status, 1);
  }
  EXPECT_TRUE(testing::ProbeOnTop(shell));
}

using FormatTextTest = ShellFixture;

TEST_F(FormatTextTest, ResultsFollowEachOtherInTheRingAndWrapBeforeTheLast256Bytes) {
  const char* first = shell.FormatText("%d", 12345);
  const char* second = shell.FormatText("%s-%02d", "ab", 7);
  EXPECT_STREQ(first, "12345");
  EXPECT_STREQ(second, "ab-07");
  // "12345" takes five bytes and a terminator, so the second result starts 6 bytes on. It takes 6
  // more, hence the 12 in the loop below.
  EXPECT_EQ(second, first + 6);
  const char* start = first;

  // Seven results of 100 bytes end at 712; one of 55 bytes at 767, where
  // exactly 256 bytes remain, so the next result still follows on; after it
  // 254 remain and the ring starts again.
  std::string filler(99, 'f');
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(shell.FormatText("%s", filler.c_str()), start + 12 + 100 * i);
  // 54 padded characters and the terminator make the 55 bytes that lead from 712 to 767.
  EXPECT_EQ(shell.FormatText("%54d", 1), start + 712);
  EXPECT_EQ(shell.FormatText("x"), start + 767);
  EXPECT_EQ(shell.FormatText("y"), start);
  EXPECT_STREQ(first, "y");  // the first result is gone now
}

TEST_F(FormatTextTest, AResultOf256CharactersOrMoreEndsTheProgram) {
  // 255 characters and the terminator fill the 256 bytes exactly, the longest result allowed.
  std::string s255(255, 'y');
  EXPECT_EQ(std::strlen(shell.FormatText("%s", s255.c_str())), 255u);
  // vsnprintf returns the full length even when it cuts the text, so 2000 is caught just as 256
  // is, and no shortened result is handed out.
  for (int length : {256, 300, 2000}) {
    std::string s(static_cast<size_t>(length), 'z');
    try {
      shell.FormatText("%s", s.c_str());
      ADD_FAILURE() << length << " returned";
    } catch (const EndProgramSignal& end) {
      EXPECT_EQ(end.Status, 1);
    }
  }
}

}  // namespace
}  // namespace vx
