// The owner-drawn list of brush pictures of the painting tool's options: one
// 60 x 14 picture per item, cut from the strip bitmap 565.
#pragma once

#include <cstdint>
#include <memory>

#include "appkit/owner_drawn_list.h"
#include "platform/graphics.h"

class CBrushComboBox : public OwnerDrawnListBox {
 public:
  static constexpr int32_t kStripBitmap = 565;
  static constexpr int32_t kItemWidth = 60;
  static constexpr int32_t kItemHeight = 14;

  CBrushComboBox();
  ~CBrushComboBox() override;

  // The number of pictures the strip holds.
  int32_t PictureCount() const;

  void MeasureItem(ui::MeasureItemInfo* item) override;
  void DrawItem(const ui::DrawItemInfo& item) override;

 private:

  std::unique_ptr<gfx::Bitmap> strip_;
};
