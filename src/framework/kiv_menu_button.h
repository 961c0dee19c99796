// The button that stands for a menu: a title on the menu bar, a drop-down
// button on a toolbar, or an item of a popup menu, whether it opens a
// sub-menu or runs a command. It keeps the menu below it as a list of owned
// buttons, builds a platform menu from that list when a popup is shown,
// opens and closes its CKIVPopupMenu, and draws itself as a toolbar button
// with an optional drop-down arrow or, inside a popup, as a whole menu item
// (image column, check mark, label, key text, sub-menu arrow).
//
// Archive body (after the toolbar button's): the tear-off id (32 bits, only
// for stored data of version 4.71 or later, or the current one), then the
// sub-items as a list of object records.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "framework/kiv_toolbar_button.h"

namespace ui {
class Menu;
}  // namespace ui
class CKIVPopupMenu;

// The style bit of an item that starts a new menu column.
constexpr uint32_t kKIVMenuColumnBreak = 0x20000000;
// The command of an item that opens a sub-menu.
constexpr uint32_t kKIVSubMenuCommand = 0xFFFFFFFF;

class CKIVToolbarMenuButton : public CKIVToolbarButton {
 public:
  CKIVToolbarMenuButton();
  // SetImage(image), the text (null: empty), then CreateFromMenu(menu).
  CKIVToolbarMenuButton(uint32_t command, const ui::Menu* menu, int image,
                        const char* text = nullptr, bool userImage = false);
  ~CKIVToolbarMenuButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;

  void CopyFrom(const CKIVToolbarButton& source) override;
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  bool OnClick(ui::Window* bar, bool delay = true) override;
  void AttachToBar(ui::Window* bar) override;
  bool HasHotBorder() const override { return false; }
  void OnCancel() override;
  bool OnHelpHitTest(ui::Window* bar) override;
  int32_t DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) override;
  bool IsPopupOpen() const override { return m_popupMenu != nullptr; }
  bool OnBeforeDrag() override;
  void OnQuickCustomizeDrop() override;
  void RestoreDefaultImage() override;
  // Equal commands and equal sub-item trees, in order.
  bool IsSameCommand(const CKIVToolbarButton& other) const override;
  void ShowAsRadio() override;

  // Opens the popup of this button's menu beside it (bar: the bar the
  // button is on; null: m_parentWnd). False when one is open already or
  // none could be made.
  virtual bool OpenPopupMenu(ui::Window* bar = nullptr);
  // Rebuilds the sub-items from a menu (null or gone: none).
  virtual void CreateFromMenu(const ui::Menu* menu);
  // A new popup menu of the sub-items; null for a command button without
  // sub-items, or when an item could not be added.
  virtual std::unique_ptr<ui::Menu> CreateMenu() const;
  // A new popup window object, not yet created (its creator's to show; it
  // deletes itself when its window goes).
  virtual CKIVPopupMenu* CreatePopupMenu();
  virtual bool IsEmptyMenuAllowed() const { return false; }
  virtual bool IsTearOffMenu() const { return m_tearOffId != 0; }
  virtual void SetTearOffId(uint32_t id);

  // The sub-items, owned.
  const std::list<CKIVToolbarButton*>& GetCommands() const { return m_subItems; }
  // Deletes the sub-items.
  void DeleteSubItems();

  std::list<CKIVToolbarButton*> m_subItems;
  bool m_drawDownArrow = false;
  bool m_menuMode = false;
  // The popup open for this button; not owned (the popup clears it when it
  // goes).
  CKIVPopupMenu* m_popupMenu = nullptr;
  ui::Window* m_parentWnd = nullptr;
  bool m_isDefault = false;
  bool m_clickedOnArrow = false;
  bool m_horizontal = true;
  bool m_toBeClosed = false;
  uint32_t m_tearOffId = 0;
  bool m_isRadio = false;
};

// A tear-off id written into a menu item's text ("\1<id>\1<text>"), the
// form CKIVTearOffManager::ParseItemText reads back; id 0 leaves the text.
std::string KIVTearOffItemText(const std::string& text, uint32_t id);
