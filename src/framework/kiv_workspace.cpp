#include "framework/kiv_workspace.h"

#include "framework/kiv_framework.h"
#include "framework/kiv_registry.h"

// To be built.

namespace {
CKIVWorkspace* g_workspace = nullptr;
}  // namespace

CKIVWorkspace* GetWorkspace() {
  return g_workspace;
}

CKIVFrameImpl::CKIVFrameImpl(ui::Window* frame) : frame_(frame) {}
CKIVFrameImpl::~CKIVFrameImpl() = default;
void CKIVFrameImpl::OnFrameLoaded() {}
void CKIVFrameImpl::OnFrameClosing() {}
void CKIVFrameImpl::RestorePlacement(gfx::Rect*, int*) {}
bool CKIVFrameImpl::IsUserToolbar(int) const {
  return false;
}
void CKIVFrameImpl::LoadUserToolbars(const std::string&) {}
void CKIVFrameImpl::SaveUserToolbars(const std::string&, bool) {}
void CKIVFrameImpl::LoadTearOffBars(const std::string&) {}
void CKIVFrameImpl::SaveTearOffBars(const std::string&, bool) {}
void CKIVFrameImpl::DeleteHiddenTearOffBars() {}
bool CKIVFrameImpl::LoadDockState(const std::string&, bool) {
  return false;
}
bool CKIVFrameImpl::SaveDockState(const std::string&) {
  return false;
}

CKIVWorkspace::CKIVWorkspace(bool resourceUpdate) : resourceUpdate_(resourceUpdate) {
  g_workspace = this;
}
CKIVWorkspace::~CKIVWorkspace() {
  if (g_workspace == this) g_workspace = nullptr;
}
bool CKIVWorkspace::LoadState(const char*, CKIVFrameImpl*) {
  return true;
}
bool CKIVWorkspace::DeleteState(const char*) {
  return false;
}
bool CKIVWorkspace::SaveState(const char*, CKIVFrameImpl*) {
  return false;
}
bool CKIVWorkspace::OnViewDoubleClick(ui::Window*, int) {
  return false;
}
bool CKIVWorkspace::ShowPopupMenu(uint32_t, gfx::Point, ui::Window*) {
  return false;
}
void CKIVWorkspace::ShowContextHelp(ui::Window*, const uint32_t*) {}
bool CKIVWorkspace::OnClosingMainFrame(CKIVFrameImpl* frame) {
  return SaveState(nullptr, frame);
}
bool CKIVWorkspace::ReadMainWindowPlacement(gfx::Rect*, int32_t*, int32_t*) {
  return false;
}
bool CKIVWorkspace::WriteMainWindowPlacement(const gfx::Rect&, int32_t, int32_t) {
  return false;
}
std::string CKIVWorkspace::GetRegSectionPath(std::string_view subSection) const {
  std::string path = MakeKIVRegistryPath(section_);
  if (!subSection.empty()) {
    path += subSection;
    path += '\\';
  }
  return path;
}
bool CKIVWorkspace::CreateContextMenuManager() {
  return false;
}
bool CKIVWorkspace::CreateKeyboardManager() {
  return false;
}
bool CKIVWorkspace::CreateUserToolsManager(uint32_t, uint32_t, uint32_t, const ui::RuntimeClass*) {
  return false;
}
bool CKIVWorkspace::CreateTearOffManager(const char*, uint32_t, uint32_t) {
  return false;
}
CKIVContextMenuManager* CKIVWorkspace::GetContextMenuManager() {
  return g_pContextMenuManager;
}
