// The framework's MDI main frame.
#include "framework/kiv_frame_core.h"

#include "framework/kiv_menu_bar.h"
#include "framework/kiv_windows_dialog.h"
#include "platform/menu.h"
#include "platform/runtime_class.h"

CKIVMDIFrameWnd::CKIVMDIFrameWnd() : m_wndClientArea(this), m_Impl(this) {}
CKIVMDIFrameWnd::~CKIVMDIFrameWnd() = default;

const ui::RuntimeClass* CKIVMDIFrameWnd::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVMDIFrameWnd", nullptr, 1, nullptr);
  return cls;
}

bool CKIVMDIFrameWnd::LoadFrame(int32_t, uint32_t) {
  return false;
}
bool CKIVMDIFrameWnd::OnSetMenu(ui::Menu*) {
  return false;
}
void CKIVMDIFrameWnd::OnClosePopupMenu(CKIVPopupMenu*) {}
bool CKIVMDIFrameWnd::IsUserDefinedToolbar(const ui::Window*) const {
  return false;
}
bool CKIVMDIFrameWnd::ShowPopupMenu(CKIVPopupMenu* popup) {
  return OnShowPopupMenu(popup);
}
bool CKIVMDIFrameWnd::EnableDocking(uint32_t dockStyle) {
  return m_Impl.EnableDocking(dockStyle);
}
void CKIVMDIFrameWnd::DockControlBarLeftOf(ui::ControlBar* bar, ui::ControlBar* leftOf) {
  m_Impl.DockControlBarLeftOf(bar, leftOf);
}
void CKIVMDIFrameWnd::EnableWindowsDialog(uint32_t command, const std::string& itemText,
                                          bool showAlways, bool showHelpButton) {
  m_uiWindowsDlgMenuId = command;
  m_strWindowsDlgMenuText = itemText;
  m_bShowWindowsDlgAlways = showAlways;
  m_bShowWindowsDlgHelpButton = showHelpButton;
}
void CKIVMDIFrameWnd::ShowWindowsDialog() {}
void CKIVMDIFrameWnd::EnableMDITabs(bool enable, bool icons, int location) {
  m_wndClientArea.EnableMDITabs(enable, icons, location);
}
ui::Menu* CKIVMDIFrameWnd::GetWindowMenuPopup(ui::Menu*) {
  return nullptr;
}
ui::Menu* CKIVMDIFrameWnd::BarMenu() const {
  return ui::MDIFrameWindow::BarMenu();
}
ui::Window* CKIVMDIFrameWnd::MenuBarButtonsTarget() const {
  return ui::MDIFrameWindow::MenuBarButtonsTarget();
}
void CKIVMDIFrameWnd::RecalcLayout(bool notify) {
  ui::MDIFrameWindow::RecalcLayout(notify);
}
bool CKIVMDIFrameWnd::PreTranslateMessage(ui::Message& message) {
  return ui::MDIFrameWindow::PreTranslateMessage(message);
}
ui::LRESULT CKIVMDIFrameWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
}
bool CKIVMDIFrameWnd::OnCommand(ui::WPARAM, ui::LPARAM) {
  return false;
}
void CKIVMDIFrameWnd::OnContextHelp() {}
void CKIVMDIFrameWnd::OnClose() {}
