// The menu bar's menus in the settings tree and back to their resources.
#include "framework/kiv_menu_bar.h"

bool CKIVMenuBar::LoadState(const std::string&, int, int) {
  return true;
}
bool CKIVMenuBar::SaveState(const std::string&, int, int) {
  return true;
}
void CKIVMenuBar::ReloadDefaultImages() {
  CKIVToolBar::ReloadDefaultImages();
}
bool CKIVMenuBar::ResetToResource() {
  return true;
}
bool CKIVMenuBar::LoadOriginalItems(uint32_t) {
  return false;
}
