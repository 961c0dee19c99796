// The base of the modeless dialogs that live inside docking panels, floating
// panel frames and tabbed pages (the classes, collection, fonts, font map and
// OpenType panels and every Font Info page). It gives them three things:
// Enter and Esc never close or hide a panel; the buttons of the panel's own
// small toolbar, and its other controls, get their tooltips from the string
// table ("prompt\ntip"); and at idle time the panel's own command handlers
// decide whether those buttons are enabled and checked.
#pragma once

#include <cstdint>

#include "appkit/panel_toolbar.h"
#include "framework/kiv_dialog.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "resources/resources.h"

class CPanelDlg : public CKIVDialog, public ui::CommandTarget {
 public:
  // The template and the tooltip texts come from the module's resources (a
  // plug-in's panel names its own).
  CPanelDlg(int32_t templateId, ui::Window* parent, res::ModuleId module = res::kProgramModule);
  ~CPanelDlg() override;

  // The panel's toolbar. The panel creates its window in its own
  // initialisation (a flat child toolbar without divider or resizing,
  // usually id 59389) and fills it with CMyToolBarCtrl::LoadToolBar.
  CMyToolBarCtrl toolbar;
  // 0 until the dialog was initialised; panels test it before they touch
  // their controls.
  int initialised = 0;

  // The panel's handler table; the dialog's command hook of the same name
  // (below) hands the commands to it.
  using ui::CommandTarget::OnCommand;

  bool OnInitDialog() override;
  // Enter and Esc inside a panel neither close nor hide it.
  void OnOK() override;
  void OnCancel() override;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // Commands of the panel's toolbar buttons, controls and keys (codes 0 and
  // 1) go to the panel's own handler table after the framework dialog's
  // accelerator handling; true when taken.
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // The tooltip text request of a control or toolbar button of the panel:
  // true when answered, false when a routing frame takes it.
  bool OnToolTipText(ui::ToolTipTextInfo* request);

 private:
  res::ModuleId resourceModule_;
};
