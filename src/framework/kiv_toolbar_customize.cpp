// The Customize sheet: construction, the page set, customise mode, the
// window's buttons, Close and Help.
#include "framework/kiv_toolbar_customize.h"

#include "framework/kiv_customize_pages.h"
#include "framework/kiv_keyboard_page.h"
#include "framework/kiv_menu_page.h"
#include "framework/kiv_options_pages.h"
#include "framework/kiv_tools_page.h"

CKIVToolbarCustomize::CKIVToolbarCustomize(ui::Window* frame, bool autoFill, uint32_t flags,
                                           const std::vector<PageFactory>*)
    : frame_(frame), autoFill_(autoFill), flags_(flags) {}
CKIVToolbarCustomize::~CKIVToolbarCustomize() = default;
CKIVToolbarCustomize* CKIVToolbarCustomize::GetOpenSheet() { return nullptr; }
bool CKIVToolbarCustomize::Create() { return false; }
void CKIVToolbarCustomize::AllowUserToolbars(bool) {}
bool CKIVToolbarCustomize::AddCommand(const std::string& category,
                                      const CKIVToolbarButton& button, int insertAfter) {
  return categories_.AddCommand(category, button, insertAfter);
}
void CKIVToolbarCustomize::CollectMenuCommands(const ui::Menu* menu, bool inPopup,
                                               const std::string* category,
                                               const std::string* prefix) {
  categories_.CollectMenuCommands(menu, inPopup, category, prefix);
}
void CKIVToolbarCustomize::AddToolCommands(const std::string& category) {
  categories_.AddToolCommands(category);
}
void CKIVToolbarCustomize::FillCategoryCombo(ui::ComboBox*, bool) const {}
void CKIVToolbarCustomize::FillCategoryList(ui::ListBox*, bool) const {}
void CKIVToolbarCustomize::FillCommandList(ui::ListBox*) const {}
std::optional<std::string> CKIVToolbarCustomize::FindCommandText(uint32_t command) const {
  return categories_.FindCommandText(command);
}
void CKIVToolbarCustomize::SetCustomizeState(bool) {}
void CKIVToolbarCustomize::SyncToolbarCheck(CKIVToolBar*, bool) {}
bool CKIVToolbarCustomize::ValidateTools(const std::vector<CKIVUserTool*>& tools) {
  return !toolsValidator || toolsValidator(tools);
}
bool CKIVToolbarCustomize::FrameHasMenuBar() const { return false; }
ui::LRESULT CKIVToolbarCustomize::WindowProc(uint32_t message, ui::WPARAM wParam,
                                             ui::LPARAM lParam) {
  return ui::PropertySheet::WindowProc(message, wParam, lParam);
}
bool CKIVToolbarCustomize::OnInitDialog() { return ui::PropertySheet::OnInitDialog(); }
void CKIVToolbarCustomize::OnCancel() { ui::PropertySheet::OnCancel(); }
bool CKIVToolbarCustomize::OnCommand(int commandId, int code, ui::Window* control) {
  return ui::PropertySheet::OnCommand(commandId, code, control);
}
void CKIVToolbarCustomize::PostNcDestroy() { ui::PropertySheet::PostNcDestroy(); }
