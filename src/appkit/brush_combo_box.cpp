/*
 * Paints a list whose items are rows cut from one vertical strip bitmap, which is loaded once at
 * construction and kept for the list's life.
 */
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
  // Integer division ignores an incomplete last picture: a strip 45 high gives 3. Without a strip
  // the count is 0.
  return strip_ ? strip_->height() / kItemHeight : 0;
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
    // The item id picks the row, so item 2 is copied from y = 28; a selected item is copied with
    // its colours inverted.
    dc.BitBlt(item.rect.left, item.rect.top, kItemWidth, kItemHeight, source, 0,
              int32_t(item.itemId) * kItemHeight,
              selected ? gfx::rop::kNotSrcCopy : gfx::rop::kSrcCopy);
  }
  if (item.itemState & ui::ods::kFocus) dc.DrawFocusRect(item.rect);
}
