// The bar inside every popup menu: the menu's items as a column (or several)
// of CKIVToolbarMenuButtons, built from a platform menu and turned back into
// one. It opens and closes sub-menus after the menu show delay, answers the
// menu keys (arrows, Home, End, Return, mnemonics, also of items a shortened
// menu hides), runs the chosen command and hands mouse input that leaves
// the popup to the bars of the parent menus.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"

namespace ui {
class Menu;
}  // namespace ui
class CKIVPopupMenu;

class CKIVPopupMenuBar : public CKIVToolBar {
 public:
  // Timers of the bar.
  static constexpr uintptr_t kShowDelayTimer = 1;
  static constexpr uintptr_t kCloseDelayTimer = 2;
  // The show delay when the desktop gives none, and the most it may be.
  static constexpr int32_t kDefaultShowDelay = 500;
  static constexpr int32_t kMostShowDelay = 5000;

  CKIVPopupMenuBar();
  ~CKIVPopupMenuBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Fills the bar from a menu (items a shortened menu hides are left out
  // unless showAll); false, with the bar empty, for a null or dead menu.
  bool ImportFromMenu(const ui::Menu* menu, bool showAll = false);
  // A new popup menu of the items (null when empty).
  std::unique_ptr<ui::Menu> ExportToMenu() const;
  // Runs a command chosen in the chain (0: closes the chain without one)
  // and closes the popup.
  void ExecuteCommand(uint32_t command);
  // Sets the in-command flag here and in every parent popup's bar.
  void SetInCommand(bool on = true);
  bool IsInCommand() const { return m_bInCommand; }
  void RestartShowDelay(CKIVToolbarMenuButton* button);
  void CloseDelayedSubMenu();
  void CancelDelayedClose();
  // The bar of the chain under a screen point: this bar or a parent popup's,
  // else the bar the chain was opened from; null when none.
  CKIVToolBar* FindBarUnderCursor(gfx::Point screen);
  // The popup this bar lies in (its parent window), or null.
  CKIVPopupMenu* GetPopupMenu() const;

  uint32_t GetDefaultCommand() const { return m_uiDefaultCommand; }
  bool AreAllCommandsShown() const { return m_bAreAllCommandsShown; }
  const std::vector<int32_t>& GetColumns() const { return m_arColumns; }
  // The command of a hidden item's mnemonic (upper-cased), 0 when none.
  uint32_t HiddenMnemonicCommand(uint32_t character) const;

  // The menu show delay in milliseconds: read once, when the first bar is
  // made, from the desktop's "MenuShowDelay" ("Control Panel\Desktop"), 500
  // when it cannot be read, at most 5000 (compared unsigned, so negative
  // values give 5000 too).
  static int32_t GetShowDelay();
  // Forgets the delay read, so that the next bar reads it again (tests).
  static void ResetShowDelay();

  // ---- the toolbar's slots ----
  int OnToolHitTest(gfx::Point point, ui::ToolInfo* info) override;
  bool WantsExtraButtonSize() const override { return false; }
  void SetButtonStyle(int index, uint32_t style) override;
  bool OnMnemonicKey(uint32_t) override { return false; }
  bool LoadButtonTextFromResource(CKIVToolbarButton* button) override;
  void OnPaintBackground(gfx::DrawContext& dc) override;
  gfx::Size MeasureButtons(bool vertical) override;
  void OnHotButtonChanged(int index) override;
  void PaintInsertMarker(gfx::DrawContext& dc) override;
  ui::Window* GetCommandReceiver() const override;
  void PlaceButtons() override;
  bool InterceptCommand(CKIVToolbarButton* button) override;
  bool CanHotTrackDisabled() const override { return false; }
  bool IsListedInCustomize() const override { return false; }
  void PaintSeparator(gfx::DrawContext& dc, const gfx::Rect& rect, bool horizontal) override;
  bool OnMenuKey(uint32_t key) override;
  bool GetFrameTooltipText(CKIVToolbarButton*, std::string*) override { return false; }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  uint32_t m_uiDefaultCommand = 0;
  CKIVToolbarMenuButton* m_pDelayedPopupMenuButton = nullptr;
  CKIVToolbarMenuButton* m_pDelayedClosePopupMenuButton = nullptr;
  bool m_bFirstClick = true;
  int m_iOffset = 0;  // the first visible row, when the popup scrolls
  int m_xSeparatorOffsetLeft = 0;
  int m_xSeparatorOffsetRight = 0;
  bool m_bAreAllCommandsShown = true;
  std::vector<int32_t> m_arColumns;
  std::map<uint32_t, uint32_t> m_HiddenItemsAccel;
  bool m_bInCommand = false;

  static int32_t s_nShowDelay;

 private:
  // The popup paints the bar's items into its animation frames while the
  // bar is hidden.
  friend class CKIVPopupMenu;
};
