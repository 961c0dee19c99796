// A toolbar or menu button that carries a colour: a strip under its image,
// and a popup of colour cells (a colour bar) that can be torn off. A colour
// picked there goes to every button and bar of the same command.
#pragma once

#include "framework/kiv_color_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"

class CKIVColorMenuButton : public CKIVToolbarMenuButton {
 public:
  CKIVColorMenuButton();
  ~CKIVColorMenuButton() override;
};

// The popup a colour menu button drops: its items bar is a colour bar.
class CColorPopup : public CKIVPopupMenu {
 public:
  CColorPopup();
  ~CColorPopup() override;
};
