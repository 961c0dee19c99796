// The Customize sheet: construction, the page set, customise mode, the
// window's buttons, Close and Help.
#include "framework/kiv_toolbar_customize.h"

#include "framework/kiv_customize_pages.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_user_tools.h"
#include "platform/controls_lists.h"
#include "platform/menu.h"
#include "resources/resources.h"
#include "framework/kiv_keyboard_page.h"
#include "framework/kiv_menu_page.h"
#include "framework/kiv_options_pages.h"
#include "framework/kiv_tools_page.h"

namespace {

std::string CustomizeText(int32_t id, const char* fallback) {
  const char* text = res::LoadText(id);
  return text != nullptr && *text != '\0' ? std::string(text) : std::string(fallback);
}

}  // namespace

CKIVToolbarCustomize::CKIVToolbarCustomize(ui::Window* frame, bool autoFill, uint32_t flags,
                                           const std::vector<PageFactory>* extraPages)
    : ui::PropertySheet(std::string(), frame, 0), frame_(frame), autoFill_(autoFill),
      flags_(flags) {
  if (extraPages != nullptr)
    for (const PageFactory& make : *extraPages)
      if (make)
        if (std::unique_ptr<ui::PropertyPage> page = make()) extraPages_.push_back(std::move(page));

  if (!CKIVVisualManager::GetInstance()->IsLook2000Allowed()) flags_ &= ~kiv_customize::kLook2000;

  commands_ = std::make_unique<CKIVCustomizePage>();
  toolbars_ = std::make_unique<CKIVToolbarsPage>(frame_);
  tools_ = std::make_unique<CKIVToolsPage>();
  keyboard_ = std::make_unique<CKIVKeyboardPage>(frame_, autoFill_);
  menu_ = std::make_unique<CKIVMenuPage>(frame_, autoFill_);
  mouse_ = std::make_unique<CKIVMousePage>();
  options_ = std::make_unique<CKIVOptionsPage>(FrameHasMenuBar());

  AddPage(commands_.get());
  AddPage(toolbars_.get());
  if (g_pUserToolsManager != nullptr) AddPage(tools_.get());
  if (g_pKeyboardManager != nullptr && frame_ != nullptr && frame_->accelerators())
    AddPage(keyboard_.get());
  if (g_pContextMenuManager != nullptr || FrameHasMenuBar()) AddPage(menu_.get());
  if (g_pMouseManager != nullptr) AddPage(mouse_.get());
  for (const auto& page : extraPages_) AddPage(page.get());
  AddPage(options_.get());

  SetTitle(CustomizeText(kiv_customize::kTitleText, "Customize"));
  categories_.SetAllCommandsName(CustomizeText(kiv_customize::kAllCommandsText, "All Commands"));
  categories_.SetAutoFill(autoFill_);
  categories_.SetFrame(frame_);
  commands_->SetAllCommandsName(categories_.AllCommandsName());
  keyboard_->SetAllCommandsName(categories_.AllCommandsName());
  if (autoFill_) FillFromMenus();

  // The item the user drags onto a bar or menu to start a new menu.
  const std::string newMenu = CustomizeText(kiv_customize::kNewMenuText, "New Menu");
  CKIVToolbarMenuButton newMenuButton(0, nullptr, -1, newMenu.c_str());
  categories_.AddCommand(newMenu, newMenuButton);
}

void CKIVToolbarCustomize::FillFromMenus() {
  for (KIVDocTemplate* docTemplate : KIVDocTemplates())
    if (docTemplate != nullptr && docTemplate->SharedMenu() != nullptr)
      categories_.CollectMenuCommands(docTemplate->SharedMenu(), false, nullptr, nullptr);
  ui::Menu* menu = nullptr;
  if (auto* framework = dynamic_cast<KIVFrameworkFrame*>(frame_)) {
    menu = framework->core().GetDefaultMenu();
    if (menu == nullptr && framework->core().GetMenuBar() != nullptr)
      menu = framework->core().GetMenuBar()->GetDefaultMenu();
  }
  if (menu != nullptr) categories_.CollectMenuCommands(menu, false, nullptr, nullptr);
}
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
void CKIVToolbarCustomize::FillCategoryCombo(ui::ComboBox* combo, bool addAll) const {
  if (combo == nullptr) return;
  for (const KIVCommandCategories::Listed& category : categories_.List(addAll)) {
    const int index = combo->AddString(category.name);
    if (index >= 0) combo->SetItemData(index, reinterpret_cast<uintptr_t>(category.buttons));
  }
}
void CKIVToolbarCustomize::FillCategoryList(ui::ListBox* list, bool addAll) const {
  if (list == nullptr) return;
  for (const KIVCommandCategories::Listed& category : categories_.List(addAll)) {
    const int index = list->AddString(category.name);
    if (index >= 0) list->SetItemData(index, reinterpret_cast<uintptr_t>(category.buttons));
  }
}
void CKIVToolbarCustomize::FillCommandList(ui::ListBox* list) const {
  if (list == nullptr) return;
  list->ResetContent();
  const KIVCommandCategories::ButtonList* all = categories_.Find(categories_.AllCommandsName());
  if (all == nullptr) return;
  for (const auto& button : *all) {
    const std::string& text = button->m_strAltText.empty() ? button->m_strText : button->m_strAltText;
    const int index = list->AddString(text);
    if (index >= 0) list->SetItemData(index, button->m_nCommand);
  }
}
std::optional<std::string> CKIVToolbarCustomize::FindCommandText(uint32_t command) const {
  return categories_.FindCommandText(command);
}
void CKIVToolbarCustomize::SetCustomizeState(bool) {}
void CKIVToolbarCustomize::SyncToolbarCheck(CKIVToolBar*, bool) {}
bool CKIVToolbarCustomize::ValidateTools(const std::vector<CKIVUserTool*>& tools) {
  return !toolsValidator || toolsValidator(tools);
}
bool CKIVToolbarCustomize::FrameHasMenuBar() const {
  const auto* framework = dynamic_cast<const KIVFrameworkFrame*>(frame_);
  return framework != nullptr && framework->core().GetMenuBar() != nullptr;
}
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
