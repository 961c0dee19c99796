/*
 * Turns the registry's requests into modal dialogs and hands the results back as return values or
 * through the caller's pointers. The progress and last-folder calls go on to the global functions
 * of the same name; the leading :: keeps them from calling themselves. The only state held here is
 * the wait cursor's nesting depth and the cursor it replaced, so every WaitCursorBegin needs its
 * WaitCursorEnd.
 */
#include "app/app_registry_frame.h"

#include "appkit/app_dialogs.h"
#include "appkit/encoding_export_dialog.h"
#include "appkit/last_folder.h"
#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/shared_dialogs.h"
#include "appkit/t1_terminal.h"
#include "platform/application.h"
#include "platform/window.h"

int APP_REGISTRY_FRAME::MessageBox(const FRAME_MESSAGE& message, bool* checked) {
  if (checked != nullptr) *checked = false;
  const bool withCheck = !message.check_box.empty();
  CMsgDlg dialog(ui::MainWindow(),
                 withCheck ? app_dialog::kMessageWithCheck : app_dialog::kMessage);
  dialog.messageText = message.first;
  dialog.secondLine = message.second;
  dialog.checkCaption = message.check_box;
  const bool oneButton = message.buttons[1].empty();
  if (oneButton && !withCheck) {
    // A lone button sits at the right, where Esc reaches it too.
    dialog.showOK = 0;
    dialog.cancelCaption = message.buttons[0];
  } else {
    dialog.okCaption = message.buttons[0];
    dialog.cancelCaption = message.buttons[1];
  }
  const intptr_t result = dialog.DoModal();
  if (result == ui::dlgid::kOk) {
    // The tick is reported only with the OK button; any other way out leaves it false.
    if (checked != nullptr) *checked = dialog.checkState != 0;
    return 0;
  }
  // A lone button without a check box sits on Cancel, so Cancel answers 0. With a check box it
  // sits on OK, so Cancel means no button was chosen, -1. With two buttons Cancel is the second,
  // 1.
  if (result == ui::dlgid::kCancel) return oneButton ? (withCheck ? -1 : 0) : 1;
  return -1;
}

int APP_REGISTRY_FRAME::ShowExportTerminal(FRAME_TERMINAL_TEXTS* texts) {
  return ShowT1ExportTerminal(ui::MainWindow(), texts);
}

int APP_REGISTRY_FRAME::AskEncodingExport(FRAME_ENCODING_CHOICE* answer) {
  CEncodingExport dialog(ui::MainWindow());
  // Bitstream is offered first.
  dialog.choice = CEncodingExport::kBitstream;
  if (dialog.DoModal() != ui::dlgid::kOk) return 0;
  if (answer != nullptr) {
    answer->choice = dialog.choice;
    answer->codepage = dialog.listPosition;
  }
  return 1;
}

void APP_REGISTRY_FRAME::ShowUpmWarning(FRAME_UPM_ANSWER* answer) {
  CUPMWarning dialog(ui::MainWindow());
  dialog.DoModal();
  // Esc keeps the boxes as they were: nothing dropped, and warned again
  // next time unless the flag was set before.
  if (answer != nullptr) {
    answer->drop_instructions = dialog.dropInstructions != 0;
    answer->stop_warning = CUPMWarning::DoNotShow();
  }
}

void APP_REGISTRY_FRAME::ProgressBegin(int32_t* cancel) {
  // The flag starts clear even when there is no progress dialog to show.
  if (cancel != nullptr) *cancel = 0;
  ::ProgressBegin(cancel);
}

void APP_REGISTRY_FRAME::ProgressEnd() {
  ::ProgressEnd();
}

void APP_REGISTRY_FRAME::ProgressSetTitle(const std::string& text) {
  ::ProgressSetTitle(text);
}

void APP_REGISTRY_FRAME::ProgressSetText(const std::string& text) {
  ::ProgressSetText(text);
}

int APP_REGISTRY_FRAME::ProgressCallback(int what, intptr_t data) {
  return ::ProgressCallback(what, data);
}

void APP_REGISTRY_FRAME::WaitCursorBegin() {
  // Only the outermost begin saves the cursor; a nested one would save the wait cursor itself.
  if (waitDepth_++ == 0)
    cursorBeforeWait_ = ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kWait));
}

void APP_REGISTRY_FRAME::WaitCursorEnd() {
  // An unmatched end is ignored: at depth -1 the next begin would not set the wait cursor.
  if (waitDepth_ == 0) return;
  if (--waitDepth_ == 0) {
    ui::SetCursor(cursorBeforeWait_);
    cursorBeforeWait_ = nullptr;
  }
}

void APP_REGISTRY_FRAME::SaveLastFolder(const std::string& path, const char* key) {
  ::SaveLastFolder(path, key);
}
