// The Customize sheet's Commands page (the categories and their commands,
// dragged onto bars in customise mode) and Toolbars page (the frame's
// toolbars shown or hidden, reset, text labels, and the user-defined
// toolbars made, renamed and deleted). Both act on the live bars at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/kiv_customize_controls.h"
#include "platform/property_sheet.h"

class CKIVToolBar;
class CKIVToolbarButton;
class CKIVToolbarCustomize;

namespace kiv_customize {
// The Commands page.
constexpr int kCategoriesList = 16601;
constexpr int kCommandsList = 16602;
constexpr int kDescription = 16603;
// The Toolbars page.
constexpr int kToolbarsList = 16611;
constexpr int kTextLabelsCheck = 16612;
constexpr int kResetButton = 16613;
constexpr int kResetAllButton = 16614;
constexpr int kNewButton = 16615;
constexpr int kRenameButton = 16616;
constexpr int kDeleteButton = 16617;
// Texts of the Toolbars page.
constexpr int32_t kUntitledText = 16104;       // "<Untitled>"
constexpr int32_t kDeleteToolbarText = 16109;  // "... delete the toolbar '%s'?"
constexpr int32_t kResetToolbarText = 16111;   // "... reset the toolbar '%s'?"
constexpr int32_t kResetAllText = 16112;       // "... reset all toolbars and menus?"
}  // namespace kiv_customize

// Registers the two pages' templates once (their constructors do it).
void KIVRegisterCustomizePageTemplates();

class CKIVCustomizePage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16104;
  CKIVCustomizePage();
  ~CKIVCustomizePage() override;
  void SetAllCommandsName(const std::string& name) { allCommands_ = name; }

  CKIVButtonsListBox& CommandsList() { return commandsList_; }
  // The button of the command selected now (one of the sheet's), or null.
  CKIVToolbarButton* SelectedButton() const { return selected_; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // The commands of the selected category into the list.
  void OnSelectCategory();
  // The description of the selected command.
  void OnSelectCommand();

  std::string allCommands_;
  CKIVButtonsListBox commandsList_;
  CKIVToolbarButton* selected_ = nullptr;
};

class CKIVToolbarsPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16105;
  explicit CKIVToolbarsPage(ui::Window* frame);
  ~CKIVToolbarsPage() override;
  void AllowUserToolbars(bool allow) { allowUserToolbars_ = allow; }
  // Sets the toolbar's check (the sheet's SyncToolbarCheck).
  void SetToolbarCheck(CKIVToolBar* bar, bool checked);
  // "&Reset" on the selected toolbar, after asking.
  virtual void ResetToolbar(CKIVToolBar* bar);

  CKIVCheckListBox& ToolbarsList() { return toolbarsList_; }
  CKIVToolBar* SelectedToolbar() const { return selected_; }
  // What "&New..." and "Rena&me..." ask the name with: the "Toolbar Name"
  // dialog unless a test puts its own answer here (nullopt: Cancel).
  std::function<std::optional<std::string>(const std::string& preset)> askName;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // The selection logic: the selected toolbar and the buttons' states.
  void OnSelectToolbar();
  void OnDoubleClickToolbar();
  void OnCheckChange();
  void OnTextLabels();
  void OnResetAll();
  void OnNew();
  void OnRename();
  void OnDelete();
  // Adds the toolbar's entry (title or "<Untitled>"), checked as it shows;
  // its index.
  int AddToolbarEntry(CKIVToolBar* bar);
  int FindEntry(const CKIVToolBar* bar);
  void SelectEntry(int index);
  std::optional<std::string> AskName(const std::string& preset);
  bool IsUserToolbar(CKIVToolBar* bar) const;
  CKIVToolbarCustomize* Sheet() const;

  ui::Window* frame_ = nullptr;
  bool allowUserToolbars_ = false;
  CKIVCheckListBox toolbarsList_;
  CKIVToolBar* selected_ = nullptr;
};
