/*
 * Draws a button as one of four icons, chosen by the owner's expanded flag and the pressed state
 * of the draw request. The constructor loads the icons into slots, and OnChildNotify passes button
 * draw requests to DrawItem, which picks the slot.
 */
#include "appkit/expand_button.h"

#include "platform/controls.h"
#include "platform/resource_images.h"

namespace {
namespace expand_button {

// The order of the button's icons.
enum IconSlot { kExpanded, kExpandedPressed, kCollapsed, kCollapsedPressed };

}  // namespace expand_button
}  // namespace

CExpandButton::CExpandButton() {
  icons_[expand_button::kExpanded] = gfx::LoadResourceIcon(kExpandedIcon);
  icons_[expand_button::kExpandedPressed] = gfx::LoadResourceIcon(kExpandedPressedIcon);
  icons_[expand_button::kCollapsed] = gfx::LoadResourceIcon(kCollapsedIcon);
  icons_[expand_button::kCollapsedPressed] = gfx::LoadResourceIcon(kCollapsedPressedIcon);
}

CExpandButton::~CExpandButton() {
  // The window goes while the object is whole: it draws with the icons.
  if (created()) Destroy();
}

// Gives the resource number for a state, for example 180 for collapsed and pressed. DrawItem picks
// its slot by the same rule without calling this, so a change to one must be made in both.
int32_t CExpandButton::IconFor(bool expandedState, bool pressed) {
  if (expandedState) return pressed ? kExpandedPressedIcon : kExpandedIcon;
  return pressed ? kCollapsedPressedIcon : kCollapsedIcon;
}

bool CExpandButton::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                  ui::LRESULT* result) {
  if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    // Anything but a button's draw request with a context goes on to the base class.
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
  // An icon that did not load leaves the button undrawn.
  if (icon == nullptr) return;
  // The icons are button-sized pictures: drawn as they are, not stretched.
  const int32_t side = icon->small() ? gfx::Icon::kSmallSize : gfx::Icon::kLargeSize;
  // Drawn at the context's origin; the item's rectangle plays no part.
  gfx::DrawIcon(*item.dc, 0, 0, *icon, side, side);
}
