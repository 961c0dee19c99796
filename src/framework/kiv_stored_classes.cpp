// The classes a stored interface state may name. A class registers itself
// the first time it is asked for; the workspace asks for all of them before
// it loads, so that a state holding, say, a drop-down button loads into a
// program that has never made one.
#include "framework/kiv_color_bar.h"
#include "framework/kiv_color_menu_button.h"
#include "framework/kiv_combo_box_button.h"
#include "framework/kiv_dialog_bar.h"
#include "framework/kiv_drop_down_button.h"
#include "framework/kiv_frame_wnd.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_outlook_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"

void KIVRegisterStoredClasses() {
  CKIVToolbarButton::Class();
  CKIVToolbarMenuButton::Class();
  CKIVToolbarComboBoxButton::Class();
  CKIVDropDownToolbarButton::Class();
  CKIVOutlookButton::Class();
  CKIVOutlookBarPage::Class();
  CKIVToolBar::Class();
  CKIVMenuBar::Class();
  CKIVDropDownToolBar::Class();
  CKIVDropDownFrame::Class();
  CKIVOutlookBar::Class();
  CKIVDialogBar::Class();
  CKIVFrameWnd::Class();
  CKIVOleIPFrameWnd::Class();
  CKIVColorBar::Class();
  CColorButton::Class();
  CKIVColorMenuButton::Class();
}
