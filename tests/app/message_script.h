// Modal dialogs answered as a user would: whenever the pump runs idle while
// a modal dialog is up, the dialog is recorded (a message dialog with its
// texts and the captions of its visible buttons) and the next button of the
// script is pressed; with the script run out, the dialog's Cancel button.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace apptest {

struct SHOWN {
  std::string text, second;          // a message dialog's two lines; else the caption
  std::vector<std::string> buttons;  // a message dialog's visible buttons, left to right
};

class MessageScript {
 public:
  MessageScript() = default;
  ~MessageScript() { ui::SetIdleHook(nullptr); }
  MessageScript(const MessageScript&) = delete;
  MessageScript& operator=(const MessageScript&) = delete;

  // After the platform was reset, which forgets the hook.
  void Install() {
    ui::SetIdleHook([this](long) { return Answer(); });
  }

  // Button ids; in the message dialog 6 is the left, 1 the middle and 2
  // the right button.
  std::deque<int> answers;
  std::vector<SHOWN> shown;
  // Called with each dialog before its button is pressed.
  std::function<void(ui::Dialog& dialog)> beforeAnswer;

 private:
  bool Answer() {
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      auto* dialog = dynamic_cast<ui::Dialog*>(w);
      if (dialog == nullptr || !dialog->IsModal() || dialog->ended()) continue;
      SHOWN s;
      if (auto* message = dynamic_cast<CMsgDlg*>(dialog)) {
        s.text = message->GetDlgItemText(1482);
        s.second = message->GetDlgItemText(1526);
        for (int id : {6, 1, 2}) {
          ui::Window* button = message->GetDlgItem(id);
          if (button != nullptr && (button->style() & ui::ws::kVisible) != 0)
            s.buttons.push_back(button->GetText());
        }
      } else {
        s.text = dialog->GetText();
      }
      shown.push_back(s);
      if (beforeAnswer) beforeAnswer(*dialog);
      const int id = answers.empty() ? ui::dlgid::kCancel : answers.front();
      if (!answers.empty()) answers.pop_front();
      auto* button = dynamic_cast<ui::Button*>(dialog->GetDlgItem(id));
      if (button == nullptr || (button->style() & ui::ws::kVisible) == 0) {
        ADD_FAILURE() << "no button " << id << " to press in: " << s.text;
        dialog->EndDialog(-99);
      } else {
        button->Click();
      }
      return true;
    }
    return false;
  }
};

}  // namespace apptest
