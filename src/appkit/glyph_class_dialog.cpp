/*
 * Sorts a font's classes into two lists by whether the glyph is a member, and lets rows move
 * between them. Each row carries its class index as item data, because sorting makes row numbers
 * useless as indexes. Moves and reset touch only the lists and set a flag; the class texts are
 * rewritten in OnOK alone, from the indexes then found in each list. The indexes hold only while
 * the font's class vector keeps its order and size during the run.
 */
#include "appkit/glyph_class_dialog.h"

#include <vector>

#include "appkit/glyph_class_text.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int32_t kClassCaptionWeight = 700;
constexpr uint32_t kClassListStyle = ui::lbs::kNotify | ui::lbs::kSort | ws::kVScroll;

// The three small buttons have no text here; OnInitDialog gives them pictures and tooltips.
ui::DialogTemplate GlyphClassTemplate() {
  ui::DialogTemplate t;
  t.caption = "Glyph Classes";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 260, 145};
  t.items = {
      dlgitem::Label("Available classes:", CGlyphClassDlg::kAvailableCaption, {12, 10, 104, 8}),
      dlgitem::ListBox(CGlyphClassDlg::kAvailableList, {12, 20, 108, 90}, kClassListStyle),
      dlgitem::PushButton("", CGlyphClassDlg::kAddButton, {125, 20, 16, 14}),
      dlgitem::PushButton("", CGlyphClassDlg::kRemoveButton, {125, 37, 16, 14}),
      dlgitem::PushButton("", CGlyphClassDlg::kResetButton, {125, 96, 16, 14}),
      dlgitem::Label("Current glyph classes:", CGlyphClassDlg::kCurrentCaption,
                     {145, 10, 108, 8}),
      dlgitem::ListBox(CGlyphClassDlg::kCurrentList, {145, 20, 108, 90}, kClassListStyle),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {148, 124, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {203, 124, 50, 14}),
      dlgitem::Label("", -1, {12, 117, 266, 1}, ui::ss::kEtchedHorz),
  };
  return t;
}

void RegisterGlyphClassDialog() {
  static const bool done = [] {
    static const ui::DialogTemplate classes = GlyphClassTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kGlyphClasses, &classes);
    return true;
  }();
  (void)done;
}

// The class indexes of a list's rows, in row order.
std::vector<int> ClassIndexesOf(ui::ListBox* list) {
  std::vector<int> indexes;
  if (!list) return indexes;
  for (int i = 0; i < list->GetCount(); ++i)
    indexes.push_back(int(list->GetItemData(i)));
  return indexes;
}

// AddString returns the row where sorting placed the name, and the index must go to that row.
// Class 5 sorted to the top, for example, has 5 stored on row 0. A negative row means nothing was
// added, so no data is set.
void AddClassRow(ui::ListBox* list, const std::string& name, int index) {
  if (!list) return;
  const int row = list->AddString(name);
  if (row >= 0) list->SetItemData(row, uintptr_t(index));
}

}  // namespace

// The button objects are bound to their control ids here, before the dialog's window is created,
// and remain owned by this dialog.
CGlyphClassDlg::CGlyphClassDlg(ui::Window* parent)
    : ui::Dialog(app_dialog::kGlyphClasses, parent),
      add_(std::make_unique<CKIVButton>()),
      remove_(std::make_unique<CKIVButton>()),
      reset_(std::make_unique<CKIVButton>()) {
  RegisterGlyphClassDialog();
  BindControl(kAddButton, add_.get());
  BindControl(kRemoveButton, remove_.get());
  BindControl(kResetButton, reset_.get());
}

// Members are destroyed before the base class's destructor runs, so leaving the window to the base
// would be too late.
CGlyphClassDlg::~CGlyphClassDlg() {
  // The captions hold the bold font and the buttons are objects of ours: the
  // window goes before them.
  if (created()) Destroy();
}

CKIVButton* CGlyphClassDlg::button(int id) const {
  switch (id) {
    case kAddButton:
      return add_.get();
    case kRemoveButton:
      return remove_.get();
    case kResetButton:
      return reset_.get();
    default:
      return nullptr;
  }
}

// Null when the control does not exist or is no list box, which is why the callers test the
// result.
ui::ListBox* CGlyphClassDlg::List(int id) const {
  return dynamic_cast<ui::ListBox*>(GetDlgItem(id));
}

bool CGlyphClassDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // The bold font copies the dialog font and changes only the weight. Without a dialog font the
  // captions keep their look.
  if (const gfx::Font* font = dialogFont()) {
    boldFont_ = std::make_unique<gfx::Font>(font->face(), font->height(), kClassCaptionWeight,
                                            font->italic(), font->escapement(), font->charSet());
    for (int caption : {kAvailableCaption, kCurrentCaption})
      if (ui::Window* w = GetDlgItem(caption)) w->SetFont(boldFont_.get());
  }

  struct Look {
    CKIVButton* button;
    int32_t bitmap;
    const char* tooltip;
  };
  for (const Look& look : {Look{add_.get(), kAddBitmap, "Add class"},
                           Look{remove_.get(), kRemoveBitmap, "Delete class"},
                           Look{reset_.get(), kResetBitmap, "Reset classes"}}) {
    look.button->m_nBorderStyle = CKIVButton::kBorderSemiFlat;
    look.button->SetImage(look.bitmap);
    look.button->SetTooltip(look.tooltip);
  }

  glyphName_.clear();
  if (font && glyph) {
    // The whole name, however long: a cut name could match another glyph.
    if (const char* name = glyph->Name()) glyphName_ = name;
    ui::ListBox* current = List(kCurrentList);
    ui::ListBox* available = List(kAvailableList);
    // Every class gets a row in one of the two lists; one with a null text counts as not
    // containing the glyph. Without a font or glyph both lists stay empty.
    for (size_t i = 0; i < font->classes.size(); ++i) {
      const char* text = font->classes[i].Get();
      const bool member = text && glyph_class::IsMember(text, glyphName_);
      AddClassRow(member ? current : available, glyph_class::RowName(text), int(i));
    }
  }
  UpdateButtons();
  return true;
}

// Adding and removing need a selected row in their own source list, whereas reset needs only some
// row among the current classes. This must run after each change of selection or content.
void CGlyphClassDlg::UpdateButtons() {
  ui::ListBox* available = List(kAvailableList);
  ui::ListBox* current = List(kCurrentList);
  add_->Enable(available && available->GetCurSel() >= 0);
  remove_->Enable(current && current->GetCurSel() >= 0);
  reset_->Enable(current && current->GetCount() > 0);
}

// The row is copied before it is deleted, since its text and class index are read from the source.
// Moving a row there and back still leaves changed_ set, so OK then rewrites the classes.
void CGlyphClassDlg::MoveRow(int from, int to) {
  ui::ListBox* source = List(from);
  ui::ListBox* target = List(to);
  if (!source || !target) return;
  const int row = source->GetCurSel();
  if (row < 0) return;
  AddClassRow(target, source->GetItemText(row), int(source->GetItemData(row)));
  source->DeleteString(row);
  UpdateButtons();
  changed_ = true;
}

// Puts all classes into the available list, so the glyph is in none of them; it does not bring
// back the lists as they were at the start. The font's texts stay untouched until OK.
void CGlyphClassDlg::Reset() {
  ui::ListBox* available = List(kAvailableList);
  ui::ListBox* current = List(kCurrentList);
  if (available) available->ResetContent();
  if (current) current->ResetContent();
  if (font) {
    for (size_t i = 0; i < font->classes.size(); ++i)
      AddClassRow(available, glyph_class::RowName(font->classes[i].Get()), int(i));
  }
  UpdateButtons();
  changed_ = true;
}

// Sends the class index stored on the row, not the row number, which depends on the sorting.
// Nothing is sent without a selection or a main window.
void CGlyphClassDlg::ShowClassOf(int listId) {
  ui::ListBox* list = List(listId);
  if (!list) return;
  const int row = list->GetCurSel();
  if (row < 0) return;
  if (ui::Window* main = ui::MainWindow())
    main->Send(WMX_UICOMMAND, ui::WPARAM(kUiCommandShowClass), ui::LPARAM(list->GetItemData(row)));
}

// Add and remove take a double click as one more press, while reset reacts to single clicks only.
// Returning false marks a notification as not handled here.
bool CGlyphClassDlg::OnCommand(int commandId, int code, ui::Window*) {
  switch (commandId) {
    case kAddButton:
    case kRemoveButton:
      if (code != ui::bn::kClicked && code != ui::bn::kDoubleClicked) return false;
      if (commandId == kAddButton)
        MoveRow(kAvailableList, kCurrentList);
      else
        MoveRow(kCurrentList, kAvailableList);
      return true;
    case kResetButton:
      if (code != ui::bn::kClicked) return false;
      Reset();
      return true;
    case kAvailableList:
    case kCurrentList:
      if (code == ui::lbn::kSelChange) {
        UpdateButtons();
        return true;
      }
      if (code == ui::lbn::kDblClk) {
        ShowClassOf(commandId);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Without a change no text is rewritten. With classes 0 to 3 and only class 2 in the current list,
// member is {2} and notMember holds 0, 1 and 3 in the order of their rows.
void CGlyphClassDlg::OnOK() {
  if (changed_ && font && glyph) {
    const std::vector<int> member = ClassIndexesOf(List(kCurrentList));
    const std::vector<int> notMember = ClassIndexesOf(List(kAvailableList));
    glyph_class::RewriteClasses(*font, glyphName_, member, notMember);
  }
  EndDialog(ui::dlgid::kOk);
}
