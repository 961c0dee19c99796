// The command categories of the Customize sheet and the keyboard map: every
// command of the application's menus gathered under the name of the top-level
// menu it was found in, each command also once in the all-commands category.
// The record holds copies of toolbar buttons (their own class, as the menus'
// buttons would be made) and knows nothing of windows; the sheet and the
// keyboard map fill their lists from it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Menu;
class Window;
}  // namespace ui
class CKIVToolbarButton;

class KIVCommandCategories {
 public:
  // One category's buttons in order; the record owns them. Its address stays
  // the same for the record's life, so lists may keep it as item data.
  using ButtonList = std::vector<std::unique_ptr<CKIVToolbarButton>>;
  struct Listed {
    std::string name;
    const ButtonList* buttons;
  };

  // The first and last window-arrangement commands of a Window menu.
  static constexpr uint32_t kFirstWindowCommand = 57648;
  static constexpr uint32_t kLastWindowCommand = 57663;

  KIVCommandCategories();
  ~KIVCommandCategories();
  KIVCommandCategories(const KIVCommandCategories&) = delete;
  KIVCommandCategories& operator=(const KIVCommandCategories&) = delete;

  // The name of the category that holds every command once.
  void SetAllCommandsName(const std::string& name) { allName_ = name; }
  const std::string& AllCommandsName() const { return allName_; }
  // With auto-fill, sub-menus become draggable menu buttons of their
  // category and their items get qualified names; without, a sub-menu's
  // items go to the all-commands category only.
  void SetAutoFill(bool on) { autoFill_ = on; }
  bool AutoFill() const { return autoFill_; }
  // The frame whose Windows dialog joins a category holding window
  // commands (a CKIVMDIFrameWnd); may be null.
  void SetFrame(ui::Window* frame) { frame_ = frame; }

  // Whether a command may never be listed: recent files, system commands,
  // the 0xE210 range, 0xFF00 and up (signed), the user tools' placeholder
  // and the framework's forbidden commands.
  static bool IsExcluded(uint32_t command);
  // "File" + "Print Preview\tCtrl+P" -> "FilePrintPreview": each character
  // after a space upper-cased, the spaces gone, cut before the first tab.
  static std::string QualifiedName(const std::string& prefix, const std::string& itemText);

  // Adds a copy of the button to the category (created when new; an empty
  // name is a category too) after the element at insertAfter (-1 or past
  // the end: appended), and to the all-commands category. False when
  // nothing was added to the named category.
  bool AddCommand(const std::string& category, const CKIVToolbarButton& button,
                  int insertAfter = -1);
  // Walks a menu; category and prefix may be null (none).
  void CollectMenuCommands(const ui::Menu* menu, bool inPopup, const std::string* category,
                           const std::string* prefix);
  // One plain button per user tool, in the tools manager's order.
  void AddToolCommands(const std::string& category);

  // The categories in order of first creation, the all-commands one last
  // (with an empty list when no command was ever added). Without addAll,
  // only categories holding a command other than 0 and -1.
  std::vector<Listed> List(bool addAll) const;
  // A category's list; null when it does not exist.
  const ButtonList* Find(const std::string& name) const;
  const std::vector<std::string>& Order() const { return order_; }
  // The plain text of the all-commands button with that command.
  std::optional<std::string> FindCommandText(uint32_t command) const;
  // Every category's buttons deleted.
  void Clear();

 private:
  bool AddOne(const std::string& category, const CKIVToolbarButton& button, int insertAfter);

  std::string allName_ = "All Commands";
  bool autoFill_ = true;
  ui::Window* frame_ = nullptr;
  std::map<std::string, std::unique_ptr<ButtonList>> lists_;
  std::vector<std::string> order_;
};
