// The menu bar: a dockable toolbar whose buttons are the titles of the menu
// on display (CKIVToolbarMenuButtons) and, while an MDI child is maximised,
// that child's system-menu button and caption buttons (kiv_menu_bar_buttons.h).
// It shows one menu at a time: the frame's default menu, or the shared menu
// of the active document's template. The items of every menu it has shown
// wait in the menu store while another menu is on display, so the user's
// customisation of each survives switching; each is saved as a toolbar state
// of its own ("%sKIVToolBar-%d%x": the bar id, then the template's menu
// resource id in hexadecimal, 0 for the default menu).
//
// The bar stretches across the whole side it is docked on, takes the
// keyboard while it has the focus (arrows, Return, Escape, mnemonics), and
// the rest on an open menu's title for five seconds expands a shortened
// menu. The menus it shows stay their owners' (the frame, the templates).
#pragma once

#include <cstdint>
#include <string>

#include "framework/kiv_menu_page_link.h"
#include "framework/kiv_toolbar.h"

namespace gfx {
class Font;
class Icon;
}  // namespace gfx
namespace ui {
class Menu;
}  // namespace ui

class CKIVMenuBar : public CKIVToolBar {
 public:
  // The bar's timer: resting on the open menu's title expands that menu.
  static constexpr uintptr_t kShowAllTimer = 1;
  static constexpr uint32_t kShowAllDelay = 5000;
  // The main frame's menu bar id.
  static constexpr int kMenuBarId = 59398;
  // The window text: string 16006 "Menu Bar".
  static constexpr uint32_t kTitleString = 16006;
  // The section used when a caller gives no path.
  static constexpr const char* kRegistrySection = "KIVMenuBar";

  CKIVMenuBar();
  // Removes the drag hook when it serves this bar.
  ~CKIVMenuBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // ---- the menu bar's own slots ----
  // Shows a menu: the bar's items go to the menu store under the menu on
  // display, and the new menu's items come from the store, or from the menu
  // itself the first time it is shown. The same menu again is not rebuilt
  // unless customising or forced. isDefault: the menu also becomes the
  // default menu. A null or dead menu leaves the items as they are.
  virtual void CreateFromMenu(ui::Menu* menu, bool isDefault = false, bool force = false);
  // Called with the default menu when it is (re)loaded from its resource.
  virtual void OnDefaultMenuLoaded(ui::Menu*) {}

  // ---- the frame's side ----
  void SetDefaultMenuId(uint32_t id) { m_defaultMenuId = id; }
  uint32_t GetDefaultMenuId() const { return m_defaultMenuId; }
  // The menu on display and the default menu; null when gone.
  ui::Menu* GetCurrentMenu() const;
  ui::Menu* GetDefaultMenu() const;
  ui::Window* GetFrame() const { return m_frame; }
  // Shows (show with a child) or removes the maximised child's system-menu
  // button at the start and caption buttons at the end; nothing when show
  // equals what is shown. recalc: the bar lays itself out again.
  void SetMaximizeMode(bool show, ui::Window* child = nullptr, bool recalc = true);
  // Puts the child's buttons back after a state operation removed them: the
  // same buttons SetMaximizeMode adds for the child whose system menu was
  // shown.
  void RestoreMaximizeMode();
  bool IsMaximizeMode() const { return m_maximizedChild; }
  int GetCaptionButtonCount() const { return m_captionButtonCount; }
  // Keeps the child's buttons' state across a state operation: removes them
  // and answers whether they were shown.
  bool RemoveMaximizeButtons();

  // Reads the menu resource into the toolbar's resource items
  // (m_OrigButtons: separators, sub-menus as menu buttons with command 0,
  // commands; no texts), only while the workspace keeps resource buttons.
  // m_OrigButtons is emptied first either way. True when the resource
  // loaded.
  bool LoadOriginalItems(uint32_t menuResource);

  // ---- class-wide ----
  // The framework's horizontal (or vertical) menu font; every toolbar lays
  // itself out again. False when a font cannot be made.
  static bool SetMenuFont(const gfx::Font& font, bool horizontal);
  // Installs the mouse hook that ends the drag of this bar on a button
  // release (once), or removes it.
  static void InstallDragHook(bool on, CKIVMenuBar* bar = nullptr);
  static bool IsDragHookInstalled();
  // The text of the first item with the command in the menu or, depth
  // first, its sub-menus; false for a null menu, command 0 or -1 or none.
  static bool GetMenuItemText(const ui::Menu* menu, uint32_t command, std::string* text);
  // The temporary show-all state: while set, menus opened from a bar show
  // every item. Cleared when the hot menu changes with no menu open, by
  // Escape on the bar and when a context menu closes.
  static void SetShowAllCommands(bool on) { s_bShowAllCommands = on; }
  static bool IsShowAllCommands() { return s_bShowAllCommands; }

  // ---- the toolbar's slots ----
  bool Create(ui::Window* parent,
              uint32_t style = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop,
              int id = kMenuBarId) override;
  bool CreateEx(ui::Window* parent, uint32_t controlStyle = kiv_tbstyle::kFlat,
                uint32_t style = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop,
                gfx::Rect borders = {1, 1, 1, 1}, int id = kMenuBarId) override;
  int OnToolHitTest(gfx::Point point, ui::ToolInfo* info) override;
  bool PreTranslateMessage(ui::Message& message) override;
  gfx::Size CalcFixedLayout(bool stretch, bool horizontal) override;
  gfx::Size CalcDynamicLayout(int32_t length, uint32_t mode) override;
  void ReloadDefaultImages() override;
  int GetButtonRowHeight() const override;
  int GetButtonColumnWidth() const override;
  bool WantsExtraButtonSize() const override { return false; }
  bool SupportsTextLabels() const override { return false; }
  using CKIVToolBar::LoadState;
  using CKIVToolBar::SaveState;
  // Every menu of the bar: the templates' (with m_perTemplateMenus) and the
  // default menu. The extra id the caller passes is not used; both true.
  bool LoadState(const std::string& sectionPath, int barId, int extraId = -1) override;
  bool SaveState(const std::string& sectionPath, int barId, int extraId = -1) override;
  bool HasResource() const override { return true; }
  bool IsClosable() const override { return false; }
  bool ResetToResource() override;
  bool LoadButtonTextFromResource(CKIVToolbarButton* button) override;
  void OnHotButtonChanged(int index) override;
  // The toolbar's, and the bar letting go of its menus ends the visit of
  // whole menus, unless a title's menu only makes way for another.
  void DropHotState() override;
  gfx::Size ComputeLayout(uint32_t mode, int32_t length) override;
  void PlaceButtons() override;
  // A caption button sends its system command to the active MDI child.
  bool InterceptCommand(CKIVToolbarButton* button) override;
  bool IsMenuModeBar(CKIVToolbarButton* button) const override;
  int MeasureLabelHeight() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- message handlers (the window procedure's; tests call them) ----
  void OnMenuBarLButtonDown(gfx::Point point);
  void OnMenuBarLButtonDblClk(gfx::Point point);
  void OnMenuBarSetFocus(ui::Window* previous);
  void OnShowAllTimer();
  // Measures the caption buttons again (creation, desktop settings).
  void UpdateCaptionButtonSize();

  // ---- fields ----
  // State loading and saving cover the templates' menus too.
  bool m_perTemplateMenus = true;
  ui::Window* m_frame = nullptr;
  bool m_maximizedChild = false;
  ui::Menu* m_currentMenu = nullptr;
  uint64_t m_currentMenuSerial = 0;
  ui::Menu* m_defaultMenu = nullptr;
  uint64_t m_defaultMenuSerial = 0;
  std::unique_ptr<ui::Menu> m_ownedDefaultMenu;
  // The maximised child's system menu and small icon; not owned.
  ui::Menu* m_childSysMenu = nullptr;
  uint64_t m_childSysMenuSerial = 0;
  const gfx::Icon* m_childIcon = nullptr;
  // The child whose buttons are shown (RestoreMaximizeMode's).
  ui::Window* m_maximizedWindow = nullptr;
  uint32_t m_defaultMenuId = 0;
  int m_captionButtonCount = 0;
  int m_savedCaptionButtonCount = 0;
  bool m_itemsHaveImages = false;
  gfx::Size m_captionButtonSize{0, 0};
  // The Customize sheet's Menu page while it is open.
  KIVMenuPageLink* m_menuPage = nullptr;
  // Above 0 while the open menu closes only to make way for another title's
  // (or for itself, whole).
  int m_menuSwitches = 0;

  static bool s_bShowAllCommands;
};
