// The Customize sheet's Tools page: the user tools (programs run from the
// tools menu) named, ordered, and given their command lines, arguments and
// folders, straight in the user-tools manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kiv_button.h"
#include "framework/kiv_edit_list.h"
#include "platform/property_sheet.h"

class CKIVToolbarCustomize;
class CKIVToolsPage;
class CKIVUserTool;

namespace kiv_tools_page {
// The controls of the page.
constexpr int kToolsList = 16921;  // the "&Menu contents:" static the list is built over
constexpr int kCommand = 16922;
constexpr int kBrowse = 16923;
constexpr int kArguments = 16924;
constexpr int kInitialFolder = 16925;
constexpr int kArgumentsMenu = 16989;
constexpr int kFolderMenu = 16997;
// Texts.
constexpr int32_t kLimitText = 16024;  // "You may define up to %d tools."
}  // namespace kiv_tools_page

// The page's list of tools: each entry a tool's menu text with the tool as
// its data; what the list does is passed on to the page.
class CKIVToolsList : public CKIVEditList {
 public:
  explicit CKIVToolsList(CKIVToolsPage* page) : m_pPage(page) {}

  void SelectionChanged() override;
  bool CanDeleteEntry(int index) override;
  void EntryAdded(int index) override;
  void EntryRenamed(int index) override;
  void EntryMovedUp(int newIndex) override;
  void EntryMovedDown(int newIndex) override;

  CKIVUserTool* ToolAt(int index) const;

 private:
  CKIVToolsPage* m_pPage;
};

class CKIVToolsPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16928;
  CKIVToolsPage();
  ~CKIVToolsPage() override;

  bool OnInitDialog() override;
  // Leaving the page asks the sheet whether the tools are acceptable.
  bool OnKillActive() override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  CKIVToolsList& ToolsList() { return m_wndToolsList; }
  CKIVUserTool* SelectedTool() const { return m_pSelTool; }
  CKIVMenuButton& ArgumentsMenuButton() { return m_wndArgumentsMenu; }
  CKIVMenuButton& FolderMenuButton() { return m_wndFolderMenu; }

 private:
  friend class CKIVToolsList;

  // The list's notifications.
  void OnSelectionChanged();
  bool OnDeletingEntry(int index);
  void OnEntryAdded(int index);
  void OnEntryRenamed(int index);
  void OnEntryMoved(int newIndex, bool up);

  // The fields from the selected tool, and back.
  void ShowTool(CKIVUserTool* tool);
  void ReadFields();
  void EnableFields();
  void OnBrowse();
  // Types the text the chosen menu command names into the edit.
  void TypeMenuChoice(CKIVMenuButton& button, int editId);
  // The sheet this page sits on when it is the Customize sheet.
  CKIVToolbarCustomize* CustomizeSheet() const;

  CKIVToolsList m_wndToolsList;
  CKIVMenuButton m_wndArgumentsMenu;
  CKIVMenuButton m_wndFolderMenu;
  std::unique_ptr<ui::Menu> m_pArgumentsMenu;
  std::unique_ptr<ui::Menu> m_pFolderMenu;
  CKIVUserTool* m_pSelTool = nullptr;
  CKIVToolbarCustomize* m_pSheet = nullptr;
  // Set while the page writes the fields itself, so that their change
  // notices are not taken for the user's edits.
  bool m_bFilling = false;
};
