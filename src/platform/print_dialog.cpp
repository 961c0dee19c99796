// The print dialog: its template, the exchange with PrintDialogData and the
// checks of OK.
#include "platform/print_dialog.h"

#include <string>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/message_box.h"

namespace ui {

namespace {

// The same ceiling as in NormalizePrinterSettings, so a count accepted here is not refused after
// the dialog has closed.
constexpr int kMaxCopies = 9999;

// The radio buttons of each set have consecutive ids (1056 to 1057, 1058 to 1060), because the
// code below names a set by its first and last id. An id added between them would join the set.
DialogTemplate PrintTemplate() {
  using namespace dlgitem;
  DialogTemplate t;
  t.caption = "Print";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
  t.units = DialogUnits{0, 0, 260, 180};
  t.items = {
      GroupBox("Printer", -1, {7, 7, 246, 48}, ws::kGroup),
      Label("&Name:", -1, {14, 20, 44, 9}),
      dlgitem::ComboBox(print_id::kPrinter, {60, 18, 186, 60}, cbs::kDropDownList | ws::kVScroll),
      Label("Output &file:", -1, {14, 37, 44, 9}),
      EditBox(print_id::kOutputFile, {60, 35, 186, 12}),
      GroupBox("Paper", -1, {7, 60, 120, 66}, ws::kGroup),
      Label("Si&ze:", -1, {14, 74, 30, 9}),
      dlgitem::ComboBox(print_id::kPaperSize, {46, 72, 74, 60}, cbs::kDropDownList | ws::kVScroll),
      RadioButton("P&ortrait", print_id::kPortrait, {14, 92, 100, 10}, ws::kGroup | ws::kTabStop),
      RadioButton("&Landscape", print_id::kLandscape, {14, 106, 100, 10}),
      GroupBox("Page range", -1, {133, 60, 120, 66}, ws::kGroup),
      RadioButton("&All", print_id::kAll, {140, 73, 100, 10}, ws::kGroup | ws::kTabStop),
      RadioButton("S&election", print_id::kSelection, {140, 87, 100, 10}),
      RadioButton("&Pages", print_id::kPages, {140, 101, 36, 10}),
      Label("f&rom:", -1, {178, 102, 18, 9}),
      EditBox(print_id::kFrom, {197, 100, 20, 12}, es::kNumber),
      Label("&to:", -1, {220, 102, 10, 9}),
      EditBox(print_id::kTo, {231, 100, 18, 12}, es::kNumber),
      Label("&Copies:", -1, {7, 136, 30, 9}),
      EditBox(print_id::kCopies, {40, 134, 30, 12}, es::kNumber),
      DefPushButton("OK", dlgid::kOk, {149, 159, 50, 14}, ws::kGroup),
      PushButton("Cancel", dlgid::kCancel, {203, 159, 50, 14}),
  };
  return t;
}

struct PaperChoice {
  int paper;
  const char* name;
};
// Custom is missing here because OnInitDialog adds it only when the settings hold it. A paper
// added to this table also needs a case in NormalizePrinterSettings, or RunPrintDialog answers
// cancel after OK.
constexpr PaperChoice kPapers[] = {{paper::kA4, "A4"}, {paper::kLetter, "Letter"}};

}  // namespace

PrintDialog::PrintDialog(PrintDialogData* data)
    : Dialog(PrintTemplate(), data ? data->owner : nullptr), data_(data) {}

PrintDialog::~PrintDialog() = default;

intptr_t PrintDialog::DoModal() {
  // A run in progress keeps its state.
  if (created() || IsModal()) return -1;
  // The constructor accepts null data, so the refusal comes here, before OnInitDialog uses the
  // pointer.
  if (!data_) return -1;
  // The same object may be run again, and its new controls have yet to be filled.
  filled_ = false;
  return Dialog::DoModal();
}

bool PrintDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  const PrinterSettings& s = data_->settings;
  auto* printer = dynamic_cast<ComboBox*>(GetDlgItem(print_id::kPrinter));
  auto* paperList = dynamic_cast<ComboBox*>(GetDlgItem(print_id::kPaperSize));
  if (!printer || !paperList) return true;
  // "PDF" is at index 0 whatever the settings say; OnOK relies on this to tell when a file name is
  // needed.
  printer->AddString("PDF");
  if (s.printerName != "PDF" && !s.printerName.empty()) printer->AddString(s.printerName);
  printer->SetCurSel(s.printerName == "PDF" || s.printerName.empty() ? 0 : 1);
  SetDlgItemText(print_id::kOutputFile, s.outputFile);

  int chosen = -1;
  for (const PaperChoice& p : kPapers) {
    const int index = paperList->AddString(p.name);
    // The paper code travels with the entry, so OnOK reads it back without looking at the text
    // shown.
    paperList->SetItemData(index, uintptr_t(p.paper));
    if (p.paper == s.paperSize) chosen = index;
  }
  if (s.paperSize == paper::kCustom) {
    // Sides are in tenths of a millimetre and the division drops the remainder: 2159 x 2794 shows
    // as "215 x 279 mm".
    const std::string name = "Custom (" + std::to_string(s.paperWidth / 10) + " x " +
                             std::to_string(s.paperLength / 10) + " mm)";
    chosen = paperList->AddString(name);
    paperList->SetItemData(chosen, uintptr_t(paper::kCustom));
  }
  // A paper size found in neither place leaves -1, and the first entry, A4, is selected.
  paperList->SetCurSel(chosen < 0 ? 0 : chosen);
  CheckRadioButton(
      print_id::kPortrait, print_id::kLandscape,
      s.orientation == orientation::kLandscape ? print_id::kLandscape : print_id::kPortrait);
  SetDlgItemInt(print_id::kCopies, s.copies);

  const uint32_t flags = data_->flags;
  // A document without a valid span of pages offers no page numbers.
  const bool noPageNums = (flags & print_dialog::kNoPageNums) || data_->minPage > data_->maxPage;
  SetDlgItemInt(print_id::kFrom, data_->fromPage);
  SetDlgItemInt(print_id::kTo, data_->toPage);
  int range = print_id::kAll;
  // Page numbers win when both flags are set. A choice the caller's flags rule out falls through,
  // in the end to All.
  if ((flags & print_dialog::kPageNums) && !noPageNums)
    range = print_id::kPages;
  else if ((flags & print_dialog::kSelection) && !(flags & print_dialog::kNoSelection))
    range = print_id::kSelection;
  CheckRadioButton(print_id::kAll, print_id::kPages, range);
  if (flags & print_dialog::kNoSelection)
    if (Window* w = GetDlgItem(print_id::kSelection)) w->Enable(false);
  if (noPageNums)
    for (int id : {print_id::kPages, print_id::kFrom, print_id::kTo})
      if (Window* w = GetDlgItem(id)) w->Enable(false);
  // Set last: a change notice caused by filling the page fields above must not switch the range to
  // Pages.
  filled_ = true;
  return true;
}

bool PrintDialog::OnCommand(int commandId, int code, Window*) {
  // Typing a page number chooses the page range.
  if ((commandId == print_id::kFrom || commandId == print_id::kTo) && code == en::kChange &&
      filled_) {
    CheckRadioButton(print_id::kAll, print_id::kPages, print_id::kPages);
    return true;
  }
  return false;
}

// Values are read into locals and checked first; the data is written only once nothing can refuse
// any more, so a failed OK leaves it as it was.
void PrintDialog::OnOK() {
  DataExchange dx(this, true);
  int32_t copies = 1;
  ExchangeInt(&dx, print_id::kCopies, copies);
  ValidateRange(&dx, copies, 1, kMaxCopies);
  const int range = GetCheckedRadioButton(print_id::kAll, print_id::kPages);
  // Unless Pages is chosen, the whole span is stored whatever the fields say: with pages 1 to 12
  // offered, All gives 1 and 12.
  int32_t from = data_->minPage;
  int32_t to = data_->maxPage;
  if (range == print_id::kPages) {
    ExchangeInt(&dx, print_id::kFrom, from);
    ValidateRange(&dx, from, data_->minPage, data_->maxPage);
    ExchangeInt(&dx, print_id::kTo, to);
    // From may exceed to here: RunPrintDialog swaps them, so 8 to 3 becomes 3 to 8.
    ValidateRange(&dx, to, data_->minPage, data_->maxPage);
  }
  if (dx.failed()) return;
  // The PDF printer writes to a file: it needs a name.
  auto* printer = dynamic_cast<ComboBox*>(GetDlgItem(print_id::kPrinter));
  const int printerAt = printer ? printer->GetCurSel() : -1;
  // No selection (-1) counts as PDF too, so the file name is still asked for.
  const bool toFile = printerAt <= 0;
  if (toFile &&
      GetDlgItemText(print_id::kOutputFile).find_first_not_of(" \t") == std::string::npos) {
    MessageBox(this, "Please enter the name of the output file.", std::string(),
               mb::kOk | mb::kIconExclamation);
    // The dialog may be destroyed while the message box is up, so it is looked at again before its
    // controls are used.
    if (IsWindow(this))
      if (Window* edit = GetDlgItem(print_id::kOutputFile)) ui::GotoDlgCtrl(this, edit);
    return;
  }

  PrinterSettings& s = data_->settings;
  auto* paperList = dynamic_cast<ComboBox*>(GetDlgItem(print_id::kPaperSize));
  if (printerAt >= 0) s.printerName = printer->GetLBText(printerAt);
  s.outputFile = GetDlgItemText(print_id::kOutputFile);
  // Only the code changes; width and length keep their old values until NormalizePrinterSettings
  // sets them for A4 or Letter. For Custom they remain the caller's.
  if (paperList && paperList->GetCurSel() >= 0)
    s.paperSize = int(paperList->GetItemData(paperList->GetCurSel()));
  s.orientation = IsDlgButtonChecked(print_id::kLandscape) == bst::kChecked
                      ? orientation::kLandscape
                      : orientation::kPortrait;
  s.copies = copies;
  // At most one of the two bits is set again; neither means All. The other flags stay.
  data_->flags &= ~(print_dialog::kSelection | print_dialog::kPageNums);
  if (range == print_id::kPages) data_->flags |= print_dialog::kPageNums;
  if (range == print_id::kSelection) data_->flags |= print_dialog::kSelection;
  data_->fromPage = from;
  data_->toPage = to;
  EndDialog(dlgid::kOk);
}

bool ShowPrintDialog(PrintDialogData& data) {
  PrintDialog dialog(&data);
  // Cancel and a dialog that could not run (-1) both give false.
  return dialog.DoModal() == dlgid::kOk;
}

void InstallPrintDialog() {
  // RunPrintDialog hands over a working copy, so the caller's data changes only after the result
  // has been normalized.
  SetPrintDialogPresenter([](PrintDialogData& data) { return ShowPrintDialog(data); });
}

}  // namespace ui
