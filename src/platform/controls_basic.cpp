// Controls: buttons, statics, edits, scroll bars and up-down controls.
#include "platform/controls_basic.h"
#include "platform/controls_internal.h"

namespace ui {

namespace {

// Each control type gets its own instance of this template, so the factory lambda captures
// nothing: the type argument alone decides which constructor runs.
template <typename Control>
void RegisterControl(const char* name, uint32_t classStyle, int cursor) {
  WindowClass cls;
  cls.name = name;
  cls.style = classStyle;
  // A cursor id of 0 registers the class with a null cursor; the calls below all pass a non-zero
  // constant's name.
  cls.cursor = cursor ? LoadStandardCursor(cursor) : nullptr;
  cls.factory = [] { return new Control(); };
  RegisterWindowClass(cls);
}

}  // namespace

void RegisterBasicControlClasses() {
  RegisterControl<Button>(control_class::kButton, cs::kDoubleClicks, cursor_id::kArrow);
  RegisterControl<Static>(control_class::kStatic, cs::kDoubleClicks, cursor_id::kArrow);
  // Only the edit takes the I-beam, marking text.
  RegisterControl<Edit>(control_class::kEdit, cs::kDoubleClicks, cursor_id::kIBeam);
  RegisterControl<ScrollBar>(control_class::kScrollBar, cs::kDoubleClicks, cursor_id::kArrow);
  RegisterControl<UpDown>(control_class::kUpDown, cs::kDoubleClicks, cursor_id::kArrow);
}

}  // namespace ui
