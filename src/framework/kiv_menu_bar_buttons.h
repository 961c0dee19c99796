// The buttons a maximised MDI child lends the menu bar while its caption is
// hidden: its small icon at the start, which opens the child's system menu
// (a double click closes the child), and one caption button per system
// command (minimise, restore, close) at the end. Neither is ever stored
// with the bar's state; the menu bar adds and removes them.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/kiv_menu_button.h"

namespace gfx {
class Icon;
}  // namespace gfx

class CKIVToolbarSystemMenuButton : public CKIVToolbarMenuButton {
 public:
  CKIVToolbarSystemMenuButton();
  // The sub-items from the system menu; no image, no text.
  CKIVToolbarSystemMenuButton(ui::Menu* sysMenu, const gfx::Icon* icon);
  ~CKIVToolbarSystemMenuButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  // Writes and reads nothing.
  void Serialize(ui::Archive& archive) override;
  void CopyFrom(const CKIVToolbarButton& source) override;
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  // The small-icon width by the default height.
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  // Closes the child (unless its Close is unavailable).
  void OnDoubleClick(ui::Window* bar) override;
  bool IsStorable() const override { return false; }
  // Closes the open popup without redrawing the button.
  void OnCancel() override;
  // Only remembers the live system menu.
  void CreateFromMenu(const ui::Menu* menu) override;
  // The menu of the sub-items with the live system menu's check, disabled
  // and grey states.
  std::unique_ptr<ui::Menu> CreateMenu() const override;

  const gfx::Icon* m_icon = nullptr;
  ui::Menu* m_sysMenu = nullptr;
  uint64_t m_sysMenuSerial = 0;
};

class CKIVToolbarMenuButtonsButton : public CKIVToolbarButton {
 public:
  CKIVToolbarMenuButtonsButton();
  // sc::kMinimize, sc::kRestore or sc::kClose; the button's command stays 0.
  explicit CKIVToolbarMenuButtonsButton(uint32_t systemCommand);
  ~CKIVToolbarMenuButtonsButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;
  void CopyFrom(const CKIVToolbarButton& source) override;
  // The visual manager's menu system button.
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  // The desktop's menu-button size.
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  bool IsStorable() const override { return false; }
  bool HasHotBorder() const override { return false; }

  uint32_t m_systemCommand = 0;
};
