// Controls: list views and their headers.
#include "platform/controls_internal.h"

namespace ui {

void RegisterListViewControlClasses() {}

}  // namespace ui
