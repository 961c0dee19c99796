/*
 * Builds two modal warnings from dialog templates written in code and runs them. Each constructor
 * sees that both templates are registered, so an instance can be run as soon as it exists. On
 * initialisation the shared picture is put into the icon control, and the list dialog also
 * receives its names. Data exchange binds each keep box to a static integer of its own dialog
 * class, which is how a choice made in one instance shows up in the next.
 */
#include "appkit/replace_warnings.h"

#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// These ids tie the template items to the data exchange and to the list lookup, so an id has to be
// the same in all of those places.
constexpr int kSymbolsMessageText = 1115;
constexpr int kSymbolsNameList = 1073;
constexpr int kSymbolsKeepBox = 1067;
constexpr int kNewCharHiddenText = 1480;
constexpr int kNewCharKeepBox = 1902;

constexpr uint32_t kWarningStyle =
    ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;

ui::DialogItemTemplate WarningEtchedLine(ui::DialogUnits units) {
  return dlgitem::Label("", -1, units, ui::ss::kEtchedHorz);
}

DialogTemplate SymbolsInFontTemplate() {
  DialogTemplate t;
  t.caption = "Warning!";
  t.style = kWarningStyle;
  t.units = {0, 0, 260, 129};
  // The list and Cancel share a right edge at 253 units: 32 + 221 and 203 + 50. The second button
  // starts 5 units after the first ends, at 148 + 50 = 198.
  t.items = {
      dlgitem::Icon(-1, {6, 10, 21, 20}),
      // The texts get the list's width: the dialog font here is wider than the
      // layout's.
      dlgitem::Label("Glyphs with names listed below already exist in the current font.",
                     kSymbolsMessageText, {32, 8, 221, 20}),
      dlgitem::ListBox(kSymbolsNameList, {32, 30, 221, 49},
                       ui::lbs::kNotify | ui::lbs::kMultiColumn | ws::kVScroll),
      dlgitem::CheckBox("&Keep replaced symbols under new names", kSymbolsKeepBox,
                        {32, 84, 221, 10}),
      WarningEtchedLine({32, 100, 234, 1}),
      dlgitem::DefPushButton("Replace", ui::dlgid::kOk, {148, 107, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {203, 107, 50, 14}),
  };
  return t;
}

DialogTemplate NewCharWarningTemplate() {
  DialogTemplate t;
  t.caption = "Attention!";
  t.style = kWarningStyle;
  t.units = {0, 0, 260, 66};
  ui::DialogItemTemplate hidden = dlgitem::Label("", kNewCharHiddenText, {34, 17, 192, 8});
  // Only the visible bit is removed and the disabled bit added; the other style bits from Label
  // stay. The control still exists, so the data exchange can reach it by id.
  hidden.style = (hidden.style & ~ws::kVisible) | ws::kDisabled;
  t.items = {
      dlgitem::Icon(-1, {6, 10, 21, 20}),
      dlgitem::Label("Do you want to replace existing glyphs by the new ones?", -1,
                     {34, 6, 220, 18}),
      hidden,
      dlgitem::CheckBox("&Keep existing glyphs with the new name", kNewCharKeepBox,
                        {34, 26, 183, 10}),
      dlgitem::DefPushButton("&Yes", ui::dlgid::kOk, {148, 45, 50, 14}, ws::kGroup),
      dlgitem::PushButton("&No", ui::dlgid::kCancel, {203, 45, 50, 14}),
  };
  return t;
}

// The initialiser of the static runs once, however many dialogs are constructed. Both templates
// are static too, so the addresses handed over at registration stay valid for the rest of the run.
void RegisterReplaceWarnings() {
  static const bool done = [] {
    static const DialogTemplate symbols = SymbolsInFontTemplate();
    static const DialogTemplate newChar = NewCharWarningTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kSymbolsInFont, &symbols);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kNewCharWarning, &newChar);
    return true;
  }();
  (void)done;
}

// Puts the warning picture into the dialog's icon static (the one control
// of the template without an id of its own that shows an icon).
void ShowWarningPicture(ui::Dialog* dialog) {
  // The icon item has id -1, which other items share, so it is searched for by kind instead of by
  // id. Being a Static is not enough, since texts and lines use other static types; the masked
  // type bits decide.
  for (ui::Window* w : ui::DialogControls(dialog)) {
    auto* picture = dynamic_cast<ui::Static*>(w);
    if (picture != nullptr && (picture->style() & ui::ss::kTypeMask) == ui::ss::kIcon) {
      picture->SetIcon(WarningIcon());
      return;
    }
  }
}

}  // namespace

const gfx::Icon* WarningIcon() {
  // The first call does the loading and its result is kept even when it is null, so a failed load
  // is not tried again. The pointer stays owned here; callers must not delete it.
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(app_dialog::kWarningIcon);
  return icon.get();
}

// ---------------------------------------------------------------------------
// The list of names met.

CSymbolsInFontDlg::CSymbolsInFontDlg(int32_t messageId, const std::vector<std::string>* names)
    : ui::Dialog(app_dialog::kSymbolsInFont, nullptr), names(names),
      message(res::LoadText(messageId)) {
  RegisterReplaceWarnings();
}

// Returns a reference so that the data exchange can write the box state straight into the static
// value.
int& CSymbolsInFontDlg::KeepReplaced() {
  static int keep = 1;
  return keep;
}

intptr_t CSymbolsInFontDlg::DoModal() {
  // The warning has no parent of its own, yet it answers for the whole
  // program: its run takes the input of the main window whichever window
  // happens to be active.
  if (parentWindow() != nullptr || ui::MainWindow() == nullptr) return ui::Dialog::DoModal();
  // The parent is lent for this run only. Resetting it to null afterwards lets another DoModal on
  // the same object take this path again and ask for the main window afresh.
  SetParentWindow(ui::MainWindow());
  const intptr_t code = ui::Dialog::DoModal();
  SetParentWindow(nullptr);
  return code;
}

void CSymbolsInFontDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kSymbolsMessageText, message);
  ui::ExchangeCheck(dx, kSymbolsKeepBox, KeepReplaced());
}

bool CSymbolsInFontDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ShowWarningPicture(this);
  auto* list = dynamic_cast<ui::ListBox*>(GetDlgItem(kSymbolsNameList));
  // Null names leave the list empty. Names are added in the caller's order, and repeated ones are
  // not filtered out.
  if (list != nullptr && names != nullptr)
    for (const std::string& name : *names)
      list->AddString(name);
  return true;
}

// ---------------------------------------------------------------------------
// The yes/no question.

CNewCharWarning::CNewCharWarning(ui::Window* parent)
    : ui::Dialog(app_dialog::kNewCharWarning, parent) {
  RegisterReplaceWarnings();
}

int& CNewCharWarning::KeepReplaced() {
  // Separate from the value of the list dialog: clearing one keep box does not change the other.
  static int keep = 1;
  return keep;
}

void CNewCharWarning::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kNewCharHiddenText, text);
  ui::ExchangeCheck(dx, kNewCharKeepBox, KeepReplaced());
}

bool CNewCharWarning::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ShowWarningPicture(this);
  return true;
}
