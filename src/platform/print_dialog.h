// The print dialog of our own: the printer ("PDF") with its output file, the
// paper size and orientation, the number of copies and the page range (all,
// the selection, or pages from-to), exchanged with a PrintDialogData. The
// application installs it as the presenter of RunPrintDialog
// (InstallPrintDialog); tests drive it by injected input, or replace it with
// an answerer through SetPrintDialogPresenter.
//
// No Qt type appears here.
#pragma once

#include "platform/dialog.h"
#include "platform/printing.h"

namespace ui {

// The ids of the dialog's controls.
namespace print_id {
constexpr int kPrinter = 1139;
constexpr int kOutputFile = 1152;
constexpr int kPaperSize = 1137;
constexpr int kPortrait = 1056;
constexpr int kLandscape = 1057;
constexpr int kCopies = 1154;
constexpr int kAll = 1058;
constexpr int kSelection = 1059;
constexpr int kPages = 1060;
constexpr int kFrom = 1155;
constexpr int kTo = 1156;
}  // namespace print_id

class PrintDialog : public Dialog {
 public:
  // The data is shown and, after OK, changed; it must outlive the run.
  explicit PrintDialog(PrintDialogData* data);
  ~PrintDialog() override;

  // 1 after OK (the data holds the choice), 2 after Cancel, -1 when the
  // dialog cannot be made.
  intptr_t DoModal() override;

 protected:
  bool OnInitDialog() override;
  // Checks copies (1 to 9999) and, with pages chosen, the page numbers
  // (within the range offered); a refused field keeps the dialog open.
  void OnOK() override;
  bool OnCommand(int commandId, int code, Window* control) override;

 private:
  PrintDialogData* data_;
  bool filled_ = false;
};

// Runs our print dialog on the data: true after OK.
bool ShowPrintDialog(PrintDialogData& data);

// Makes RunPrintDialog show our print dialog (ResetPlatform takes it away
// again, as it does any presenter).
void InstallPrintDialog();

}  // namespace ui
