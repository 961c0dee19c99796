// The drop side of toolbar customisation: the shared drop source, the bars'
// drop targets, where a dragged button would go and what a drop does.
//
// The drag data is outside input even while customising: another running
// copy of the program offers the same kind of format under its own name,
// and any program may imitate it. So a button is only ever made from it by
// the button's checked reader, and a block that does not read back as a
// button gives no drop effect and inserts nothing.
#include "framework/kiv_toolbar_drop.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"

namespace {

// The cursors of a toolbar drag, in the program's resources.
constexpr int32_t kDropCopyCursorId = 16004;
constexpr int32_t kDropDeleteCursorId = 16133;
constexpr int32_t kDropMoveCursorId = 16146;

// How far a button dropped on its own place must have moved to start or end
// a group, and the thickness of the insertion marker.
constexpr int32_t kDropGroupMoveDistance = 6;
constexpr int32_t kDropMarkerThickness = 6;
// What the marker's repaint takes beyond its rectangle.
constexpr int32_t kDropMarkerMargin = 2;

gfx::Rect DropGrown(const gfx::Rect& r, int32_t by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}


gfx::Rect DropClipped(const gfx::Rect& r, const gfx::Rect& bounds) {
  gfx::Rect c{std::max(r.left, bounds.left), std::max(r.top, bounds.top),
              std::min(r.right, bounds.right), std::min(r.bottom, bounds.bottom)};
  if (c.IsEmpty()) return {};
  return c;
}

// The bar takes a drag only while the bars are customised and only when the
// data offers the button format; everything else gets no drop effect.
bool DropOffersButton(const ui::DataObject& data) {
  return CKIVToolBar::IsCustomizeMode() && data.Has(CKIVToolbarButton::GetDragFormat());
}

// A visible button of the bar on the walk for an insertion place.
struct DropPlace {
  int index;
  int row;
  gfx::Rect rect;
};

}  // namespace

// ---------------------------------------------------------------------------
// The drop source.

void CKIVToolBarDropSource::OnBeginDrag() {
  if (!m_bCursorsLoaded) {
    m_bCursorsLoaded = true;
    m_hcurDelete = ui::LoadCursor(kDropDeleteCursorId);
    m_hcurMove = ui::LoadCursor(kDropMoveCursorId);
    m_hcurCopy = ui::LoadCursor(kDropCopyCursorId);
  }
  m_bDragStarted = true;
}

ui::DragAction CKIVToolBarDropSource::QueryContinueDrag(bool escapePressed, uint32_t keyState) {
  if (m_bDragOutsideBars && m_hcurDelete != nullptr) ui::SetCursor(m_hcurDelete);
  m_bEscapePressed = escapePressed;
  return ui::DropSource::QueryContinueDrag(escapePressed, keyState);
}

bool CKIVToolBarDropSource::GiveFeedback(uint32_t effect) {
  const ui::Cursor* cursor = m_hcurDelete;
  if (effect == ui::dropeffect::kCopy)
    cursor = m_hcurCopy;
  else if (effect == ui::dropeffect::kMove)
    cursor = m_hcurMove;
  // A cursor that failed to load leaves the platform's own.
  if (cursor == nullptr) return true;
  ui::SetCursor(cursor);
  return false;
}

// ---------------------------------------------------------------------------
// The drop target.

bool CKIVToolBarDropTarget::Register(CKIVToolBar* bar) {
  m_pOwner = bar;
  return bar != nullptr && ui::RegisterDragDrop(bar, this);
}

uint32_t CKIVToolBarDropTarget::DragEnter(ui::Window*, const ui::DataObject& data,
                                          uint32_t keyState, ui::Point screen, uint32_t) {
  if (m_pOwner == nullptr || !DropOffersButton(data)) return ui::dropeffect::kNone;
  return m_pOwner->OnDragEnter(data, keyState, m_pOwner->ScreenToClient(screen));
}

uint32_t CKIVToolBarDropTarget::DragOver(ui::Window*, const ui::DataObject& data,
                                         uint32_t keyState, ui::Point screen, uint32_t) {
  if (m_pOwner == nullptr || !DropOffersButton(data)) return ui::dropeffect::kNone;
  return m_pOwner->OnDragOver(data, keyState, m_pOwner->ScreenToClient(screen));
}

void CKIVToolBarDropTarget::DragLeave(ui::Window*) {
  if (m_pOwner != nullptr) m_pOwner->OnDragLeave();
}

uint32_t CKIVToolBarDropTarget::Drop(ui::Window*, const ui::DataObject& data, uint32_t,
                                     ui::Point screen, uint32_t defaultEffect, uint32_t) {
  if (m_pOwner == nullptr || !DropOffersButton(data)) return ui::dropeffect::kNone;
  return m_pOwner->OnDrop(data, defaultEffect, m_pOwner->ScreenToClient(screen))
             ? defaultEffect
             : ui::dropeffect::kNone;
}

// ---------------------------------------------------------------------------
// The bar's drag slots.

CKIVToolBarDropSource& CKIVToolBar::GetDropSource() {
  static CKIVToolBarDropSource* source = new CKIVToolBarDropSource;
  return *source;
}

uint32_t CKIVToolBar::OnDragEnter(const ui::DataObject& data, uint32_t keyState,
                                  gfx::Point point) {
  m_iDropIndex = -1;
  GetDropSource().m_bDragOutsideBars = false;
  return OnDragOver(data, keyState, point);
}

uint32_t CKIVToolBar::OnDragOver(const ui::DataObject& data, uint32_t keyState,
                                 gfx::Point point) {
  if (m_bLocked) return ui::dropeffect::kNone;
  // Only what reads back as a button, and one that goes on this bar.
  {
    std::unique_ptr<CKIVToolbarButton> probe = CKIVToolbarButton::CreateFromOleData(data);
    if (probe == nullptr || !probe->CanDropOn(this)) return ui::dropeffect::kNone;
  }

  m_bDragCopy = (keyState & ui::mk::kControl) != 0;
  if (m_pDragButton == nullptr && m_iSelected >= 0) {
    // A button dragged in from elsewhere: this bar's selection goes.
    const int old = m_iSelected;
    m_iSelected = -1;
    InvalidateButton(old);
  }

  gfx::Rect marker;
  const int position = FindInsertPosition(point, &marker);
  if (marker != m_rectDropMarker) {
    const gfx::Rect old = DropGrown(m_rectDropMarker, kDropMarkerMargin);
    m_iDropIndex = position;
    m_rectDropMarker = marker;
    if (created()) {
      if (!old.IsEmpty()) Invalidate(&old);
      if (!marker.IsEmpty()) Invalidate(&marker);
    }
  }

  const int hit = HitTest(point);
  if (hit != m_iHighlighted) {
    const int old = m_iHighlighted;
    m_iHighlighted = hit;
    InvalidateButton(old);
    InvalidateButton(hit);
    OnHotButtonChanged(hit);
  }
  // The marker follows the pointer at once, not at the next idle paint.
  if (ui::IsWindow(this)) Update();

  if (position < 0) return ui::dropeffect::kNone;
  return m_bDragCopy ? ui::dropeffect::kCopy : ui::dropeffect::kMove;
}

void CKIVToolBar::OnDragLeave() {
  m_iDropIndex = -1;
  if (created() && !m_rectDropMarker.IsEmpty()) {
    const gfx::Rect old = DropGrown(m_rectDropMarker, kDropMarkerMargin);
    Invalidate(&old);
    Update();
  }
  m_rectDropMarker = {};
  GetDropSource().m_bDragOutsideBars = true;
}

bool CKIVToolBar::OnDrop(const ui::DataObject& data, uint32_t effect, gfx::Point point) {
  if (m_iDropIndex < 0) return false;
  int index = m_iDropIndex;
  // The drop ends this bar's own drag here: what a move takes away is taken
  // below, not by the press that started the drag.
  CKIVToolbarButton* dragged = m_pDragButton;
  m_pDragButton = nullptr;
  OnDragLeave();

  std::unique_ptr<CKIVToolbarButton> button = MakeButtonFromDrop(data);
  if (button == nullptr) return false;
  button->m_bFromCommandList = false;

  const int draggedIndex = dragged != nullptr ? ButtonToIndex(dragged) : -1;
  if (effect != ui::dropeffect::kCopy && draggedIndex >= 0) {
    // Back on its own place: the drag moved the group boundary instead.
    if (index == draggedIndex || index == draggedIndex + 1) {
      MoveGroupBoundary(dragged, m_ptDragStart, point);
      return true;
    }
    // The button the drop goes in front of keeps its place even when the
    // removal merges two separators or drops a trailing one.
    CKIVToolbarButton* anchor = GetButton(index);
    RemoveButton(draggedIndex);
    const int anchorIndex = anchor != nullptr ? ButtonToIndex(anchor) : -1;
    if (anchorIndex >= 0) {
      index = anchorIndex;
    } else {
      if (draggedIndex < index) --index;
      index = std::min(index, GetCount());
    }
  }

  if (InsertButton(button.get(), index) < 0) return false;
  CKIVToolbarButton* inserted = button.release();
  RecalcBarLayout();
  if (IsQuickCustomizeActive()) inserted->OnQuickCustomizeDrop();
  m_iSelected = -1;
  if (ui::IsWindow(this)) {
    Invalidate();
    Update();
  }
  return true;
}

int CKIVToolBar::FindInsertPosition(gfx::Point point, gfx::Rect* marker) {
  gfx::Rect unused;
  gfx::Rect& out = marker != nullptr ? *marker : unused;
  out = {};
  const gfx::Rect client = GetClientRect();
  // Above the bar counts as its top.
  point.y = std::max(point.y, int32_t(0));

  // The customise button is no place to drop on.
  if (m_pCustomizeButton != nullptr && !m_pCustomizeButton->IsHidden() &&
      m_pCustomizeButton->m_rect.Contains(point))
    return -1;

  const bool horizontal = IsHorizontalBar();
  std::vector<DropPlace> places;
  int row = 0;
  int index = 0;
  for (CKIVToolbarButton* b : m_Buttons) {
    if (b != m_pCustomizeButton) {
      if (!b->IsHidden() && !b->m_rect.IsEmpty()) places.push_back({index, row, b->m_rect});
      if (horizontal && b->m_bNewRow) ++row;
    }
    ++index;
  }
  if (places.empty()) {
    out = client;
    return 0;
  }

  int found = -1;
  int32_t edge = 0;
  gfx::Rect at{};
  if (horizontal) {
    // The row under the point: rows stand a row height plus the gap between
    // the first two apart (one more row height when there is one row).
    const int32_t rowHeight = GetButtonRowHeight();
    int32_t firstBottom = INT32_MIN;
    int32_t secondTop = INT32_MAX;
    for (const DropPlace& p : places) {
      if (p.row == 0) firstBottom = std::max(firstBottom, p.rect.bottom);
      if (p.row == 1) secondTop = std::min(secondTop, p.rect.top);
    }
    const int32_t gap = secondTop != INT32_MAX ? secondTop - firstBottom : rowHeight;
    const int32_t pitch = rowHeight + gap;
    const int target = pitch > 0 ? int(point.y / pitch) : 0;

    const DropPlace* lastInRow = nullptr;
    for (const DropPlace& p : places) {
      if (p.row < target) continue;
      if (p.row > target) break;
      if (p.rect.left > point.x) {
        found = p.index;
        edge = p.rect.left;
        at = p.rect;
        break;
      }
      if (point.x < p.rect.right) {
        const bool before = point.x < p.rect.left + p.rect.Width() / 2;
        found = before ? p.index : p.index + 1;
        edge = before ? p.rect.left : p.rect.right;
        at = p.rect;
        break;
      }
      lastInRow = &p;
    }
    if (found < 0) {
      // After the last button of the row; below the last row, after the
      // bar's last button.
      const DropPlace& last = lastInRow != nullptr ? *lastInRow : places.back();
      found = last.index + 1;
      edge = last.rect.right;
      at = last.rect;
    }
    out = {edge - kDropMarkerThickness / 2, at.top, edge + kDropMarkerThickness / 2, at.bottom};
  } else {
    for (const DropPlace& p : places) {
      if (p.rect.top > point.y) {
        found = p.index;
        edge = p.rect.top;
        at = p.rect;
        break;
      }
      if (point.y < p.rect.bottom) {
        const bool before = point.y < p.rect.top + p.rect.Height() / 2;
        found = before ? p.index : p.index + 1;
        edge = before ? p.rect.top : p.rect.bottom;
        at = p.rect;
        break;
      }
    }
    if (found < 0) {
      const DropPlace& last = places.back();
      found = last.index + 1;
      edge = last.rect.bottom;
      at = last.rect;
    }
    out = {at.left, edge - kDropMarkerThickness / 2, at.right, edge + kDropMarkerThickness / 2};
  }

  // Never behind the customise button.
  if (m_pCustomizeButton != nullptr && found >= GetCount()) found = GetCount() - 1;
  out = DropClipped(out, client);
  return found;
}

std::unique_ptr<CKIVToolbarButton> CKIVToolBar::MakeButtonFromDrop(const ui::DataObject& data) {
  std::unique_ptr<CKIVToolbarButton> button = CKIVToolbarButton::CreateFromOleData(data);
  if (button == nullptr) return nullptr;
  // A menu item's caption carries its key after a tab; a bar shows none.
  const size_t tab = button->m_strText.find('\t');
  if (tab != std::string::npos) button->m_strText.resize(tab);
  button->m_bShowImage = true;
  button->m_bShowText = false;
  if (button->m_bFromCommandList && button->GetImage() < 0 && button->m_strText.empty()) {
    // Nothing to show yet: the user gives it an image or a caption first.
    if (!KIVEditButtonAppearance(button.get(), GetUserImages(), this, IsMenuModeBar(button.get())))
      return nullptr;
  }
  if (button->GetImage() < 0) {
    button->m_bShowImage = false;
    button->m_bShowText = true;
  }
  return button;
}

void CKIVToolBar::MoveGroupBoundary(CKIVToolbarButton* button, gfx::Point start, gfx::Point end) {
  const int index = ButtonToIndex(button);
  if (index >= 1) {
    const int32_t moved = IsHorizontalBar() ? end.x - start.x : end.y - start.y;
    const CKIVToolbarButton* before = GetButton(index - 1);
    if (moved >= kDropGroupMoveDistance) {
      if (!before->IsSeparator()) InsertSeparator(index);
    } else if (moved <= -kDropGroupMoveDistance) {
      if (before->IsSeparator()) RemoveButton(index - 1);
    }
  }
  RecalcBarLayout();
  m_iSelected = -1;
  if (ui::IsWindow(this)) {
    Invalidate();
    Update();
  }
}

void CKIVToolBar::PaintInsertMarker(gfx::DrawContext& dc) {
  const gfx::Rect& r = m_rectDropMarker;
  if (r.IsEmpty()) return;
  const gfx::Pen* old = dc.SelectPen(&m_penMarker);
  const bool horizontal = IsHorizontalBar();
  // An I: a line along the marker through its middle and a cap across each
  // end, each drawn twice one pixel apart.
  for (int32_t pass = 0; pass < 2; ++pass) {
    if (horizontal) {
      const int32_t x = r.left + r.Width() / 2 - 1 + pass;
      dc.MoveTo(x, r.top);
      dc.LineTo(x, r.bottom);
      dc.MoveTo(r.left, r.top + pass);
      dc.LineTo(r.right, r.top + pass);
      dc.MoveTo(r.left, r.bottom - 1 - pass);
      dc.LineTo(r.right, r.bottom - 1 - pass);
    } else {
      const int32_t y = r.top + r.Height() / 2 - 1 + pass;
      dc.MoveTo(r.left, y);
      dc.LineTo(r.right, y);
      dc.MoveTo(r.left + pass, r.top);
      dc.LineTo(r.left + pass, r.bottom);
      dc.MoveTo(r.right - 1 - pass, r.top);
      dc.LineTo(r.right - 1 - pass, r.bottom);
    }
  }
  dc.SelectPen(old);
}
