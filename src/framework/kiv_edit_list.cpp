// The editable list: the caption bar and its buttons, the list and its
// in-place renaming, the keys and clicks that drive them.
#include "framework/kiv_edit_list.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "framework/kiv_button.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "platform/controls.h"
#include "resources/resources.h"

namespace {

namespace kel = kiv_edit_list;

// One row describes a ready-made caption button: the flag that asks for it, its picture and
// tooltip text, the key with its modifiers, and the id by which ButtonClicked finds its action.
struct EditListStandardButton {
  uint32_t flag;
  int32_t bitmap;
  int32_t tooltip;
  uint32_t key;
  uint32_t modifiers;
  int id;
};

// The order of the rows is the order in which the buttons are added. Layout fills the caption from
// the right, so the first row asked for ends up at the right edge.
constexpr EditListStandardButton kEditListStandardButtons[] = {
    {kel::kNew, kel::kNewBitmap, 16017, ui::vk::kInsert, 0, kel::kNewId},
    {kel::kDelete, kel::kDeleteBitmap, 16020, ui::vk::kDelete, 0, kel::kDeleteId},
    {kel::kMoveUp, kel::kMoveUpBitmap, 16021, ui::vk::kUp, kel::kAlt, kel::kMoveUpId},
    {kel::kMoveDown, kel::kMoveDownBitmap, 16022, ui::vk::kDown, kel::kAlt, kel::kMoveDownId},
};

// The modifiers held now, as the buttons' keys name them.
uint32_t EditListModifiersNow() {
  // GetKeyState returns a negative value while a key is down. kMenu is the Alt key.
  uint32_t modifiers = 0;
  if (ui::GetKeyState(ui::vk::kShift) < 0) modifiers |= kel::kShift;
  if (ui::GetKeyState(ui::vk::kControl) < 0) modifiers |= kel::kCtrl;
  if (ui::GetKeyState(ui::vk::kMenu) < 0) modifiers |= kel::kAlt;
  return modifiers;
}

// The edit-list's own margin of the caption text.
constexpr int32_t kEditListTextMargin = 5;

}  // namespace

CKIVEditList::CKIVEditList() = default;

CKIVEditList::~CKIVEditList() {
  // The children go before the objects that handle them.
  if (created()) Destroy();
}

// Positions follow the order in which the buttons were added; one out of range gives null.
CKIVButton* CKIVEditList::Button(int position) const {
  if (position < 0 || size_t(position) >= m_Buttons.size()) return nullptr;
  return m_Buttons[size_t(position)].get();
}

bool CKIVEditList::AddStandardButtons(uint32_t flags) {
  bool ok = true;
  for (const EditListStandardButton& standard : kEditListStandardButtons) {
    if (!(flags & standard.flag)) continue;
    const char* tip = res::LoadText(standard.tooltip);
    // The call stands left of the && so that the remaining buttons are still added after one has
    // failed.
    ok = AddCaptionButton(standard.bitmap, tip != nullptr ? tip : "", standard.key,
                          standard.modifiers, standard.id) &&
         ok;
  }
  // ButtonClicked does nothing while this is 0, and OnListDoubleClick looks for the kNew bit in
  // it.
  m_uiStandardButtons |= flags;
  return ok;
}

bool CKIVEditList::AddCaptionButton(int32_t bitmapId, const std::string& tooltip, uint32_t key,
                                    uint32_t modifiers, int buttonId) {
  // The button becomes a child of this window, so the window has to exist first.
  if (!created()) return false;
  auto button = std::make_unique<CKIVButton>();
  // The first button gets 2, the third 4. Clicks are matched by the control's pointer and not by
  // this id.
  const int childId = int(m_Buttons.size()) + 2;
  if (!button->Create(ui::control_class::kButton, std::string(),
                      ui::ws::kChild | ui::ws::kVisible | ui::bs::kOwnerDraw, 0,
                      ui::Rect{0, 0, 0, 0}, this, childId))
    return false;
  button->m_nBorderStyle = CKIVButton::kBorderFlat;
  button->m_bDrawFocusRect = false;
  button->m_bGrayDisabled = false;
  button->SetImage(bitmapId);
  std::string tip = tooltip;
  if (key != 0) {
    // This entry serves just to spell the key in the tooltip; the key itself is matched in
    // OnListKey.
    ui::ACCEL_ENTRY entry;
    entry.flags = uint8_t(ui::kAccelVirtualKey | (modifiers & ui::kAccelModifiers));
    entry.key = uint16_t(key);
    std::string keyText;
    CKIVAccelText(entry).Format(&keyText);
    tip += " (" + keyText + ")";
  }
  button->SetTooltip(tip.c_str());
  const gfx::Size fitted = button->FitToContent();
  // The first button sets the size that Layout gives to the whole row.
  if (m_Buttons.empty()) m_sizeButton = fitted;

  // A button without a key still gets an entry, because m_Keys and m_Buttons share their
  // positions.
  m_Keys.push_back(CaptionKey{key, key != 0 ? modifiers : 0});
  // Must come before the push_back below: until then the size of m_Buttons is the new button's
  // position.
  if (buttonId != 0) m_ButtonIds[int(m_Buttons.size())] = buttonId;
  m_Buttons.push_back(std::move(button));
  Layout();
  return true;
}

// ---- the entries ----

int CKIVEditList::InsertEntry(const std::string& text, uintptr_t data, int index) {
  // A negative index appends. The result is the entry's position, or -1 when there is no list or
  // the insertion fails.
  ui::ListView* list = ListWindow();
  if (list == nullptr) return -1;
  ui::ListViewItem item;
  item.mask = ui::lvif::kText | ui::lvif::kParam;
  item.item = index < 0 ? list->GetItemCount() : index;
  item.text = text;
  item.lParam = ui::LPARAM(data);
  // A negative image number leaves the image flag out of the mask, so the entry is inserted
  // without one.
  const int image = EntryImage(item.item);
  if (image >= 0) {
    item.mask |= ui::lvif::kImage;
    item.image = image;
  }
  const int inserted = list->InsertItem(item);
  // The first entry of an empty list is selected at once, which gives the keys and buttons
  // something to act on.
  if (inserted == 0) SelectEntry(0);
  return inserted;
}

// Keeps a selection where it can: after the selected entry goes, the one that followed it is
// selected, or the new last one. With five entries, deleting 4 leaves four and selects min(4, 3) =
// 3.
bool CKIVEditList::DeleteEntry(int index) {
  ui::ListView* list = ListWindow();
  if (list == nullptr) return false;
  // Asked before the deletion, since the selection disappears together with the entry.
  const bool wasSelected = SelectedEntry() == index;
  if (!list->DeleteItem(index)) return false;
  const int count = list->GetItemCount();
  if (wasSelected && count > 0) SelectEntry(std::min(index, count - 1));
  return true;
}

int CKIVEditList::EntryCount() const {
  ui::ListView* list = ListWindow();
  return list != nullptr ? list->GetItemCount() : 0;
}

// The search starts before the first entry and the list allows a single selection, so the first
// match is the selection; -1 means none.
int CKIVEditList::SelectedEntry() const {
  ui::ListView* list = ListWindow();
  return list != nullptr ? list->GetNextItem(-1, ui::lvni::kSelected) : -1;
}

void CKIVEditList::SelectEntry(int index) {
  ui::ListView* list = ListWindow();
  if (list == nullptr) return;
  // Sets the focus state too, because HoldClick accepts an entry as ready for renaming when it has
  // both.
  list->SetItemState(index, ui::lvis::kSelected | ui::lvis::kFocused,
                     ui::lvis::kSelected | ui::lvis::kFocused);
  list->EnsureVisible(index, false);
}

std::string CKIVEditList::EntryText(int index) const {
  ui::ListView* list = ListWindow();
  return list != nullptr ? list->GetItemText(index, 0) : std::string();
}

void CKIVEditList::SetEntryText(int index, const std::string& text) {
  if (ui::ListView* list = ListWindow()) list->SetItemText(index, 0, text);
}

// Gives 0 without a list, which looks the same as an entry whose data is 0.
uintptr_t CKIVEditList::EntryData(int index) const {
  ui::ListView* list = ListWindow();
  return list != nullptr ? uintptr_t(list->GetItemData(index)) : 0;
}

void CKIVEditList::SetEntryData(int index, uintptr_t data) {
  if (ui::ListView* list = ListWindow()) list->SetItemData(index, ui::LPARAM(data));
}

// Opens the in-place edit and returns while it is still open; the outcome arrives later in
// OnListNotify as kEndLabelEdit.
void CKIVEditList::RenameEntry(int index) {
  ui::ListView* list = ListWindow();
  if (list == nullptr) return;
  // A list view edits a label only while it has the focus.
  list->SetFocus();
  ui::Window* edit = list->EditLabel(index);
  if (edit == nullptr || !ui::IsWindow(edit)) return;
  // Names are often longer than what the list shows of them.
  const ui::Rect r = edit->GetRectInParent();
  // The edit gets nearly the whole width: 190 for a client width of 200, and at least 10.
  const int32_t width = std::max<int32_t>(GetClientRect().Width() - 10, 10);
  edit->SetWindowPos(nullptr, 0, 0, width, r.Height(),
                     ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  // A click on a caption button must not move or delete the entry under the open edit. The end of
  // the edit enables them again.
  EnableButtons(false);
}

// Both a click and a button's key end up here with the button's position. A button without an id
// has no action in this function.
void CKIVEditList::ButtonClicked(int position) {
  if (m_uiStandardButtons == 0) return;
  const auto found = m_ButtonIds.find(position);
  if (found == m_ButtonIds.end()) return;
  switch (found->second) {
    case kel::kNewId:
      StartNewEntry();
      break;
    case kel::kDeleteId: {
      const int selected = SelectedEntry();
      // CanDeleteEntry is asked here, for the button and its key; calling DeleteEntry directly
      // does not ask.
      if (selected >= 0 && CanDeleteEntry(selected)) DeleteEntry(selected);
      break;
    }
    case kel::kMoveUpId:
      MoveSelected(true);
      break;
    case kel::kMoveDownId:
      MoveSelected(false);
      break;
    default:
      break;
  }
}

// Moves the entry by removing it and inserting it again with the same text and data, then reports
// its new position.
void CKIVEditList::MoveSelected(bool up) {
  ui::ListView* list = ListWindow();
  const int selected = SelectedEntry();
  if (list == nullptr || selected < 0) return;
  // The first entry cannot go up and the last cannot go down.
  if (up ? selected == 0 : selected + 1 >= EntryCount()) return;
  // Nothing may return between here and SetRedraw(true), or the list would stop painting.
  list->SetRedraw(false);
  const std::string text = EntryText(selected);
  const uintptr_t data = EntryData(selected);
  // Deletes in the list itself, because DeleteEntry would select a neighbour in between.
  list->DeleteItem(selected);
  // The target counts positions after the removal. Moving entry 2 down: the old entry 3 slips to
  // 2, and inserting at 3 lands right behind it.
  const int target = up ? selected - 1 : selected + 1;
  const int inserted = InsertEntry(text, data, target);
  if (inserted >= 0) SelectEntry(inserted);
  list->SetRedraw(true);
  // What changed while redrawing was off has not been painted.
  list->Invalidate();
  if (inserted < 0) return;
  if (up)
    EntryMovedUp(inserted);
  else
    EntryMovedDown(inserted);
}

// Gets the keys that no caption button claimed. Space and F2, the key code after F1, rename the
// selected entry.
void CKIVEditList::KeyPressed(uint32_t key, uint32_t modifiers) {
  if (modifiers != 0) return;
  const int selected = SelectedEntry();
  if (selected >= 0 && (key == ui::vk::kSpace || key == ui::vk::kF1 + 1)) RenameEntry(selected);
}

// A null text means that the edit was cancelled. A new entry left without a name is removed again,
// while an existing one keeps its old text.
void CKIVEditList::LabelEdited(const std::string* text) {
  // Cleared straight away, so that an edit started from one of the calls below does not count as
  // new.
  const bool wasNew = std::exchange(m_bNewItem, false);
  const int selected = SelectedEntry();
  if (selected < 0) return;
  if (text != nullptr && !text->empty()) {
    // The text is stored before the calls below, so that they can read it from the entry.
    SetEntryText(selected, *text);
    if (wasNew)
      EntryAdded(selected);
    else
      EntryRenamed(selected);
  } else if (wasNew) {
    DeleteEntry(selected);
  }
}

int CKIVEditList::EntryImage(int) const {
  return -1;
}

// Inserts an empty entry and lets the user name it in place. LabelEdited decides when the edit
// ends whether it stays.
void CKIVEditList::StartNewEntry() {
  const int index = InsertEntry(std::string());
  if (index < 0) return;
  // Set before the edit opens and with the entry selected next, because LabelEdited relies on this
  // flag and on the selection.
  m_bNewItem = true;
  SelectEntry(index);
  RenameEntry(index);
}

// Null before the list is created and after it is destroyed. The other methods ask here and do
// nothing, or return a neutral value, when there is no list.
ui::ListView* CKIVEditList::ListWindow() const {
  return m_pWndList && m_pWndList->created() ? m_pWndList.get() : nullptr;
}

// Calling it again keeps the existing list. A list that could not be created is dropped and the
// member stays empty.
bool CKIVEditList::MakeList() {
  if (ListWindow() != nullptr) return true;
  auto list = std::make_unique<ListCtrl>(this);
  // Report mode without a header shows one plain column. kEditLabels makes renaming possible,
  // kSingleSel is what SelectedEntry counts on, and kShowSelAlways keeps the selection visible
  // while the focus is elsewhere.
  const uint32_t style = ui::ws::kChild | ui::ws::kVisible | ui::ws::kTabStop | ui::lvs::kReport |
                         ui::lvs::kNoColumnHeader | ui::lvs::kEditLabels | ui::lvs::kSingleSel |
                         ui::lvs::kShowSelAlways;
  if (!list->Create(ui::control_class::kListView, std::string(), style, ui::wsx::kClientEdge,
                    ui::Rect{0, 0, 0, 0}, this, kel::kListId))
    return false;
  list->SetExtendedStyle(ui::lvsx::kFullRowSelect, ui::lvsx::kFullRowSelect);
  list->InsertColumn(0, std::string());
  if (const gfx::Font* font = CaptionFont()) list->SetFont(font, false);
  m_pWndList = std::move(list);
  return true;
}

// Leaves room for the edges and a vertical scroll bar, so that a long list does not also need a
// horizontal one. A client width of 200 with edges of 2 and a bar of 17 gives 200 - 4 - 17 = 179.
void CKIVEditList::FitListColumn() {
  ui::ListView* list = ListWindow();
  if (list == nullptr) return;
  const int32_t width = list->GetClientRect().Width() - 2 * ui::GetSystemMetric(ui::sm::kCxEdge) -
                        ui::GetSystemMetric(ui::sm::kCxVScroll);
  list->SetColumnWidth(0, std::max<int32_t>(width, 0));
}

// ---- layout and painting ----

const gfx::Font* CKIVEditList::CaptionFont() const {
  // The font set by message comes first, then the window's own, then the parent's. Null means that
  // none was found.
  if (m_pFont != nullptr) return m_pFont;
  if (const gfx::Font* own = GetFont()) return own;
  if (const ui::Window* parent = GetParent()) return parent->GetFont();
  return nullptr;
}

// Divides the client area into the caption with its buttons and the list below. It runs again
// after a change of size or font and after a button is added.
void CKIVEditList::Layout() {
  if (!created()) return;
  const ui::Rect client = GetClientRect();
  int32_t textHeight = 0;
  if (auto dc = const_cast<CKIVEditList*>(this)->GetDC()) {
    const gfx::Font* old = dc->SelectFont(CaptionFont());
    textHeight = dc->GetTextMetrics().height;
    dc->SelectFont(old);
  }
  // The caption fits the taller of the buttons and the text with a third added: a text height of
  // 15 gives 20, and a button height of 22 would win over it.
  const int32_t captionHeight = std::max(m_sizeButton.cy, textHeight * 4 / 3);
  m_rectCaption = ui::Rect{client.left, client.top, client.right, client.top + captionHeight};

  int32_t right = m_rectCaption.right - 1;
  for (const auto& button : m_Buttons) {
    // Goes from right to left, so the first button is outermost. With a right edge of 200 and
    // buttons 20 wide, they start at 179, 159 and so on. One pixel above and below is left for the
    // caption's frame.
    button->SetWindowPos(nullptr, right - m_sizeButton.cx, m_rectCaption.top + 1, m_sizeButton.cx,
                         std::max(captionHeight - 2, 0), ui::swp::kNoZOrder | ui::swp::kNoActivate);
    right -= m_sizeButton.cx;
  }
  if (ui::ListView* list = ListWindow()) {
    list->SetWindowPos(nullptr, client.left, m_rectCaption.bottom, client.Width(),
                       std::max(client.bottom - m_rectCaption.bottom, 0),
                       ui::swp::kNoZOrder | ui::swp::kNoActivate);
    FitListColumn();
  }
  Invalidate(&m_rectCaption);
}

void CKIVEditList::PaintCaption(gfx::DrawContext& dc) {
  const KIVGlobalData& global = KIVGlobal();
  dc.FillRect(m_rectCaption, global.brBtnFace);
  KIVDraw3dRect(dc, m_rectCaption, global.clrBtnHilite, global.clrBtnShadow);
  const gfx::Font* old = dc.SelectFont(CaptionFont());
  const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::kTransparent);
  const gfx::Color oldColor = dc.SetTextColor(global.clrBtnText);
  ui::Rect text = m_rectCaption;
  text.left += kEditListTextMargin;
  text.right -= kEditListTextMargin;
  // kMnemonic treats an ampersand in the window text as the mark of an underlined letter.
  dc.DrawText(GetText(), text, gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kMnemonic);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
  dc.SelectFont(old);
}

// RenameEntry switches the whole row off, and the end of the edit switches it on again.
void CKIVEditList::EnableButtons(bool enable) {
  for (const auto& button : m_Buttons)
    button->Enable(enable);
}

// ---- input ----

bool CKIVEditList::OnListKey(uint32_t key) {
  const uint32_t modifiers = EditListModifiersNow();
  for (size_t i = 0; i < m_Keys.size(); ++i) {
    // The modifiers must match exactly: Alt+Up moves an entry, but Ctrl+Alt+Up does not. A key of
    // 0 marks a button without one.
    if (m_Keys[i].key == 0 || m_Keys[i].key != key || m_Keys[i].modifiers != modifiers) continue;
    ButtonClicked(int(i));
    return true;
  }
  KeyPressed(key, modifiers);
  ui::ListView* list = ListWindow();
  // When KeyPressed has just opened the in-place edit, the key counts as used, so the list does
  // not handle the same Space as well.
  return list != nullptr && list->GetEditControl() != nullptr;
}

// Without a selected entry a double click starts a new one, provided that the standard New button
// was asked for.
void CKIVEditList::OnListDoubleClick() {
  const int selected = SelectedEntry();
  if (selected >= 0) {
    RenameEntry(selected);
  } else if (m_uiStandardButtons & kel::kNew) {
    StartNewEntry();
  }
}

bool CKIVEditList::OnListNotify(ui::NotifyHeader* header, ui::LRESULT* result) {
  *result = 0;
  switch (header->code) {
    case ui::lvn::kBeginLabelEdit:
      // The result stays 0, which allows the edit to begin.
      m_bEditing = true;
      return true;
    case ui::lvn::kEndLabelEdit: {
      const auto* info = reinterpret_cast<const ui::ListViewDispInfo*>(header);
      // Copied so that LabelEdited works on its own text; without a text the edit was cancelled
      // and LabelEdited gets null.
      const std::string text = info->HasText() ? info->item.text : std::string();
      m_bEditing = false;
      LabelEdited(info->HasText() ? &text : nullptr);
      // Code called by LabelEdited may have closed the window in the meantime.
      if (ui::IsWindow(this)) EnableButtons(true);
      // The entry's text is ours to set (LabelEdited did).
      *result = 0;
      return true;
    }
    case ui::lvn::kItemChanged: {
      const auto* info = reinterpret_cast<const ui::ListViewNotify*>(header);
      // Compares the old and new states so that a change of focus alone is not reported. An entry
      // that loses the selection counts as well as one that gains it.
      if ((info->changed & ui::lvif::kState) &&
          ((info->oldState ^ info->newState) & ui::lvis::kSelected))
        SelectionChanged();
      return true;
    }
    case ui::nm::kDblClk:
      OnListDoubleClick();
      return true;
    default:
      return false;
  }
}

ui::LRESULT CKIVEditList::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT r = ui::Static::WindowProc(message, wParam, lParam);
      if (r == -1) return r;
      // Tabbing reaches the list inside.
      ModifyExStyle(0, ui::wsx::kControlParent);
      // Returning -1 makes the creation of the whole window fail, so a created control has its
      // list.
      if (!MakeList()) return -1;
      Layout();
      return r;
    }
    case ui::msg::kDestroy:
      // Buttons, keys and ids share positions and are emptied together. After the reset ListWindow
      // gives null, so later calls find no list.
      m_Buttons.clear();
      m_Keys.clear();
      m_ButtonIds.clear();
      m_pWndList.reset();
      return ui::Static::WindowProc(message, wParam, lParam);
    case ui::msg::kSize:
      Layout();
      return 0;
    case ui::msg::kSetFont: {
      // Kept as a bare pointer, so the sender's font must outlive its use here.
      m_pFont = reinterpret_cast<const gfx::Font*>(wParam);
      const ui::LRESULT r = ui::Static::WindowProc(message, wParam, lParam);
      // Uses CaptionFont and not the message's font, because a null font falls back to the
      // window's own or the parent's.
      if (ui::ListView* list = ListWindow()) list->SetFont(CaptionFont(), lParam != 0);
      Layout();
      return r;
    }
    case ui::msg::kSetFocus:
      // The keys are handled in the list, so the focus is passed on to it.
      if (ui::ListView* list = ListWindow()) list->SetFocus();
      return 0;
    case ui::msg::kNcHitTest:
      // The caption and the children take the mouse.
      return ui::ht::kClient;
    case ui::msg::kGetDlgCode:
      return 0;
    case ui::msg::kPaint: {
      ui::PaintInfo paint;
      if (gfx::DrawContext* dc = BeginPaint(&paint)) PaintCaption(*dc);
      EndPaint(&paint);
      return 0;
    }
    case ui::msg::kCommand: {
      ui::LRESULT result = 0;
      // The button gets its own notification first; if it handles it, its result is returned.
      if (ui::ReflectToChild(this, message, wParam, lParam, &result)) return result;
      const auto* control = reinterpret_cast<ui::Window*>(lParam);
      for (size_t i = 0; i < m_Buttons.size(); ++i) {
        if (control != m_Buttons[i].get()) continue;
        if (ui::HighWord(wParam) == ui::bn::kClicked) {
          // The button took the focus with the click; giving it back keeps the list's keys working
          // after the action.
          if (ui::ListView* list = ListWindow()) list->SetFocus();
          ButtonClicked(int(i));
        }
        return 0;
      }
      return ui::Static::WindowProc(message, wParam, lParam);
    }
    case ui::msg::kNotify: {
      auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
      ui::ListView* list = ListWindow();
      ui::LRESULT result = 0;
      // Notifications from other controls, and those that OnListNotify does not know, go to the
      // base class.
      if (header != nullptr && list != nullptr && header->from == list &&
          OnListNotify(header, &result))
        return result;
      return ui::Static::WindowProc(message, wParam, lParam);
    }
    default:
      return ui::Static::WindowProc(message, wParam, lParam);
  }
}

// ---- the list ----

bool CKIVEditList::ListCtrl::HoldClick(ui::Point point) {
  // Holds back a click on the label of an entry that is already selected and focused, so that
  // releasing the button can start renaming. The first click on another entry goes to the list and
  // selects it.
  if (GetFocus() != this || GetEditControl() != nullptr) return false;
  ui::ListViewHitTestInfo hit;
  hit.point = point;
  const int index = HitTest(&hit);
  if (index < 0 || !(hit.flags & ui::lvht::kOnItemLabel)) return false;
  const uint32_t both = ui::lvis::kSelected | ui::lvis::kFocused;
  if (GetItemState(index, both) != both) return false;
  m_bHolding = true;
  m_ptHeld = point;
  // With the capture the release arrives here even when the mouse has left the list.
  SetCapture();
  return true;
}

ui::LRESULT CKIVEditList::ListCtrl::WindowProc(uint32_t message, ui::WPARAM wParam,
                                               ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kKeyDown:
    // Keys pressed together with Alt arrive as kSysKeyDown, which the Alt+Up and Alt+Down buttons
    // need.
    case ui::msg::kSysKeyDown:
      if (m_pOwner->OnListKey(uint32_t(wParam))) return 0;
      break;
    case ui::msg::kLButtonDown:
      // Clicks with Shift or Ctrl held go straight to the list.
      if ((wParam & (ui::mk::kShift | ui::mk::kControl)) == 0 &&
          HoldClick(ui::LParamToPoint(lParam)))
        return 0;
      break;
    case ui::msg::kMouseMove:
      // The list did not see the press, so it does not get the moves that belong to it.
      if (m_bHolding) return 0;
      break;
    case ui::msg::kLButtonUp:
      if (m_bHolding) {
        // Cleared before the capture is released, because the release itself sends
        // kCaptureChanged.
        m_bHolding = false;
        if (GetCapture() == this) ReleaseCapture();
        const ui::Point p = ui::LParamToPoint(lParam);
        ui::ListViewHitTestInfo hit;
        hit.point = p;
        const int index = HitTest(&hit);
        // A press that wandered too far is not a rename. With a drag distance of 4, a release 4
        // pixels away still renames and one 5 pixels away does not.
        if (index >= 0 && std::abs(p.x - m_ptHeld.x) <= ui::GetSystemMetric(ui::sm::kCxDrag) &&
            std::abs(p.y - m_ptHeld.y) <= ui::GetSystemMetric(ui::sm::kCyDrag))
          m_pOwner->RenameEntry(index);
        return 0;
      }
      break;
    case ui::msg::kCaptureChanged:
      // lParam names the window that receives the capture. When it goes elsewhere, the held click
      // is forgotten and a later release renames nothing.
      if (reinterpret_cast<ui::Window*>(lParam) != this) m_bHolding = false;
      break;
    default:
      break;
  }
  return ui::ListView::WindowProc(message, wParam, lParam);
}
