// Controls: tab controls, tooltips and toolbars (one source file each); here
// their classes are registered.
#include "platform/controls_bars.h"
#include "platform/controls_internal.h"

namespace ui {

void RegisterBarControlClasses() {
  WindowClass tab;
  tab.name = control_class::kTabControl;
  tab.style = cs::kDoubleClicks;
  tab.cursor = LoadStandardCursor(cursor_id::kArrow);
  tab.factory = [] { return new TabCtrl(); };
  RegisterWindowClass(tab);

  WindowClass tip;
  tip.name = control_class::kToolTip;
  tip.style = cs::kSaveBits;
  tip.cursor = LoadStandardCursor(cursor_id::kArrow);
  tip.factory = [] { return new ToolTip(); };
  RegisterWindowClass(tip);

  WindowClass bar;
  bar.name = control_class::kToolBar;
  bar.style = cs::kDoubleClicks;
  bar.cursor = LoadStandardCursor(cursor_id::kArrow);
  bar.factory = [] { return new ToolBarCtrl(); };
  RegisterWindowClass(bar);
}

}  // namespace ui
