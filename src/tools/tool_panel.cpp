/*
 * Builds the tools' two-button child dialog and registers it under the program's module.
 */
#include "tools/tool_panel.h"

#include "platform/dialog.h"
#include "resources/resources.h"

namespace tool_panel_detail {

ui::DialogTemplate PanelTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ds::kSetFont;
  t.units = {0, 0, 63, 16};
  t.items = {
      ui::dlgitem::DefPushButton("OK", kToolPanelOk, {2, 2, 28, 12}),
      ui::dlgitem::PushButton("Cancel", kToolPanelCancel, {32, 2, 28, 12}),
  };
  return t;
}

}  // namespace tool_panel_detail

void RegisterToolPanel() {
  // The static's initialiser runs once, at the first call; panel is static too, so the address
  // handed over stays good.
  static const bool done = [] {
    static const ui::DialogTemplate panel = tool_panel_detail::PanelTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, kToolPanelTemplate, &panel);
    return true;
  }();
  (void)done;
}
