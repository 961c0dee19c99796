// Stand-in bodies; the view's routing is built in its own change.
#include "editors/edit_wnd.h"

bool CEditWnd::Routed() const {
  return false;
}
void CEditWnd::OnMouse(uint32_t, ui::WPARAM, ui::LPARAM) {}
void CEditWnd::OnMouseWheel(ui::WPARAM, ui::LPARAM) {}
void CEditWnd::OnKeyDown(ui::WPARAM, ui::LPARAM) {}
void CEditWnd::OnKeyUp(ui::WPARAM, ui::LPARAM) {}
bool CEditWnd::OnSetCursor(ui::WPARAM, ui::LPARAM) {
  return false;
}
void CEditWnd::OnContextMenu(ui::LPARAM) {}
void CEditWnd::OnDropFiles(ui::LPARAM) {}
