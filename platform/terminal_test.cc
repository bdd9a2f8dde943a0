// Tests of the terminal session on a pseudo-terminal: what it refuses, the
// modes it sets and gives back, the bytes it sends for the screen, the keys
// it reads, and the signals and hang-up that end it.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace vx {
namespace {

// The tests drive a real TerminalSession on the slave end of a pseudo-terminal and play the
// terminal at its master end. Type sends what a user would press, Drain collects the bytes the
// session wrote, and Modes reads the slave's settings to compare with those saved in SetUp.
// UseLocale must come before a session is constructed, since the session takes its character set
// from the environment. One session can be open at a time, so a test that needs two in turn closes
// the first by leaving an inner block.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00B0 gives 0xC0 | 2 = 0xC2, then 0x80 | 0x30 = 0xB0.
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // U+2847 becomes E2 A1 87. There is no four-byte form, so the argument must lie below 0x10000.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Compares the flag words and control characters field by field; the line speeds take no part.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    // Keeps the read in Drain from blocking the test when the master has nothing to give.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    tcgetattr(slave_, &before_);
    const char* lc = std::getenv("LC_ALL");
    // Copied, because the setenv in UseLocale may invalidate the pointer getenv returned. The flag
    // beside it tells an unset variable from an empty one, so that TearDown can restore either.
    savedLcAll_ = lc ? lc : "";
    hadLcAll_ = lc != nullptr;
    UseLocale("C.UTF-8");
  }
  void TearDown() override {
    if (hadLcAll_)
      setenv("LC_ALL", savedLcAll_.c_str(), 1);
    else
      unsetenv("LC_ALL");
    // The session sets LC_CTYPE for the whole process; this keeps one test's character set from
    // reaching the next.
    std::setlocale(LC_CTYPE, "C");
    // The hang-up test closes the master itself and leaves -1 here; a second close could hit a
    // descriptor reused since.
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  void UseLocale(const char* name) { setenv("LC_ALL", name, 1); }

  TerminalOptions Options(const char* type = "tmux-256color") const {
    return TerminalOptions{slave_, slave_, type};
  }

  // What the session wrote, once it has been quiet for a while.
  std::string Drain() {
    std::string out;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    // Each arrival restarts the 50 ms wait, so the loop ends after a silence of that length and
    // not at a fixed deadline.
    while (poll(&p, 1, 50) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      // After a hang-up poll keeps reporting the descriptor at once, so without this break the
      // loop would not end.
      if (n <= 0) break;
      out.append(buf, n);
    }
    return out;
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  termios Modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  int master_ = -1, slave_ = -1;
  termios before_{};
  std::string savedLcAll_;
  bool hadLcAll_ = false;
};

TEST_F(TerminalTest, RefusesWhatItCannotDriveAndLeavesTheTerminalAlone) {
  // A pipe end is a valid descriptor but no terminal, which singles out the input and the output
  // check in turn.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  struct {
    TerminalOptions Options;
    const char* Message;
  } cases[] = {
      {{p[0], slave_, "tmux-256color"}, "standard input is not a terminal"},
      {{slave_, p[1], "tmux-256color"}, "standard output is not a terminal"},
      {Options("vx-no-such-terminal"), "unknown terminal type 'vx-no-such-terminal'"},
      {Options("dumb"), "terminal type 'dumb' cannot move the cursor"},
  };
  for (const auto& c : cases) {
    TerminalSession session(c.Options);
    // Position 0 means the error starts with the message; more detail may follow it.
    EXPECT_FALSE(session.Ok()) << c.Message;
    EXPECT_EQ(session.Error().find(c.Message), 0u) << session.Error();
  }
  close(p[0]);
  close(p[1]);
  EXPECT_TRUE(SameModes(Modes(), before_));
  EXPECT_EQ(Drain(), "");
}

TEST_F(TerminalTest, TakesTheTerminalAndGivesBackItsModesAndScreen) {
  {
    TerminalSession session(Options());
    ASSERT_TRUE(session.Ok()) << session.Error();
    termios t = Modes();
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // With ICRNL off Enter arrives as a carriage return, and with ISTRIP off the high bit of UTF-8
    // bytes survives.
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL | ISTRIP | INLCR), 0u);
    // CSIZE is a mask of several bits, so the masked value is compared whole instead of tested for
    // nonzero.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(Drain().find("\x1b[?1049h"), std::string::npos);  // alternate screen
    EXPECT_EQ(session.Rows(), 25);
    EXPECT_EQ(session.Columns(), 80);

    // Opened while the first session still holds the terminal. It is also destroyed first, so its
    // destructor runs while the other is active.
    TerminalSession second(Options());
    EXPECT_FALSE(second.Ok());
    EXPECT_EQ(second.Error(), "the terminal is already in use by this program");
  }
  EXPECT_TRUE(SameModes(Modes(), before_));
  EXPECT_NE(Drain().find("\x1b[?1049l"), std::string::npos);
  struct sigaction now {};
  // A null new action makes this a query that changes nothing.
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(TerminalTest, SendsGlyphsNeverControlBytesAndOnlyWhatChanged) {
  TerminalSession session(Options());
  ASSERT_TRUE(session.Ok()) << session.Error();
  TextScreen screen(&session.Screen());
  for (int code = 0; code < 256; ++code)
    screen.WriteCell(code / 16, 2 * (code % 16), Cell{static_cast<uint8_t>(code), 0x07});
  screen.Present();
  std::string out = Drain();
  for (int code = 1; code < 256; ++code)
    EXPECT_NE(out.find(Utf8(Cp437ToUnicode(code))), std::string::npos) << "code " << code;
  EXPECT_EQ(out.find('\x07'), std::string::npos);  // code 7 is a dot, not the bell

  screen.Present();
  EXPECT_EQ(Drain(), "");
  screen.WriteCell(20, 40, Cell{0xF8, 0x07});
  screen.Present();
  out = Drain();
  EXPECT_NE(out.find("\xc2\xb0"), std::string::npos);
  // The glyph of code 1 was sent by the first Present; seeing it again would mean the whole screen
  // was redrawn.
  EXPECT_EQ(out.find(Utf8(Cp437ToUnicode(0x01))), std::string::npos)
      << "an unchanged cell was sent";
  EXPECT_LT(out.size(), 64u) << out;  // one cell, its colours and the cursor
}

TEST_F(TerminalTest, WithoutUtf8OnlyAsciiAndTheLineDrawingSetAreSent) {
  UseLocale("C");
  TerminalSession session(Options());
  ASSERT_TRUE(session.Ok()) << session.Error();
  EXPECT_TRUE(session.PlainGlyphs());
  TextScreen screen(&session.Screen());
  for (int code = 0; code < 256; ++code)
    screen.WriteCell(code / 16, 2 * (code % 16), Cell{static_cast<uint8_t>(code), 0x07});
  screen.Present();
  std::string out = Drain();
  // The loop variable is unsigned because a plain char may be signed: 0xC2 would then be -62 and
  // pass the comparison.
  for (unsigned char c : out) ASSERT_LT(c, 0x80) << "a byte that is not ASCII was sent";
  EXPECT_NE(out.find("\x0e"), std::string::npos);  // tmux's line-drawing shift
}

TEST_F(TerminalTest, GraphicCellsAreBrailleOnUtf8AndTheLineDrawingSetWithout) {
  const Cell braille{0x47, 0x0E, Glyphs::Braille}, scan{1, 0x0E, Glyphs::ScanLine};
  {
    TerminalSession session(Options());
    ASSERT_TRUE(session.Ok()) << session.Error();
    TextScreen screen(&session.Screen());
    EXPECT_FALSE(screen.PlainGlyphs());
    screen.WriteCell(3, 3, braille);
    screen.WriteCell(3, 5, scan);
    screen.Present();
    std::string out = Drain();
    EXPECT_NE(out.find(Utf8(0x2847)), std::string::npos);
    EXPECT_NE(out.find(Utf8(0x23BB)), std::string::npos);
  }
  // Discards what the first session wrote while closing, so the checks below see the second
  // session's output alone.
  Drain();
  UseLocale("C");
  TerminalSession session(Options());
  ASSERT_TRUE(session.Ok()) << session.Error();
  TextScreen screen(&session.Screen());
  EXPECT_TRUE(screen.PlainGlyphs());
  for (int dots = 0; dots < 256; ++dots)
    screen.WriteCell(dots / 16, 2 * (dots % 16),
                     Cell{static_cast<uint8_t>(dots), 0x0E, Glyphs::Braille});
  // Levels 0 to 4 go to columns 0, 2, 4, 6 and 8; the blanks between them give the spaces in the
  // expected "o p q r s".
  for (uint8_t level = 0; level < 5; ++level)
    screen.WriteCell(20, 2 * level, Cell{level, 0x0E, Glyphs::ScanLine});
  screen.Present();
  std::string out = Drain();
  for (unsigned char c : out) ASSERT_LT(c, 0x80) << "a byte that is not ASCII was sent";
  // The five scan lines side by side in the line-drawing set, once the
  // control sequences and shifts are taken out.
  std::string shown;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      // Steps over ESC and the bracket; the scan then stops on the final letter, which the loop's
      // own increment passes. For ESC [ 1 m it stops on 'm'.
      i += 2;
      while (i < out.size() && !std::isalpha(static_cast<unsigned char>(out[i]))) ++i;
    } else if (out[i] != '\x0e' && out[i] != '\x0f') {
      shown += out[i];
    }
  }
  EXPECT_NE(shown.find("o p q r s"), std::string::npos) << shown;
}

TEST_F(TerminalTest, ReadsKeysFromTheTerminal) {
  TerminalSession session(Options());
  ASSERT_TRUE(session.Ok()) << session.Error();
  Keyboard& keys = session.Keys();
  Drain();
  EXPECT_FALSE(keys.KeyWaiting());
  // Five keys in one write: cursor up, Ctrl-C as a plain code since signal keys are off, U+00E9 in
  // two bytes (0x82 in code page 437), DEL as Backspace, and a carriage return as Enter.
  Type("\x1bOA\x03\xc3\xa9\x7f\r");
  EXPECT_EQ(keys.ReadKey(), Keys::Up);  // the terminfo (application) form
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.ReadKey(), 0x0003);
  EXPECT_EQ(keys.ReadKey(), 0x0082);
  EXPECT_EQ(keys.ReadKey(), Keys::Backspace);
  EXPECT_EQ(keys.ReadKey(), Keys::Enter);
  // ESC also begins longer sequences, so with nothing after it the decoder has to settle for the
  // Esc key.
  Type("\x1b");
  EXPECT_EQ(keys.ReadKey(), Keys::Esc);
}

TEST_F(TerminalTest, TerminationSignalsBecomeAKey) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    TerminalSession session(Options());
    ASSERT_TRUE(session.Ok()) << session.Error();
    // raise returns after the handler has run, so no wait is needed. SIGTERM, 15, then gives
    // status 143.
    raise(sig);
    EXPECT_TRUE(session.Keys().KeyWaiting()) << sig;
    EXPECT_EQ(session.Keys().ReadKey(), Keys::Terminate);
    EXPECT_EQ(session.Keys().TerminationStatus(), 128 + sig);
  }
}

TEST_F(TerminalTest, AHangUpEndsTheProgramAsSighup) {
  TerminalSession session(Options());
  ASSERT_TRUE(session.Ok()) << session.Error();
  Drain();
  // Closing the master hangs up the slave. The pseudo-terminal is not this process's controlling
  // terminal, so the kernel sends no SIGHUP and the keyboard must notice the loss on its input.
  close(master_);
  master_ = -1;
  EXPECT_EQ(session.Keys().ReadKey(), Keys::Terminate);
  EXPECT_EQ(session.Keys().TerminationStatus(), 128 + SIGHUP);
}

TEST_F(TerminalTest, AResizeRedrawsTheWholeScreen) {
  TerminalSession session(Options());
  ASSERT_TRUE(session.Ok()) << session.Error();
  TextScreen screen(&session.Screen());
  screen.WriteCell(2, 5, Cell{'Z', 0x07});
  screen.WriteCell(20, 70, Cell{'Y', 0x07});  // beyond the smaller size
  screen.Present();
  Drain();
  winsize ws{10, 40, 0, 0};
  ioctl(master_, TIOCSWINSZ, &ws);
  // The kernel signals a size change to the terminal's foreground process group, which this
  // process is not in, so the signal is raised by hand.
  raise(SIGWINCH);
  // This call makes the session handle the resize, so it must precede the size checks. A resize
  // does not count as a key.
  EXPECT_FALSE(session.Keys().KeyWaiting());
  EXPECT_EQ(session.Rows(), 10);
  EXPECT_EQ(session.Columns(), 40);
  std::string out = Drain();
  EXPECT_NE(out.find('Z'), std::string::npos) << "no redraw after the resize";
  EXPECT_EQ(out.find('Y'), std::string::npos);
  screen.WriteCell(24, 79, Cell{'W', 0x07});  // outside: kept, not drawn
  screen.Present();
  ws = {25, 80, 0, 0};
  ioctl(master_, TIOCSWINSZ, &ws);
  raise(SIGWINCH);
  // No Present follows: the redraw itself has to bring back 'Y' and the 'W' written while its cell
  // lay outside, in the last corner of the 80x25 screen.
  session.Keys().KeyWaiting();
  out = Drain();
  EXPECT_NE(out.find('Y'), std::string::npos);
  EXPECT_NE(out.find('W'), std::string::npos);
}

}  // namespace
}  // namespace vx
