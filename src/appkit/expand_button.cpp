#include "appkit/expand_button.h"

#include "platform/controls.h"
#include "resources/resources.h"

namespace {
namespace expand_button {

// The order of the button's icons.
enum IconSlot { kExpanded, kExpandedPressed, kCollapsed, kCollapsedPressed };

// One picture of an icon resource as an icon image; empty when the icon has
// no picture of that size.
gfx::IconImage ExpandIconImage(int32_t id, res::IconSize size, int32_t side) {
  gfx::IconImage image;
  res::PICTURE picture;
  if (!res::LoadIconPicture(id, size, &picture) || picture.width != side || picture.height != side)
    return image;
  auto color = gfx::Bitmap::Create(side, side, 32);
  auto mask = gfx::Bitmap::Create(side, side, 1);
  if (!color || !mask) return image;
  // Where the mask is white the screen shows through the black colour.
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const size_t i = size_t(y) * size_t(side) + size_t(x);
      const bool opaque = picture.opaque[i] != 0;
      color->SetPixel(x, y, opaque ? picture.colors[i] : 0x000000);
      mask->SetPixel(x, y, opaque ? 0x000000 : 0xFFFFFF);
    }
  }
  image.color = std::move(color);
  image.mask = std::move(mask);
  return image;
}

std::unique_ptr<gfx::Icon> LoadExpandIcon(int32_t id) {
  return gfx::Icon::Create(ExpandIconImage(id, res::IconSize::kSmall, gfx::Icon::kSmallSize),
                           ExpandIconImage(id, res::IconSize::kLarge, gfx::Icon::kLargeSize));
}

}  // namespace expand_button
}  // namespace

CExpandButton::CExpandButton() {
  icons_[expand_button::kExpanded] = expand_button::LoadExpandIcon(kExpandedIcon);
  icons_[expand_button::kExpandedPressed] = expand_button::LoadExpandIcon(kExpandedPressedIcon);
  icons_[expand_button::kCollapsed] = expand_button::LoadExpandIcon(kCollapsedIcon);
  icons_[expand_button::kCollapsedPressed] = expand_button::LoadExpandIcon(kCollapsedPressedIcon);
}

CExpandButton::~CExpandButton() {
  // The window goes while the object is whole: it draws with the icons.
  if (created()) Destroy();
}

int32_t CExpandButton::IconFor(bool expandedState, bool pressed) {
  if (expandedState) return pressed ? kExpandedPressedIcon : kExpandedIcon;
  return pressed ? kCollapsedPressedIcon : kCollapsedIcon;
}

bool CExpandButton::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                  ui::LRESULT* result) {
  if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    if (item != nullptr && item->dc != nullptr && item->controlType == ui::odt::kButton) {
      DrawItem(*item);
      if (result) *result = 1;
      return true;
    }
  }
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

void CExpandButton::DrawItem(const ui::DrawItemInfo& item) {
  const bool pressed = (item.itemState & ui::ods::kSelected) != 0;
  int slot = 0;
  if (expanded != 0)
    slot = pressed ? expand_button::kExpandedPressed : expand_button::kExpanded;
  else
    slot = pressed ? expand_button::kCollapsedPressed : expand_button::kCollapsed;
  const gfx::Icon* icon = icons_[slot].get();
  if (icon == nullptr) return;
  // The icons are button-sized pictures: drawn as they are, not stretched.
  const int32_t side = icon->small() ? gfx::Icon::kSmallSize : gfx::Icon::kLargeSize;
  gfx::DrawIcon(*item.dc, 0, 0, *icon, side, side);
}
