// The button a docked toolbar may keep at its end. When the bar is too short
// for its buttons, its layout hides those that do not fit and lists them
// here; the button then shows a double chevron and, clicked, drops a popup
// menu of the hidden buttons. It may also carry a customise command, which
// adds a small arrow to the button and an item at the end of its popup.
//
// The bar makes, updates and removes it (CKIVToolBar::EnableCustomizeButton)
// and keeps it last; it is the bar's own, never stored with the user's
// buttons nor dragged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kiv_menu_button.h"

class CKIVToolBar;

class CCustomizeButton : public CKIVToolbarMenuButton {
 public:
  // Menu image strip indexes of the button's marks.
  static constexpr int kArrowDownImage = 0;
  static constexpr int kArrowRightImage = 2;
  static constexpr int kChevronDownImage = 18;
  static constexpr int kChevronRightImage = 21;
  // The button's tooltip when it has no caption: "More Buttons".
  static constexpr int32_t kMoreButtonsString = 16026;

  CCustomizeButton();
  // A command of 0 or below (as a signed number) is none.
  CCustomizeButton(int32_t customizeCommand, const std::string& customizeText);
  ~CCustomizeButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  void CopyFrom(const CKIVToolbarButton& source) override;
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  // Nothing while it takes no room or on a floating bar; else the width
  // (or, on a vertical bar, the height) of a menu image and 9.
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  void AttachToBar(ui::Window* bar) override;
  // Shift+F1 on it opens its popup, so that help is asked of an item.
  bool OnHelpHitTest(ui::Window* bar) override;
  bool IsStorable() const override { return false; }
  // The popup of the hidden buttons and of the customise command.
  CKIVPopupMenu* CreatePopupMenu() override;
  // The popup is built from the hidden buttons, not from sub-items.
  bool IsEmptyMenuAllowed() const override { return true; }

  bool HasCustomizeCommand() const { return m_nCustomizeCommand > 0; }
  bool HasHiddenButtons() const { return !m_HiddenButtons.empty(); }

  int32_t m_nCustomizeCommand = 0;
  std::string m_strCustomizeText;
  // The bar it was attached to; null on any other kind of window.
  CKIVToolBar* m_pToolBar = nullptr;
  // Set by the bar's layout while the button must take no room; cleared at
  // the start of every layout.
  bool m_bTakesNoRoom = false;
  // The bar's buttons hidden behind this one, in bar order; the bar owns
  // them and fills the list again at every layout of a docked bar.
  std::vector<CKIVToolbarButton*> m_HiddenButtons;
};
