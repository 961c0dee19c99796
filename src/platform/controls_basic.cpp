// Controls: buttons, statics, edits, scroll bars and up-down controls.
#include "platform/controls_internal.h"

namespace ui {

void RegisterBasicControlClasses() {}

}  // namespace ui
