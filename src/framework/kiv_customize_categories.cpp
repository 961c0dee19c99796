// Building the command categories from the menus: which commands may be
// listed, the texts they are listed under, and the qualified names that tell
// apart items of the same text in different menus.
#include "framework/kiv_customize_categories.h"

#include <algorithm>

#include "framework/kiv_framework.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_user_tools.h"
#include "platform/menu.h"
#include "resources/resources.h"

namespace {

// Only space, tab, carriage return and line feed count as blank. In a wholly blank text the first
// loop runs to the end, the second does nothing, and the result is empty.
std::string Trimmed(const std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Every ampersand goes, doubled ones too: "&Save" gives "Save" and "A&&B" gives "AB".
std::string WithoutAmpersands(std::string text) {
  std::erase(text, '&');
  return text;
}

// Drops the shortcut after the first tab: "Open\tCtrl+O" becomes "Open".
std::string CutAtTab(std::string text) {
  if (const size_t tab = text.find('\t'); tab != std::string::npos) text.resize(tab);
  return text;
}

// Both ends of the range belong to it. True implies that the tools manager exists, which AddOne
// relies on when it calls FindTool without a test of its own.
bool InToolRange(uint32_t command) {
  return g_pUserToolsManager != nullptr && command >= g_pUserToolsManager->FirstCommand() &&
         command <= g_pUserToolsManager->LastCommand();
}

}  // namespace

KIVCommandCategories::KIVCommandCategories() = default;
KIVCommandCategories::~KIVCommandCategories() = default;

// Destroys the lists and the buttons in them, so pointers obtained from List or Find must not be
// used afterwards.
void KIVCommandCategories::Clear() {
  lists_.clear();
  order_.clear();
}

bool KIVCommandCategories::IsExcluded(uint32_t command) {
  if (command >= 57616 && command <= 57631) return true;  // recent files
  if (command >= 61440 && command <= 61935) return true;  // system commands
  if (command >= 57872 && command <= 57887) return true;
  // The signed comparison lets ids with the top bit set through: 0xFFFFFFFF, the command of
  // sub-menu buttons, is -1 here and is not excluded.
  if (static_cast<int32_t>(command) >= 65280) return true;
  if (g_pUserToolsManager != nullptr && command == g_pUserToolsManager->PlaceholderCommand())
    return true;
  return !CKIVToolBar::IsCommandPermitted(command);
}

// Joins prefix and text, ends at the first tab, drops spaces and capitalises an ASCII letter that
// followed one: "File" and "Save as\tF12" give "FileSaveAs".
std::string KIVCommandCategories::QualifiedName(const std::string& prefix,
                                                const std::string& itemText) {
  const std::string whole = prefix + itemText;
  std::string name;
  name.reserve(whole.size());
  bool afterSpace = false;
  for (char c : whole) {
    if (c == '\t') break;
    if (c == ' ') {
      afterSpace = true;
      continue;
    }
    if (afterSpace && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    afterSpace = false;
    name.push_back(c);
  }
  return name;
}

bool KIVCommandCategories::AddCommand(const std::string& category,
                                      const CKIVToolbarButton& button, int insertAfter) {
  return AddOne(category, button, insertAfter);
}

// Works out the text to list, refuses a command already in the category, then stores a copy there
// and, through one nested call, in the list of all commands. The result speaks for the named
// category only.
bool KIVCommandCategories::AddOne(const std::string& category, const CKIVToolbarButton& button,
                                  int insertAfter) {
  const uint32_t command = button.m_nCommand;
  if (IsExcluded(command)) return false;

  std::string text = Trimmed(button.m_strText);
  bool userTool = false;
  if (InToolRange(command)) {
    CKIVUserTool* tool = g_pUserToolsManager->FindTool(command);
    // An id inside the tool range may have no tool behind it; such a command is not listed.
    if (tool == nullptr) return false;
    text = tool->label;
    userTool = true;
  }
  if (!text.empty()) {
    text = CutAtTab(WithoutAmpersands(text));
  } else {
    // A menu item without a text is named by the tooltip half of its
    // status prompt ("prompt\ntip").
    const char* prompt = res::LoadText(static_cast<int32_t>(command));
    if (prompt != nullptr) {
      const std::string whole(prompt);
      // "Save the file\nSave" gives "Save". A prompt without a line feed leaves the text empty,
      // and the command is refused below.
      if (const size_t lineFeed = whole.find('\n'); lineFeed != std::string::npos)
        text = whole.substr(lineFeed + 1);
    }
  }
  // Tested before the category is looked up, so that a command without a name does not create an
  // empty category.
  if (text.empty()) return false;

  auto found = lists_.find(category);
  if (found != lists_.end()) {
    for (const auto& present : *found->second) {
      // Sub-menu buttons all share the command 0xFFFFFFFF, so for them the text has to match as
      // well.
      const bool same = command != 0xFFFFFFFFu ? present->m_nCommand == command
                                               : present->m_nCommand == command &&
                                                     present->m_strText == button.m_strText;
      if (!same) continue;
      if (present->m_strText.empty()) present->m_strText = button.m_strText;
      return false;
    }
  } else {
    found = lists_.emplace(category, std::make_unique<ButtonList>()).first;
    // Categories keep the order of their first command. The list of all commands stays out of it
    // because List appends that one itself.
    if (category != allName_) order_.push_back(category);
  }

  std::unique_ptr<CKIVToolbarButton> copy(KIVCopyButton(button));
  if (copy == nullptr) return false;
  copy->m_strText = text;
  if (userTool) copy->SetImage(0);
  // Taken before the move below empties the smart pointer; the button itself stays at the same
  // address.
  CKIVToolbarButton* added = copy.get();
  ButtonList& list = *found->second;
  // An index of 2 puts the copy at position 3; a negative index or one past the end appends it.
  if (insertAfter >= 0 && insertAfter < static_cast<int>(list.size()))
    list.insert(list.begin() + insertAfter + 1, std::move(copy));
  else
    list.push_back(std::move(copy));

  // The nested call has the all-commands name as its category, so it goes no deeper. Its result is
  // ignored: a command found in two menus is listed under both but only once here.
  if (category != allName_) AddOne(allName_, button, -1);
  added->OnAddToCommandList();
  return true;
}

// Walks a menu and its sub-menus. With autoFill_ set, the outermost sub-menu's text names the
// category for everything below it, while the prefix grows by each level: "File", "Export", "As
// text" is listed under "File" with the alternative text "FileExportAsText". Otherwise category
// and prefix are null below the first level, and commands go only to the list of all commands.
void KIVCommandCategories::CollectMenuCommands(const ui::Menu* menu, bool inPopup,
                                               const std::string* category,
                                               const std::string* prefix) {
  if (menu == nullptr) return;
  bool windowCommands = false;
  const int count = menu->GetItemCount();
  for (int position = 0; position < count; ++position) {
    std::string text =
        WithoutAmpersands(menu->GetString(static_cast<uint32_t>(position), ui::mf::kByPosition));
    ui::Menu* sub = menu->GetSubMenu(position);
    if (sub != nullptr) {
      uint32_t tearOffId = 0;
      // Must come before the text serves as category, caption and prefix, since the call receives
      // it by pointer and may change it.
      if (g_pTearOffManager != nullptr) tearOffId = CKIVTearOffManager::ParseItemText(&text);
      const std::string subCategory = category != nullptr ? *category : text;
      if (autoFill_) {
        // Sub-menus of the outermost menu only name categories; deeper ones are also listed as
        // buttons.
        if (inPopup) {
          CKIVToolbarMenuButton menuButton(0xFFFFFFFFu, sub, -1, text.c_str());
          menuButton.SetTearOffId(tearOffId);
          AddCommand(subCategory, menuButton);
        }
        const std::string subPrefix = (prefix != nullptr ? *prefix : std::string()) + text;
        CollectMenuCommands(sub, true, &subCategory, &subPrefix);
      } else {
        CollectMenuCommands(sub, true, nullptr, nullptr);
      }
      continue;
    }
    const uint32_t command = menu->GetItemId(position);
    if (command == 0) continue;  // a separator
    if (inPopup && command >= kFirstWindowCommand && command <= kLastWindowCommand)
      windowCommands = true;
    if (category != nullptr && g_pUserToolsManager != nullptr &&
        command == g_pUserToolsManager->PlaceholderCommand()) {
      // The placeholder gives way to the tools themselves, at its place in the menu order. Without
      // a category it falls through to AddCommand, which excludes it.
      AddToolCommands(*category);
      continue;
    }
    CKIVToolbarButton button(command, -1, text.c_str());
    // An item without text is listed under its string's tip; the menu path
    // alone would name it as the menu itself.
    if (prefix != nullptr && !Trimmed(text).empty())
      button.m_strAltText = QualifiedName(*prefix, text);
    AddCommand(category != nullptr ? *category : allName_, button);
  }

  // The flag is local to one call, so only the menu that itself holds window commands gets the
  // windows dialog command, after its other items.
  if (!windowCommands || category == nullptr) return;
  auto* frame = dynamic_cast<CKIVMDIFrameWnd*>(frame_);
  if (frame == nullptr || frame->WindowsDialogCommand() == 0) return;
  CKIVToolbarButton button(frame->WindowsDialogCommand(), -1,
                           frame->m_strWindowsDlgMenuText.c_str());
  AddCommand(*category, button);
}

// Each tool still passes through AddOne, which skips those already listed in the category.
void KIVCommandCategories::AddToolCommands(const std::string& category) {
  if (g_pUserToolsManager == nullptr) return;
  for (const auto& tool : g_pUserToolsManager->Tools()) {
    // Built field by field: the tool's image 0 is no image of the command's.
    CKIVToolbarButton button;
    button.m_nCommand = tool->commandId;
    button.m_iImage = 0;
    button.m_strText = tool->label;
    AddCommand(category, button);
  }
}

// The entries point into this object's own lists. Without addAll, a category holding nothing but
// sub-menu buttons is left out; the list of all commands always comes last, even when empty.
std::vector<KIVCommandCategories::Listed> KIVCommandCategories::List(bool addAll) const {
  std::vector<Listed> listed;
  for (const std::string& name : order_) {
    const ButtonList* buttons = Find(name);
    if (buttons == nullptr) continue;
    if (!addAll && std::none_of(buttons->begin(), buttons->end(), [](const auto& button) {
          return button->m_nCommand != 0 && button->m_nCommand != 0xFFFFFFFFu;
        }))
      continue;
    listed.push_back({name, buttons});
  }
  // Static, so that the pointer handed out remains valid after the return.
  static const ButtonList kEmpty;
  const ButtonList* all = Find(allName_);
  listed.push_back({allName_, all != nullptr ? all : &kEmpty});
  return listed;
}

const KIVCommandCategories::ButtonList* KIVCommandCategories::Find(const std::string& name) const {
  const auto found = lists_.find(name);
  return found != lists_.end() ? found->second.get() : nullptr;
}

// Gives the text as listed, without ampersands or shortcut, and nothing for a command that was
// never listed.
std::optional<std::string> KIVCommandCategories::FindCommandText(uint32_t command) const {
  const ButtonList* all = Find(allName_);
  if (all == nullptr) return std::nullopt;
  for (const auto& button : *all)
    if (button->m_nCommand == command) return button->m_strText;
  return std::nullopt;
}
