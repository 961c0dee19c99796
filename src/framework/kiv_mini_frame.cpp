// The framework's floating frame and the sizing bars' dock context.
#include "framework/kiv_mini_frame.h"

#include "framework/kiv_sizing_bar.h"

CKIVDockContext::CKIVDockContext(ui::ControlBar* bar) : m_pBar(bar) {}
CKIVDockContext::~CKIVDockContext() = default;

void CKIVDockContext::StartDrag(gfx::Point) {}
void CKIVDockContext::ToggleDocking() {}
bool CKIVDockContext::StartResize(ui::LRESULT, gfx::Point) {
  return false;
}
bool CKIVDockContext::HandleResizeMessage(ui::Window*, uint32_t, ui::WPARAM, ui::LPARAM) {
  return false;
}
void CKIVDockContext::Stretch(gfx::Point) {}
void CKIVDockContext::EndResize(bool) {}

CKIVMiniDockFrameWnd::CKIVMiniDockFrameWnd() = default;
CKIVMiniDockFrameWnd::~CKIVMiniDockFrameWnd() = default;

const ui::RuntimeClass* CKIVMiniDockFrameWnd::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVMiniDockFrameWnd", nullptr, 1, {});
  return cls;
}

bool CKIVMiniDockFrameWnd::CreateFor(ui::Window* frame, uint32_t align) {
  return ui::MiniDockFrameWindow::CreateFor(frame, align);
}
CKIVSizingControlBar* CKIVMiniDockFrameWnd::GetSizingBar() const {
  return nullptr;
}
bool CKIVMiniDockFrameWnd::StartTearOffDrag(CKIVPopupMenu*) {
  return false;
}
void CKIVMiniDockFrameWnd::TakeRollState() {}
void CKIVMiniDockFrameWnd::OnRollButton() {}
void CKIVMiniDockFrameWnd::OnRollTimer() {}
ui::LRESULT CKIVMiniDockFrameWnd::WindowProc(uint32_t message, ui::WPARAM wParam,
                                             ui::LPARAM lParam) {
  return ui::MiniDockFrameWindow::WindowProc(message, wParam, lParam);
}
