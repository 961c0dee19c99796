#include "appkit/brush_combo_box.h"

#include "platform/controls.h"
#include "resources/resources.h"

namespace {
namespace brush_combo {

// The blit that copies the source inverted.
constexpr uint32_t kNotSourceCopy = 0x00330008;

// The strip as a 32-bit bitmap; null when the resource is missing.
std::unique_ptr<gfx::Bitmap> LoadBrushStrip(int32_t id) {
  res::PICTURE picture;
  if (!res::LoadBitmapPicture(id, &picture) || picture.width <= 0 || picture.height <= 0 ||
      picture.colors.size() != size_t(picture.width) * size_t(picture.height))
    return nullptr;
  auto bitmap = gfx::Bitmap::Create(picture.width, picture.height, 32);
  if (!bitmap) return nullptr;
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x)
      bitmap->SetPixel(x, y, picture.colors[size_t(y) * size_t(picture.width) + size_t(x)]);
  return bitmap;
}

}  // namespace brush_combo
}  // namespace

CBrushComboBox::CBrushComboBox() : strip_(brush_combo::LoadBrushStrip(kStripBitmap)) {}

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
              selected ? brush_combo::kNotSourceCopy : gfx::rop::kSrcCopy);
  }
  if (item.itemState & ui::ods::kFocus) dc.DrawFocusRect(item.rect);
}
