#include "framework/kiv_user_tools.h"

// To be built.

CKIVUserToolsManager* g_pUserToolsManager = nullptr;

CKIVUserTool::CKIVUserTool() = default;
CKIVUserTool::~CKIVUserTool() = default;
const ui::RuntimeClass* CKIVUserTool::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVUserTool", ui::RuntimeObject::RootClass(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVUserTool); });
  return cls;
}
const ui::RuntimeClass* CKIVUserTool::GetRuntimeClass() const {
  return Class();
}
void CKIVUserTool::Serialize(ui::Archive&) {}
bool CKIVUserTool::Run() {
  return false;
}
void CKIVUserTool::ChangeCommand(const std::string& command) {
  command_ = command;
}
int32_t CKIVUserTool::FetchIcon() {
  return 0;
}
int32_t CKIVUserTool::FetchDefaultIcon() {
  return kUserToolDefaultIcon;
}
void CKIVUserTool::ReleaseIcon() {
  icon_ = 0;
}
void CKIVUserTool::PaintIcon(gfx::DrawContext&, const gfx::Rect&) const {}

CKIVUserToolsManager::CKIVUserToolsManager(uint32_t placeholderCommand, uint32_t firstCommand,
                                           uint32_t lastCommand, const ui::RuntimeClass* toolClass,
                                           uint32_t initialMenuId, uint32_t folderMenuId)
    : placeholder_(placeholderCommand),
      first_(firstCommand),
      last_(lastCommand),
      toolClass_(toolClass),
      initialMenuId_(initialMenuId),
      folderMenuId_(folderMenuId) {
  g_pUserToolsManager = this;
}
CKIVUserToolsManager::~CKIVUserToolsManager() {
  if (g_pUserToolsManager == this) g_pUserToolsManager = nullptr;
}
bool CKIVUserToolsManager::LoadState(const std::string&) {
  tools_.clear();
  return false;
}
bool CKIVUserToolsManager::SaveState(const std::string&) {
  return false;
}
CKIVUserTool* CKIVUserToolsManager::AddTool() {
  return nullptr;
}
bool CKIVUserToolsManager::DeleteTool(CKIVUserTool*) {
  return false;
}
bool CKIVUserToolsManager::MoveToolEarlier(CKIVUserTool*) {
  return false;
}
bool CKIVUserToolsManager::MoveToolLater(CKIVUserTool*) {
  return false;
}
CKIVUserTool* CKIVUserToolsManager::FindTool(uint32_t) const {
  return nullptr;
}
bool CKIVUserToolsManager::InvokeTool(uint32_t) {
  return false;
}
std::string CKIVUserToolsManager::FileFilter() const {
  return {};
}
