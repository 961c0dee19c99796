// The menu bar's layout: the whole side it is docked on, the row height of
// its titles and the places of the maximised child's caption buttons.
#include <algorithm>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_bar_buttons.h"
#include "platform/docking.h"
#include "platform/graphics.h"

// File-local helpers under a name of their own: the library builds its files
// in unity batches, where a plain anonymous namespace is shared.
namespace {
namespace mblayout {

// The child's buttons are the bar's, not the menu's: they never count as
// titles.
bool IsChildButton(const CKIVToolbarButton* button) {
  return dynamic_cast<const CKIVToolbarSystemMenuButton*>(button) != nullptr ||
         dynamic_cast<const CKIVToolbarMenuButtonsButton*>(button) != nullptr;
}

// What the border lines, the borders and the gripper take from each side,
// as positive widths.
gfx::Rect Insets(const CKIVMenuBar& bar, bool horizontal) {
  gfx::Rect inside{0, 0, 0, 0};
  bar.CalcInsideRect(&inside, horizontal);
  return {inside.left, inside.top, -inside.right, -inside.bottom};
}

// The rectangle the bar spans: what the frame's current layout pass gave
// the dock bar holding it, or the client area of the window it serves
// (its frame, else its parent) before any pass ran. Empty without either.
gfx::Rect FrameRectOf(const CKIVMenuBar& bar) {
  if (const auto* dock = dynamic_cast<const ui::DockBar*>(bar.dockBar())) {
    const gfx::Rect rect = dock->layoutRect();
    if (!rect.IsEmpty()) return rect;
  }
  ui::Window* owner = dynamic_cast<ui::Window*>(bar.GetDockSite());
  if (!ui::IsWindow(owner)) owner = bar.GetParent();
  if (!ui::IsWindow(owner)) return {};
  return owner->GetClientRect();
}

}  // namespace mblayout
}  // namespace

gfx::Size CKIVMenuBar::CalcFixedLayout(bool stretch, bool horizontal) {
  if (m_Buttons.empty()) return ButtonSizeInEffect();
  return ComputeLayout((stretch ? ui::lm::kStretch : 0u) | (horizontal ? ui::lm::kHorz : 0u), -1);
}

gfx::Size CKIVMenuBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  return ComputeLayout(mode, length);
}

int CKIVMenuBar::GetButtonRowHeight() const {
  // Titles are text: a menu row is lower than a toolbar's unless some title
  // shows an image.
  const int height = m_itemsHaveImages ? ButtonSizeInEffect().cy : GetMenuButtonSize().cy - 2;
  const KIVGlobalData& g = KIVGlobal();
  return std::max(height, IsHorizontalBar() ? g.nTextHeightHorz : g.nTextHeightVert);
}

int CKIVMenuBar::GetButtonColumnWidth() const {
  return m_itemsHaveImages ? ButtonSizeInEffect().cx : GetMenuButtonSize().cx - 2;
}

int CKIVMenuBar::MeasureLabelHeight() {
  m_itemsHaveImages = std::any_of(m_Buttons.begin(), m_Buttons.end(), [](const auto* b) {
    return !b->IsSeparator() && !mblayout::IsChildButton(b) && b->m_bShowImage &&
           b->GetImage() >= 0;
  });
  return GetButtonRowHeight();
}

gfx::Size CKIVMenuBar::ComputeLayout(uint32_t mode, int32_t length) {
  OnHotButtonChanged(-1);
  MeasureLabelHeight();

  ui::DockContext* context = ui::GetDockContext(this);
  const bool dragged = context != nullptr && context->dragging() && context->bar() == this;
  // The platform's drag ends on the button's release; the hook only has to
  // be there to notice it.
  if (dragged) InstallDragHook(true, this);

  // A floating bar keeps the toolbar's shape, and so does the width it last
  // had floating.
  const bool floatingQuery = mode == (ui::lm::kHorz | ui::lm::kMRUWidth);
  const bool spansSide = !floatingQuery && (!IsFloating() || dragged || context == nullptr);
  const gfx::Rect frame = spansSide ? mblayout::FrameRectOf(*this) : gfx::Rect{};
  if (!spansSide || frame.IsEmpty()) return CKIVToolBar::ComputeLayout(mode, length);

  // A change of side moves the gripper: the client area follows before
  // anything is measured.
  const bool vertical = (mode & ui::lm::kVertDock) || !(mode & ui::lm::kHorz);
  if (created()) {
    gfx::Rect inside = GetRectInParent();
    CalcInsideRect(&inside, IsHorizontalBar());
    const gfx::Rect client = GetClientRect();
    if (client.Width() != std::max(0, inside.Width()) ||
        client.Height() != std::max(0, inside.Height()))
      RecalcFrame();
  }

  const gfx::Rect insets = mblayout::Insets(*this, !vertical);
  const int32_t h = insets.left + insets.right;
  const int32_t v = insets.top + insets.bottom;
  gfx::Size size;
  if (vertical) {
    size = {MeasureButtons(true).cx + h, frame.Height() + v / 2};
  } else {
    WrapButtons(frame.Width() - h - 1);
    size = {frame.Width() + h / 2, MeasureButtons(false).cy + v};
  }
  RebuildMnemonicMap();
  return size;
}

void CKIVMenuBar::PlaceButtons() {
  CKIVToolBar::PlaceButtons();
  if (!m_maximizedChild || m_captionButtonCount <= 0 || !created()) return;

  // The caption buttons, close first, from the far end backwards.
  std::vector<CKIVToolbarButton*> captions;
  for (auto it = m_Buttons.rbegin(); it != m_Buttons.rend(); ++it) {
    if (*it == m_pCustomizeButton) continue;
    if (int(captions.size()) == m_captionButtonCount ||
        dynamic_cast<CKIVToolbarMenuButtonsButton*>(*it) == nullptr)
      break;
    captions.push_back(*it);
  }

  const uint32_t style = GetBarStyle();
  const bool vertical = !(style & (ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom));
  const gfx::Rect client = GetClientRect();
  const int32_t cx = m_captionButtonSize.cx;
  const int32_t cy = m_captionButtonSize.cy;
  int32_t right = client.right;
  int32_t bottom = client.bottom;
  if (vertical) {
    const gfx::Rect insets = mblayout::Insets(*this, false);
    bottom -= insets.top + insets.bottom;
  }
  for (CKIVToolbarButton* button : captions) {
    const gfx::Rect rect{right - cx, bottom - cy, right, bottom};
    if (button->m_bHidden) {
      button->m_bHidden = false;
      button->OnShow(true);
    }
    if (button->m_rect.left != rect.left || button->m_rect.top != rect.top ||
        button->m_rect.right != rect.right || button->m_rect.bottom != rect.bottom) {
      button->m_rect = rect;
      button->OnMoved();
    }
    if (vertical)
      bottom -= cy + 1;
    else
      right -= cx + 1;
  }
}

void CKIVMenuBar::UpdateCaptionButtonSize() {
  // The desktop's menu-button width on both sides, less the button's frame.
  const int32_t side = ui::GetSystemMetric(ui::sm::kCxMenuSize);
  const gfx::Rect face = gfx::ButtonFaceRect(gfx::Rect{0, 0, side, side});
  m_captionButtonSize = {std::max(0, face.Width()), std::max(0, face.Height())};
}
