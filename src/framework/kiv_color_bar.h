// A bar of colour cells on the popup menus' items bar: the palette cells, and
// optionally an automatic button, the document's own colours and an
// other-colours button with a custom box. It lives in a colour menu button's
// popup, torn off as a floating or docking bar, or as a child control (the
// button image editor's palette). The layout rules are plain functions over
// small records so that they are tested without windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kiv_popup_menu_bar.h"
#include "platform/graphics.h"

class CKIVColorBar : public CKIVPopupMenuBar {
 public:
  CKIVColorBar();
  ~CKIVColorBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // A child control (or a standalone bar) of `parent`: when the bar has no
  // colours yet, fills them from `palette` (null: the default palette's 20)
  // with the three counts, then makes the bar's window.
  bool CreateControl(ui::Window* parent, uint32_t style, int id, const gfx::Palette* palette = nullptr,
                     int columns = 0, int rowsDockedHorizontally = 0,
                     int columnsDockedVertically = 0);
  // Fits the cell size to the client area (square cells, centred).
  void ContextToSize(bool square = true, bool center = true);
  // The selected colour (kAutomaticColor: the automatic button).
  void SetColor(gfx::Color color);
  gfx::Color GetColor() const { return m_Color; }
  // The bar takes the mouse also while the toolbars are being customised.
  void SetMouseInCustomizeMode(bool on = true) { m_bMouseInCustomizeMode = on; }

  static constexpr gfx::Color kAutomaticColor = gfx::Color(-1);

 protected:
  gfx::Color m_Color = kAutomaticColor;
  bool m_bMouseInCustomizeMode = false;
};
