#include "framework/kiv_keyboard.h"

// To be built.

CKIVKeyboardManager* g_pKeyboardManager = nullptr;

CKIVKeyboardManager::CKIVKeyboardManager() {
  g_pKeyboardManager = this;
}
CKIVKeyboardManager::~CKIVKeyboardManager() {
  if (g_pKeyboardManager == this) g_pKeyboardManager = nullptr;
}
bool CKIVKeyboardManager::ChangeTable(KIVDocTemplate*, std::span<const ui::ACCEL_ENTRY>,
                                      ui::Window*) {
  return false;
}
bool CKIVKeyboardManager::InstallTable(KIVDocTemplate*, ui::AccelTable, ui::Window*) {
  return false;
}
bool CKIVKeyboardManager::WriteTable(const std::string&, int, ui::AccelTable) {
  return false;
}
bool CKIVKeyboardManager::ReadTable(const std::string&, int, ui::AccelTable*) {
  return false;
}
bool CKIVKeyboardManager::LoadState(const std::string&, ui::Window*) {
  return true;
}
bool CKIVKeyboardManager::SaveState(const std::string&, ui::Window*) {
  return true;
}
void CKIVKeyboardManager::RestoreResourceTables() {}
bool CKIVKeyboardManager::FindShortcutText(uint32_t, std::string* text, ui::Window*, bool) {
  text->clear();
  return false;
}
void CKIVKeyboardManager::FreeCaches() {}
int CKIVKeyboardManager::CacheRefreshCount() {
  return 0;
}
void SetFrameResourceId(ui::Window*, int32_t) {}
int32_t FrameResourceId(ui::Window*) {
  return 0;
}
void CKIVAccelText::Format(std::string* text) const {
  text->clear();
}
std::string CKIVAccelText::KeyText(uint32_t) {
  return {};
}
uint32_t TranslateMnemonicKey(uint32_t virtualKey) {
  return virtualKey;
}
