// The font window's operations over its selected glyphs: the confirmation
// and progress they share with the clipboard commands, the loop that runs
// one glyph operation over the selection, and the outline and layer commands
// built on it.
#include <cstdio>
#include <string>

#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "editors/font_chart_frame.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"

namespace font_chart_operations_detail {

constexpr const char* kConfirmText =
    "You will apply selected action to the %d characters. This operation is not undoable.";
constexpr const char* kConfirmQuestion = "Do you want to continue and transform characters?";
constexpr const char* kYes = "&Yes";
constexpr const char* kNo = "&No";
// "Processing" and "Working...".
constexpr int32_t kProgressTitle = 59569;
constexpr int32_t kProgressText = 59570;

}  // namespace font_chart_operations_detail

namespace fcod = font_chart_operations_detail;

int FCHART::ConfirmAndStartProgress(int count, bool ask) {
  if (count < 0) count = view_.SelectedCount();
  if (ask) {
    CMsgDlg question(ui::MainWindow(), app_dialog::kMessage);
    char text[160];
    std::snprintf(text, sizeof text, fcod::kConfirmText, count < 1 ? 1 : count);
    question.messageText = text;
    question.secondLine = fcod::kConfirmQuestion;
    question.okCaption = fcod::kYes;
    question.cancelCaption = fcod::kNo;
    const intptr_t answer = question.DoModal();
    if (ui::IsWindow(this)) SetFocus();
    if (answer != ui::dlgid::kOk) return 0;
  }
  if (count < kProgressFrom) return 1;
  ProgressBegin(nullptr);
  ProgressSetTitleId(fcod::kProgressTitle);
  ProgressSetTextId(fcod::kProgressText);
  ProgressSetRange(0, count);
  progressShown_ = true;
  return 2;
}

void FCHART::EndProgress() {
  if (!progressShown_) return;
  progressShown_ = false;
  ProgressEnd();
}

void FCHART::RegisterOperationCommands() {}
