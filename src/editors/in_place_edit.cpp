#include "editors/in_place_edit.h"

#include "editors/edit_wnd.h"
#include "platform/controls.h"

// ---------------------------------------------------------------------------
// What the editor answers
//
//   EN_CHANGE (reflected)   the text field follows the control's text
//   EN_KILLFOCUS (reflected) hide, commit, release the capture, focus back
//   WM_GETDLGCODE           every key and character (0x85)
//   WM_CHAR                 Enter: end with a commit; Escape: end without
//                           one; others: the control's own handling
//   WM_LBUTTONDOWN          the control places the caret; a click outside
//                           (the editor holds the capture) ends the editing
//   PreTranslateMessage     a key-down becomes its characters and goes no
//                           further, so no accelerator of the windows around
//                           fires and keys without a character do nothing

CPlaceEdit::~CPlaceEdit() {
  text.clear();
  Destroy();
}

bool CPlaceEdit::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                               ui::LRESULT* result) {
  if (message == ui::msg::kCommand) {
    switch (ui::HighWord(wParam)) {
      case ui::en::kChange:
        text = GetText();
        if (result != nullptr) *result = 0;
        return true;
      case ui::en::kKillFocus:
        EndEditing(true);
        if (result != nullptr) *result = 0;
        return true;
      default:
        break;
    }
  }
  return ui::Edit::OnChildNotify(message, wParam, lParam, result);
}

ui::LRESULT CPlaceEdit::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kGetDlgCode:
      return kDialogCode;
    case ui::msg::kChar:
      if (wParam == '\r') {
        EndEditing(true);
        return 0;
      }
      if (wParam == 27) {
        EndEditing(false);
        return 0;
      }
      break;
    case ui::msg::kLButtonDown: {
      const ui::LRESULT done = ui::Edit::WindowProc(message, wParam, lParam);
      // The default handling may have ended the editing (a focus change).
      if (!ui::IsWindow(this) || !IsVisible()) return done;
      if (!GetClientRect().Contains(ui::LParamToPoint(lParam))) EndEditing(false);
      return done;
    }
    default:
      break;
  }
  return ui::Edit::WindowProc(message, wParam, lParam);
}

bool CPlaceEdit::PreTranslateMessage(ui::Message& message) {
  if (message.message == ui::msg::kKeyDown) {
    ui::TranslateMessage(message);
    return true;
  }
  return ui::Edit::PreTranslateMessage(message);
}

// Hiding the focused editor takes the focus from it, and that focus loss
// ends the editing again (with a commit): every step here is one that a
// second run leaves as it is, and the view's commit clears the anchor being
// edited first, so the second commit does nothing.
void CPlaceEdit::EndEditing(bool commit) {
  Show(ui::sw::kHide);
  if (!ui::IsWindow(this)) return;
  if (commit) CommitToOwner();
  if (!ui::IsWindow(this)) return;
  // Only the capture the editor holds is given back: a focus taken by
  // another window's drag must not cost that window its capture.
  if (GetCapture() == this) ReleaseCapture();
  // The focus goes back to the view only when it has nowhere else to go: a
  // focus taken by another control, or an activation of another window,
  // ends the editing without being pulled back.
  ui::Window* parent = GetParent();
  ui::Window* focus = GetFocus();
  if (parent != nullptr && ui::IsWindow(parent) && GetActive() == GetTopLevel() &&
      (focus == nullptr || focus == this))
    parent->SetFocus();
}

void CPlaceEdit::CommitToOwner() {
  if (auto* view = dynamic_cast<CEditWnd*>(GetParent())) view->CommitAnchorName();
}
