// Controls: tab controls, tooltips and toolbars.
#include "platform/controls_internal.h"

namespace ui {

void RegisterBarControlClasses() {}

}  // namespace ui
