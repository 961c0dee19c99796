// The last item of a shortened menu: a double chevron that shows the menu
// in full when clicked, or when the pointer rests on it for the show delay
// (with "show all menus after delay" on). It is made by the popup for its
// own items bar and never stored.
#pragma once

#include "framework/kiv_menu_button.h"

class CKIVShowAllButton : public CKIVToolbarMenuButton {
 public:
  CKIVShowAllButton();
  ~CKIVShowAllButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  // Inside a popup's items bar only: at once it expands the menu; delayed
  // (the pointer rests on it) it restarts the bar's show delay.
  bool OnClick(ui::Window* bar, bool delay = true) override;
  // "Expand (Ctrl+Down)", with no command id of its own.
  bool AskFrameForTooltip(ui::Window* bar, ui::ToolInfo* info) override;
  // Made by the popup each time; a stored bar never holds it.
  bool IsStorable() const override { return false; }
  // What the items bar's show-delay timer calls: the menu expands.
  bool OpenPopupMenu(ui::Window* bar = nullptr) override;
};
