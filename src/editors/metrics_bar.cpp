// The metrics window's dialog bar (dialog 200) and macro bar (dialog 27314):
// their templates, the notices of their controls, the sample-text list and
// the Preview Options dialog.
#include "editors/metrics_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "editors/metrics_frame.h"
#include "editors/metrics_text.h"
#include "editors/preview_options.h"
#include "model/font_classes.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace metrics_bar_detail {

namespace dlgitem = ui::dlgitem;
using Bar = DPREVIEW;

// The bar's icons.
constexpr int32_t kSizeIconId = 260;
constexpr int32_t kMasterIconId = 257;
constexpr int32_t kLeftIconId = 254;
constexpr int32_t kRightIconId = 255;
constexpr int32_t kWidthIconId = 256;
constexpr int32_t kPositionIconId = 264;
constexpr int32_t kThicknessIconId = 265;
constexpr int32_t kMacroIconId = 426;
// The "..." button's right edge never lies left of this.
constexpr int32_t kLeastButtonRight = 300;
// The text-box font's point size.
constexpr int kTextFontPoints = 8;

// The 14 controls that move when the master box hides.
constexpr int kShiftedControls[] = {
    Bar::kLeftIcon,    Bar::kRightIcon,  Bar::kWidthIcon, Bar::kKerningLabel, Bar::kLeftBox,
    Bar::kRightBox,    Bar::kWidthBox,   Bar::kLeftSpin,  Bar::kRightSpin,    Bar::kWidthSpin,
    Bar::kKerningSpin, Bar::kPairsLabel, Bar::kPairsBox,  Bar::kKerningBox};
// The up-down controls that OnInitDialog gives one common range. A new one in the template needs
// an entry here and a pair in kBuddies there.
constexpr int kSpins[] = {Bar::kRightSpin,   Bar::kLeftSpin,     Bar::kWidthSpin,
                          Bar::kKerningSpin, Bar::kPositionSpin, Bar::kThicknessSpin};

// Takes the item by value and returns the changed copy, so it can wrap any template entry in
// place. What is wrapped starts out invisible and has to be shown later for the mode that uses it.
ui::DialogItemTemplate Hidden(ui::DialogItemTemplate item) {
  item.style &= ~ui::ws::kVisible;
  return item;
}
// The up-down writes its number into the paired box itself. Thousands separators are switched off
// because ReadValueBox accepts a plain integer only: "1,000" would be read as 0.
ui::DialogItemTemplate Spin(int id, ui::DialogUnits units) {
  return Hidden(dlgitem::Control(
      ui::control_class::kUpDown, "", id, units,
      ui::uds::kSetBuddyInt | ui::uds::kAlignRight | ui::uds::kArrowKeys | ui::uds::kNoThousands));
}

// Two rows: what every mode shows on top, the mode's values below (the
// master box first, the values it pushes right after it).
ui::DialogTemplate BarTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, 326, 35};
  constexpr uint32_t kList = ui::cbs::kDropDownList | ui::ws::kVScroll;
  constexpr uint32_t kEditList = ui::cbs::kDropDown | ui::ws::kVScroll;
  constexpr uint32_t kLine = ui::ws::kVisible | ui::ss::kEtchedHorz;
  // The groups of the lower row overlap on purpose. The kerning label starts at x 80 just as the
  // left icon does, and the underline check starts at x 4 where the master icon stands, so only
  // the group of the current mode may be visible at a time.
  t.items = {
      dlgitem::Control(ui::control_class::kStatic, "", Bar::kTopLine, {0, 0, 326, 1}, kLine),
      dlgitem::ComboBox(Bar::kModeList, {4, 3, 52, 80}, kList),
      dlgitem::Icon(Bar::kSizeIcon, {60, 4, 10, 10}),
      dlgitem::ComboBox(Bar::kSizeBox, {72, 3, 32, 120}, kEditList),
      dlgitem::ComboBox(Bar::kTextBox, {108, 3, 190, 120}, kEditList | ui::cbs::kAutoHScroll),
      dlgitem::PushButton("...", Bar::kOptionsButton, {302, 3, 20, 12}),
      Hidden(dlgitem::Icon(Bar::kMasterIcon, {4, 20, 10, 10})),
      Hidden(dlgitem::ComboBox(Bar::kMasterList, {16, 19, 60, 80}, kList)),
      Hidden(dlgitem::Icon(Bar::kLeftIcon, {80, 20, 10, 10})),
      Hidden(dlgitem::EditBox(Bar::kLeftBox, {92, 19, 36, 12})),
      Spin(Bar::kLeftSpin, {128, 19, 10, 12}),
      Hidden(dlgitem::Icon(Bar::kRightIcon, {142, 20, 10, 10})),
      Hidden(dlgitem::EditBox(Bar::kRightBox, {154, 19, 36, 12})),
      Spin(Bar::kRightSpin, {190, 19, 10, 12}),
      Hidden(dlgitem::Icon(Bar::kWidthIcon, {204, 20, 10, 10})),
      Hidden(dlgitem::EditBox(Bar::kWidthBox, {216, 19, 36, 12})),
      Spin(Bar::kWidthSpin, {252, 19, 10, 12}),
      Hidden(dlgitem::Label("Kerning:", Bar::kKerningLabel, {80, 21, 30, 10})),
      Hidden(dlgitem::EditBox(Bar::kKerningBox, {112, 19, 36, 12})),
      Spin(Bar::kKerningSpin, {148, 19, 10, 12}),
      Hidden(dlgitem::Label("Pairs #:", Bar::kPairsLabel, {164, 21, 28, 10})),
      Hidden(dlgitem::EditBox(Bar::kPairsBox, {194, 19, 40, 12}, ui::es::kReadOnly)),
      Hidden(dlgitem::CheckBox("Show underline", Bar::kUnderlineCheck, {4, 19, 64, 12})),
      Hidden(dlgitem::Icon(Bar::kPositionIcon, {72, 20, 10, 10})),
      Hidden(dlgitem::EditBox(Bar::kPositionBox, {84, 19, 36, 12})),
      Spin(Bar::kPositionSpin, {120, 19, 10, 12}),
      Hidden(dlgitem::Icon(Bar::kThicknessIcon, {134, 20, 10, 10})),
      Hidden(dlgitem::EditBox(Bar::kThicknessBox, {146, 19, 36, 12})),
      Spin(Bar::kThicknessSpin, {182, 19, 10, 12}),
      dlgitem::Control(ui::control_class::kStatic, "", Bar::kBottomLine, {0, 34, 326, 1}, kLine),
  };
  return t;
}

ui::DialogTemplate MacroBarTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, 146, 14};
  t.items = {
      dlgitem::Icon(DPREVIEWMACRO::kMacroIcon, {1, 2, 11, 10}),
      dlgitem::ComboBox(DPREVIEWMACRO::kMacroList, {13, 1, 130, 120},
                        ui::cbs::kDropDownList | ui::ws::kVScroll),
  };
  return t;
}

// Called from both bars' constructors, but the work runs once, when the static is first
// initialised. The templates are static too, because registration is given their addresses and
// they have to outlive every bar.
void RegisterTemplates() {
  static const bool done = [] {
    static const ui::DialogTemplate bar = BarTemplate();
    static const ui::DialogTemplate macro = MacroBarTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, Bar::kTemplateId, &bar);
    ui::RegisterDialogTemplate(res::kProgramModule, DPREVIEWMACRO::kTemplateId, &macro);
    return true;
  }();
  (void)done;
}

// Each icon is loaded at its first request and kept until the program ends, so controls in several
// bars can share the raw pointer without owning it.
const gfx::Icon* BarIcon(int32_t id) {
  static std::map<int32_t, std::unique_ptr<gfx::Icon>> icons;
  auto it = icons.find(id);
  if (it == icons.end()) it = icons.emplace(id, gfx::LoadResourceIcon(id)).first;
  return it->second.get();
}

// Does nothing when the item does not exist or is not a static control.
void SetIconOf(ui::Dialog& dialog, int item, int32_t id) {
  if (auto* icon = dynamic_cast<ui::Static*>(dialog.GetDlgItem(item))) icon->SetIcon(BarIcon(id));
}

bool UnicodeStrings() {
  // The program runs on a system of 16-bit window texts throughout.
  return g_Options->UnicodeStrings != 0;
}

}  // namespace metrics_bar_detail

namespace mbd = metrics_bar_detail;

// ---------------------------------------------------------------------------
// The dialog bar

DPREVIEW::DPREVIEW() {
  mbd::RegisterTemplates();
  SetTemplateId(kTemplateId);
}

DPREVIEW::~DPREVIEW() {
  // Destroyed here rather than left to the base class: in this destructor the class's own
  // WindowProc and its textFont_ still exist while the window goes down.
  if (ui::IsWindow(this)) Destroy();
}

ui::ComboBox* DPREVIEW::modeList() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kModeList));
}
ui::ComboBox* DPREVIEW::sizeBox() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kSizeBox));
}
ui::ComboBox* DPREVIEW::textBox() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kTextBox));
}
ui::ComboBox* DPREVIEW::masterList() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kMasterList));
}

// The text box stands for all the controls: once it can be found, the template's items have been
// made. Notices that arrive earlier must not be taken for edits.
bool DPREVIEW::initialised() const {
  return GetDlgItem(kTextBox) != nullptr;
}

void DPREVIEW::SetIcons() {
  mbd::SetIconOf(*this, kSizeIcon, mbd::kSizeIconId);
  mbd::SetIconOf(*this, kMasterIcon, mbd::kMasterIconId);
  mbd::SetIconOf(*this, kLeftIcon, mbd::kLeftIconId);
  mbd::SetIconOf(*this, kRightIcon, mbd::kRightIconId);
  mbd::SetIconOf(*this, kWidthIcon, mbd::kWidthIconId);
  mbd::SetIconOf(*this, kPositionIcon, mbd::kPositionIconId);
  mbd::SetIconOf(*this, kThicknessIcon, mbd::kThicknessIconId);
}

bool DPREVIEW::OnInitDialog() {
  // Filling lists and setting selections can send the same notices as a user's choice. OnCommand
  // ignores them while this is above zero. It is a counter, not a flag, because LoadTextList below
  // raises and lowers it again inside this span.
  ++loading_;
  ui::Dialog::OnInitDialog();
  SetIcons();
  if (ui::ComboBox* modes = modeList()) {
    // The position in the list is the mode number passed to SetMode: 0 Preview, 1 Metrics, 2
    // Kerning. Reordering the names would change what a choice means.
    for (const char* item : {"Preview", "Metrics", "Kerning"})
      modes->AddString(item);
    modes->SetCurSel(mode);
  }
  if (ui::ComboBox* sizes = sizeBox())
    for (const char* item : {"24", "36", "48", "72", "96", "128", "256"})
      sizes->AddString(item);
  // Each up-down control moves the number in the box before it.
  constexpr int kBuddies[][2] = {{kLeftSpin, kLeftBox},         {kRightSpin, kRightBox},
                                 {kWidthSpin, kWidthBox},       {kKerningSpin, kKerningBox},
                                 {kPositionSpin, kPositionBox}, {kThicknessSpin, kThicknessBox}};
  // Pairs are set before the ranges and by explicit id, so the order of items in the template does
  // not decide which box a spin control changes.
  for (const auto& [spin, box] : kBuddies)
    if (auto* updown = dynamic_cast<ui::UpDown*>(GetDlgItem(spin)))
      updown->SetBuddy(GetDlgItem(box));
  for (int id : mbd::kSpins)
    if (auto* updown = dynamic_cast<ui::UpDown*>(GetDlgItem(id)))
      updown->SetRange(kSpinMinimum, kSpinMaximum);
  // The right edge of the master list, measured once in window pixels. ShowMasterSelector moves
  // the value controls by exactly this much in either direction, so it has to be known before the
  // first call there.
  if (ui::Window* masters = GetDlgItem(kMasterList))
    shiftDistance_ = masters->GetRectInParent().right;
  LoadTextList(ProgramPathForReading(kSampleTextsFile));
  ApplyTextBoxFont();
  --loading_;
  // The bar only chooses; the focus stays with the view.
  return false;
}

void DPREVIEW::DoDataExchange(ui::DataExchange* dx) {
  // Every keystroke in a value box is applied at once, and the bar is then
  // loaded again: the box being typed into keeps its text and caret, or
  // "-1" typed towards "-100" would become "0" and then "10".
  ui::Window* typing = dx->saving() ? nullptr : ui::Window::GetFocus();
  // Skips only the box that has the focus, and only when values go to the controls. When saving,
  // `typing` is null and every box is read. The check box, the pair count and the mode list are
  // exchanged without this test.
  auto exchange = [&](int id, int32_t& value) {
    if (typing == nullptr || typing != GetDlgItem(id)) ui::ExchangeInt(dx, id, value);
  };
  exchange(kLeftBox, leftSidebearing);
  exchange(kRightBox, rightSidebearing);
  exchange(kWidthBox, advanceWidth);
  ui::ExchangeCheck(dx, kUnderlineCheck, showUnderline);
  exchange(kPositionBox, underlinePosition);
  exchange(kThicknessBox, underlineThickness);
  exchange(kKerningBox, kerning);
  ui::ExchangeUnsigned(dx, kPairsBox, pairCount);
  ui::ExchangeComboIndex(dx, kModeList, mode);
}

// Copies the fields to the controls. Setting a box's text can send a change notice, and without
// the raised counter OnCommand would apply that as a new edit, which could load the controls
// again.
void DPREVIEW::LoadControls() {
  if (!ui::IsWindow(this)) return;
  ++loading_;
  UpdateData(false);
  --loading_;
}

// An empty face name leaves the box with the font it has.
void DPREVIEW::ApplyTextBoxFont() {
  const std::string face = g_Options->PreviewSampleFontName;
  ui::ComboBox* box = textBox();
  if (face.empty() || !box) return;
  auto font = std::make_unique<gfx::Font>(face, ui::FontHeightOfPoints(mbd::kTextFontPoints));
  box->Send(ui::msg::kSetFont, reinterpret_cast<ui::WPARAM>(font.get()), 1);
  // The old font is released only now, after the box has been given the new one, so the box never
  // refers to a font that is gone. The member keeps the new font alive for as long as the box uses
  // it.
  textFont_ = std::move(font);
}

// The trailing %c is there to catch leftovers: " 12 " converts one item and gives 12, while "12a"
// and "12.5" convert two and give 0. An empty box or a lone "-" converts none and gives 0 as well.
int32_t DPREVIEW::ReadValueBox(int id) const {
  const std::string text = GetDlgItemText(id);
  int value = 0;
  char rest = 0;
  // Exactly one integer, blanks around it allowed.
  if (std::sscanf(text.c_str(), " %d %c", &value, &rest) != 1) return 0;
  return value;
}

// Returns true only when both boxes hold numbers, and the two number fields change together or not
// at all. The check box is stored in either case, so a caller that needs just showUnderline can
// ignore the result.
bool DPREVIEW::ReadUnderlineControls() {
  bool positionOk = false;
  bool thicknessOk = false;
  const int64_t position = GetDlgItemInt(kPositionBox, &positionOk);
  const int64_t thickness = GetDlgItemInt(kThicknessBox, &thicknessOk);
  showUnderline = IsDlgButtonChecked(kUnderlineCheck) != 0 ? 1 : 0;
  // A box being typed into ("-") is read once it holds a number.
  if (!positionOk || !thicknessOk) return false;
  // Held to the signed 16-bit range: 40000 typed into the box is kept as 32767.
  underlinePosition = int32_t(std::clamp<int64_t>(position, INT16_MIN, INT16_MAX));
  underlineThickness = int32_t(std::clamp<int64_t>(thickness, INT16_MIN, INT16_MAX));
  return true;
}

// Gives UTF-16 units when the Unicode option is on, otherwise one unit per Latin byte. Both ways
// are cut at kMaxTextChars.
std::u16string DPREVIEW::ReadTextBox() const {
  const std::string text = GetDlgItemText(kTextBox);
  if (mbd::UnicodeStrings()) return metrics_text::Utf8ToUtf16(text, size_t(kMaxTextChars));
  std::u16string wide;
  // The step through uint8_t matters where char is signed: byte 0xE9 must become 0x00E9, not
  // 0xFFE9.
  for (const char b : metrics_text::Utf8ToLatin(text, size_t(kMaxTextChars)))
    wide += char16_t(uint8_t(b));
  return wide;
}

// The box's text as a byte string, the form in which OnOptions compares it with the list entries
// and puts it into the sample texts. With the Unicode option on, it passes through EscapeWide;
// otherwise it is plain Latin bytes.
std::string DPREVIEW::EscapedTextBoxText() const {
  const std::string text = GetDlgItemText(kTextBox);
  if (!mbd::UnicodeStrings()) return metrics_text::Utf8ToLatin(text, size_t(kMaxTextChars));
  return metrics_text::EscapeWide(metrics_text::Utf8ToUtf16(text, size_t(kMaxTextChars)));
}

void DPREVIEW::SetTextBoxText(const std::string& text) {
  if (ui::IsWindow(this)) SetDlgItemText(kTextBox, metrics_text::LatinToUtf8(text));
}

// When loading fails, the selection is left as it is. On success the first entry is selected with
// notices held off, so the frame's text does not change merely because the list was read.
void DPREVIEW::LoadTextList(const std::string& path) {
  ui::ComboBox* box = textBox();
  if (!sample_texts::Load(box, path, size_t(kMaxTextChars))) return;
  ++loading_;
  box->SetCurSel(0);
  --loading_;
}

void DPREVIEW::ShowMasterSelector(int hide) {
  hide = hide != 0 ? 1 : 0;
  // Moves are relative, so a repeated call with the same state must stop here or the controls
  // would shift a second time.
  if (hide == masterHidden_) return;
  // In template units the master list ends at 16 + 60 = 76. Hiding it moves the left icon from 80
  // to 4, the place of the hidden master icon, and showing it adds the same distance back.
  const int32_t shift = hide != 0 ? -shiftDistance_ : shiftDistance_;
  for (int id : mbd::kShiftedControls) {
    ui::Window* item = GetDlgItem(id);
    if (!item) continue;
    ui::Rect place = item->GetRectInParent();
    place.left += shift;
    place.right += shift;
    item->MoveWindow(place);
  }
  masterHidden_ = hide;
  if (ui::Window* masters = GetDlgItem(kMasterList)) {
    masters->Show(hide != 0 ? ui::sw::kHide : ui::sw::kShowNA);
    masters->Enable(hide == 0);
  }
  if (ui::Window* icon = GetDlgItem(kMasterIcon))
    icon->Show(hide != 0 ? ui::sw::kHide : ui::sw::kShowNA);
}

// Works from the right edge inwards: first the lines, then the "..." button, then the text box,
// which takes what is left before the button.
void DPREVIEW::OnSize(int32_t width) {
  for (int id : {kTopLine, kBottomLine})
    if (ui::Window* line = GetDlgItem(id)) {
      ui::Rect place = line->GetRectInParent();
      place.right = width + 2;
      line->MoveWindow(place);
    }
  ui::Window* button = GetDlgItem(kOptionsButton);
  if (!button) return;
  ui::Rect place = button->GetRectInParent();
  const int32_t buttonWidth = place.Width();
  // The button's distance from the top also serves as its margin on the right and as the space
  // between it and the text box.
  const int32_t gap = place.top;
  // With a width of 500, a gap of 5 and a button 30 wide, the button spans 465 to 495 and the text
  // box ends at 460. With a width of 200 the right edge stays at 300, so the button runs out of
  // view instead of covering the controls to its left.
  place.right = std::max(width - gap, mbd::kLeastButtonRight);
  place.left = place.right - buttonWidth;
  button->MoveWindow(place);
  if (ui::Window* text = GetDlgItem(kTextBox)) {
    ui::Rect box = text->GetRectInParent();
    // Never less than the box's own left edge, so the width cannot turn negative.
    box.right = std::max(box.left, place.left - gap);
    text->MoveWindow(box);
  }
}

// Gathers the current settings, runs the dialog, and on OK stores the results in the options, the
// view and the sample list, in that order. Without an owner there is no view, and the second line
// starts out empty.
void DPREVIEW::OnOptions() {
  WPREVIEW* view = owner_ ? &owner_->view() : nullptr;
  const std::string current = EscapedTextBoxText();
  CPreviewOptions dialog(this);
  dialog.fontName = g_Options->PreviewSampleFontName;
  dialog.sampleTexts = current;
  if (ui::ComboBox* box = textBox())
    for (int i = 0; i < box->GetCount(); ++i) {
      const std::string item = metrics_text::Utf8ToLatin(box->GetLBText(i));
      // The text in the box goes first, and a list entry equal to it is left out, so it does not
      // appear twice.
      if (item != current) dialog.sampleTexts += "\r\n" + item;
    }
  dialog.unicodeStrings = mbd::UnicodeStrings();
  // The second line as the preferences keep it.
  std::string second;
  if (view)
    for (const char16_t* c = view->secondLine(); *c != 0; ++c) {
      // Units above 255 do not fit a byte and are written as a backslash and four hex digits:
      // 0x0416 becomes "\0416". The longest escape takes five characters and the ending zero,
      // which fits the buffer.
      if (*c > 255) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%.4x", unsigned(*c));
        second += escape;
      } else {
        second += char(uint8_t(*c));
      }
    }
  // Set before the dialog opens, and read again after OK for the stored preference.
  g_PreviewSecondLineText = second;
  // Any other answer leaves the options, the view and the sample list as they were.
  if (dialog.DoModal() != ui::dlgid::kOk) return;

  // Bounded by the size of the option's array: a longer name is cut and still ends with a zero.
  std::snprintf(g_Options->PreviewSampleFontName, sizeof g_Options->PreviewSampleFontName, "%s",
                dialog.fontName.c_str());
  std::snprintf(g_Options->PreviewSecondLine, sizeof g_Options->PreviewSecondLine, "%s",
                g_PreviewSecondLineText.c_str());
  // Compared by content up to the ending zero, so an unchanged second line costs no scroll bar
  // update and no repaint.
  if (view && std::u16string_view(dialog.secondLineWide.data()) !=
                  std::u16string_view(view->secondLine())) {
    view->setSecondLine(dialog.secondLineWide.data());
    view->UpdateScrollBars(true, true);
    if (ui::IsWindow(view)) view->Invalidate();
  }
  // Has to follow the copy into g_Options, because the face name is read from there.
  ApplyTextBoxFont();

  SaveSampleTexts(dialog.sampleTexts);
}

// The list is read back from the file after a successful save, so the box shows what was stored.
// If saving fails, the list stays as it was.
bool DPREVIEW::SaveSampleTexts(const std::string& texts) {
  if (!sample_texts::Save(this, texts)) return false;
  LoadTextList(ProgramPathForReading(kSampleTextsFile));
  return true;
}

// ---------------------------------------------------------------------------
// Notices
//
//   mode list, master list     the frame's mode and master
//   size box                   a positive number rescales; a chosen item is
//                              read once the box shows it
//   text box                   typed text, or a chosen sample
//   value boxes                the frame applies what they hold
//   underline check and boxes  the underline shown and changed
//   "..."                      the options dialog
//   size                       the right edge follows the width

bool DPREVIEW::OnCommand(int commandId, int code, ui::Window* control) {
  // Without an owner there is nobody to apply an edit, and while loading_ is raised the notices
  // come from the bar's own updates, not from the user.
  if (!owner_ || loading_ != 0) return ui::Dialog::OnCommand(commandId, code, control);
  switch (commandId) {
    case kModeList:
      if (code == ui::cbn::kSelChange) {
        const int chosen = modeList() ? modeList()->GetCurSel() : -1;
        if (chosen >= 0) {
          mode = chosen;
          owner_->SetMode(chosen, false, false);
        }
        return true;
      }
      break;
    case kMasterList:
      if (code == ui::cbn::kSelChange) {
        const int chosen = masterList() ? masterList()->GetCurSel() : -1;
        if (chosen >= 0) owner_->SetMaster(chosen);
        return true;
      }
      break;
    case kSizeBox:
      if (code == ui::cbn::kEditChange) {
        std::string text = GetDlgItemText(kSizeBox);
        if (text.size() > size_t(kMaxTextChars)) text.resize(size_t(kMaxTextChars));
        // Reads leading digits only, so "12pt" gives 12. Text without a number gives 0 and is
        // ignored, as is anything above 32767, so the preview keeps its size while the user is
        // still typing.
        const long points = std::strtol(text.c_str(), nullptr, 10);
        if (points > 0 && points <= 0x7FFF) owner_->SetPreviewSize(int32_t(points));
        return true;
      }
      if (code == ui::cbn::kSelChange) {
        // Posted, not handled at once: this notice arrives before the box's text has changed. The
        // posted message comes back to the branch above, which then reads the chosen size.
        Post(ui::msg::kCommand, ui::MakeWParam(uint16_t(kSizeBox), ui::cbn::kEditChange),
             reinterpret_cast<ui::LPARAM>(control));
        return true;
      }
      break;
    case kTextBox:
      if (code == ui::cbn::kEditChange) {
        owner_->SetTextW(ReadTextBox().c_str());
        return true;
      }
      if (code == ui::cbn::kSelChange) {
        ui::ComboBox* box = textBox();
        const int chosen = box ? box->GetCurSel() : -1;
        // Taken from the list entry and not from the box, whose text may still be the former one
        // at this point.
        if (chosen >= 0) owner_->SetText(metrics_text::Utf8ToLatin(box->GetLBText(chosen)).c_str());
        return true;
      }
      break;
    case kUnderlineCheck:
      if (code == ui::bn::kClicked && initialised()) {
        // The result is not needed, since showUnderline is stored even when one of the number
        // boxes holds no number.
        ReadUnderlineControls();
        owner_->SetShowUnderline(showUnderline);
        return true;
      }
      break;
    case kLeftBox:
    case kRightBox:
    case kWidthBox:
    case kKerningBox:
    case kPositionBox:
    case kThicknessBox:
      // Leaving a box shows what was applied ("0" for "-").
      if (code == ui::en::kKillFocus && initialised()) {
        LoadControls();
        return true;
      }
      break;
    default:
      break;
  }
  // The value boxes appear in both switches: the first handles leaving a box, and its break leads
  // here, where a change of text is handled. Notices that neither switch takes end in the base
  // class.
  switch (commandId) {
    case kLeftBox:
    case kRightBox:
    case kWidthBox:
      if (code == ui::en::kChange && initialised()) {
        const int32_t value = ReadValueBox(commandId);
        // The field is stored before the frame is told, so that it finds the new value in the bar.
        // A half-typed "-" counts as 0 here, unlike in the underline boxes, which wait for a
        // number.
        if (commandId == kLeftBox) leftSidebearing = value;
        if (commandId == kRightBox) rightSidebearing = value;
        if (commandId == kWidthBox) advanceWidth = value;
        owner_->ApplyMetricsEdits();
        return true;
      }
      break;
    case kKerningBox:
      if (code == ui::en::kChange && initialised()) {
        kerning = ReadValueBox(kKerningBox);
        owner_->ApplyKerningEdit();
        return true;
      }
      break;
    case kPositionBox:
    case kThicknessBox:
      if (code == ui::en::kChange && initialised()) {
        // Nothing is applied until both boxes hold numbers, so clearing one of them to type a new
        // value leaves the underline alone.
        if (ReadUnderlineControls()) owner_->ApplyUnderlineEdits();
        return true;
      }
      break;
    case kOptionsButton:
      if (code == ui::bn::kClicked) {
        OnOptions();
        return true;
      }
      break;
    default:
      break;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

ui::LRESULT DPREVIEW::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kSize) {
    const ui::LRESULT result = ui::Dialog::WindowProc(message, wParam, lParam);
    // The base class handles the message first. The width is the low word of lParam.
    OnSize(int16_t(ui::LowWord(uintptr_t(lParam))));
    return result;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The macro bar

DPREVIEWMACRO::DPREVIEWMACRO() {
  mbd::RegisterTemplates();
  SetTemplateId(kTemplateId);
}

DPREVIEWMACRO::~DPREVIEWMACRO() {
  // Same order as in the dialog bar: the window goes while this class's overrides can still be
  // reached.
  if (ui::IsWindow(this)) Destroy();
}

ui::ComboBox* DPREVIEWMACRO::macroList() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kMacroList));
}

bool DPREVIEWMACRO::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  mbd::SetIconOf(*this, kMacroIcon, mbd::kMacroIconId);
  if (ui::ComboBox* list = macroList()) {
    // The position in the list is the number given to SetMacro, so "[No macro]" has to stay first,
    // as entry 0.
    list->AddString("[No macro]");
    list->AddString("Preview macro program");
    list->SetCurSel(0);
  }
  return false;
}

bool DPREVIEWMACRO::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kMacroList && code == ui::cbn::kSelChange && owner) {
    // With nothing selected the list answers a negative index, which becomes 0, the entry for no
    // macro.
    if (ui::ComboBox* list = macroList()) owner->SetMacro(std::max(list->GetCurSel(), 0));
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}
