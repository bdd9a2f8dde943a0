// A small program for the end-to-end tests of the terminal layer: it shows
// all 256 glyphs and the colours on a real terminal, echoes the key codes it
// reads, and ends in each of the ways a program can end.
//
//   row 1-16   code 16*r+c at column 4+2*c of row 1+r (attribute 0x07)
//   row 18     'X' in foreground f (0-15) on black at column 4+2*f
//   row 19     'X' in white on background b (0-7) at column 4+2*b; a
//              blinking yellow 'B' at column 40
//   row 21     "Key 0x....  count n" for the last key read
//   cursor     at row 21, column 30 (h parks it below the screen and back)
//
// Keys: Q ends (status 0); X throws an exception that main catches (status
// 3); T throws one that nobody catches (std::terminate); E calls std::exit
// (status 4) with the session still open; V raises SIGSEGV;
// W shows a readings-browser-like page (right 49 columns, rows 1-24) and S
// moves its highlight one line down, scrolling it at the bottom; F changes
// every cell of the screen; B beeps. Option --plain draws as option d does.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/terminal.h"

namespace {

using vx::Cell;
using vx::TextScreen;

void Text(TextScreen& s, int row, int col, const char* text, uint8_t attr) {
  for (; *text; ++text, ++col) s.WriteCell(row, col, Cell{static_cast<uint8_t>(*text), attr});
}

void DrawPattern(TextScreen& s) {
  for (int r = 0; r < vx::ScreenRows; ++r)
    for (int c = 0; c < vx::ScreenColumns; ++c) s.WriteCell(r, c, Cell{' ', 0x07});
  Text(s, 0, 4, "Terminal check", 0x0E);
  for (int code = 0; code < 256; ++code)
    s.WriteCell(1 + code / 16, 4 + 2 * (code % 16), Cell{static_cast<uint8_t>(code), 0x07});
  for (int f = 0; f < 16; ++f) s.WriteCell(18, 4 + 2 * f, Cell{'X', static_cast<uint8_t>(f)});
  for (int b = 0; b < 8; ++b)
    s.WriteCell(19, 4 + 2 * b, Cell{'X', static_cast<uint8_t>(b << 4 | 15)});
  s.WriteCell(19, 40, Cell{'B', 0x8E});
}

// One record line of the browser page.
void BrowserLine(TextScreen& s, int row, int record, uint8_t attr) {
  char line[64];
  std::snprintf(line, sizeof line, "%5d  04/06/91 12:%02d:%02d %6.1f %6.1f %6.1f %6.1f", record,
                record / 60 % 60, record % 60, 20.0 + record % 7, 55.5 - record % 5,
                1000.0 + record % 11, -3.5 + record % 3);
  for (int c = 0; c < 49; ++c) {
    uint8_t ch = c < static_cast<int>(std::strlen(line)) ? line[c] : ' ';
    s.WriteCell(row, 31 + c, Cell{ch, attr});
  }
}

void Highlight(TextScreen& s, int row, bool on) {
  for (int c = 31; c < 80; ++c) {
    Cell cell = s.ReadCell(row, c);
    cell.Attr = on ? 0x20 : 0x02;
    s.WriteCell(row, c, cell);
  }
}

struct Browser {
  int Top = 1;  // record on row 1
  int Row = 1;  // highlighted row
};

void DrawBrowser(TextScreen& s, Browser& b) {
  for (int r = 0; r < vx::ScreenRows; ++r)
    for (int c = 0; c < vx::ScreenColumns; ++c) s.WriteCell(r, c, Cell{' ', 0x07});
  Text(s, 0, 31, "Rec.#  Date   Time   Chan1  Chan2  Chan3  Chan4", 0x07);
  for (int r = 1; r < 25; ++r) BrowserLine(s, r, b.Top + r - 1, 0x02);
  Highlight(s, b.Row, true);
}

void StepDown(TextScreen& s, Browser& b) {
  Highlight(s, b.Row, false);
  if (b.Row < 24) {
    ++b.Row;
  } else {
    s.ScrollUp(vx::CellRect{1, 31, 24, 79}, 0x02);
    ++b.Top;
    BrowserLine(s, 24, b.Top + 23, 0x02);
  }
  Highlight(s, b.Row, true);
}

[[noreturn]] void NobodyCatches() {
  throw 42;
}

int Run(bool plain) {
  vx::TerminalSession terminal;
  if (!terminal.Ok()) {
    std::fprintf(stderr, "terminal_demo: %s\n", terminal.Error().c_str());
    return 1;
  }
  TextScreen screen(&terminal.Screen());
  if (plain) screen.UseBiosPath();
  vx::Keyboard& keys = terminal.Keys();
  DrawPattern(screen);
  Browser browser;
  bool parked = false;
  int count = 0, fill = 0;
  for (;;) {
    screen.SetPosition(parked ? 25 : 21, parked ? 0 : 30);
    screen.UpdateCursor();
    screen.Present();
    uint16_t key = keys.ReadKey();
    if (key == vx::Keys::Terminate) return keys.TerminationStatus();
    char echo[40];
    std::snprintf(echo, sizeof echo, "Key 0x%04X  count %d", key, ++count);
    switch (key) {
      case 'Q':
        return 0;
      case 'X':
        throw std::runtime_error("caught in main");
      case 'T':
        NobodyCatches();
      case 'E':
        std::exit(4);
      case 'V':
        std::raise(SIGSEGV);
        break;
      case 'h':
        parked = !parked;
        break;
      case 'B':
        screen.Beep();
        break;
      case 'W':
        DrawBrowser(screen, browser);
        break;
      case 'S':
        StepDown(screen, browser);
        break;
      case 'F':
        ++fill;
        for (int r = 0; r < vx::ScreenRows; ++r)
          for (int c = 0; c < vx::ScreenColumns; ++c)
            screen.WriteCell(r, c,
                             Cell{static_cast<uint8_t>('A' + (r + c + fill) % 26),
                                  static_cast<uint8_t>(0x10 * (fill % 8) + 7)});
        break;
    }
    Text(screen, 21, 4, echo, 0x0F);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool plain = argc > 1 && std::strcmp(argv[1], "--plain") == 0;
  try {
    return Run(plain);
  } catch (const std::runtime_error&) {
    return 3;
  }
}
