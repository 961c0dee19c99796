// A scrollable grid of toolbar button images, one of which the user selects
// with the mouse or the keys: the button appearance dialog's user images.
// The layout and scrolling rules are plain functions, tested without windows.
#pragma once

#include "platform/controls_basic.h"

class CKIVButtonsGrid : public ui::Button {
 public:
  CKIVButtonsGrid();
  ~CKIVButtonsGrid() override;
};
