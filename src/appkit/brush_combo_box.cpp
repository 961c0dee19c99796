#include "appkit/brush_combo_box.h"

#include "platform/controls.h"
#include "platform/resource_images.h"

CBrushComboBox::CBrushComboBox() : strip_(gfx::LoadResourceBitmap(kStripBitmap)) {}

CBrushComboBox::~CBrushComboBox() {
  // The window goes while the object is whole: its last messages are this
  // class's.
  if (created()) Destroy();
}

int32_t CBrushComboBox::PictureCount() const {
  return strip_ ? strip_->height() / kItemHeight : 0;
}

bool CBrushComboBox::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                   ui::LRESULT* result) {
  if (message == ui::msg::kMeasureItem) {
    if (auto* item = reinterpret_cast<ui::MeasureItemInfo*>(lParam)) {
      MeasureItem(item);
      if (result) *result = 1;
      return true;
    }
  } else if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    if (item != nullptr && item->dc != nullptr) {
      DrawItem(*item);
      if (result) *result = 1;
      return true;
    }
  }
  return ui::ListBox::OnChildNotify(message, wParam, lParam, result);
}

void CBrushComboBox::MeasureItem(ui::MeasureItemInfo* item) {
  item->itemWidth = uint32_t(kItemWidth);
  item->itemHeight = uint32_t(kItemHeight);
}

void CBrushComboBox::DrawItem(const ui::DrawItemInfo& item) {
  gfx::DrawContext& dc = *item.dc;
  dc.FillRect(item.rect, gfx::DrawContext::StockWhiteBrush());
  if (strip_ && item.itemId < uint32_t(PictureCount())) {
    gfx::DrawContext source;
    source.SelectBitmap(strip_.get());
    const bool selected = (item.itemState & ui::ods::kSelected) != 0;
    dc.BitBlt(item.rect.left, item.rect.top, kItemWidth, kItemHeight, source, 0,
              int32_t(item.itemId) * kItemHeight,
              selected ? gfx::rop::kNotSrcCopy : gfx::rop::kSrcCopy);
  }
  if (item.itemState & ui::ods::kFocus) dc.DrawFocusRect(item.rect);
}
