// The drop side of toolbar customisation: the shared drop source, the bars'
// drop targets, where a dragged button would go and what a drop does.
#include "framework/kiv_toolbar_drop.h"

#include "framework/kiv_toolbar.h"

void CKIVToolBarDropSource::OnBeginDrag() {
  m_bDragStarted = true;
}

ui::DragAction CKIVToolBarDropSource::QueryContinueDrag(bool escapePressed, uint32_t keyState) {
  m_bEscapePressed = escapePressed;
  return ui::DropSource::QueryContinueDrag(escapePressed, keyState);
}

bool CKIVToolBarDropSource::GiveFeedback(uint32_t) {
  return true;
}

bool CKIVToolBarDropTarget::Register(CKIVToolBar* bar) {
  m_pOwner = bar;
  return bar != nullptr && ui::RegisterDragDrop(bar, this);
}

uint32_t CKIVToolBarDropTarget::DragEnter(ui::Window*, const ui::DataObject&, uint32_t,
                                          ui::Point, uint32_t) {
  return ui::dropeffect::kNone;
}

uint32_t CKIVToolBarDropTarget::DragOver(ui::Window*, const ui::DataObject&, uint32_t, ui::Point,
                                         uint32_t) {
  return ui::dropeffect::kNone;
}

void CKIVToolBarDropTarget::DragLeave(ui::Window*) {}

uint32_t CKIVToolBarDropTarget::Drop(ui::Window*, const ui::DataObject&, uint32_t, ui::Point,
                                     uint32_t, uint32_t) {
  return ui::dropeffect::kNone;
}

CKIVToolBarDropSource& CKIVToolBar::GetDropSource() {
  static CKIVToolBarDropSource* source = new CKIVToolBarDropSource;
  return *source;
}

uint32_t CKIVToolBar::OnDragEnter(const ui::DataObject&, uint32_t, gfx::Point) {
  return ui::dropeffect::kNone;
}

uint32_t CKIVToolBar::OnDragOver(const ui::DataObject&, uint32_t, gfx::Point) {
  return ui::dropeffect::kNone;
}

void CKIVToolBar::OnDragLeave() {}

bool CKIVToolBar::OnDrop(const ui::DataObject&, uint32_t, gfx::Point) {
  return false;
}

int CKIVToolBar::FindInsertPosition(gfx::Point, gfx::Rect* marker) {
  if (marker != nullptr) *marker = {};
  return -1;
}

std::unique_ptr<CKIVToolbarButton> CKIVToolBar::MakeButtonFromDrop(const ui::DataObject&) {
  return nullptr;
}

void CKIVToolBar::MoveGroupBoundary(CKIVToolbarButton*, gfx::Point, gfx::Point) {}

void CKIVToolBar::PaintInsertMarker(gfx::DrawContext&) {}
