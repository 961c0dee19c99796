// Controls: buttons, statics, edits, scroll bars and up-down controls.
#include "platform/controls_basic.h"
#include "platform/controls_internal.h"

namespace ui {

namespace {

template <typename Control>
void RegisterControl(const char* name, uint32_t classStyle, int cursor) {
  WindowClass cls;
  cls.name = name;
  cls.style = classStyle;
  cls.cursor = cursor ? LoadStandardCursor(cursor) : nullptr;
  cls.factory = [] { return new Control(); };
  RegisterWindowClass(cls);
}

}  // namespace

void RegisterBasicControlClasses() {
  RegisterControl<Edit>(control_class::kEdit, cs::kDoubleClicks, cursor_id::kIBeam);
}

}  // namespace ui
