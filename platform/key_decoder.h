// The keyboard of a terminal: the bytes a terminal sends for keys turned into
// the PC's 16-bit key codes (see keyboard.h).
//
// KeyDecoder is the pure part: it is fed bytes and yields keys. UTF-8 is
// translated to code page 437; a character the code page lacks is dropped,
// and so is every byte that is not well-formed UTF-8 (a stray continuation,
// an overlong form, a surrogate, a Latin-1 byte from a terminal that does not
// speak UTF-8): such a byte never becomes a key, and the byte that breaks an
// unfinished character is read afresh. Escape sequences of extended keys
// (xterm and tmux/screen, the linux console, vt100/vt220 and rxvt forms, plus
// whatever the terminal's terminfo entry adds) become scan code x 256;
// modifiers give the PC's shifted, control and alt codes where it has them.
// An escape sequence nobody knows is dropped whole, so it never arrives as
// Esc and a trail of characters. Esc and a printable character within the
// escape delay is how a terminal sends Alt with it: that becomes the PC's
// code for the chord (scan code x 256: Alt-L 0x2600, Alt-1 0x7800), which
// no menu acts on.
//
// TerminalKeyboard is the Keyboard over an InputSource: it decides when an
// Esc stands alone (no further byte within the escape delay, 50 ms) and turns
// a termination request into Keys::Terminate. The real source reads the
// terminal (terminal.h); tests give it a script of bytes and pauses.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace vx {

class KeyDecoder {
 public:
  KeyDecoder();

  // A terminal's own sequence for a key, e.g. from terminfo. Only sequences
  // that start with Esc are taken; a known sequence gets the new key.
  void AddSequence(std::string_view bytes, uint16_t key);

  void Feed(uint8_t byte);
  void Feed(std::string_view bytes) {
    for (unsigned char b : bytes) Feed(b);
  }
  // True while the bytes so far may still grow into a longer sequence: an
  // Esc, part of an escape sequence, part of a UTF-8 character.
  bool Partial() const { return !seq_.empty() || utf8Need_ > 0; }
  // No more bytes came in time: an Esc alone becomes the Esc key, an Esc and
  // "[" or "O" the Alt chord; a longer part of a sequence and part of a
  // character are dropped.
  void Expire();

  bool HasKey() const { return !keys_.empty(); }
  uint16_t TakeKey();

 private:
  struct Entry {
    std::string Bytes;
    uint16_t Key;
  };
  void FeedFresh(uint8_t byte);
  void FeedSequence(uint8_t byte);
  void StartCharacter(int need, char32_t value, char32_t min) {
    utf8Need_ = need;
    utf8Value_ = value;
    utf8Min_ = min;
  }
  void FinishCharacter();
  void ClearSequence() {
    seq_.clear();
    overflow_ = false;
  }
  void Emit(uint16_t key) {
    if (key != 0) keys_.push_back(key);
  }
  void EmitAscii(uint8_t byte);
  const Entry* Find(std::string_view bytes) const;
  bool IsPrefix(std::string_view bytes) const;
  uint16_t DecodeControlSequence() const;

  std::vector<Entry> table_;
  std::string seq_;        // an escape sequence so far, Esc first
  bool overflow_ = false;  // seq_ grew past any key's length
  int utf8Need_ = 0;
  char32_t utf8Value_ = 0;
  char32_t utf8Min_ = 0;
  std::deque<uint16_t> keys_;
};

// Where a terminal keyboard's bytes come from.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Waits at most timeoutMs (-1: without limit) for input, then reads what is
  // there. Returns the number of bytes (> 0); 0 when the time ran out or a
  // signal woke the wait; -1 when the input has ended (the terminal hung up).
  virtual int Read(uint8_t* buffer, int size, int timeoutMs) = 0;
  // Milliseconds on a steady clock.
  virtual int64_t NowMs() = 0;
  // The number of a signal that asked the program to end, or 0.
  virtual int TerminationSignal() = 0;
};

class TerminalKeyboard : public Keyboard {
 public:
  static constexpr int EscapeDelayMs = 50;

  explicit TerminalKeyboard(InputSource& source) : source_(source) {}

  KeyDecoder& Decoder() { return decoder_; }

  uint16_t ReadKey() override;
  bool KeyWaiting() override;
  // 128 + the signal's number, as a shell reports a process ended by it; a
  // terminal that hung up counts as SIGHUP.
  int TerminationStatus() const override;

 private:
  // One read from the source; false when the program must end.
  bool Pump(int timeoutMs);

  InputSource& source_;
  KeyDecoder decoder_;
  int64_t lastByteMs_ = 0;
  int terminateSignal_ = 0;
};

}  // namespace vx
