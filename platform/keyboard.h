// The PC keyboard as the program sees it: one 16-bit code per key, the code
// page 437 character for a character key, the scan code times 256 for an
// extended key (Up 0x4800, F1 0x3B00, ...).
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace vx {

namespace Keys {
constexpr uint16_t Backspace = 0x0008, Tab = 0x0009, Enter = 0x000D, Esc = 0x001B;
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Home = 0x4700, End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200, Del = 0x5300, F1 = 0x3B00, F10 = 0x4400;
// Not a key: the process was asked to terminate (SIGTERM, SIGHUP).
constexpr uint16_t Terminate = 0xFFFF;
}  // namespace Keys

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for a key and takes it.
  virtual uint16_t ReadKey() = 0;
  // True when a key is waiting (or termination was requested); never takes it.
  virtual bool KeyWaiting() = 0;
  // The exit status for a Keys::Terminate.
  virtual int TerminationStatus() const { return 1; }
};

// Thrown by ScriptedKeyboard when a test reads past its script, so that a
// screen waiting for a key the test did not foresee fails instead of hanging.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  ScriptedKeyboard(std::initializer_list<uint16_t> keys) : keys_(keys) {}
  void Push(uint16_t key) { keys_.push_back(key); }
  void Push(std::initializer_list<uint16_t> keys) { keys_.insert(keys_.end(), keys); }
  void Type(std::string_view text) {
    for (unsigned char c : text) keys_.push_back(c);
  }
  uint16_t ReadKey() override {
    if (keys_.empty()) throw KeyScriptExhausted();
    uint16_t k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool KeyWaiting() override { return !keys_.empty(); }
  size_t Remaining() const { return keys_.size(); }

 private:
  std::deque<uint16_t> keys_;
};

}  // namespace vx
