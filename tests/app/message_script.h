// Modal dialogs answered as a user would: whenever the pump runs idle while
// a modal dialog is up, the dialog is recorded (a message dialog or the close
// prompt with its texts and the captions of its visible buttons) and the next
// button of the script is pressed; with the script run out, the dialog's
// Cancel button.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/shared_dialogs.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/scratch_folder.h"

namespace apptest {

struct SHOWN {
  // A message dialog's two lines; the close prompt's first line and the font
  // name (a line break between them) and its question; else the caption.
  std::string text, second;
  std::vector<std::string> buttons;  // the visible buttons, left to right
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
  // the right button. The close prompt's "yes" (its left button, 1900,
  // which ends it with 6) is asked for as 6 too.
  std::deque<int> answers;
  std::vector<SHOWN> shown;
  // Called with each dialog before its button is pressed.
  std::function<void(ui::Dialog& dialog)> beforeAnswer;

 private:
  static void VisibleCaptions(const ui::Dialog& dialog, std::initializer_list<int> ids,
                              std::vector<std::string>* captions) {
    for (int id : ids) {
      ui::Window* button = dialog.GetDlgItem(id);
      if (button != nullptr && (button->style() & ui::ws::kVisible) != 0)
        captions->push_back(button->GetText());
    }
  }

  bool Answer() {
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      auto* dialog = dynamic_cast<ui::Dialog*>(w);
      if (dialog == nullptr || !dialog->IsModal() || dialog->ended()) continue;
      SHOWN s;
      if (auto* message = dynamic_cast<CMsgDlg*>(dialog)) {
        s.text = message->GetDlgItemText(1482);
        s.second = message->GetDlgItemText(1526);
        VisibleCaptions(*message, {6, 1, 2}, &s.buttons);
      } else if (auto* prompt = dynamic_cast<CFontClose*>(dialog)) {
        s.text = prompt->GetDlgItemText(1482) + "\n" + prompt->GetDlgItemText(1481);
        s.second = prompt->GetDlgItemText(1526);
        VisibleCaptions(*prompt, {app_dialog::kYesButton, 1, 2}, &s.buttons);
      } else {
        s.text = dialog->GetText();
      }
      shown.push_back(s);
      if (beforeAnswer) beforeAnswer(*dialog);
      int id = answers.empty() ? ui::dlgid::kCancel : answers.front();
      if (!answers.empty()) answers.pop_front();
      if (id == ui::dlgid::kYes && dynamic_cast<CFontClose*>(dialog) != nullptr)
        id = app_dialog::kYesButton;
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

// A case whose code shows the shell's messages over a main window: the
// platform reset with a manual clock and fixed dialog units, the script
// answering the dialogs, and a shown, active main window of the class
// `className` (each fixture its own name).
class MessageWindowCase : public fixtures::ScratchFolderTest {
 protected:
  explicit MessageWindowCase(const char* className) : className_(className) {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    ui::testing::SetDialogBaseUnits({6, 13});
    script_.Install();
    ui::WindowClass cls;
    cls.name = className_;
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(main_.Create(className_, "Main", ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{50, 50, 850, 650}, nullptr, 0));
    main_.SetActive();
    ui::SetMainWindow(&main_);
  }
  void TearDown() override {
    ProgressDestroy();
    ui::SetMainWindow(nullptr);
    main_.Destroy();
    ui::testing::ResetPlatform();
    ScratchFolderTest::TearDown();
  }

  ui::Window main_;
  MessageScript script_;

 private:
  const char* className_;
};

}  // namespace apptest
