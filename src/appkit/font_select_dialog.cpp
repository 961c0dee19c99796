/*
 * Offers a sorted list of the open fonts and reports which one the user picked. The constructor
 * registers both dialog forms, OnInitDialog fills the list by querying the main window, and OnOK
 * turns the selected row back into a font index in chosen. Sorting separates row numbers from font
 * indexes, so each row carries its font's index as item data.
 */
#include "appkit/font_select_dialog.h"

#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kFontChoiceList = 1792;
constexpr int kCopyCurrentPageRadio = 1967;
constexpr int kCopyAllDataRadio = 1968;
// WMX_QUERY: the number of open fonts.
constexpr ui::WPARAM kQueryOpenFontCount = 7;
// "<problem with this font>": a font without any name.
constexpr int32_t kNamelessFontText = 20006;

// The two forms differ in the heading and in the copy choice, which only
// Font Info's copy command shows; the other form keeps the radios hidden.
DialogTemplate FontChoiceTemplate(bool copyInfo) {
  DialogTemplate t;
  t.caption = copyInfo ? "Copy Font Info" : "Select the font";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  // The copy form is 24 units taller and its buttons sit 24 lower (147 against 123), which makes
  // room for the radios at 119 and 131. In the other form the buttons overlap the radios, so those
  // must stay hidden there.
  t.units = {0, 0, 200, copyInfo ? 168 : 144};
  const uint32_t radioShown = copyInfo ? ws::kVisible : 0;
  const int32_t buttonY = copyInfo ? 147 : 123;
  ui::DialogItemTemplate currentPage =
      dlgitem::RadioButton("Copy only the current page", kCopyCurrentPageRadio, {7, 119, 186, 10},
                           ws::kGroup | ws::kTabStop);
  ui::DialogItemTemplate allData =
      dlgitem::RadioButton("Copy all Font Info data", kCopyAllDataRadio, {7, 131, 186, 10});
  currentPage.style = (currentPage.style & ~ws::kVisible) | radioShown;
  allData.style = (allData.style & ~ws::kVisible) | radioShown;
  t.items = {
      dlgitem::Label(copyInfo ? "Select the font to copy Font Info data from:"
                              : "Select the font in the list below:",
                     -1, {7, 7, 186, 8}),
      dlgitem::ListBox(
          kFontChoiceList, {7, 18, 186, copyInfo ? 96 : 98},
          ui::lbs::kSort | ui::lbs::kNotify | ui::lbs::kNoIntegralHeight | ws::kVScroll),
      currentPage,
      allData,
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {87, buttonY, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {143, buttonY, 50, 14}),
  };
  return t;
}

void RegisterFontChoiceDialogs() {
  // Registration takes the templates' addresses, so they are statics that outlive the dialogs. The
  // initializer of done runs once, however many dialogs are made.
  static const bool done = [] {
    static const DialogTemplate copyInfo = FontChoiceTemplate(true);
    static const DialogTemplate selectFont = FontChoiceTemplate(false);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kCopyFontInfo, &copyInfo);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kSelectFont, &selectFont);
    return true;
  }();
  (void)done;
}

bool HasText(const OWNED_STRING& name) {
  return !name.IsNull() && name.Get()[0] != '\0';
}

}  // namespace

CFontSelectDlg::CFontSelectDlg(int32_t templateId, ui::Window* parent)
    : ui::Dialog(templateId, parent) {
  RegisterFontChoiceDialogs();
}

int& CFontSelectDlg::CopyChoice() {
  static int choice = 0;
  return choice;
}

std::string CFontSelectDlg::ListName(const FONT& font) {
  // An empty name is no better than none: the list would show a blank line.
  for (const OWNED_STRING* name :
       {&font.info.font_name, &font.info.full_name, &font.info.family_name})
    if (HasText(*name)) return name->Get();
  return StringFromTable(kNamelessFontText);
}

bool CFontSelectDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  list_ = dynamic_cast<ui::ListBox*>(GetDlgItem(kFontChoiceList));
  if (list_ == nullptr) return true;
  list_->ResetContent();
  ui::Window* main = ui::MainWindow();
  const int count = main != nullptr ? int(main->Send(WMX_QUERY, kQueryOpenFontCount)) : 0;
  // Skipped fonts still use up their i, so the stored index keeps matching the main window's
  // numbering.
  for (int i = 0; i < count; ++i) {
    const auto* font = reinterpret_cast<const FONT*>(main->Send(WMX_GETFONTBYINDEX, ui::WPARAM(i)));
    if (font == nullptr || font == excluded) continue;
    // The returned position is where sorting put the name. With "Zapf" as font 0 and "Arial" as
    // font 1, "Arial" ends in row 0 holding 1.
    const int at = list_->AddString(ListName(*font));
    if (at >= 0) list_->SetItemData(at, uintptr_t(i));
  }
  list_->SetCurSel(list_->GetCount() > 0 ? 0 : -1);
  return true;
}

void CFontSelectDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeRadio(dx, kCopyCurrentPageRadio, CopyChoice());
}

bool CFontSelectDlg::OnCommand(int commandId, int code, ui::Window*) {
  // A double click in the list counts as OK; other commands are reported as not handled.
  if (commandId != kFontChoiceList || code != ui::lbn::kDblClk) return false;
  OnOK();
  return true;
}

void CFontSelectDlg::OnOK() {
  // With nothing selected, as in an empty list, OK still goes through and chosen is -1, so the
  // opener has to test for it.
  const int selection = list_ != nullptr ? list_->GetCurSel() : -1;
  chosen = selection >= 0 ? int(list_->GetItemData(selection)) : -1;
  ui::Dialog::OnOK();
}
