// The toolbar's archive form, its keys in the settings tree, the merge with a
// changed toolbar resource, and the class-wide toolbar parameters; the
// framework's bar services for the workspace.
#include "framework/kiv_toolbar.h"

#include "framework/kiv_registry.h"

int CKIVToolBar::s_nMenuAnimation = 0;
bool CKIVToolBar::s_bRecentlyUsedMenus = true;
bool CKIVToolBar::s_bMenuShadows = true;
bool CKIVToolBar::s_bShowAllMenusAfterDelay = true;

void CKIVToolBar::Serialize(ui::Archive&) {}
bool CKIVToolBar::LoadState(const std::string&, int, int) {
  return false;
}
bool CKIVToolBar::SaveState(const std::string&, int, int) {
  return false;
}
bool CKIVToolBar::DeleteSavedState(const std::string&, int, int) {
  return false;
}
bool CKIVToolBar::SaveResourceButtons(CKIVRegistryKey&) {
  return false;
}
bool CKIVToolBar::LoadResourceButtons(CKIVRegistryKey&) {
  return false;
}
bool CKIVToolBar::MergeResourceChanges(std::vector<std::unique_ptr<CKIVToolbarButton>>&) {
  return false;
}
bool CKIVToolBar::LoadParameters(const std::string&) {
  return false;
}
bool CKIVToolBar::SaveParameters(const std::string&) {
  return false;
}
std::string CKIVToolBar::SectionPathFor(const std::string& sectionPath) {
  return sectionPath;
}
void CKIVToolBar::InstallBarServices() {}
ui::Window* CKIVToolBar::BarWindow() {
  return ui::IsWindow(this) ? this : nullptr;
}
bool CKIVToolBar::RemoveCommandButtons(uint32_t) {
  return false;
}
