// The PC's text screen and keyboard on a Linux terminal.
//
// A TerminalSession owns the terminal for its lifetime: its constructor puts
// the terminal in the program's mode (alternate screen, raw input without
// echo and without signal keys, 8-bit input, keypad transmit), and its
// destructor gives back exactly the modes, the screen contents and the
// cursor that were there before. The session gives the ScreenBackend that
// shows a TextScreen through ncursesw and the Keyboard that decodes what the
// terminal sends (key_decoder.h); ncurses never reads the keyboard.
//
// Screen. Only cells that differ from what was last sent are written. The
// PC colours map to the terminal's sixteen (red and blue bits swapped; the
// bright ones as colours 8-15, or as bold on an eight-colour terminal, where
// dark grey on black is dim light grey; on a terminal without colours a
// non-black background is reverse video and a bright foreground bold); the
// blink bit blinks. Every code shows as its code page 437 glyph. With
// UsePlainGlyphs (option d), or when the locale's character set is not
// UTF-8 (the session sets LC_CTYPE from the environment to learn it), the
// terminal's own line-drawing set and ASCII stand-ins are used instead, and
// no byte above 0x7F is sent: a glyph the terminal's set lacks, and every
// one where ncurses would send the set as UTF-8 (a UTF-8 locale on a
// terminal marked U8, such as tmux), is its ASCII stand-in. The
// hardware cursor is shown at its position and hidden when parked below the
// screen (put in the bottom right corner on a terminal that cannot hide it). A terminal smaller
// than 80x25 shows the part that fits; after a resize the whole screen is drawn again.
//
// Keyboard. SIGTERM, SIGHUP and SIGINT (which the keyboard cannot send, as
// the signal keys are off) make ReadKey return Keys::Terminate, and the
// program ends through its normal unwinding; TerminationStatus is then
// 128 + the signal number. A terminal that hangs up counts as SIGHUP.
//
// The terminal is also put back when the program dies: on SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT and SIGQUIT, in std::terminate, and in std::exit
// while a session is still open, the saved modes and the terminal's reset
// strings are written before the process goes on to die as it would have.
// Signal handlers can only reach static storage, so that state is
// process-wide: one session at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vx {

struct TerminalOptions {
  int InputFd = 0;
  int OutputFd = 1;
  // The terminal type; empty: $TERM.
  std::string TermType;
};

class TerminalSession {
 public:
  explicit TerminalSession(const TerminalOptions& options = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // False when the terminal could not be taken over; Error() then says why
  // in a sentence fit for the user ("standard input is not a terminal",
  // "unknown terminal type 'foo'", ...) and the terminal is untouched.
  bool Ok() const;
  const std::string& Error() const;

  // Valid only when Ok().
  ScreenBackend& Screen();
  Keyboard& Keys();

  // The terminal's size as last learnt, and whether it is drawn without
  // Unicode.
  int Rows() const;
  int Columns() const;
  bool PlainGlyphs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx
