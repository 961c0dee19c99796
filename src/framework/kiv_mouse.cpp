#include "framework/kiv_mouse.h"

// To be built.

CKIVMouseManager* g_pMouseManager = nullptr;

CKIVMouseManager::CKIVMouseManager() {
  g_pMouseManager = this;
}
CKIVMouseManager::~CKIVMouseManager() {
  if (g_pMouseManager == this) g_pMouseManager = nullptr;
}
const ui::RuntimeClass* CKIVMouseManager::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVMouseManager", ui::RuntimeObject::RootClass(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVMouseManager); });
  return cls;
}
const ui::RuntimeClass* CKIVMouseManager::GetRuntimeClass() const {
  return Class();
}
bool CKIVMouseManager::AddView(int, const std::string&, uint32_t) {
  return false;
}
uint32_t CKIVMouseManager::GetViewCommand(int) const {
  return 0;
}
void CKIVMouseManager::SetViewCommand(int, uint32_t) {}
void CKIVMouseManager::ListViewNames(std::vector<std::string>* names) const {
  names->clear();
}
int CKIVMouseManager::FindViewId(const std::string&) const {
  return -1;
}
uint32_t CKIVMouseManager::GetViewIcon(int) const {
  return 0;
}
bool CKIVMouseManager::LoadState(const std::string&) {
  return false;
}
bool CKIVMouseManager::SaveState(const std::string&) {
  return false;
}
void CKIVMouseManager::Serialize(ui::Archive&) {}
