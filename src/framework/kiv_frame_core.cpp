// The frame core: the menu bar's link, user toolbars, input while a popup
// menu is open, the frame's place and its closing.
#include "framework/kiv_frame_core.h"

#include "framework/kiv_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/menu.h"

CKIVFrameCore::CKIVFrameCore(ui::FrameWindow* frame) : CKIVFrameImpl(frame), m_pFrame(frame) {}
CKIVFrameCore::~CKIVFrameCore() = default;

void CKIVFrameCore::AttachMenuBar(CKIVMenuBar* bar) {
  m_pMenuBar = bar;
}
void CKIVFrameCore::InitUserToolbars(const char*, int, int) {}
CKIVToolBar* CKIVFrameCore::GetUserToolbar(int) const {
  return nullptr;
}
CKIVToolBar* CKIVFrameCore::CreateUserToolbar(const std::string&) {
  return nullptr;
}
bool CKIVFrameCore::DeleteUserToolbar(CKIVToolBar*) {
  return false;
}
void CKIVFrameCore::FillToolbarsMenu(ui::Menu*, uint32_t, uint32_t) {}
bool CKIVFrameCore::IsUserToolbar(int) const {
  return false;
}
void CKIVFrameCore::LoadUserToolbars(const std::string&) {}
void CKIVFrameCore::SaveUserToolbars(const std::string&, bool) {}
bool CKIVFrameCore::ProcessKeyboard(uint32_t) {
  return false;
}
bool CKIVFrameCore::ProcessMouseClick(uint32_t, gfx::Point, ui::Window*) {
  return false;
}
bool CKIVFrameCore::TranslateMenuChar(uint32_t) {
  return false;
}
bool CKIVFrameCore::SetActivePopupMenu(CKIVPopupMenu*) {
  return true;
}
void CKIVFrameCore::OnDeactivateFrame() {}
bool CKIVFrameCore::PreTranslateMessage(ui::Message&) {
  return false;
}
void CKIVFrameCore::LoadFrameState() {}
void CKIVFrameCore::OnCloseFrame() {}
bool CKIVFrameCore::EnableDocking(uint32_t) {
  return false;
}
void CKIVFrameCore::DockControlBarLeftOf(ui::ControlBar*, ui::ControlBar*) {}
