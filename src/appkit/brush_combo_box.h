// The owner-drawn list of brush pictures of the painting tool's options: one
// 60 x 14 picture per item, cut from the strip bitmap 565.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls_lists.h"
#include "platform/graphics.h"

class CBrushComboBox : public ui::ListBox {
 public:
  static constexpr int32_t kStripBitmap = 565;
  static constexpr int32_t kItemWidth = 60;
  static constexpr int32_t kItemHeight = 14;

  CBrushComboBox();
  ~CBrushComboBox() override;

  // The number of pictures the strip holds.
  int32_t PictureCount() const;

  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

 private:
  void MeasureItem(ui::MeasureItemInfo* item);
  void DrawItem(const ui::DrawItemInfo& item);

  std::unique_ptr<gfx::Bitmap> strip_;
};
