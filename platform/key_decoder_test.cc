// Tests of the terminal key decoding: byte strings in, PC key codes out, and
// the keyboard's timing of Esc and termination over a scripted byte source.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "testkit/keyboards.h"

namespace vx {
namespace {

std::string Show(std::string_view bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    char b[8];
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      std::snprintf(b, sizeof b, "\\x%02x", c);
      s += b;
    }
  }
  return s;
}

std::vector<uint16_t> Decode(std::string_view bytes) {
  KeyDecoder d;
  d.Feed(bytes);
  d.Expire();  // as if the escape delay ran out after the last byte
  std::vector<uint16_t> keys;
  while (d.HasKey()) keys.push_back(d.TakeKey());
  return keys;
}

struct Case {
  const char* Bytes;
  std::vector<uint16_t> Keys;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Decode(c.Bytes), c.Keys) << "bytes: " << Show(c.Bytes);
}

TEST(KeyDecoder, ControlAndCharacterKeys) {
  Check({
      {"a", {'a'}},
      {"Q1 ~", {'Q', '1', ' ', '~'}},
      {"\r", {Keys::Enter}},
      {"\t", {Keys::Tab}},
      {"\x7f", {Keys::Backspace}},
      {"\x08", {Keys::Backspace}},
      {"\x03\x1a\x1c", {0x03, 0x1A, 0x1C}},  // Ctrl-C, Ctrl-Z, Ctrl-\ are keys
      {"\x11\x13", {0x11, 0x13}},            // so are Ctrl-Q and Ctrl-S
  });
  EXPECT_EQ(Decode(std::string_view("\0", 1)), std::vector<uint16_t>{0x0300});
}

TEST(KeyDecoder, ExtendedKeysOfTheCommonTerminals) {
  Check({
      // xterm, tmux, screen: normal and application cursor keys
      {"\x1b[A\x1b[B\x1b[D\x1b[C", {Keys::Up, Keys::Down, Keys::Left, Keys::Right}},
      {"\x1bOA\x1bOB\x1bOD\x1bOC", {Keys::Up, Keys::Down, Keys::Left, Keys::Right}},
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {Keys::Home, Keys::Home, Keys::Home, Keys::Home}},
      {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {Keys::End, Keys::End, Keys::End, Keys::End}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {Keys::PgUp, Keys::PgDn, Keys::Ins, Keys::Del}},
      // F1-F4 as vt100/xterm, vt220/rxvt and the linux console send them
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
      {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, Keys::F10}},
      // vt100 keypad in application mode
      {"\x1bOM\x1bOp\x1bOy\x1bOm", {Keys::Enter, '0', '9', '-'}},
      {"\x1b[Z", {0x0F00}},  // Shift-Tab
      {"ab\x1b[Bc", {'a', 'b', Keys::Down, 'c'}},
  });
}

TEST(KeyDecoder, ModifiersGiveThePcCodes) {
  Check({
      {"\x1b[1;2A", {Keys::Up}},                 // Shift with a cursor key: the key itself
      {"\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},  // Ctrl-Left, Ctrl-Right
      {"\x1b[5;5~\x1b[6;5~", {0x8400, 0x7600}},  // Ctrl-PgUp, Ctrl-PgDn
      {"\x1b[1;3C", {0x9D00}},                   // Alt-Right
      {"\x1b[1;2P\x1bO2P", {0x5400, 0x5400}},    // Shift-F1, both forms
      {"\x1b[21;5~", {0x6700}},                  // Ctrl-F10
      {"\x1b[15;3~", {0x6C00}},                  // Alt-F5
      {"\x1b[1;5Z", {}},                         // a modifier on a key the PC lacks
  });
}

TEST(KeyDecoder, EscAloneAndEscBeforeAControlKey) {
  Check({
      {"\x1b", {Keys::Esc}},
      {"\x1b\x1b[A", {Keys::Esc, Keys::Up}},
      {"\x1b\x1b", {Keys::Esc, Keys::Esc}},
      {"\x1b\r", {Keys::Esc, Keys::Enter}},
      {"\x1b\x7f", {Keys::Esc, Keys::Backspace}},
      {"\x1b\xc3\xbc", {Keys::Esc, 0x81}},  // not a PC chord: Esc, then the character
  });
}

TEST(KeyDecoder, EscAndAPrintableCharacterIsItsAltChord) {
  Check({
      {"\x1bl\x1bL\x1bj", {0x2600, 0x2600, 0x2400}},  // with Shift too
      {"\x1bq\x1bp\x1b]", {0x1000, 0x1900, 0x1B00}},
      {"\033a\033;\033'\033`", {0x1E00, 0x2700, 0x2800, 0x2900}},
      {"\033\\\033z\033m\033/\033?", {0x2B00, 0x2C00, 0x3200, 0x3500, 0x3500}},
      {"\0331\0339\0330\033-\033=\033!\033+",
       {0x7800, 0x8000, 0x8100, 0x8200, 0x8300, 0x7800, 0x8300}},
      {"\x1b \x1b~", {0x3920, 0x2900}},
      // "[" and "O" begin sequences: alone they are the chord once the delay
      // ran out, followed by a key's bytes they are that key.
      {"\x1b[", {0x1A00}},
      {"\x1bO", {0x1800}},
      {"\x1bOA", {Keys::Up}},
      {"\x1bx\x1b", {0x2D00, Keys::Esc}},
  });
}

TEST(KeyDecoder, UnknownAndBrokenSequencesVanishWhole) {
  std::string longCsi = "\x1b[" + std::string(100, '1') + "A";
  Check({
      {"\x1b[25~x", {'x'}},   // F13: unknown
      {"\x1b[?1;2c", {}},     // a terminal's answer, not a key
      {"\x1b[200~y", {'y'}},  // bracketed paste marker
      {"\x1b[[Zz", {'z'}},
      {"\x1bOZ", {}},
      {"\x1b[1\x03", {0x03}},  // broken by a control byte: that byte counts
      {"\x1b[12", {}},         // cut short and timed out
      {"\x1b[1;5;7;9A", {}},
      {longCsi.c_str(), {}},
  });
}

TEST(KeyDecoder, Utf8IsTranslatedToCodePage437) {
  Check({
      {"\xc3\xa9", {0x82}},                        // e acute
      {"\xc2\xb0", {0xF8}},                        // degree sign
      {"\xe2\x94\x80\xe2\x95\x94", {0xC4, 0xC9}},  // box drawing
      {"\xce\xa9\xe2\x84\xa6", {0xEA, 0xEA}},      // omega and the ohm sign
      {"\xc2\xa0", {0xFF}},
      {"\xe2\x82\xac", {}},      // euro sign: not in the code page
      {"\xf0\x9f\x98\x80", {}},  // emoji
      {"\xe2\x98\xba", {}},      // a glyph of a control code is not typed
  });
}

TEST(KeyDecoder, MalformedUtf8NeverBecomesAKey) {
  Check({
      {"\xff", {}},
      {"\x80", {}},          // stray continuation
      {"\xe9t\xe9", {'t'}},  // Latin-1 bytes: dropped, ASCII kept
      {"\xc3"
       "a",
       {'a'}},  // broken character: the breaker counts
      {"\xc3\x1b[A", {Keys::Up}},
      {"\xe2\x94", {}},                  // cut short
      {"\xc0\x80\xc1\xbf", {}},          // overlong
      {"\xe0\x80\xaf", {}},              // overlong three-byte form
      {"\xed\xa0\x80", {}},              // surrogate
      {"\xf4\x90\x80\x80\xf5\x80", {}},  // beyond U+10FFFF
      {"\xc3\xa9\xff\xc3\xa9", {0x82, 0x82}},
  });
}

TEST(KeyDecoder, TerminfoSequencesAreAdded) {
  KeyDecoder d;
  d.AddSequence("\x1b[192~", Keys::F1);
  d.AddSequence("\x1b[A", Keys::Down);  // the terminal's own word wins
  d.AddSequence("k", Keys::Up);         // not an escape sequence: ignored
  d.Feed("\x1b[192~\x1b[Ak");
  std::vector<uint16_t> keys;
  while (d.HasKey()) keys.push_back(d.TakeKey());
  EXPECT_EQ(keys, (std::vector<uint16_t>{Keys::F1, Keys::Down, 'k'}));
}

// A byte source that plays a script of byte chunks, pauses, signals and the
// end of input on a simulated clock.
class ScriptedInput : public InputSource {
 public:
  struct Step {
    std::string Bytes;
    int PauseMs = 0;
    int Signal = 0;
    bool End = false;
  };
  explicit ScriptedInput(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

  int Read(uint8_t* buffer, int size, int timeoutMs) override {
    ++reads_;
    while (!steps_.empty()) {
      Step& s = steps_.front();
      if (s.End) return -1;
      if (s.Signal) {
        signal_ = s.Signal;
        steps_.pop_front();
        return 0;
      }
      if (s.PauseMs > 0) {
        if (timeoutMs >= 0 && timeoutMs < s.PauseMs) {
          now_ += timeoutMs;
          s.PauseMs -= timeoutMs;
          return 0;
        }
        now_ += s.PauseMs;
        steps_.pop_front();
        continue;
      }
      int n = std::min<int>(size, s.Bytes.size());
      std::copy_n(s.Bytes.begin(), n, buffer);
      s.Bytes.erase(0, n);
      if (s.Bytes.empty()) steps_.pop_front();
      return n;
    }
    if (timeoutMs < 0) throw KeyScriptExhausted();
    now_ += timeoutMs;
    return 0;
  }
  int64_t NowMs() override { return now_; }
  int TerminationSignal() override { return signal_; }
  void Advance(int ms) { now_ += ms; }
  int Reads() const { return reads_; }

 private:
  std::deque<Step> steps_;
  int64_t now_ = 1000;
  int signal_ = 0;
  int reads_ = 0;
};

using Step = ScriptedInput::Step;

TEST(TerminalKeyboard, EscAloneIsTakenAfterTheDelay) {
  ScriptedInput in({{"\x1b"}, {"", 200}, {"a"}});
  TerminalKeyboard keys(in);
  EXPECT_EQ(keys.ReadKey(), Keys::Esc);
  EXPECT_EQ(in.NowMs(), 1000 + TerminalKeyboard::EscapeDelayMs);
  EXPECT_EQ(keys.ReadKey(), 'a');
}

TEST(TerminalKeyboard, EscAndALetterAreAnAltChordOnlyWithinTheDelay) {
  ScriptedInput in({{"\x1b"}, {"", 30}, {"l"}, {"\x1b"}, {"", 60}, {"l"}});
  TerminalKeyboard keys(in);
  EXPECT_EQ(keys.ReadKey(), 0x2600);
  EXPECT_EQ(keys.ReadKey(), Keys::Esc);
  EXPECT_EQ(keys.ReadKey(), 'l');
}

TEST(TerminalKeyboard, ASequenceSplitAcrossReadsWithinTheDelayIsOneKey) {
  ScriptedInput in({{"\x1b"}, {"", 20}, {"["}, {"", 20}, {"1;5"}, {"", 20}, {"D"}});
  TerminalKeyboard keys(in);
  EXPECT_EQ(keys.ReadKey(), 0x7300);
}

TEST(TerminalKeyboard, KeyWaitingNeverTakesTheKey) {
  ScriptedInput in({{"x\x1b[A"}});
  TerminalKeyboard keys(in);
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.ReadKey(), 'x');
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.ReadKey(), Keys::Up);
  EXPECT_FALSE(keys.KeyWaiting());
}

TEST(TerminalKeyboard, KeyWaitingSeesALoneEscOnlyOnceTheDelayIsOver) {
  ScriptedInput in({{"\x1b"}});
  TerminalKeyboard keys(in);
  EXPECT_FALSE(keys.KeyWaiting());
  in.Advance(TerminalKeyboard::EscapeDelayMs - 1);
  EXPECT_FALSE(keys.KeyWaiting());
  in.Advance(1);
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.ReadKey(), Keys::Esc);
}

TEST(TerminalKeyboard, TerminationIsAKeyThatStays) {
  struct {
    std::vector<Step> Script;
    std::vector<uint16_t> Before;  // keys delivered before the end
    int Status;
  } cases[] = {
      {{{"", 0, SIGTERM}}, {}, 128 + SIGTERM},
      {{{"ab"}, {"", 0, SIGHUP}}, {'a', 'b'}, 128 + SIGHUP},
      {{{"q"}, {"", 0, 0, true}}, {'q'}, 128 + SIGHUP},   // the terminal went away
      {{{"\x1b"}, {"", 0, SIGTERM}}, {}, 128 + SIGTERM},  // mid-sequence
  };
  for (auto& c : cases) {
    ScriptedInput in(c.Script);
    TerminalKeyboard keys(in);
    for (uint16_t k : c.Before) EXPECT_EQ(keys.ReadKey(), k);
    EXPECT_EQ(keys.ReadKey(), Keys::Terminate);
    EXPECT_TRUE(keys.KeyWaiting());
    EXPECT_EQ(keys.ReadKey(), Keys::Terminate);
    EXPECT_EQ(keys.TerminationStatus(), c.Status);
  }
}

TEST(TerminalKeyboard, AWakeUpWithoutInputKeepsWaiting) {
  // A signal that is not a termination (a resize) wakes the read with 0.
  ScriptedInput in({{"", 0, 0}, {"", 5}, {"z"}});
  TerminalKeyboard keys(in);
  EXPECT_EQ(keys.ReadKey(), 'z');
}

}  // namespace
}  // namespace vx
