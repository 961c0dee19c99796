// Controls: list boxes, check list boxes and combo boxes.
#include "platform/controls_internal.h"

namespace ui {

void RegisterListControlClasses() {}

}  // namespace ui
