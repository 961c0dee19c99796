// The MDI child frame base and the MDI client area with its tabs.
#include "framework/kiv_mdi_child.h"

#include "framework/kiv_frame_core.h"
#include "platform/controls.h"
#include "platform/runtime_class.h"

CKIVMDIChildWnd::CKIVMDIChildWnd() = default;
CKIVMDIChildWnd::~CKIVMDIChildWnd() = default;

const ui::RuntimeClass* CKIVMDIChildWnd::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVMDIChildWnd", nullptr, 1, nullptr);
  return cls;
}
std::string CKIVMDIChildWnd::GetFrameText() const {
  return GetText();
}
const gfx::Icon* CKIVMDIChildWnd::GetFrameIcon() const {
  return nullptr;
}
bool CKIVMDIChildWnd::PreTranslateMessage(ui::Message& message) {
  return ui::MDIChildWindow::PreTranslateMessage(message);
}
void CKIVMDIChildWnd::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                                    ui::MDIChildWindow* deactivated) {
  ui::MDIChildWindow::OnMDIActivate(active, activated, deactivated);
}
ui::LRESULT CKIVMDIChildWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::MDIChildWindow::WindowProc(message, wParam, lParam);
}

CKIVMDIClientArea::CKIVMDIClientArea(CKIVMDIFrameWnd* frame) : m_pFrame(frame) {}
CKIVMDIClientArea::~CKIVMDIClientArea() {
  Detach();
}
bool CKIVMDIClientArea::Attach(ui::MDIClient* client) {
  m_pClient = client;
  return false;
}
void CKIVMDIClientArea::Detach() {
  m_pClient = nullptr;
}
void CKIVMDIClientArea::EnableMDITabs(bool, bool, int) {}
bool CKIVMDIClientArea::UpdateTabs() {
  return false;
}
void CKIVMDIClientArea::ActivateTabOf(ui::Window*) {}
void CKIVMDIClientArea::PlaceClient() {}
bool CKIVMDIClientArea::OnClientMessage(uint32_t, ui::WPARAM, ui::LPARAM, ui::LRESULT*) {
  return false;
}
void CKIVMDIClientArea::AfterClientMessage(uint32_t, ui::WPARAM, ui::LPARAM) {}
void CKIVMDIClientArea::OnChildCreated(ui::MDIChildWindow*) {}
void CKIVMDIClientArea::OnChildDestroying(ui::MDIChildWindow*) {}
