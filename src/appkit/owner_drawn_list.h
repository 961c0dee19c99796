// A list box that draws its own items: the reflected measure and draw
// requests of the platform reach MeasureItem and DrawItem of the list itself,
// so each picture list keeps its drawing in one class.
#pragma once

#include "platform/controls_lists.h"

class OwnerDrawnListBox : public ui::ListBox {
 public:
  virtual void MeasureItem(ui::MeasureItemInfo* item) = 0;
  virtual void DrawItem(const ui::DrawItemInfo& item) = 0;

  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;
};
