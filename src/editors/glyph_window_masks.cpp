// The glyph window's mask and template commands (Tools, Templates): they
// move outlines between the glyph, its mask (a one-master reference outline
// with its own advance width) and the font's template (one one-master
// outline drawn behind every glyph of the font).
//
// Changes of the glyph (its outline, mask or widths) are one undo step each.
// The template belongs to the font, not to any glyph, so its changes take no
// step in the glyph history; they mark the font modified instead, so that
// closing the font asks before they are lost, and tell every window of the
// font to repaint (WMX_GLYPHCHANGED with glyph -1).
#include <algorithm>
#include <cstdint>
#include <memory>

#include "appkit/wmx_messages.h"
#include "editors/glyph_window.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/points.h"
#include "model/weightvector.h"
#include "platform/window.h"

namespace glyph_window_masks_detail {

// Room for the largest node the model allows: fifteen points (a four-bit
// count) on sixteen masters. A damaged mask may hold such a node, and
// NODE_BUFFER only has room for three points.
struct WideNodeBuffer {
  NODE node{};
  SPOINT points[kMaxNodePoints * kMaxMasters];
};

// The glyph argument of WMX_GLYPHCHANGED that means every glyph of the font.
constexpr ui::WPARAM kEveryGlyph = ui::WPARAM(intptr_t(-1));

// The mask (master 0 of it) as an outline of `masters` masters, each master
// the same, the node headers kept.
std::unique_ptr<CONTOUR> MaskForMasters(const CONTOUR& mask, int32_t masters) {
  auto out = std::make_unique<CONTOUR>(masters);
  const int32_t maskMasters = mask.Masters();
  WideNodeBuffer buffer;
  const NODE* node = mask.GetNode(0);
  for (int32_t i = 0; i < mask.NodeCount(); ++i) {
    buffer.node.header = node->header;
    for (int k = 0; k < node->PointCount(); ++k)
      buffer.node.SetPoint(k, node->Point(k, 0, maskMasters), 0, out->Masters());
    out->AppendNode(&buffer.node);
    node = NextNode(node, maskMasters);
  }
  out->ExpandLayer(0);
  return out;
}

// The swap hands the glyph the mask's master count: only one master on
// either side keeps the glyph as the font's masters want it. A mask of
// several masters (files may hold one) would turn the glyph into one of
// several masters.
bool ExchangeKeepsMasters(const GLYPH& glyph) {
  return glyph.Masters() == 1 && (glyph.mask == nullptr || glyph.mask->Masters() == 1);
}

}  // namespace glyph_window_masks_detail

namespace fgmd = glyph_window_masks_detail;

// ---------------------------------------------------------------------------
// The enabling rules.

bool FGEDIT::CanPasteMask() const {
  return HasGlyph() && !IsLocked(kLockOutline) && view_->glyph->mask != nullptr;
}

bool FGEDIT::CanMaskToMaster() const {
  if (!HasGlyph() || IsLocked(kLockOutline)) return false;
  GLYPH* glyph = view_->glyph;
  glyph->CompareWithMask();
  return glyph->Masters() == 1 || (glyph->flags & GLYPH::kMaskSameStructure) != 0;
}

bool FGEDIT::CanExchangeMask() const {
  return HasGlyph() && !IsLocked(kLockOutline) && !IsLocked(kLockMask) &&
         fgmd::ExchangeKeepsMasters(*view_->glyph) && GetToolKind() == 0;
}

bool FGEDIT::IsMaskSwapped() const { return HasGlyph() && view_->glyph->maskSwapped != 0; }

bool FGEDIT::CanMaskWidth() const {
  return HasGlyph() && !IsLocked(kLockMetrics) && view_->glyph->mask != nullptr;
}

bool FGEDIT::CanCopyToTemplate() const {
  return HasGlyph() && !IsLocked(kLockMask) && GetToolKind() == 0 &&
         view_->glyph->NodeCount() > 0 && view_->glyph->maskSwapped == 0;
}

bool FGEDIT::CanCopyMaskToTemplate() const {
  return HasGlyph() && !IsLocked(kLockTemplate) && view_->glyph->mask != nullptr;
}

bool FGEDIT::CanUseTemplate() const {
  return view_ != nullptr && view_->font != nullptr && !IsLocked(kLockTemplate) &&
         view_->font->mask != nullptr;
}

// ---------------------------------------------------------------------------
// Changes of the glyph: one undo step each.

void FGEDIT::OnPasteMask() {
  if (!HasGlyph() || view_->glyph->mask == nullptr) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  // Built before the undo point, so that a failure leaves no empty step.
  std::unique_ptr<CONTOUR> pasted =
      fgmd::MaskForMasters(*view->glyph->mask, view->glyph->Masters());
  if (pasted->Error() != 0) return;

  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), kChangePaste);
  if (!HasGlyph() || view->glyphIndex != index) return;
  GLYPH* glyph = view->glyph;
  pasted->SelectAll();
  glyph->UnselectAll();
  glyph->OutlineChanged();
  glyph->AppendNodes(*pasted, 0, pasted->NodeCount());
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::OnMaskToMaster() {
  if (!HasGlyph()) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), kChangePaste);
  if (!HasGlyph() || view->glyphIndex != index) return;
  view->glyph->MaskToMaster(view->context.master);
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::OnExchangeMask() {
  // Swapping gives the glyph the mask's single master: a glyph of several
  // masters would lose all but one of them, so it is refused here as well
  // as by the rule (a route may skip the rule).
  if (!HasGlyph() || !fgmd::ExchangeKeepsMasters(*view_->glyph)) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), kChangePaste);
  if (!HasGlyph() || view->glyphIndex != index || !fgmd::ExchangeKeepsMasters(*view->glyph))
    return;
  view->glyph->SwapMask();
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::OnMaskWidth() {
  if (!HasGlyph() || view_->glyph->mask == nullptr) return;
  CEditWnd* view = view_.get();
  // The blend (master -1) has no advance width of its own to set.
  const int32_t master = view->context.master;
  if (master < 0 || master >= view->glyph->Masters()) return;
  const int32_t index = view->glyphIndex;
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), kChangePaste);
  if (!HasGlyph() || view->glyphIndex != index) return;
  view->glyph->SetWidth(master, ClampToInt16(view->glyph->maskWidth));
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::OnPasteTemplateToMask() {
  if (!HasGlyph() || view_->font->mask == nullptr) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  // The mask is the glyph's, so replacing it is an undoable change of the
  // glyph like the other mask commands (and marks the font modified).
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), kChangePaste);
  if (!HasGlyph() || view->glyphIndex != index || view->font->mask == nullptr) return;
  GLYPH* glyph = view->glyph;
  if (glyph->mask == nullptr) glyph->mask = std::make_unique<CONTOUR>(1);
  glyph->mask->AssignOutline(view->font->mask.get());
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

// ---------------------------------------------------------------------------
// Changes of the font's template: no undo step, the font marked modified.

void FGEDIT::OnCopyToTemplate() {
  if (!HasGlyph() || view_->glyph->NodeCount() == 0) return;
  // While the mask stands in the outline's place the copy below would swap
  // it back and then hand the real outline to the mask: refused, as by the
  // rule.
  if (view_->glyph->maskSwapped != 0) return;
  CEditWnd* view = view_.get();
  GLYPH* glyph = view->glyph;
  FONT* font = view->font;

  // The glyph's mask is set aside whole, with its width, weights and the
  // comparison flags, so that the copy can borrow the mask and give it back
  // exactly as it was.
  const bool hadMask = glyph->mask != nullptr;
  CONTOUR savedMask(1);
  if (hadMask) savedMask.Adopt(*glyph->mask);
  glyph->mask.reset();
  const int32_t savedWidth = glyph->maskWidth;
  WEIGHTVECTOR savedWeights;
  savedWeights.CopyFrom(&glyph->maskWeights);
  const uint32_t savedFlags = glyph->flags & (GLYPH::kMaskSameStructure | GLYPH::kMaskSameStarts);

  glyph->MaskFromCurrent(&view->context);
  bool changed = false;
  if (glyph->mask != nullptr && glyph->mask->NodeCount() > 0) {
    if (font->mask == nullptr) font->mask = std::make_unique<CONTOUR>(1);
    font->mask->Adopt(*glyph->mask);
    changed = true;
  }

  glyph->mask.reset();
  if (hadMask) {
    glyph->mask = std::make_unique<CONTOUR>(1);
    glyph->mask->Adopt(savedMask);
  }
  glyph->maskWidth = savedWidth;
  glyph->maskWeights.CopyFrom(&savedWeights);
  glyph->flags = (glyph->flags & ~(GLYPH::kMaskSameStructure | GLYPH::kMaskSameStarts)) | savedFlags;

  if (changed) font->modified = 1;
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, fgmd::kEveryGlyph, reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::OnCopyMaskToTemplate() {
  if (!HasGlyph()) return;
  CEditWnd* view = view_.get();
  FONT* font = view->font;
  const CONTOUR* mask = view->glyph->mask.get();
  // An existing template stays as it was when the glyph has no mask.
  if (font->mask == nullptr) {
    font->mask = std::make_unique<CONTOUR>(1);
    font->modified = 1;
  }
  if (mask != nullptr) {
    font->mask->AssignOutline(mask);
    font->modified = 1;
  }
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, fgmd::kEveryGlyph, reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::OnClearTemplate() {
  if (view_ == nullptr || view_->font == nullptr || view_->font->mask == nullptr) return;
  CEditWnd* view = view_.get();
  view->font->mask.reset();
  view->font->modified = 1;
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, fgmd::kEveryGlyph, reinterpret_cast<ui::LPARAM>(view));
}
