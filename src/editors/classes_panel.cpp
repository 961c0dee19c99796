/*
 * Shows one class of the current font as a combo row, a glyph list and an editable text, and
 * writes changes back to the font's class array. Picking a class loads its text into `text_`, then
 * the edit box, then the list; changes to the list go the other way, through RebuildText into the
 * text, and StoreText puts the text into the font. `currentRow_` and `currentValue_` hold the
 * combo row and the class index behind it, which differ because the combo is sorted. Since several
 * steps read the edit box back into `text_`, new text has to be shown before the list is filled.
 */
#include "editors/classes_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "appkit/app_dialogs.h"
#include "appkit/context_menu.h"
#include "appkit/last_folder.h"
#include "appkit/message_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/font_commands.h"
#include "model/exarray.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/controls_listview.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/resource_images.h"

namespace classes_panel_detail {

// Gaps of the layout, in pixels.
constexpr int32_t kSideGap = 2;
// Between the status line and the bottom edge of the panel.
constexpr int32_t kStatusGap = 3;
// Between the text box and the status line below it.
constexpr int32_t kAboveStatus = 5;
// Between the combo's right edge and the handle.
constexpr int32_t kHandleGap = 2;
// The list's share of the height it splits with the text before anything
// was laid out.
constexpr double kFirstListShare = 2.0 / 3.0;
// What the main frame is asked to select in the font window: the glyph, or
// with this value nothing.
constexpr ui::WPARAM kSelectGlyphCode = 15;
constexpr ui::LPARAM kClearSelection = 0x1FFFF;
constexpr uint16_t kMarkedRed = 1;

constexpr const char* kRemoveText =
    "You are about to remove class %s.\nThis operation is not undoable.";
constexpr const char* kRemoveQuestion = "Do you really want to remove the class?";

// These places hold until the first Layout, which takes the starting split from them: the list is
// 110 high and the text ends 170 below the list's top, so the list starts with about 65 % of the
// height. The combo sorts its rows, so a row number must not be used as a class index.
ui::DialogTemplate ClassesPanelTemplate() {
  using namespace ui;
  DialogTemplate t;
  t.style = ws::kChild | ds::kSetFont;
  t.units = {0, 0, 160, 220};
  t.items = {
      dlgitem::ComboBox(CClassDlg::kCombo, {2, 16, 120, 120},
                        cbs::kDropDownList | cbs::kSort | ws::kVScroll | ws::kTabStop),
      dlgitem::Control(control_class::kStatic, "", CClassDlg::kHandle, {124, 16, 10, 10},
                       ss::kBitmap | ss::kNotify | ws::kVisible),
      dlgitem::Control(
          control_class::kListView, "", CClassDlg::kList, {2, 32, 156, 110},
          lvs::kReport | lvs::kShowSelAlways | ws::kBorder | ws::kTabStop | ws::kVisible),
      dlgitem::EditBox(CClassDlg::kText, {2, 146, 156, 56},
                       es::kMultiLine | es::kAutoVScroll | ws::kVScroll | ws::kTabStop),
      dlgitem::Label("", CClassDlg::kStatus, {2, 206, 156, 10}),
  };
  return t;
}

// Both locals are static because the registration is given the template's address, which has to
// outlive this call. Further panels find `done` set and register nothing again.
void RegisterClassesPanelTemplate() {
  static const ui::DialogTemplate panel = ClassesPanelTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CClassDlg::kTemplateId, &panel);
    return true;
  }();
  (void)done;
}

// The high bit of a key state means the key is down, which makes the signed value negative.
bool CtrlHeld() {
  return ui::GetKeyState(ui::vk::kControl) < 0;
}
bool AltHeld() {
  return ui::GetKeyState(ui::vk::kMenu) < 0;
}

int32_t GlyphOfItem(ui::LPARAM data) {
  return GlyphListItemGlyph(data);
}

}  // namespace classes_panel_detail

// ---------------------------------------------------------------------------
// The class handle.

ui::LRESULT CClassHandle::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // A drop target names the class's glyphs in the font it asks for: the
  // one the panel shows, the main frame's current font.
  if (message == WMX_GETFONT && wParam == 0) return ui::SendToMainWindow(WMX_GETCURRENTFONTINDEX);
  return CDragClass::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The panel.

CClassDlg::CClassDlg(ui::Window* parent) : CPanelDlg(kTemplateId, parent) {
  classes_panel_detail::RegisterClassesPanelTemplate();
  BindControl(kCombo, &combo);
  BindControl(kList, &list);
  BindControl(kText, &textEdit);
  BindControl(kHandle, &handle);
  // The handle gets the address, not the value, so a class chosen later through SetCurrent reaches
  // it without another call.
  handle.SetInfoValue(&currentValue_);
  RegisterHandlers();
}

// The windows go while the members they are bound to still exist; the splitter is destroyed before
// its parent.
CClassDlg::~CClassDlg() {
  if (ui::IsWindow(&splitter)) splitter.Destroy();
  if (ui::IsWindow(this)) Destroy();
}

bool CClassDlg::Create(ui::Window* parent) {
  SetParentWindow(parent);
  return CPanelDlg::Create(parent);
}

// Three conditions enable the commands: a font for adding a class, a font and a chosen row for
// removing or storing one, and at least one listed glyph for the commands that work on members.
void CClassDlg::RegisterHandlers() {
  const auto withFont = [this](ui::CommandUI& ui) { ui.Enable(font_ != nullptr); };
  const auto withRow = [this](ui::CommandUI& ui) {
    ui.Enable(font_ != nullptr && currentRow_ >= 0);
  };
  const auto withMembers = [this](ui::CommandUI& ui) {
    ui.Enable(ui::IsWindow(&list) && list.GetItemCount() > 0);
  };
  OnCommand(kAddClass, [this] { AddClass(); });
  OnUpdateUI(kAddClass, withFont);
  OnCommand(kRemoveClass, [this] { RemoveClass(); });
  OnUpdateUI(kRemoveClass, withRow);
  OnCommand(kAcceptChanges, [this] { StoreText(true); });
  OnUpdateUI(kAcceptChanges, withRow);
  OnCommand(kSelectClass, [this] { SelectClassGlyphs(); });
  OnUpdateUI(kSelectClass, withMembers);
  OnCommand(kMarkClass, [this] { MarkClassGlyphs(); });
  OnUpdateUI(kMarkClass, withMembers);
  OnCommand(kRemoveGlyph, [this] { RemoveGlyphs(); });
  OnUpdateUI(kRemoveGlyph, withMembers);
  glyph_list_view::RegisterCommands(*this, list);
}

// The controls are prepared before Layout, which needs the list and text windows and hands both to
// the splitter. ShowFields and RefreshStatus then bring the controls to the present state, even if
// no font has been given yet.
bool CClassDlg::OnInitDialog() {
  using namespace classes_panel_detail;
  CPanelDlg::OnInitDialog();
  glyph_list_view::CreateToolbar(*this, kToolbarId);
  // The panel keeps ownership of the picture; the handle is passed a plain pointer to it.
  handlePicture_ = gfx::LoadResourceBitmap(kHandleBitmap);
  if (handlePicture_) handle.SetBitmap(handlePicture_.get());
  list.InitColumns();
  // An empty rectangle is enough here, since Layout gives the splitter its two panes.
  splitter.Create(ui::ws::kChild | ui::ws::kVisible, ui::Rect{0, 0, 0, 0}, this, splitter::kBarId);
  splitter.SetMargins(50, 50);
  if (g_MonoFont != nullptr) {
    list.SetFont(g_MonoFont, false);
    textEdit.SetFont(g_MonoFont, false);
  }
  Layout();
  ShowFields();
  RefreshStatus();
  return true;
}

ui::LRESULT CClassDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSize: {
      // The base class handles the new size first, and Layout then works from the resulting client
      // area.
      const ui::LRESULT result = CPanelDlg::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case ui::msg::kNotify: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header == nullptr) break;
      if (glyph_list_view::OnToolbarNotify(*this, lParam)) return ui::tbddret::kDefault;
      if (header->idFrom == uintptr_t(kList)) {
        // The list's answer is returned as it is, because a nonzero one refuses a label edit.
        return OnListNotify(header->code, lParam);
      }
      break;
    }
    case WMX_REQUEST:
      OnRequest(wParam, lParam);
      return 0;
    // A nonzero high word of lParam marks the window's own system menu, which is left alone.
    case ui::msg::kInitMenuPopup:
      // The view menu ticks the list's style.
      if (ui::HighWord(uintptr_t(lParam)) == 0)
        ui::UpdateMenuCommandUI(this, reinterpret_cast<ui::Menu*>(wParam));
      return 0;
    default:
      break;
  }
  return CPanelDlg::WindowProc(message, wParam, lParam);
}

bool CClassDlg::OnCommand(int commandId, int code, ui::Window* control) {
  // Other notices from the combo count as handled too; only a changed selection loads a class.
  if (commandId == kCombo) {
    if (code == ui::cbn::kSelChange) OnClassSelected();
    return true;
  }
  return CPanelDlg::OnCommand(commandId, code, control);
}

ui::LRESULT CClassDlg::OnListNotify(int code, ui::LPARAM lParam) {
  const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(lParam);
  switch (code) {
    case ui::lvn::kBeginLabelEdit:
      // A member is named by its glyph: its row is not renamed here.
      return 1;
    case ui::lvn::kColumnClick:
      // Sorting changes the order of the members, so the text is rebuilt to match. For a font that
      // has classes this touches only the panel: the class itself changes when StoreText runs.
      list.Sort(notice->subItem, font_);
      RebuildText();
      break;
    case ui::nm::kDblClk: {
      // A notice without an item falls back to the focused row; with no such row nothing is
      // opened.
      const int row = notice->item >= 0 ? notice->item : list.GetNextItem(-1, ui::lvni::kFocused);
      if (row < 0 || row >= list.GetItemCount()) break;
      const ui::LRESULT fontIndex = ui::SendToMainWindow(WMX_GETCURRENTFONTINDEX);
      ui::SendToMainWindow(WMX_EDITGLYPH,
                           ui::WPARAM(classes_panel_detail::GlyphOfItem(list.GetItemData(row))),
                           fontIndex);
      break;
    }
    case ui::nm::kReturn:
      // The list takes every key: Enter reaches the panel as this notice.
      OnEnter();
      break;
    case ui::lvn::kBeginDrag:
      // Set before StartDrag, so that the drag carries the font that was current when it began.
      list.dragFontIndex = int(ui::SendToMainWindow(WMX_GETCURRENTFONTINDEX));
      list.StartDrag(notice->point.x, notice->point.y);
      break;
    default:
      break;
  }
  return 0;
}

// A drop comes as a sequence: the begin request prepares the class, add requests put in the
// glyphs, and the end request turns the rows into text and stores it.
void CClassDlg::OnRequest(ui::WPARAM code, ui::LPARAM lParam) {
  using namespace glyph_list_request;
  switch (int(code)) {
    case kAddGlyph:
      if (font_) list.AddGlyph(font_, int32_t(lParam), false);
      break;
    case kRemoveSelected:
      RemoveGlyphs();
      break;
    case kDropEnds:
      if (!font_) break;
      RebuildText();
      // Without reselecting, the combo row and the rows just dropped stay as they are.
      StoreText(false);
      break;
    case kDropBegins:
      if (!font_) break;
      // Alt: the glyphs go into a new class; Ctrl: they replace the members.
      if (classes_panel_detail::AltHeld() && !font_->classes.empty()) {
        // A font without classes skips this, because RebuildText makes its first class when the
        // drop ends.
        AddClass();
      } else if (classes_panel_detail::CtrlHeld()) {
        EmptyList();
        ShowFields();
      }
      break;
    default:
      break;
  }
}

// ---- what the main frame hands over ----

void CClassDlg::SetFont(FONT* font, bool force) {
  if (font == font_ && !force) return;
  font_ = font;
  if (!ui::IsWindow(this) || !IsVisible()) {
    // While the panel is hidden only the pointer changes, and the controls keep their old content.
    // As `font_` is already set by then, a later call with the same font needs `force` to fill
    // them.
    dirty_ = true;
    return;
  }
  dirty_ = false;
  text_.clear();
  combo.ResetContent();
  EmptyList();
  // Clears the class index as well, so a font without classes leaves no index from the previous
  // font behind.
  SetCurrent(-1);
  if (font_ != nullptr && !font_->classes.empty()) {
    for (size_t i = 0; i < font_->classes.size(); ++i) {
      const char* text = font_->classes[i].Get();
      const int row = combo.AddString(class_panel::SplitClassName(text ? text : ""));
      // The row carries its class index because sorting separates the two: if class 0 is named "b"
      // and class 1 "a", row 0 holds index 1.
      combo.SetItemData(row, uintptr_t(i));
    }
    // The class of the name on show before, byte for byte; else the first.
    int row = 0;
    // `currentName_` still holds the name from the previous font, so changing fonts stays on the
    // class of the same name where there is one.
    for (int r = 0; r < combo.GetCount(); ++r)
      if (combo.GetLBText(r) == currentName_) {
        row = r;
        break;
      }
    combo.SetCurSel(row);
    SetCurrent(row);
    text_ = ClassText(currentValue_);
  }
  // The fields follow whatever the font has: without a class nothing of the
  // font shown before stays in the text, which a drop would read back.
  ShowFields();
  // Comes after ShowFields, because FillList reads the edit box back into `text_` and would
  // otherwise list the old text.
  if (currentRow_ >= 0) FillList();
  RefreshStatus();
  list.Invalidate();
}

void CClassDlg::OnGlyphChanged(FONT* font, int32_t glyph) {
  if (font == nullptr || font != font_ || !ui::IsWindow(&list)) return;
  list.UpdateGlyph(font_, glyph, &dirty_);
}

// Takes an index into the font's classes and looks for the row that carries it; an index with no
// row changes nothing.
void CClassDlg::SelectClass(FONT* font, int classIndex) {
  if (font == nullptr || font != font_ || !ui::IsWindow(&combo)) return;
  for (int r = 0; r < combo.GetCount(); ++r)
    if (int(combo.GetItemData(r)) == classIndex) {
      combo.SetCurSel(r);
      // Called directly so that text, list and status follow the new row.
      OnClassSelected();
      return;
    }
}

int CClassDlg::CurrentValue() {
  return currentRow_ >= 0 ? currentValue_ : -1;
}

// ---- the class on show ----

void CClassDlg::SetCurrent(int row) {
  // The row's item data must be set before this call, since the class index is read from it here.
  // A row outside the combo gives index -1.
  currentRow_ = row;
  currentValue_ = row >= 0 && ui::IsWindow(&combo) && row < combo.GetCount()
                      ? int32_t(combo.GetItemData(row))
                      : -1;
}

// Gives an empty string for a missing font, an index out of range or a class without text.
std::string CClassDlg::ClassText(int classIndex) const {
  if (font_ == nullptr || classIndex < 0 || size_t(classIndex) >= font_->classes.size()) return {};
  const char* text = font_->classes[size_t(classIndex)].Get();
  return text ? text : "";
}

void CClassDlg::OnClassSelected() {
  SetCurrent(combo.GetCurSel());
  if (currentRow_ < 0) {
    EmptyList();
    text_.clear();
    // With the name gone, the next SetFont has no earlier class to look for.
    currentName_.clear();
    ShowFields();
  } else {
    text_ = ClassText(currentValue_);
    ShowFields();
    FillList();
  }
  RefreshStatus();
}

void CClassDlg::FillList() {
  if (!font_) return;
  // The edit box wins over `text_`, so typed text counts even if it was not stored; callers with a
  // new text must show it first.
  ReadFields();
  EmptyList();
  currentName_ = class_panel::SplitClassName(text_);
  if (!text_.empty()) {
    EXARRAY<int32_t> glyphs;
    // The result is the position of the key glyph within `glyphs`, and only the row at that
    // position is added as the key.
    const int key = font_->GetClassGlyphs(glyphs, text_.c_str());
    for (int i = 0; i < glyphs.Count(); ++i)
      list.AddGlyph(font_, glyphs[i], i == key);
  }
  list.Invalidate();
}

// Takes the rows in their present order, each with the name in its first column and the key mark
// from its item data; that order becomes the order in the text.
std::vector<class_panel::MEMBER> CClassDlg::Members() {
  std::vector<class_panel::MEMBER> out;
  const int rows = list.GetItemCount();
  out.reserve(size_t(std::max(rows, 0)));
  for (int r = 0; r < rows; ++r)
    out.push_back({list.GetItemText(r, 0), (list.GetItemData(r) & kGlyphListKeyBit) != 0});
  return out;
}

void CClassDlg::RebuildText() {
  if (!font_) return;
  // A font without classes gets its first one from glyphs, not from a sort
  // or a Backspace in the empty list.
  if (font_->classes.empty() && list.GetItemCount() == 0) return;
  // Text typed since the last store is taken in first, so the rebuild starts from what the user
  // sees.
  ReadFields();
  const class_panel::REBUILT rebuilt = class_panel::RebuildText(
      text_, class_panel::ListToText(Members()), int(font_->classes.size()), currentRow_);
  text_ = rebuilt.text;
  currentName_ = rebuilt.name;
  if (font_->classes.empty()) {
    // The first class of the font, made by what was dropped.
    const int row = combo.AddString(currentName_);
    // The class appended next is the font's first, hence index 0. The data must be in place before
    // SetCurrent reads it.
    combo.SetItemData(row, 0);
    font_->classes.emplace_back(text_.c_str());
    font_->modified = 1;
    combo.SetCurSel(row);
    SetCurrent(row);
  }
  ShowFields();
  RefreshStatus();
}

// Writes the edit box's text over the current class. Empty text means removing the class, which
// asks first unless Ctrl is held.
void CClassDlg::StoreText(bool reselect) {
  if (!font_) return;
  ReadFields();
  if (text_.empty()) {
    RemoveClass();
    return;
  }
  if (currentRow_ < 0 || currentRow_ >= int(font_->classes.size()) ||
      currentRow_ >= combo.GetCount())
    return;
  // The row gives the place in the combo, its data the place in the font; the text goes to the
  // latter.
  const int32_t index = int32_t(combo.GetItemData(currentRow_));
  if (index < 0 || size_t(index) >= font_->classes.size()) return;
  font_->classes[size_t(index)] = OWNED_STRING(text_.c_str());
  font_->modified = 1;
  if (!reselect) return;
  // The name may have changed, so the row is replaced. Inserting at a given position does not
  // sort, which keeps the class in its place even if the new name belongs elsewhere. The class
  // index went with the deleted row and is set again.
  combo.DeleteString(currentRow_);
  const int row = combo.InsertString(currentRow_, class_panel::SplitClassName(text_));
  combo.SetItemData(row, uintptr_t(index));
  combo.SetCurSel(row);
  SetCurrent(row);
  FillList();
  RefreshStatus();
}

void CClassDlg::AddClass() {
  if (!font_) return;
  // Taken before the class is appended, so it is the new class's index. With three classes the new
  // one gets index 3 and the name is made from number 4.
  const int index = int(font_->classes.size());
  const std::string name = class_panel::NewClassName(index + 1);
  const int row = combo.AddString(name);
  combo.SetItemData(row, uintptr_t(index));
  text_ = name + ": ";
  ShowFields();
  font_->classes.emplace_back(text_.c_str());
  font_->modified = 1;
  combo.SetCurSel(row);
  SetCurrent(row);
  FillList();
  RefreshStatus();
}

void CClassDlg::RemoveClass() {
  using namespace classes_panel_detail;
  if (!font_ || currentRow_ < 0) return;
  if (!CtrlHeld()) {
    // Remembered for comparison after the question, because messages still run while it is open.
    FONT* const asked = font_;
    CMsgDlg question(this, app_dialog::kMessage);
    char text[512];
    // A name too long for the buffer is cut off, with the terminator kept.
    std::snprintf(text, sizeof text, kRemoveText, currentName_.c_str());
    question.messageText = text;
    question.secondLine = kRemoveQuestion;
    question.okCaption = "&Yes";
    question.cancelCaption = "&No";
    if (question.DoModal() != ui::dlgid::kOk) return;
    // The panel may have been handed another font while it asked.
    if (!ui::IsWindow(this) || font_ != asked || currentRow_ < 0) return;
  }
  const int32_t index = int32_t(combo.GetItemData(currentRow_));
  combo.DeleteString(currentRow_);
  if (index >= 0 && size_t(index) < font_->classes.size()) {
    font_->classes.erase(font_->classes.begin() + index);
    font_->modified = 1;
  }
  // Erasing moves the later classes down by one, so their rows must follow: after index 2 of five
  // goes, the data 3 and 4 become 2 and 3.
  for (int r = 0; r < combo.GetCount(); ++r) {
    const int32_t data = int32_t(combo.GetItemData(r));
    if (data > index) combo.SetItemData(r, uintptr_t(data - 1));
  }
  // The row that moved up into the gap is chosen, or the new last one: removing row 4 of five
  // selects row 3, and removing the only row gives -1.
  const int row = std::min(currentRow_, combo.GetCount() - 1);
  if (row < 0) {
    SetCurrent(-1);
    EmptyList();
    text_.clear();
    currentName_.clear();
    ShowFields();
  } else {
    combo.SetCurSel(row);
    SetCurrent(row);
    text_ = ClassText(currentValue_);
    ShowFields();
    FillList();
  }
  RefreshStatus();
}

void CClassDlg::RemoveGlyphs() {
  // Only the class loses them: the collection is a list of its own.
  for (int r = 0; r < list.GetItemCount();) {
    // A deletion moves the next row to the same number, so `r` advances only past a row that
    // stays. With rows 2 and 3 selected, both are deleted at `r` = 2.
    if ((list.GetItemState(r, ui::lvis::kSelected) & ui::lvis::kSelected) != 0)
      list.DeleteItem(r);
    else
      ++r;
  }
  // Updates the text only; a font that has classes keeps its stored members until the text is
  // accepted.
  RebuildText();
}

void CClassDlg::SelectClassGlyphs() {
  using namespace classes_panel_detail;
  // Without Ctrl no clearing is sent, and the class's glyphs are requested on top of the present
  // selection.
  if (CtrlHeld()) ui::SendToMainWindow(WMX_UICOMMAND, kSelectGlyphCode, kClearSelection);
  for (int r = 0; r < list.GetItemCount(); ++r)
    ui::SendToMainWindow(WMX_UICOMMAND, kSelectGlyphCode,
                         ui::LPARAM(GlyphOfItem(list.GetItemData(r))));
}

void CClassDlg::MarkClassGlyphs() {
  using namespace classes_panel_detail;
  if (!font_) return;
  std::vector<int32_t> members;
  for (int r = 0; r < list.GetItemCount(); ++r)
    members.push_back(GlyphOfItem(list.GetItemData(r)));
  ApplyMarkToGlyphs(*font_, members, kMarkedRed, CtrlHeld());
  // Sent once after the whole batch, not for each glyph.
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(intptr_t(-1)),
                       reinterpret_cast<ui::LPARAM>(font_));
}

void CClassDlg::OnOK() {
  OnEnter();
}

// The focus decides which side is the source: in the edit box the typed text is stored as it
// stands, in the list the text is first rebuilt from the rows. Elsewhere Enter does nothing.
void CClassDlg::OnEnter() {
  ui::Window* focus = ui::Window::GetFocus();
  if (focus == nullptr) return;
  if (focus == &textEdit) {
    StoreText(true);
  } else if (focus == &list || focus->GetParent() == &list) {
    // Must come before StoreText, which would otherwise store the text from before the list
    // changed.
    RebuildText();
    StoreText(true);
  }
}

// ---- fields, list and layout ----

void CClassDlg::ShowFields() {
  // Text that is already there is not set again, as that would move the caret in the edit box.
  if (ui::IsWindow(&textEdit) && textEdit.GetText() != text_) textEdit.SetText(text_);
}

void CClassDlg::ReadFields() {
  if (ui::IsWindow(&textEdit)) text_ = textEdit.GetText();
}

// Uses the combo's row and the list's count as they are now, so callers run it after both have
// settled.
void CClassDlg::RefreshStatus() {
  const int rows = ui::IsWindow(&list) ? list.GetItemCount() : 0;
  const int row = ui::IsWindow(&combo) ? combo.GetCurSel() : -1;
  statusText_ = class_panel::UpdateStatus(row >= 0 ? combo.GetLBText(row) : std::string(), rows);
  if (ui::Window* line = GetDlgItem(kStatus)) line->SetText(statusText_);
}

void CClassDlg::EmptyList() {
  if (!ui::IsWindow(&list)) return;
  list.DeleteAllItems();
  // No row refers to an image any more, so the slots can be given out from 0 again.
  list.nextImageSlot = 0;
}

void CClassDlg::Layout() {
  using namespace classes_panel_detail;
  if (!initialised || !ui::IsWindow(&list) || !ui::IsWindow(&textEdit)) return;
  const ui::Rect client = GetClientRect();
  ui::Window* status = GetDlgItem(kStatus);
  int32_t statusTop = client.bottom;
  if (status != nullptr) {
    const ui::Rect r = ScreenToClient(status->GetWindowRect());
    const int32_t height = r.Height();
    // Placed from the bottom up with the height the line already has; the list and text get what
    // remains above it.
    statusTop = client.bottom - kStatusGap - height;
    status->MoveWindow(ui::Rect{kSideGap, statusTop, std::max(kSideGap, client.right - kSideGap),
                                statusTop + height});
  }
  if (ui::IsWindow(&combo) && ui::IsWindow(&handle)) {
    const ui::Rect c = ScreenToClient(combo.GetWindowRect());
    const ui::Rect h = ScreenToClient(handle.GetWindowRect());
    // Only the handle's horizontal place changes; it keeps its top and its size.
    handle.MoveWindow(
        ui::Rect{c.right + kHandleGap, h.top, c.right + kHandleGap + h.Width(), h.bottom});
  }
  const ui::Rect listRect = ScreenToClient(list.GetWindowRect());
  const ui::Rect textRect = ScreenToClient(textEdit.GetWindowRect());
  // The list keeps its share of the height the two split.
  const int32_t before = textRect.bottom - listRect.top;
  double share = kFirstListShare;
  // Read from the windows as they stand, so a split moved by the user survives resizing. A list
  // 200 high out of 300 has two thirds, and gets 300 when the height grows to 450. If the list has
  // shrunk to nothing, the first share applies again.
  if (listRect.Height() > 0 && before > 0) share = double(listRect.Height()) / double(before);
  const int32_t top = listRect.top;
  const int32_t height = std::max(0, statusTop - kAboveStatus - top);
  // Rounds to the nearest pixel with halves going down: half of 101 is 50.5, which gives 50. The
  // clamp keeps the list within the height available.
  const int32_t listHeight =
      std::clamp(int32_t(std::ceil(double(height) * share - 0.5)), 0, height);
  const int32_t right = std::max(kSideGap, client.right - kSideGap);
  list.MoveWindow(ui::Rect{kSideGap, top, right, top + listHeight});
  // Held at the lower end, so that a panel too low for the splitter gives the text no height
  // instead of a negative one.
  const int32_t textTop = std::min(top + listHeight + splitter::kThickness, top + height);
  textEdit.MoveWindow(ui::Rect{kSideGap, textTop, right, top + height});
  // Done last, when both panes have their final places.
  if (ui::IsWindow(&splitter)) splitter.SetPanes(&list, &textEdit);
}
