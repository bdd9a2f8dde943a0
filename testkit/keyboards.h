// The keyboards of tests: a scripted one that fails a test reading past its
// script, one that answers every message box with Enter and notes its text,
// one that runs the test's check at each key asked for, one that keeps a
// picture of the screen at each key, one whose keys wait until the test
// presses them, and one whose keys stay unseen until the first read. The
// message box is read through MessageBoxText, so its geometry lives in the
// shell alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/message_box.h"
#include "testkit/screen_text.h"

namespace vx {

// Thrown by a test keyboard when a test reads past its script, so that a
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

// Runs the test's check each time a key is asked for (the moment a screen
// is complete and waiting).
class CheckingKeyboard : public ScriptedKeyboard {
 public:
  std::function<void()> OnRead;
  uint16_t ReadKey() override {
    if (OnRead) OnRead();
    return ScriptedKeyboard::ReadKey();
  }
};

}  // namespace vx

namespace vx::testing {

class EnterKeys : public Keyboard {
 public:
  uint16_t ReadKey() override { return Keys::Enter; }
  bool KeyWaiting() override { return false; }
};

// Answers every key request with Enter and keeps the message box's text
// (with the row under it a long text uses) and the rows of the screen above
// the box.
class MessageKeyboard : public Keyboard {
 public:
  explicit MessageKeyboard(TextScreen& screen) : screen_(screen) {}
  uint16_t ReadKey() override {
    using namespace MessageBoxPlace;
    const std::string text = MessageBoxText(screen_);
    const std::string more = TrimmedRow(screen_, TextRow + 1, Left + 1, Left + Columns - 1);
    Messages.push_back(more.empty() || text.empty() ? text : text + " " + more);
    std::vector<std::string> rows;
    for (int row = 0; row < MessageBoxPlace::Top; ++row) rows.push_back(TrimmedRow(screen_, row));
    Screens.push_back(rows);
    if (Messages.size() > 1000) throw KeyScriptExhausted();  // a loop of messages
    return Keys::Enter;
  }
  bool KeyWaiting() override { return false; }
  void Clear() {
    Messages.clear();
    Screens.clear();
  }
  std::vector<std::string> Messages;
  std::vector<std::vector<std::string>> Screens;

 private:
  TextScreen& screen_;
};

// A key is waiting only once the test presses one. A message box takes the
// pressed key, or Enter when none is pressed, and the text of a message box
// on the screen is noted (with the detail row under it a long text uses).
class PressingKeyboard : public Keyboard {
 public:
  explicit PressingKeyboard(TextScreen& screen) : screen_(screen) {}
  void Press(uint16_t key) { pressed_.push_back(key); }
  uint16_t ReadKey() override {
    using namespace MessageBoxPlace;
    std::string text = MessageBoxText(screen_);
    std::string more = TrimmedRow(screen_, TextRow + 1, Left + 1, Left + Columns - 1);
    if (!text.empty()) Messages.push_back(more.empty() ? text : text + " " + more);
    if (Messages.size() > 100) throw KeyScriptExhausted();
    if (pressed_.empty()) return Keys::Enter;
    uint16_t key = pressed_.front();
    pressed_.pop_front();
    return key;
  }
  bool KeyWaiting() override { return !pressed_.empty(); }
  std::vector<std::string> Messages;

 private:
  TextScreen& screen_;
  std::deque<uint16_t> pressed_;
};

// A scripted keyboard that notes the message box's line each time a key is
// read. With HideUntilRead its keys stay unseen by KeyWaiting until a key
// has been read, so keys meant for an error box are not taken earlier by
// the report's stop test.
class MessageScriptKeyboard : public ScriptedKeyboard {
 public:
  explicit MessageScriptKeyboard(TextScreen& screen) : screen_(screen) {}
  uint16_t ReadKey() override {
    Messages.push_back(MessageBoxText(screen_));
    HideUntilRead = false;
    return ScriptedKeyboard::ReadKey();
  }
  bool KeyWaiting() override { return !HideUntilRead && ScriptedKeyboard::KeyWaiting(); }
  bool HideUntilRead = false;
  std::vector<std::string> Messages;

 private:
  TextScreen& screen_;
};

// A scripted keyboard that keeps a picture of the screen each time a key is
// read (the screens destroy their windows before they return).
class PictureKeyboard : public ScriptedKeyboard {
 public:
  explicit PictureKeyboard(TextScreen& screen, const BeepCounter* beeps = nullptr)
      : screen_(screen), beeps_(beeps) {}
  uint16_t ReadKey() override {
    if (BeforeKey) BeforeKey(Pictures.size());
    Pictures.push_back(
        {screen_.Cells(), screen_.CursorRow(), screen_.CursorColumn(), beeps_ ? beeps_->Beeps : 0});
    return ScriptedKeyboard::ReadKey();
  }
  std::vector<Picture> Pictures;
  // Called before the n-th key (from 0) is read, to change the world while
  // a screen waits.
  std::function<void(size_t n)> BeforeKey;

 private:
  TextScreen& screen_;
  const BeepCounter* beeps_;
};

}  // namespace vx::testing
