/*
 * Turns two reflected messages into virtual calls, answering 1 when one is made, and leaves
 * everything else to ui::ListBox.
 */
#include "appkit/owner_drawn_list.h"

bool OwnerDrawnListBox::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                      ui::LRESULT* result) {
  if (message == ui::msg::kMeasureItem) {
    if (auto* item = reinterpret_cast<ui::MeasureItemInfo*>(lParam)) {
      MeasureItem(item);
      if (result) *result = 1;
      return true;
    }
  } else if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    // A request without a drawing context goes to the base class, so DrawItem may use item.dc
    // unchecked.
    if (item != nullptr && item->dc != nullptr) {
      DrawItem(*item);
      if (result) *result = 1;
      return true;
    }
  }
  return ui::ListBox::OnChildNotify(message, wParam, lParam, result);
}
