// The button a bar may keep at its end to offer customisation and to list
// the buttons that did not fit in front of it. Until the button that opens
// the customisation menu exists, the bar keeps this plain one: the command
// and caption it was given, never stored with the bar's buttons, and the
// overflow list its bar fills when it lays out its buttons.
#pragma once

#include <vector>

#include "framework/kiv_toolbar_button.h"

class KIVBarEndButton : public CKIVToolbarButton {
 public:
  bool IsStorable() const override { return false; }
  // Narrow across the bar's length; nothing at all while it takes no room.
  gfx::Size MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool horizontal) override {
    if (m_bTakesNoRoom) return {0, 0};
    return horizontal ? gfx::Size{kThickness, sizeDefault.cy}
                      : gfx::Size{sizeDefault.cx, kThickness};
  }

  static constexpr int32_t kThickness = 12;
  // The buttons hidden behind this one (the bar's; not owned).
  std::vector<CKIVToolbarButton*> m_HiddenButtons;
  // Without a command of its own and with nothing hidden it takes no room.
  bool m_bTakesNoRoom = false;
};
