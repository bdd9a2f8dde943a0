// Key decoding for terminals; see key_decoder.h.
#include "platform/key_decoder.h"

#include <algorithm>
#include <csignal>

#include "platform/cp437.h"

namespace vx {
namespace {

constexpr uint8_t Esc = 0x1B;
// A control sequence longer than this is noise, not a key.
constexpr size_t MaxSequence = 32;

constexpr uint16_t ShiftTab = 0x0F00;

struct Builtin {
  const char* Bytes;
  uint16_t Key;
};

// The forms of the common terminals. Cursor and keypad keys come in both
// the normal (CSI) and the application (SS3) form.
constexpr Builtin BuiltinKeys[] = {
    {"\x1b[A", Keys::Up},    {"\x1b[B", Keys::Down},  {"\x1b[C", Keys::Right},
    {"\x1b[D", Keys::Left},  {"\x1b[H", Keys::Home},  {"\x1b[F", Keys::End},
    {"\x1bOA", Keys::Up},    {"\x1bOB", Keys::Down},  {"\x1bOC", Keys::Right},
    {"\x1bOD", Keys::Left},  {"\x1bOH", Keys::Home},  {"\x1bOF", Keys::End},
    {"\x1b[1~", Keys::Home}, {"\x1b[2~", Keys::Ins},  {"\x1b[3~", Keys::Del},
    {"\x1b[4~", Keys::End},  {"\x1b[5~", Keys::PgUp}, {"\x1b[6~", Keys::PgDn},
    {"\x1b[7~", Keys::Home}, {"\x1b[8~", Keys::End},  {"\x1bOP", 0x3B00},
    {"\x1bOQ", 0x3C00},      {"\x1bOR", 0x3D00},      {"\x1bOS", 0x3E00},
    {"\x1b[11~", 0x3B00},    {"\x1b[12~", 0x3C00},    {"\x1b[13~", 0x3D00},
    {"\x1b[14~", 0x3E00},    {"\x1b[15~", 0x3F00},    {"\x1b[17~", 0x4000},
    {"\x1b[18~", 0x4100},    {"\x1b[19~", 0x4200},    {"\x1b[20~", 0x4300},
    {"\x1b[21~", 0x4400},    {"\x1b[[A", 0x3B00},     {"\x1b[[B", 0x3C00},
    {"\x1b[[C", 0x3D00},     {"\x1b[[D", 0x3E00},     {"\x1b[[E", 0x3F00},
    {"\x1b[Z", ShiftTab},    {"\x1bOM", Keys::Enter}, {"\x1bOj", '*'},
    {"\x1bOk", '+'},         {"\x1bOl", ','},         {"\x1bOm", '-'},
    {"\x1bOn", '.'},         {"\x1bOo", '/'},         {"\x1bOp", '0'},
    {"\x1bOq", '1'},         {"\x1bOr", '2'},         {"\x1bOs", '3'},
    {"\x1bOt", '4'},         {"\x1bOu", '5'},         {"\x1bOv", '6'},
    {"\x1bOw", '7'},         {"\x1bOx", '8'},         {"\x1bOy", '9'},
    {"\x1bOX", '='},
};

// The PC's codes for an extended key with Ctrl or Alt held; 0 where the
// keyboard has none.
struct Modified {
  uint16_t Key, Ctrl, Alt;
};
constexpr Modified ModifiedKeys[] = {
    {Keys::Left, 0x7300, 0x9B00}, {Keys::Right, 0x7400, 0x9D00}, {Keys::End, 0x7500, 0x9F00},
    {Keys::PgDn, 0x7600, 0xA100}, {Keys::Home, 0x7700, 0x9700},  {Keys::PgUp, 0x8400, 0x9900},
    {Keys::Up, 0x8D00, 0x9800},   {Keys::Down, 0x9100, 0xA000},  {Keys::Ins, 0x9200, 0xA200},
    {Keys::Del, 0x9300, 0xA300},
};

// The PC's code for Alt held with a printable character's key: its scan
// code times 256 (Alt-A 0x1E00, Alt-1 0x7800), the same with Shift. A
// terminal sends the chord as Esc and the character.
uint16_t AltChord(uint8_t c) {
  // The keys of the US layout row by row, unshifted and shifted, with the
  // scan code of the row's first key.
  static constexpr struct {
    const char* Plain;
    const char* Shifted;
    uint8_t FirstScan;
  } Rows[] = {
      {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
  };
  for (const auto& row : Rows)
    for (int i = 0; row.Plain[i] != 0; ++i)
      if (c == static_cast<uint8_t>(row.Plain[i]) || c == static_cast<uint8_t>(row.Shifted[i]))
        return static_cast<uint16_t>((row.FirstScan + i) << 8);
  // Alt with the top row has codes of its own: 1 to 0, - and =.
  static constexpr char TopPlain[] = "1234567890-=", TopShifted[] = "!@#$%^&*()_+";
  for (int i = 0; TopPlain[i] != 0; ++i)
    if (c == static_cast<uint8_t>(TopPlain[i]) || c == static_cast<uint8_t>(TopShifted[i]))
      return static_cast<uint16_t>((0x78 + i) << 8);
  if (c == ' ') return 0x3920;  // the BIOS gives Alt-Space with its character
  return 0;
}

bool Printable(uint8_t byte) {
  return byte >= 0x20 && byte < 0x7F;
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl).
uint16_t ApplyModifier(uint16_t key, int modifier) {
  if (key == 0 || modifier <= 1) return key;
  int bits = modifier - 1;
  bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
  if (key >= Keys::F1 && key <= Keys::F10) {
    uint16_t index = (key >> 8) - (Keys::F1 >> 8);
    if (ctrl) return (0x5E + index) << 8;
    if (alt) return (0x68 + index) << 8;
    return shift ? (0x54 + index) << 8 : key;
  }
  for (const Modified& m : ModifiedKeys) {
    if (m.Key != key) continue;
    if (ctrl) return m.Ctrl;
    if (alt) return m.Alt;
    return key;
  }
  return (ctrl || alt) ? 0 : key;
}

}  // namespace

KeyDecoder::KeyDecoder() {
  for (const Builtin& b : BuiltinKeys) table_.push_back(Entry{b.Bytes, b.Key});
}

void KeyDecoder::AddSequence(std::string_view bytes, uint16_t key) {
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != Esc || bytes.size() > MaxSequence)
    return;
  for (Entry& e : table_)
    if (e.Bytes == bytes) {
      e.Key = key;
      return;
    }
  table_.push_back(Entry{std::string(bytes), key});
}

const KeyDecoder::Entry* KeyDecoder::Find(std::string_view bytes) const {
  for (const Entry& e : table_)
    if (e.Bytes == bytes) return &e;
  return nullptr;
}

bool KeyDecoder::IsPrefix(std::string_view bytes) const {
  return std::any_of(table_.begin(), table_.end(), [&](const Entry& e) {
    return e.Bytes.size() > bytes.size() && std::string_view(e.Bytes).starts_with(bytes);
  });
}

uint16_t KeyDecoder::TakeKey() {
  uint16_t k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::EmitAscii(uint8_t byte) {
  if (byte == 0x7F || byte == 0x08)
    Emit(Keys::Backspace);
  else if (byte == 0)
    Emit(0x0300);  // Ctrl-@, as the PC gives it
  else
    Emit(byte);
}

void KeyDecoder::Feed(uint8_t byte) {
  if (!seq_.empty())
    FeedSequence(byte);
  else
    FeedFresh(byte);
}

void KeyDecoder::FeedFresh(uint8_t byte) {
  if (utf8Need_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
      if (--utf8Need_ == 0) FinishCharacter();
      return;
    }
    utf8Need_ = 0;  // broken character: dropped, this byte starts afresh
  }
  if (byte == Esc) {
    seq_.assign(1, static_cast<char>(Esc));
  } else if (byte < 0x80) {
    EmitAscii(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    StartCharacter(1, byte & 0x1F, 0x80);
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    StartCharacter(2, byte & 0x0F, 0x800);
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    StartCharacter(3, byte & 0x07, 0x10000);
  }
  // Anything else (a stray continuation byte, C0, C1, F5-FF) is not UTF-8.
}

void KeyDecoder::FinishCharacter() {
  char32_t c = utf8Value_;
  if (c < utf8Min_ || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  int code = UnicodeToCp437(c);
  if (code >= 0) Emit(static_cast<uint16_t>(code));
}

void KeyDecoder::FeedSequence(uint8_t byte) {
  seq_.push_back(static_cast<char>(byte));
  if (const Entry* e = Find(seq_)) {
    Emit(e->Key);
    ClearSequence();
    return;
  }
  if (IsPrefix(seq_)) return;

  char introducer = seq_[1];
  if (seq_.size() == 2 && introducer != '[' && introducer != 'O') {
    ClearSequence();
    // Esc and a character before the delay ran out: the terminal's form of
    // Alt with that character. Esc and a control key are both keys.
    if (Printable(byte)) {
      Emit(AltChord(byte));
      return;
    }
    Emit(Keys::Esc);
    FeedFresh(byte);
    return;
  }
  // CSI takes parameter bytes before its final byte; SS3 may carry a
  // modifier digit before its letter (older xterm).
  bool parameter = introducer == '[' ? (byte >= 0x20 && byte <= 0x3F)
                                     : ((byte >= '0' && byte <= '9') || byte == ';');
  if (parameter) {
    // Past the longest key the parameters are skipped, not kept.
    if (seq_.size() > MaxSequence) {
      seq_.pop_back();
      overflow_ = true;
    }
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    if (!overflow_) Emit(DecodeControlSequence());
    ClearSequence();
    return;
  }
  // Broken: dropped; the byte that broke it starts afresh.
  ClearSequence();
  FeedFresh(byte);
}

// A complete CSI or SS3 sequence that is not in the table: a known key with
// an xterm modifier ("\e[1;5A", "\e[5;2~", "\eO2P"), or nothing.
uint16_t KeyDecoder::DecodeControlSequence() const {
  char final = seq_.back();
  std::string_view params(seq_.data() + 2, seq_.size() - 3);
  std::vector<int> numbers;
  int value = -1;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > 9999) return 0;
    } else if (c == ';') {
      numbers.push_back(value < 0 ? 1 : value);
      value = -1;
    } else {
      return 0;  // private or intermediate bytes: not a key
    }
  }
  numbers.push_back(value < 0 ? 1 : value);
  if (numbers.size() > 2) return 0;
  int modifier = numbers.size() == 2 ? numbers[1] : 1;

  std::string base;
  if (seq_[1] == 'O') {
    // "\eO2P": the digits are the modifier.
    modifier = numbers[0];
    base = std::string("\x1bO") + final;
  } else if (final == '~') {
    base = "\x1b[" + std::to_string(numbers[0]) + "~";
  } else if (numbers[0] == 1) {
    // F1-F4 with a modifier come as "\e[1;2P".
    base = std::string(final >= 'P' && final <= 'S' ? "\x1bO" : "\x1b[") + final;
  } else {
    return 0;
  }
  const Entry* e = Find(base);
  return e ? ApplyModifier(e->Key, modifier) : 0;
}

void KeyDecoder::Expire() {
  utf8Need_ = 0;
  if (seq_.empty()) return;
  // Esc alone is the Esc key, and Esc with "[" or "O" that no sequence
  // followed is Alt with it; anything longer is a sequence cut short, and is
  // dropped.
  std::string cut = seq_;
  ClearSequence();
  if (cut.size() == 1) Emit(Keys::Esc);
  if (cut.size() == 2) Emit(AltChord(static_cast<uint8_t>(cut[1])));
}

bool TerminalKeyboard::Pump(int timeoutMs) {
  uint8_t buffer[256];
  int n = source_.Read(buffer, sizeof buffer, timeoutMs);
  if (int s = source_.TerminationSignal()) terminateSignal_ = s;
  if (n < 0 && terminateSignal_ == 0) terminateSignal_ = SIGHUP;
  if (terminateSignal_ != 0) return false;
  if (n > 0) {
    lastByteMs_ = source_.NowMs();
    for (int i = 0; i < n; ++i) decoder_.Feed(buffer[i]);
  }
  return true;
}

uint16_t TerminalKeyboard::ReadKey() {
  for (;;) {
    if (terminateSignal_ != 0) return Keys::Terminate;
    if (decoder_.HasKey()) return decoder_.TakeKey();
    int timeout = -1;
    if (decoder_.Partial()) {
      int64_t left = lastByteMs_ + EscapeDelayMs - source_.NowMs();
      if (left <= 0) {
        decoder_.Expire();
        continue;
      }
      timeout = static_cast<int>(left);
    }
    Pump(timeout);
  }
}

bool TerminalKeyboard::KeyWaiting() {
  if (terminateSignal_ != 0 || !Pump(0)) return true;
  if (!decoder_.HasKey() && decoder_.Partial() && source_.NowMs() - lastByteMs_ >= EscapeDelayMs)
    decoder_.Expire();
  return decoder_.HasKey();
}

int TerminalKeyboard::TerminationStatus() const {
  return 128 + (terminateSignal_ != 0 ? terminateSignal_ : SIGHUP);
}

}  // namespace vx
