// Controls: list boxes, check list boxes and combo boxes.
#include "platform/controls_lists.h"
#include "platform/controls_internal.h"

namespace ui {

// Registers the window classes of the three list controls, which differ only in their name and in
// the factory that allocates the C++ object.
void RegisterListControlClasses() {
  auto add = [](const char* name, std::function<Window*()> factory) {
    WindowClass cls;
    cls.name = name;
    cls.style = cs::kDoubleClicks;
    cls.cursor = LoadStandardCursor(cursor_id::kArrow);
    cls.factory = std::move(factory);
    RegisterWindowClass(cls);
  };
  // The factories capture nothing, so they can be called long after this function has returned.
  add(control_class::kListBox, [] { return new ListBox(); });
  add(control_class::kCheckListBox, [] { return new CheckListBox(); });
  add(control_class::kComboBox, [] { return new ComboBox(); });
}

}  // namespace ui
