// A popup taller than its room: the items bar between two arrow buttons
// that scroll it a row every 80 ms while the pointer rests on them.
#include <algorithm>

#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"

namespace {

// The menu arrows drawn on the scroll buttons.
constexpr int kScrollUpImage = 16;
constexpr int kScrollDownImage = 0;
// The room between a scroll button and the items bar, painted with the
// button so that no stale pixels stay there.
constexpr int32_t kScrollGap = 2;


// What a scroll button paints: its rectangle and the gap above it.
gfx::Rect ScrollPaintedRect(gfx::Rect button) {
  button.top -= kScrollGap;
  return button;
}

// Whether the last item ends below a room of the height, in the bar's
// coordinates.
bool ScrollLastItemBelow(const CKIVPopupMenuBar& bar, int32_t room) {
  const CKIVToolbarButton* last = bar.GetButton(bar.GetCount() - 1);
  return last != nullptr && last->m_rect.bottom > room;
}

}  // namespace

void CKIVPopupMenu::OnSizePopup(int32_t cx, int32_t cy) {
  if (!ui::IsWindow(&m_wndMenuBar)) return;
  // The whole room first: whether the menu needs its scroll buttons is
  // measured against it.
  const int32_t shadow = CKIVToolBar::IsCustomizeMode() ? 0 : m_iShadowSize;
  const int32_t top = 2 + (m_rectTearOffCaption.IsEmpty() ? 0 : m_rectTearOffCaption.Height());
  const int32_t barHeight = std::max(0, cy - top - 2 - shadow);
  m_wndMenuBar.SetWindowPos(nullptr, 2, top, std::max(0, cx - 4 - shadow), barHeight,
                            ui::swp::kNoZOrder | ui::swp::kNoActivate);
  m_iMenuBarHeight = barHeight;
  if (ui::IsWindow(&m_wndMenuBar)) UpdateScrollButtons(true);
}

bool CKIVPopupMenu::UpdateScrollButtons(bool force) {
  if (!ui::IsWindow(this) || !ui::IsWindow(&m_wndMenuBar)) return false;
  m_iScrollBtnHeight = CKIVMenuImages::ImageSize().cy + 4;

  gfx::Rect room = GetClientRect();
  if (!CKIVToolBar::IsCustomizeMode()) {
    room.right -= m_iShadowSize;
    room.bottom -= m_iShadowSize;
  }
  room = {room.left + 2, room.top + 2, room.right - 2, room.bottom - 2};
  if (!m_rectTearOffCaption.IsEmpty()) room.top += m_rectTearOffCaption.Height();

  const gfx::Rect oldUp = m_rectScrollUp;
  const gfx::Rect oldDown = m_rectScrollDn;
  m_rectScrollUp = {};
  m_rectScrollDn = {};
  uint32_t flags = ui::swp::kNoZOrder | ui::swp::kNoActivate;
  if (m_bScrollable) {
    if (CanScrollUp()) {
      m_rectScrollUp = {room.left, room.top + kScrollGap, room.right,
                        room.top + kScrollGap + m_iScrollBtnHeight};
      room.top = m_rectScrollUp.bottom;
    }
    // The down button stays while the last item would not fit even in the
    // room the button leaves when it goes.
    if (ScrollLastItemBelow(m_wndMenuBar, room.Height())) {
      m_rectScrollDn = {room.left, room.bottom - m_iScrollBtnHeight, room.right, room.bottom};
      room.bottom = m_rectScrollDn.top - kScrollGap;
    }
  } else if (!m_bAnimationIsDone) {
    KillTimer(kScrollTimer);
    m_iScrollMode = 0;
    flags |= ui::swp::kNoRedraw;
  }

  const bool changed = oldUp != m_rectScrollUp ||
                       oldDown != m_rectScrollDn;
  if (!force && !changed) {
    m_wndMenuBar.RecalcBarLayout();
  } else {
    const int32_t height = std::max(0, room.Height());
    m_wndMenuBar.SetWindowPos(nullptr, room.left, room.top, std::max(0, room.Width()), height,
                              flags);
    m_iMenuBarHeight = height;
  }
  if (changed && ui::IsWindow(this)) {
    for (const gfx::Rect& r : {oldUp, m_rectScrollUp, oldDown, m_rectScrollDn}) {
      if (r.IsEmpty()) continue;
      const gfx::Rect painted = ScrollPaintedRect(r);
      Invalidate(&painted);
    }
    Update();
  }
  return changed;
}

bool CKIVPopupMenu::CanScrollUp() const {
  return m_wndMenuBar.m_iOffset > 0;
}

bool CKIVPopupMenu::CanScrollDown() const {
  // Measured against the bar with the down button's room given back, so
  // that the button goes exactly when the whole last item shows.
  const int32_t buttonRoom = m_rectScrollDn.IsEmpty() ? 0 : m_rectScrollDn.Height() + kScrollGap;
  return ScrollLastItemBelow(m_wndMenuBar, m_iMenuBarHeight + buttonRoom);
}

bool CKIVPopupMenu::OnScrollMouseMove(gfx::Point client) {
  // Once scrolling, the timer follows the pointer itself.
  if (!m_bScrollable || m_iScrollMode != 0) return false;
  const gfx::Rect* button = nullptr;
  if (!m_rectScrollUp.IsEmpty() && m_rectScrollUp.Contains(client)) {
    m_iScrollMode = -1;
    button = &m_rectScrollUp;
  } else if (!m_rectScrollDn.IsEmpty() && m_rectScrollDn.Contains(client)) {
    m_iScrollMode = 1;
    button = &m_rectScrollDn;
  } else {
    return false;
  }
  const gfx::Rect painted = ScrollPaintedRect(*button);
  Invalidate(&painted);
  SetTimer(kScrollTimer, kScrollPeriod);
  return true;
}

void CKIVPopupMenu::OnScrollTimer() {
  // The items move under an open sub-menu's item: the sub-menu goes.
  if (CKIVToolbarMenuButton* item = GetHighlightedMenuButton(); item != nullptr && item->IsPopupOpen())
    item->OnCancel();
  if (!ui::IsWindow(this)) return;

  const gfx::Point at = ScreenToClient(ui::GetCursorPos());
  const gfx::Rect& button = m_iScrollMode < 0 ? m_rectScrollUp : m_rectScrollDn;
  if (m_iScrollMode != 0 && !button.IsEmpty() && button.Contains(at)) {
    m_wndMenuBar.m_iOffset = std::max(0, m_wndMenuBar.m_iOffset + m_iScrollMode);
    m_wndMenuBar.PlaceButtons();
    UpdateScrollButtons(false);
    return;
  }
  KillTimer(kScrollTimer);
  m_iScrollMode = 0;
  for (const gfx::Rect& r : {m_rectScrollUp, m_rectScrollDn}) {
    if (r.IsEmpty()) continue;
    const gfx::Rect painted = ScrollPaintedRect(r);
    Invalidate(&painted);
  }
}

void CKIVPopupMenu::PaintScrollButtons(gfx::DrawContext& dc) {
  const KIVGlobalData& global = KIVGlobal();
  struct ScrollButton {
    const gfx::Rect& rect;
    bool shown;
    int image;
    int direction;
  };
  const ScrollButton buttons[] = {
      {m_rectScrollUp, CanScrollUp(), kScrollUpImage, -1},
      {m_rectScrollDn, CanScrollDown(), kScrollDownImage, 1},
  };
  const gfx::Size image = CKIVMenuImages::ImageSize();
  for (const ScrollButton& button : buttons) {
    if (!button.shown || button.rect.IsEmpty()) continue;
    if (global.brBtnFace != nullptr) dc.FillRect(ScrollPaintedRect(button.rect), global.brBtnFace);
    const gfx::Point at{button.rect.left + (button.rect.Width() - image.cx) / 2,
                        button.rect.top + (button.rect.Height() - image.cy) / 2};
    CKIVMenuImages::Draw(dc, button.image, at);
    if (m_iScrollMode == button.direction)
      KIVDraw3dRect(dc, button.rect, global.clrBtnHilite, global.clrBtnShadow);
  }
}
