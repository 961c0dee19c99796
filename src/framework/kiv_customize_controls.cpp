// The command list, the lockable check list and the "Toolbar Name" dialog.
#include "framework/kiv_customize_controls.h"

#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_drop.h"
#include "platform/data_exchange.h"
#include "platform/dragdrop.h"
#include "resources/resources.h"

namespace {

// The strip before an item's text that counts as its check box (as the
// platform's check list takes it).
bool InCheckStrip(const ui::Rect& item, ui::Point client) {
  // Only x is compared, so the caller has to find the item under the point first. The right edge
  // is exclusive: with an item starting at 0 and a check size of 13, x from 0 to 15 counts and 16
  // belongs to the text.
  return client.x >= item.left && client.x < item.left + 1 + ui::CheckListBox::CheckSize() + 2;
}

void CheckLockedBeep() { ui::MessageBeep(0xFFFFFFFFu); }

}  // namespace

// ---------------------------------------------------------------------------
// The command list.

CKIVButtonsListBox::CKIVButtonsListBox() = default;
// The window is destroyed here, while the object is still a CKIVButtonsListBox. Once the base
// destructor runs, virtual calls no longer reach this class's overrides.
CKIVButtonsListBox::~CKIVButtonsListBox() {
  if (created()) Destroy();
}

// An index of -1 (no selection) gives null, so callers may pass GetCurSel() unchecked. The item
// data is a plain pointer: the button must outlive its entry.
CKIVToolbarButton* CKIVButtonsListBox::ButtonAt(int index) {
  if (!created() || index < 0 || index >= GetCount()) return nullptr;
  return reinterpret_cast<CKIVToolbarButton*>(GetItemData(index));
}

// The height is normally set on creation; this fills it in if a measure request comes first.
// Images 16 high give entries of 22.
int32_t CKIVButtonsListBox::MeasureOwnerItem(int, uintptr_t) {
  if (itemHeight_ <= 0) itemHeight_ = CKIVToolBar::GetImageSize().cy + 6;
  return itemHeight_;
}

void CKIVButtonsListBox::DrawOwnerItem(gfx::DrawContext& dc, int index, const ui::Rect& rect,
                                       uint32_t, uint32_t state) {
  CKIVToolbarButton* button = ButtonAt(index);
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  look->OnFillBarBackground(dc, rect, rect, false);
  if (button != nullptr) {
    // The entry's text may be the command's qualified name: the button
    // shows it for the moment.
    const std::string own = button->m_strText;
    // The button is shared with whoever filled the list, so its own text must be put back right
    // after drawing.
    button->m_strText = GetItemText(index);
    button->DrawInCommandList(dc, rect, (state & ui::ods::kSelected) != 0);
    button->m_strText = own;
  }
  // Drawn last so the background and the button do not cover it. The frame is one pixel shorter at
  // top and bottom: an item from 0 to 22 gets a frame from 1 to 21.
  if ((state & ui::ods::kFocus) != 0) {
    ui::Rect focus = rect;
    focus.top += 1;
    focus.bottom -= 1;
    dc.DrawFocusRect(focus);
  }
}

// Runs after the list has handled the press, so the current selection is already the item pressed.
// The rectangle test rejects a press on empty space, where an earlier selection may still stand.
void CKIVButtonsListBox::DragSelected(ui::Point client) {
  const int index = GetCurSel();
  CKIVToolbarButton* button = ButtonAt(index);
  if (button == nullptr) return;
  ui::Rect item;
  if (!GetItemRect(index, &item) || !item.Contains(client)) return;
  // The press ends here: the drag loop takes the mouse from now on.
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  Send(ui::msg::kLButtonUp, 0, ui::PointToLParam(client));

  ui::DataObject data;
  // The mark is set just for the PrepareDrag call and taken off before its result is looked at, so
  // a refused drag leaves the button as it was.
  button->m_bFromCommandList = true;
  const bool prepared = button->PrepareDrag(data);
  button->m_bFromCommandList = false;
  if (!prepared) return;
  if (const ui::Cursor* cursor = ui::LoadCursor(kiv_customize::kDragCursor)) ui::SetCursor(cursor);
  CKIVToolBarDropSource& source = CKIVToolBar::GetDropSource();
  // GetDropSource() hands out a reference to a source that outlives this call, so the flags of an
  // earlier drag must be cleared before the next one starts.
  source.m_bDragStarted = false;
  source.m_bEscapePressed = false;
  const ui::Rect start = ClientToScreen(item);
  uint32_t effect = ui::dropeffect::kNone;
  ui::DoDragDrop(data, &source, ui::dropeffect::kCopy | ui::dropeffect::kMove, &effect, &start);
}

ui::LRESULT CKIVButtonsListBox::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate:
      itemHeight_ = CKIVToolBar::GetImageSize().cy + 6;
      break;
    case ui::msg::kEraseBackground:
      // The paint fills the background through the owner's colour.
      return 1;
    case ui::msg::kLButtonDown: {
      // The base goes first because it moves the selection DragSelected reads. It may also notify
      // the owner, whose handler could destroy this list, hence the window check before dragging.
      const ui::LRESULT result = ui::ListBox::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(this)) DragSelected(ui::LParamToPoint(lParam));
      return result;
    }
    default:
      break;
  }
  return ui::ListBox::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The lockable check list.

CKIVCheckListBox::CKIVCheckListBox() = default;
CKIVCheckListBox::~CKIVCheckListBox() {
  if (created()) Destroy();
}

// An index without an entry is ignored, so a lock can be set only after its item has been added.
void CKIVCheckListBox::SetCheckEnabled(int index, bool enabled) {
  if (index < 0 || index >= int(checkEnabled_.size())) return;
  checkEnabled_[size_t(index)] = enabled;
}

bool CKIVCheckListBox::IsCheckEnabled(int index) const {
  if (index < 0 || index >= int(checkEnabled_.size())) return true;
  return checkEnabled_[size_t(index)];
}

bool CKIVCheckListBox::SpacePressed(int index) {
  if (!IsCheckEnabled(index)) {
    // Returning true without calling the base reports the key as handled, and the check stays as
    // it is.
    CheckLockedBeep();
    return true;
  }
  return ui::CheckListBox::SpacePressed(index);
}

ui::LRESULT CKIVCheckListBox::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::lb::kAddString:
    case ui::lb::kInsertString: {
      // The base's result, not wParam, gives the position, since a sorted list chooses it itself.
      // With three entries and a new one landing at 1, the flags at 1 and 2 move to 2 and 3. A
      // negative result is an error and leaves the flags alone.
      const ui::LRESULT index = ui::CheckListBox::WindowProc(message, wParam, lParam);
      if (index >= 0 && index <= ui::LRESULT(checkEnabled_.size()))
        checkEnabled_.insert(checkEnabled_.begin() + index, true);
      return index;
    }
    case ui::lb::kDeleteString: {
      const int index = int(intptr_t(wParam));
      // The flag goes only when the base reports success; otherwise every later flag would sit one
      // entry off.
      const ui::LRESULT left = ui::CheckListBox::WindowProc(message, wParam, lParam);
      if (left >= 0 && index >= 0 && index < int(checkEnabled_.size()))
        checkEnabled_.erase(checkEnabled_.begin() + index);
      return left;
    }
    case ui::lb::kResetContent:
      checkEnabled_.clear();
      checkEnabled_.shrink_to_fit();
      break;
    case ui::msg::kLButtonDown:
    case ui::msg::kLButtonDblClk: {
      bool outside = false;
      const ui::Point point = ui::LParamToPoint(lParam);
      const int index = ItemFromPoint(point, &outside);
      ui::Rect item;
      // A press beside the check box is left to the base, locked or not, so an entry with a locked
      // check can still be selected.
      if (outside || !GetItemRect(index, &item) || !InCheckStrip(item, point)) break;
      if (!IsCheckEnabled(index)) {
        CheckLockedBeep();
        return 0;
      }
      // A double click on a check box is one more toggle (with its
      // check-change notification), not a double click of the entry.
      if (message == ui::msg::kLButtonDblClk)
        return ui::CheckListBox::WindowProc(ui::msg::kLButtonDown, wParam, lParam);
      break;
    }
    default:
      break;
  }
  return ui::CheckListBox::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// "Toolbar Name".

namespace {

ui::DialogTemplate ToolbarNameTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Toolbar Name";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 186, 46};
  t.items = {
      dlgitem::Label("&Toolbar Name:", -1, {7, 7, 100, 8}),
      dlgitem::EditBox(kiv_customize::kToolbarNameEdit, {7, 18, 117, 14},
                       ui::es::kAutoHScroll | ws::kTabStop),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {130, 7, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {130, 24, 50, 14}),
  };
  return t;
}

}  // namespace

void KIVRegisterToolbarNameDialog() {
  // The registration keeps the template's address, so the template is static too, and it is
  // declared first so that it exists when the registration runs.
  static const ui::DialogTemplate name = ToolbarNameTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, kiv_customize::kToolbarNameDialog, &name);
    return true;
  }();
  (void)registered;
}

CKIVToolbarNameDlg::CKIVToolbarNameDlg(ui::Window* parent)
    : ui::Dialog(kiv_customize::kToolbarNameDialog, parent) {
  KIVRegisterToolbarNameDialog();
}

CKIVToolbarNameDlg::~CKIVToolbarNameDlg() {
  if (created()) Destroy();
}

// UpdateData(true) copies the field into m_strToolbarName through DoDataExchange, and the button
// follows that copy. A single blank therefore enables OK.
void CKIVToolbarNameDlg::UpdateOk() {
  UpdateData(true);
  if (ui::Window* ok = GetDlgItem(ui::dlgid::kOk)) ok->Enable(!m_strToolbarName.empty());
}

bool CKIVToolbarNameDlg::OnInitDialog() {
  const bool result = ui::Dialog::OnInitDialog();
  // Must follow the base's initialisation: UpdateOk reads the field back into the member, so a
  // preset name has to be in the field by then.
  UpdateOk();
  return result;
}

void CKIVToolbarNameDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kiv_customize::kToolbarNameEdit, m_strToolbarName);
}

bool CKIVToolbarNameDlg::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kiv_customize::kToolbarNameEdit && code == ui::en::kChange) {
    UpdateOk();
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}
