// The Customize sheet: a modeless property sheet through which the user
// rearranges the interface. While it is open the framework's toolbars and
// menus are in customise mode, commands are dragged from its Commands page
// onto them, and every change a page makes takes effect at once; closing it
// undoes nothing. It gathers the application's commands into categories
// (KIVCommandCategories) and hosts the Commands, Toolbars, Tools, Keyboard,
// Menu, Mouse and Options pages that the managers in use call for.
//
// Made with new and Create: the sheet deletes itself when its window goes.
// The keyboard map makes one without a window, only for its categories.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kiv_customize_categories.h"
#include "framework/kiv_toolbar.h"
#include "platform/property_sheet.h"

class CKIVToolBar;
class CKIVToolbarButton;
class CKIVUserTool;
class CKIVCustomizePage;
class CKIVToolbarsPage;
class CKIVKeyboardPage;
class CKIVMenuPage;
class CKIVMousePage;
class CKIVOptionsPage;
class CKIVToolsPage;
namespace ui {
class ComboBox;
class ListBox;
class Menu;
}  // namespace ui

namespace kiv_customize {
// Option flags of the sheet.
constexpr uint32_t kMenuShadows = 1;     // the Menu page shows "Menu s&hadows"
constexpr uint32_t kTextLabels = 2;      // the Toolbars page shows "&Show text labels"
constexpr uint32_t kLook2000 = 4;        // the Options page shows "Look &2000"
constexpr uint32_t kMenuAnimations = 8;  // the Menu page shows the animations
constexpr uint32_t kNoHelp = 16;         // the Help button hidden
constexpr uint32_t kContextHelp = 32;    // title-bar help, F1 and right-click help
// What the main frame passes.
constexpr uint32_t kProgramOptions = kMenuShadows | kTextLabels | kLook2000 | kMenuAnimations;

// Texts.
constexpr int32_t kNewMenuText = 16014;      // "New Menu"
constexpr int32_t kTitleText = 16103;        // "Customize"
constexpr int32_t kCloseText = 16105;        // "Close"
constexpr int32_t kAllCommandsText = 16110;  // "All Commands"
// The Help button's picture.
constexpr int32_t kHelpBitmap = 16131;
// Context help ids are control ids plus this.
constexpr uint32_t kHelpIdBase = 0x41000;
}  // namespace kiv_customize

class CKIVToolbarCustomize : public ui::PropertySheet {
 public:
  // A page class the caller adds after the standard pages (none in this
  // program): a factory making one page.
  using PageFactory = std::function<std::unique_ptr<ui::PropertyPage>()>;

  CKIVToolbarCustomize(ui::Window* frame, bool autoFill = true,
                       uint32_t flags = kiv_customize::kProgramOptions,
                       const std::vector<PageFactory>* extraPages = nullptr);
  // Deleting a sheet whose window is up takes the window down (customise
  // mode ends) without the self-deletion.
  ~CKIVToolbarCustomize() override;

  // The open sheet (made by Create and not yet gone), or null.
  static CKIVToolbarCustomize* GetOpenSheet();

  // The modeless window, owned by the frame; true when it was made, and
  // customise mode is then on.
  bool Create();
  // Whether the Toolbars page offers New, Rename and Delete. Before Create.
  void AllowUserToolbars(bool allow = true);

  // ---- the categories ----
  bool AddCommand(const std::string& category, const CKIVToolbarButton& button,
                  int insertAfter = -1);
  void CollectMenuCommands(const ui::Menu* menu, bool inPopup, const std::string* category,
                           const std::string* prefix);
  void AddToolCommands(const std::string& category);
  // The categories into a combo box or list box, item data = the category's
  // KIVCommandCategories::ButtonList; addAll as KIVCommandCategories::List.
  void FillCategoryCombo(ui::ComboBox* combo, bool addAll) const;
  void FillCategoryList(ui::ListBox* list, bool addAll) const;
  // Every command of the all-commands category, item data = its command id.
  void FillCommandList(ui::ListBox* list) const;
  std::optional<std::string> FindCommandText(uint32_t command) const;
  const KIVCommandCategories& Categories() const { return categories_; }
  KIVCommandCategories& Categories() { return categories_; }

  // Customise mode on or off for the frame, its bars and docking bars.
  void SetCustomizeState(bool on);
  // A toolbar was shown or hidden while customising.
  void SyncToolbarCheck(CKIVToolBar* bar, bool shown);

  // Hooks of a derived sheet: the defaults accept and do nothing. A test may
  // set toolsValidator to make ValidateTools refuse.
  virtual bool ValidateTools(const std::vector<CKIVUserTool*>& tools);
  virtual void BeforeToolListChange() {}
  virtual void BeforeToolChange(CKIVUserTool*) {}
  virtual void AfterToolChange(CKIVUserTool*) {}
  std::function<bool(const std::vector<CKIVUserTool*>&)> toolsValidator;

  ui::Window* Frame() const { return frame_; }
  uint32_t Flags() const { return flags_; }
  bool AutoFill() const { return autoFill_; }
  const std::string& AllCommandsName() const { return categories_.AllCommandsName(); }
  bool FrameHasMenuBar() const;

  // The standard pages (always made; added only as the managers say).
  CKIVCustomizePage* CommandsPage() const { return commands_.get(); }
  CKIVToolbarsPage* ToolbarsPage() const { return toolbars_.get(); }
  CKIVToolsPage* ToolsPage() const { return tools_.get(); }
  CKIVKeyboardPage* KeyboardPage() const { return keyboard_.get(); }
  CKIVMenuPage* MenuPage() const { return menu_.get(); }
  CKIVMousePage* MousePage() const { return mouse_.get(); }
  CKIVOptionsPage* OptionsPage() const { return options_.get(); }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  // Close: destroys the window unless the tools are refused (the Tools page
  // is then shown).
  void OnCancel() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void PostNcDestroy() override;

 private:
  // Tells the sheet of every toolbar shown or hidden while it is open.
  struct ToolbarListHook : KIVCustomizeToolbarList {
    CKIVToolbarCustomize* sheet = nullptr;
    void OnToolbarShown(CKIVToolBar* bar, bool shown) override {
      if (sheet != nullptr) sheet->SyncToolbarCheck(bar, shown);
    }
  };

  // Close (the Cancel button) and the Help picture button, as the sheet
  // shows them under its pages.
  void PlaceButtons();
  // "KIVTOOLBAR_CUSTOMIZEHELP" with the active page to the frame.
  void SendHelpRequest();
  // The controls of the standard pages and their help topics, in pairs,
  // ending with a zero pair.
  static const uint32_t* ContextHelpPairs();
  // Auto-fill: the templates' shared menus, then the frame's default menu
  // (or its menu bar's).
  void FillFromMenus();
  // The open sheet's ties (the toolbars' list, the open slot, customise
  // mode) undone; safe to run twice.
  void EndSession();

  ui::Window* frame_ = nullptr;
  bool autoFill_ = true;
  uint32_t flags_ = 0;
  KIVCommandCategories categories_;
  std::unique_ptr<CKIVCustomizePage> commands_;
  std::unique_ptr<CKIVToolbarsPage> toolbars_;
  std::unique_ptr<CKIVToolsPage> tools_;
  std::unique_ptr<CKIVKeyboardPage> keyboard_;
  std::unique_ptr<CKIVMenuPage> menu_;
  std::unique_ptr<CKIVMousePage> mouse_;
  std::unique_ptr<CKIVOptionsPage> options_;
  std::vector<std::unique_ptr<ui::PropertyPage>> extraPages_;
  ToolbarListHook toolbarList_;
  KIVCustomizeToolbarList* previousToolbarList_ = nullptr;
  bool toolbarListInstalled_ = false;
  std::unique_ptr<gfx::Bitmap> helpBitmap_;
  // Set once Create made the window (a failed creation leaves the sheet to
  // its caller); cleared when the caller deletes the sheet with its window
  // up.
  bool selfDelete_ = false;
  bool modeOn_ = false;
};
