// What the dialog tests share: a fresh platform with fixed dialog base
// units, message boxes answered OK while their texts are kept, steps run one
// per idle turn of a modal loop, and keys pressed as a user presses them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace dialog_host {

// A fresh platform on the manual clock with the base units the layouts in
// the tests are measured in.
inline void StartPlatform() {
  ui::testing::ResetPlatform();
  ui::testing::UseManualClock();
  ui::testing::SetDialogBaseUnits({6, 13});
}

// Every message box is answered OK; its text lands in `messages`, which must
// outlive the platform's answerer (a fixture member reset with it).
inline void AnswerMessagesOk(std::vector<std::string>& messages) {
  ui::testing::SetMessageBoxAnswerer(
      [&messages](const std::string& text, const std::string&, uint32_t) {
        messages.push_back(text);
        return ui::dlgid::kOk;
      });
}

// Steps run one per idle turn of a modal loop; when they run out while a
// modal dialog is still up, it is ended with -99 so that no test hangs.
class Script {
 public:
  explicit Script(std::vector<std::function<void()>> steps) : steps_(steps.begin(), steps.end()) {
    ui::SetIdleHook([this](long) {
      if (steps_.empty()) {
        if (auto* d = dynamic_cast<ui::Dialog*>(ui::Window::GetActive()))
          if (d->IsModal() && !d->ended()) d->EndDialog(-99);
        return false;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
      return true;
    });
  }
  ~Script() { ui::SetIdleHook(nullptr); }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  bool done() const { return steps_.empty(); }

 private:
  std::deque<std::function<void()>> steps_;
};

inline void Press(uint32_t key) {
  ui::testing::KeyPress(key);
}

inline void PressWith(uint32_t modifier, uint32_t key) {
  ui::testing::KeyDown(modifier);
  ui::testing::KeyPress(key);
  ui::testing::KeyUp(modifier);
}

// Types lower-case letters, digits and the characters whose key code is
// their own, key by key, into the focused control.
inline void TypeSimple(const std::string& text) {
  for (char c : text)
    ui::testing::KeyPress(c >= 'a' && c <= 'z' ? uint32_t(c - 'a' + 'A') : uint32_t(c));
}

}  // namespace dialog_host
