// The terminal session, screen backend and input source; see terminal.h.
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "platform/glyphs.h"
#include "platform/key_decoder.h"

namespace vx {
namespace {

// What the signal handlers may touch. Set up by the one live session before
// it arms them and cleared after it disarms them.
struct SignalState {
  // It is -1 while no session has its handlers installed. Start refuses a second session when this
  // is set or Armed is true, since the handlers can serve only one.
  std::atomic<int> WakeFd{-1};  // write end of the session's self-pipe
  std::atomic<bool> Armed{false};
  int InputFd = -1, OutputFd = -1;
  termios Saved{};
  char Reset[256] = {};  // the terminal's strings that undo the session
  size_t ResetLength = 0;
  std::terminate_handler PreviousTerminate = nullptr;
  // With 65 entries, signal numbers 1 to 64 index the array directly, without a lookup inside a
  // handler.
  struct sigaction Previous[65] = {};  // by signal number
  bool AtExitRegistered = false;
};
SignalState Signals;

constexpr int WakeSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

void OnWakeSignal(int sig) {
  // The write may change errno, and the interrupted code may be about to read its own, so it is
  // put back before returning.
  int saved = errno;
  int fd = Signals.WakeFd.load();
  unsigned char byte = static_cast<unsigned char>(sig);
  if (fd >= 0) (void)!write(fd, &byte, 1);
  errno = saved;
}

// Async-signal-safe: only write and tcsetattr.
void EmergencyRestore() {
  // The exchange lets just one caller restore the terminal. After OnTerminate has done so, the
  // SIGABRT raised by std::abort finds Armed false and writes nothing more, and so does the exit
  // handler after an orderly Stop.
  if (!Signals.Armed.exchange(false)) return;
  if (Signals.ResetLength > 0) (void)!write(Signals.OutputFd, Signals.Reset, Signals.ResetLength);
  tcsetattr(Signals.InputFd, TCSANOW, &Signals.Saved);
}

void OnFatalSignal(int sig) {
  EmergencyRestore();
  // Die as the process would have: the earlier disposition, raised again.
  sigaction(sig, &Signals.Previous[sig], nullptr);
  // The signal is blocked while its own handler runs, so this one stays pending until the handler
  // returns and then meets the disposition just put back.
  raise(sig);
}

void OnTerminate() {
  EmergencyRestore();
  if (Signals.PreviousTerminate) Signals.PreviousTerminate();
  // Reached when there was no earlier handler or it returned, since a terminate handler must not
  // return.
  std::abort();
}

// The monotonic clock does not jump when the system time is set, so differences between two calls
// can be used as timeouts.
int64_t SteadyMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A terminfo string without its padding ("$<5>"), or empty.
std::string Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a string
  // capability; both become empty here.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p; ++p) {
    // Padding is an instruction to tputs, but these strings are written raw or matched against
    // typed bytes, so it is dropped. Landing on '>' lets the loop's step pass it; a "$<" that is
    // never closed is copied as it stands.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// Swaps bits 0 and 2, because the PC has blue in bit 0 and red in bit 2 while ANSI has them the
// other way round; green and brightness stay. PC 1 (blue) becomes 4, PC 6 becomes 3 and PC 12
// becomes 9.
uint8_t PcToAnsi(uint8_t colour) {
  return static_cast<uint8_t>((colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2));
}

// How cells become ncurses output.
class TerminalScreen : public ScreenBackend {
 public:
  explicit TerminalScreen(bool utf8) : plain_(!utf8), utf8_(utf8) {}

  void SetUp() {
    LearnLineSet();
    if (!has_colors() || start_color() == ERR) {
      colours_ = Colours::None;
    } else if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      // Pairs are numbered 1 + bg * 16 + fg, so the highest is 1 + 7 * 16 + 15 = 128, and with
      // pair 0 that makes the 129 asked for. The number is built from PC colours and only the
      // pair's contents are ANSI; Put must use the same formula.
      colours_ = Colours::Sixteen;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) init_pair(1 + bg * 16 + fg, PcToAnsi(fg), PcToAnsi(bg));
    } else if (COLOR_PAIRS >= 64) {
      // Pair 0 is the terminal's default colours, so black on black has no
      // pair: it is drawn as blanks, and dark grey on black as dim grey.
      colours_ = Colours::Eight;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (bg * 8 + fg != 0) init_pair(bg * 8 + fg, fg, bg);
    } else {
      colours_ = Colours::None;
    }
  }

  void Present(const TextScreen& screen) override {
    bool plain = plain_ || screen.BiosPath();
    // A change of glyph style alters how equal cells look, so comparing them with sent_ would miss
    // it and the whole screen is drawn again.
    if (plain != drawnPlain_) {
      drawnPlain_ = plain;
      full_ = true;
    }
    auto& dirty = screen.DirtyRows();
    const TextScreen::Grid& cells = screen.Cells();
    for (int r = 0; r < ScreenRows; ++r) {
      if (!dirty[r] && !full_) continue;
      // The screen's dirty marks are cleared here, by the reader, so a row is looked at again only
      // once it is marked anew or a full draw is due.
      dirty[r] = false;
      for (int c = 0; c < ScreenColumns; ++c) {
        // In a dirty row only the cells that differ from the last ones sent are drawn. sent_ is
        // also what Redraw works from, so it must be updated with each Put.
        if (!full_ && cells[r][c] == sent_[r][c]) continue;
        sent_[r][c] = cells[r][c];
        Put(r, c, sent_[r][c]);
      }
    }
    full_ = false;
    cursorRow_ = screen.CursorRow();
    cursorColumn_ = screen.CursorColumn();
    Show();
  }

  void Beep() override { beep(); }

  void UsePlainGlyphs() override { plain_ = true; }
  // Tells the lasting choice, not the style of the last frame: a screen on its BiosPath is drawn
  // plain without changing plain_.
  bool DrawsPlain() const override { return plain_; }

  // Everything again, from what was last presented: after a resize.
  void Redraw() {
    erase();
    for (int r = 0; r < ScreenRows; ++r)
      for (int c = 0; c < ScreenColumns; ++c) Put(r, c, sent_[r][c]);
    // After a resize nothing is known of what the terminal still shows, so the next refresh clears
    // it and paints everything instead of sending differences.
    clearok(curscr, TRUE);
    Show();
  }

  bool Plain() const { return plain_; }

 private:
  enum class Colours { None, Eight, Sixteen };

  void Put(int row, int column, Cell cell) {
    // A terminal smaller than the screen simply loses the cells outside it. They are still kept in
    // sent_, so Redraw brings them back when the window grows.
    if (row >= LINES || column >= COLS) return;
    uint8_t fg = cell.Attr & 0x0F, bg = (cell.Attr >> 4) & 0x07;
    attr_t attrs = (cell.Attr & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    Cell shown = cell;
    switch (colours_) {
      case Colours::Sixteen:
        pair = static_cast<short>(1 + bg * 16 + fg);
        break;
      case Colours::Eight: {
        // Here the pair number itself is built from ANSI colours, unlike the sixteen-colour case.
        // Attribute 0x1C gives fg 12 and bg 1, so f = 1, b = 4, pair 33, with bold standing for
        // the brightness bit.
        uint8_t f = PcToAnsi(fg & 7), b = PcToAnsi(bg);
        if (fg & 8) attrs |= A_BOLD;
        if (f == 0 && b == 0) {
          f = 7;
          if (fg & 8)
            attrs = (attrs & ~A_BOLD) | A_DIM;
          else
            shown = Cell{};
        }
        pair = static_cast<short>(b * 8 + f);
        break;
      }
      case Colours::None:
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        // Without colours, text in its own background colour would become readable, so it is
        // blanked: attribute 0x11 shows nothing, while 0x19 has the bright bit and is drawn in
        // bold reverse.
        if ((fg & 7) == bg && !(fg & 8)) shown = Cell{};
        break;
    }
    // Goes by the style of the last Present rather than plain_, so that Redraw repeats the frame
    // as it was drawn.
    if (drawnPlain_) {
      PlainGlyph g = CellPlain(shown);
      chtype glyph = static_cast<unsigned char>(g.Ascii);
      if (g.Acs > 0 && lineSet_[static_cast<unsigned char>(g.Acs)]) glyph = NCURSES_ACS(g.Acs);
      mvaddch(row, column, glyph | attrs | COLOR_PAIR(pair));
    } else {
      wchar_t text[2] = {static_cast<wchar_t>(CellUnicode(shown)), 0};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvadd_wch(row, column, &cc);
    }
  }

  // The hardware cursor, then the output.
  void Show() {
    bool visible = cursorRow_ >= 0 && cursorRow_ < ScreenRows && cursorRow_ < LINES &&
                   cursorColumn_ >= 0 && cursorColumn_ < ScreenColumns && cursorColumn_ < COLS;
    if (visible) {
      leaveok(stdscr, FALSE);
      move(cursorRow_, cursorColumn_);
      curs_set(1);
    } else if (curs_set(0) == ERR) {
      // No way to hide it: park it in the corner, out of the way.
      leaveok(stdscr, FALSE);
      move(LINES - 1, COLS - 1);
    } else {
      // A hidden cursor may rest wherever the update ends, which spares the move back.
      leaveok(stdscr, TRUE);
    }
    refresh();
  }

  // The letters of the terminal's line-drawing set that ncurses sends as
  // that set. It sends a letter the terminal lacks, and every letter where
  // the locale breaks the set (a UTF-8 locale on a terminal marked U8, or a
  // Linux console), as UTF-8, which the plain path never sends: those are
  // drawn with the ASCII stand-ins instead.
  void LearnLineSet() {
    lineSet_.fill(false);
    if (utf8_ && LocaleBreaksLineSet()) return;
    const char* acsc = tigetstr(const_cast<char*>("acsc"));
    if (acsc == nullptr || acsc == reinterpret_cast<char*>(-1)) return;
    // acsc is a list of pairs, the line-set letter first and the terminal's own character second,
    // so "qjxk" marks q and x. An odd character at the end is left out.
    for (const char* p = acsc; p[0] && p[1]; p += 2)
      lineSet_[static_cast<unsigned char>(p[0]) & 0x7F] = true;
  }

  // The rule ncurses documents for NCURSES_NO_UTF8_ACS.
  static bool LocaleBreaksLineSet() {
    // The variable wins over the terminal's description when it is set at all: "0" means the set
    // works even on a terminal marked U8.
    if (const char* set = std::getenv("NCURSES_NO_UTF8_ACS")) return std::atoi(set) != 0;
    const int u8 = tigetnum(const_cast<char*>("U8"));
    if (u8 >= 0) return u8 != 0;
    const char* term = termname();
    return term && std::strstr(term, "linux");
  }

  bool plain_;
  bool utf8_;
  std::array<bool, 128> lineSet_{};
  bool drawnPlain_ = false;
  bool full_ = true;
  Colours colours_ = Colours::None;
  TextScreen::Grid sent_;
  int cursorRow_ = 0, cursorColumn_ = 0;
};

// The terminal's input, woken also by the session's signals.
class TerminalInput : public InputSource {
 public:
  TerminalInput(int inputFd, int outputFd, int wakeFd, TerminalScreen& screen)
      : inputFd_(inputFd), outputFd_(outputFd), wakeFd_(wakeFd), screen_(screen) {}

  // Gives the number of bytes read, 0 when there are none yet (time up, interrupted, or only a
  // signal came), or -1 when the input has ended or failed. Signals are taken before keys, so
  // TerminationSignal is up to date when this returns.
  int Read(uint8_t* buffer, int size, int timeoutMs) override {
    pollfd fds[2] = {{inputFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int r = poll(fds, 2, timeoutMs);
    if (r < 0) return 0;  // EINTR: the caller works out the time left
    if (fds[1].revents & POLLIN) TakeSignals();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(inputFd_, buffer, size);
      if (n > 0) return static_cast<int>(n);
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) return -1;
    }
    return 0;
  }
  int64_t NowMs() override { return SteadyMs(); }
  int TerminationSignal() override { return signal_; }

 private:
  void TakeSignals() {
    unsigned char sigs[64];
    ssize_t n;
    bool resized = false;
    // Reads until the pipe is empty, which ends the loop only because the pipe is non-blocking.
    // Several SIGWINCH in one batch cause a single resize, and of the other signals the first one
    // is kept.
    while ((n = read(wakeFd_, sigs, sizeof sigs)) > 0)
      for (ssize_t i = 0; i < n; ++i) {
        if (sigs[i] == SIGWINCH)
          resized = true;
        else if (signal_ == 0)
          signal_ = sigs[i];
      }
    if (resized) Resize();
  }

  void Resize() {
    winsize ws{};
    if (ioctl(outputFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      resize_term(ws.ws_row, ws.ws_col);
    // Drawn again even if the size could not be read, since the terminal may have disturbed its
    // contents anyway.
    screen_.Redraw();
  }

  int inputFd_, outputFd_, wakeFd_;
  TerminalScreen& screen_;
  int signal_ = 0;
};

}  // namespace

struct TerminalSession::Impl {
  std::string Error;
  TerminalOptions Options;
  termios Saved{};
  int Wake[2] = {-1, -1};
  bool SignalsInstalled = false;
  FILE* Out = nullptr;
  FILE* In = nullptr;
  SCREEN* Curses = nullptr;
  std::unique_ptr<TerminalScreen> Screen;
  std::unique_ptr<TerminalInput> Input;
  std::unique_ptr<TerminalKeyboard> KeyReader;

  bool Start();
  void Stop();
  void InstallSignals();
  void RemoveSignals();
  void LearnKeys();
  void PrepareReset();
};

// Each check that fails sets Error and returns with whatever was made so far left in place; the
// constructor then calls Stop to release it. The checks that need no change to the terminal come
// first.
bool TerminalSession::Impl::Start() {
  const TerminalOptions& o = Options;
  if (!isatty(o.InputFd)) {
    Error = "standard input is not a terminal";
    return false;
  }
  if (!isatty(o.OutputFd)) {
    Error = "standard output is not a terminal";
    return false;
  }
  if (Signals.WakeFd.load() >= 0 || Signals.Armed.load()) {
    Error = "the terminal is already in use by this program";
    return false;
  }
  std::string type = o.TermType;
  if (type.empty()) {
    const char* env = std::getenv("TERM");
    type = env ? env : "";
  }
  if (type.empty()) {
    Error = "the terminal type is not known: TERM is not set";
    return false;
  }
  int status = 0;
  // A trial load of the terminal's description: given a status pointer, setupterm returns its
  // errors instead of printing them and exiting. It is freed again below, as newterm loads its
  // own.
  if (setupterm(type.c_str(), o.OutputFd, &status) != OK) {
    Error = status == 0 ? "unknown terminal type '" + type + "' (no terminfo entry)"
                        : "the terminfo database cannot be found";
    return false;
  }
  bool addressable = !Capability("cup").empty();
  del_curterm(cur_term);
  if (!addressable) {
    Error = "terminal type '" + type + "' cannot move the cursor";
    return false;
  }
  // Must be read before newterm and raw change the settings, as Stop and EmergencyRestore both put
  // these back.
  if (tcgetattr(o.InputFd, &Saved) != 0) {
    Error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }

  // ncurses takes the character encoding from the locale, so this has to precede newterm.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;

  // Non-blocking at both ends: a signal handler must not hang on a full pipe, and TakeSignals must
  // see an empty one as the end.
  if (pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    Error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // Duplicates, so that the fclose in Stop leaves the caller's own descriptors open; numbers from
  // 3 up keep clear of the standard streams.
  int outFd = fcntl(o.OutputFd, F_DUPFD_CLOEXEC, 3);
  int inFd = fcntl(o.InputFd, F_DUPFD_CLOEXEC, 3);
  Out = outFd >= 0 ? fdopen(outFd, "w") : nullptr;
  In = inFd >= 0 ? fdopen(inFd, "r") : nullptr;
  if (!Out || !In) {
    if (!Out && outFd >= 0) close(outFd);
    if (!In && inFd >= 0) close(inFd);
    Error = "cannot open the terminal";
    return false;
  }

  // Ours before ncurses starts, so that it leaves these signals to us.
  InstallSignals();
  use_env(TRUE);
  use_tioctl(TRUE);
  Curses = newterm(type.c_str(), Out, In);
  if (!Curses) {
    Error = "cannot start terminal type '" + type + "'";
    return false;
  }
  set_term(Curses);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  typeahead(-1);  // we read the keyboard; ncurses must not peek at it
  scrollok(stdscr, FALSE);

  // Every byte as typed: no CR/LF translation, no stripping, no flow
  // control, so Ctrl-S and Ctrl-Q are keys too.
  termios t{};
  tcgetattr(o.InputFd, &t);
  t.c_iflag &= ~(ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | BRKINT | PARMRK);
  t.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  t.c_cflag = (t.c_cflag & ~CSIZE) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(o.InputFd, TCSANOW, &t);
  // Makes the settings above the ones ncurses regards as the program's mode, so that it returns to
  // these and not to those it set itself.
  def_prog_mode();

  Screen = std::make_unique<TerminalScreen>(utf8);
  Screen->SetUp();
  // Input holds a reference to the screen and the key reader is built on Input, so they are made
  // in this order and Stop releases them in reverse.
  Input = std::make_unique<TerminalInput>(o.InputFd, o.OutputFd, Wake[0], *Screen);
  KeyReader = std::make_unique<TerminalKeyboard>(*Input);
  LearnKeys();
  PrepareReset();
  return true;
}

void TerminalSession::Impl::LearnKeys() {
  static constexpr struct {
    const char* Name;
    uint16_t Key;
  } Known[] = {
      {"kcuu1", vx::Keys::Up},   {"kcud1", vx::Keys::Down},
      {"kcub1", vx::Keys::Left}, {"kcuf1", vx::Keys::Right},
      {"khome", vx::Keys::Home}, {"kend", vx::Keys::End},
      {"kpp", vx::Keys::PgUp},   {"knp", vx::Keys::PgDn},
      {"kich1", vx::Keys::Ins},  {"kdch1", vx::Keys::Del},
      {"kf1", 0x3B00},           {"kf2", 0x3C00},
      {"kf3", 0x3D00},           {"kf4", 0x3E00},
      {"kf5", 0x3F00},           {"kf6", 0x4000},
      {"kf7", 0x4100},           {"kf8", 0x4200},
      {"kf9", 0x4300},           {"kf10", 0x4400},
  };
  // Reads the current terminal's description, so it can run only after newterm. Keys the terminal
  // does not describe are left out of the decoder.
  for (const auto& k : Known) {
    std::string s = Capability(k.Name);
    if (!s.empty()) KeyReader->Decoder().AddSequence(s, k.Key);
  }
}

void TerminalSession::Impl::PrepareReset() {
  std::string reset;
  for (const char* name : {"sgr0", "rmacs", "cnorm", "rmkx", "rmcup"}) reset += Capability(name);
  // The strings are gathered now because a signal handler can neither look them up nor allocate;
  // at most 256 bytes are kept.
  Signals.ResetLength = std::min(reset.size(), sizeof Signals.Reset);
  std::memcpy(Signals.Reset, reset.data(), Signals.ResetLength);
  Signals.InputFd = Options.InputFd;
  Signals.OutputFd = Options.OutputFd;
  Signals.Saved = Saved;
  // Set last, so a handler that finds Armed true also finds the strings, descriptors and settings
  // filled in.
  Signals.Armed = true;
}

void TerminalSession::Impl::InstallSignals() {
  // Set before the handlers go in, so that the first signal already has a pipe to go to.
  Signals.WakeFd = Wake[1];
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnWakeSignal;
  sa.sa_flags = SA_RESTART;
  for (int s : WakeSignals) sigaction(s, &sa, &Signals.Previous[s]);
  sa.sa_handler = OnFatalSignal;
  // A second fault of the same kind then meets the default action instead of entering the handler
  // again.
  sa.sa_flags = SA_RESETHAND;
  for (int s : FatalSignals) sigaction(s, &sa, &Signals.Previous[s]);
  Signals.PreviousTerminate = std::set_terminate(OnTerminate);
  // A std::exit past the session's destructor still gives the terminal back.
  if (!Signals.AtExitRegistered) Signals.AtExitRegistered = std::atexit(EmergencyRestore) == 0;
  SignalsInstalled = true;
}

void TerminalSession::Impl::RemoveSignals() {
  // Stop also runs after a Start that failed before InstallSignals, when Previous holds nothing to
  // put back.
  if (!SignalsInstalled) return;
  Signals.Armed = false;
  std::set_terminate(Signals.PreviousTerminate);
  for (int s : FatalSignals) sigaction(s, &Signals.Previous[s], nullptr);
  for (int s : WakeSignals) sigaction(s, &Signals.Previous[s], nullptr);
  // Cleared only after the handlers are gone; it also lets a later session start.
  Signals.WakeFd = -1;
  SignalsInstalled = false;
}

// Works on a session started only in part and may run twice, as it does when the constructor's
// call is followed by the destructor's: each step leaves its member empty, so the second call
// finds nothing to do.
void TerminalSession::Impl::Stop() {
  KeyReader.reset();
  Input.reset();
  if (Curses) {
    endwin();
    delscreen(Curses);
    Curses = nullptr;
    // TCSADRAIN lets the output that endwin sent reach the terminal before the settings change.
    tcsetattr(Options.InputFd, TCSADRAIN, &Saved);
  }
  Screen.reset();
  // Must come before the pipe is closed, or a signal could write its byte to a closed descriptor
  // or to one reused for something else.
  RemoveSignals();
  if (Out) fclose(Out);
  if (In) fclose(In);
  Out = In = nullptr;
  for (int& fd : Wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

TerminalSession::TerminalSession(const TerminalOptions& options) : impl_(std::make_unique<Impl>()) {
  impl_->Options = options;
  // A failure does not throw: Error keeps the reason and Ok reports it.
  if (!impl_->Start()) impl_->Stop();
}

TerminalSession::~TerminalSession() {
  impl_->Stop();
}

bool TerminalSession::Ok() const {
  return impl_->Error.empty();
}
const std::string& TerminalSession::Error() const {
  return impl_->Error;
}
// Call this and Keys only when Ok is true; after a failed start both pointers are null.
ScreenBackend& TerminalSession::Screen() {
  return *impl_->Screen;
}
Keyboard& TerminalSession::Keys() {
  return *impl_->KeyReader;
}
// LINES follows each resize, so the answer can change during the session; it is 0 when the session
// did not start.
int TerminalSession::Rows() const {
  return impl_->Curses ? LINES : 0;
}
int TerminalSession::Columns() const {
  return impl_->Curses ? COLS : 0;
}
bool TerminalSession::PlainGlyphs() const {
  return impl_->Screen && impl_->Screen->Plain();
}

}  // namespace vx
