// Registration of each family of controls; RegisterControlClasses calls them
// once.
#pragma once

namespace ui {

void RegisterBasicControlClasses();     // buttons, statics, edits, scroll bars, up-down
void RegisterListControlClasses();      // list boxes, check list boxes, combo boxes
void RegisterListViewControlClasses();  // list views and headers
void RegisterBarControlClasses();       // tab controls, tooltips, toolbars

}  // namespace ui
