// The frame's commands on the view's glyph as a whole: hints, guides and
// links removed or converted, autohinting and hint replacement, the outline
// operations (delete, merge, extremes, snapping, curve kinds, connections,
// reversal, flips, duplicate, decompose), the mask, the background, reset,
// the selection commands and the EPS files, with the rules that enable them.
//
// Every change is one undo step: the undo point goes to the main frame
// before anything changes (also when the operation then finds nothing to
// do), and WMX_GLYPHCHANGED after, so that the other windows on the glyph
// follow. The view repaints itself in between, except after hint
// replacement, which changes nothing the view draws.
#include <algorithm>
#include <cmath>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/eps_files.h"
#include "editors/selection_operations.h"
#include "geometry/glyph_overlap.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/window.h"

namespace edit_frame_outline_detail {

// HasContent bits of the glyph's parts.
constexpr uint32_t kHasNodes = 0x1;
constexpr uint32_t kHasHHints = 0x2;
constexpr uint32_t kHasVHints = 0x4;
constexpr uint32_t kHasHGuides = 0x8;
constexpr uint32_t kHasVGuides = 0x10;
constexpr uint32_t kHasComponents = 0x20;
constexpr uint32_t kHasBackground = 0x40;
constexpr uint32_t kHasHLinks = 0x100;
constexpr uint32_t kHasVLinks = 0x200;

// Directions of the hint and guide commands.
constexpr int kHorizontal = 1;
constexpr int kVertical = 2;

// Three screen pixels in font units, and its limits.
constexpr double kSnapPixels = 3.0;
constexpr int kMostSnapTolerance = 100;
constexpr int kLeastSnapTolerance = 1;

// The bits of the glyph's hints (or links) of the directions d.
uint32_t HintBits(int directions) {
  uint32_t bits = 0;
  if (directions & kHorizontal) bits |= kHasHHints | kHasHLinks;
  if (directions & kVertical) bits |= kHasVHints | kHasVLinks;
  return bits;
}
uint32_t GuideBits(int directions) {
  uint32_t bits = 0;
  if (directions & kHorizontal) bits |= kHasHGuides;
  if (directions & kVertical) bits |= kHasVGuides;
  return bits;
}

// Font positions are rounded as ceil(v - 0.5) everywhere in the window.
int16_t Nearest(double v) {
  return int16_t(std::clamp(std::ceil(v - 0.5), -32768.0, 32767.0));
}

// The first and last step of a change bracket.
void BeforeChange(CEditWnd* view, int kind) {
  view->BeforeGlyphChange(view->glyphIndex, int16_t(kind));
}
void AfterChange(CEditWnd* view) {
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}
void Repaint(CEditWnd* view) {
  view->Invalidate(nullptr, true);
}

// While the mask is swapped in, the outline steps skip themselves; the
// flag is lifted for a moment so that what depends on the outline goes.
void RefreshSwappedMask(GLYPH* glyph) {
  if (!glyph->maskSwapped) return;
  const int32_t swapped = glyph->maskSwapped;
  glyph->maskSwapped = 0;
  glyph->OutlineChanged();
  glyph->maskSwapped = swapped;
}

}  // namespace edit_frame_outline_detail

namespace efo = edit_frame_outline_detail;

// ---------------------------------------------------------------------------
// Hints, guides and links

void CEditFrame::RemoveHints(int directions) {
  if (directions == 0 || !HasGlyph() || !view_->glyph->hints) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeLayers);
  HINTSET& hints = *glyph->hints;
  for (const int direction : {efo::kHorizontal, efo::kVertical}) {
    if ((directions & direction) == 0) continue;
    const bool horizontal = direction == efo::kHorizontal;
    if (glyph->HasContent(horizontal ? efo::kHasHHints : efo::kHasVHints)) {
      hints.ClearReplaceTable();
      hints.Hints(direction).RemoveAll();
    }
    if (glyph->HasContent(horizontal ? efo::kHasHLinks : efo::kHasVLinks)) {
      hints.ClearReplaceTable();
      hints.Links(direction)->RemoveAll();
    }
  }
  if ((directions & (efo::kHorizontal | efo::kVertical)) == 0) return;
  glyph->UpdateHintFlags();
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::RemoveGuides(int directions) {
  if (directions == 0 || !HasGlyph() || !view_->glyph->guides) return;
  GUIDESET& guides = *view_->glyph->guides;
  efo::BeforeChange(view_.get(), kChangeLayers);
  bool emptied = false;
  if ((directions & efo::kHorizontal) && guides.hguides.count > 0) {
    guides.hguides.RemoveAll();
    emptied = true;
  }
  if ((directions & efo::kVertical) && guides.vguides.count > 0) {
    guides.vguides.RemoveAll();
    emptied = true;
  }
  // The undo point stays recorded even when there was nothing to remove.
  if (!emptied) return;
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::Autohint() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  const FONT* font = view_->font;
  efo::BeforeChange(view_.get(), kChangeHinting);
  // The blend is hinted on the first master (the autohinter's own choice),
  // so the zones come from that master too.
  const int32_t master = std::clamp(view_->context.master, 0, glyph->Masters() - 1);
  glyph->BuildIndex();
  selection_operations::AutohintWithFontZones(*glyph, *font, master);
  glyph->UpdateHintFlags();
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

// The replacement program changes nothing this view draws; the other
// windows still hear of the change.
void CEditFrame::AutoReplace() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeHinting);
  glyph->BuildIndex();
  glyph->AutoReplace();
  glyph->UpdateHintFlags();
  efo::AfterChange(view_.get());
}

void CEditFrame::HintsToLinks() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeLayers);
  if (glyph->hints) {
    glyph->hints->HintsToLinks(glyph, 0, 0);
    glyph->UpdateHintFlags();
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::LinksToHints() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeLayers);
  if (glyph->hints) {
    glyph->hints->LinksToHints(glyph);
    glyph->UpdateHintFlags();
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

// ---------------------------------------------------------------------------
// Outline operations

void CEditFrame::MergeContours() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    glyph->OutlineChanged();
    ::MergeContours(*glyph, view_->context.master, 0);
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

bool CEditFrame::DeleteSelection() {
  if (!HasGlyph()) return false;
  GLYPH* glyph = view_->glyph;
  const bool nodesSelected = glyph->IsAnySelected() != 0;
  if (!nodesSelected && !glyph->IsNodeSelection()) return false;
  efo::BeforeChange(view_.get(), kChangeOutline);
  if (nodesSelected) {
    // The removal renumbers the nodes without knowing what names them, so
    // the links ride it out as hints at their positions and come back on
    // the nodes that remain there.
    glyph->BeginStructureChange();
    glyph->RemoveSelectedNodes();
    glyph->EndStructureChange();
  } else {
    // The element's part says what goes: the node itself (0), or a curve's
    // control point, which turns the curve into a line.
    glyph->DeleteNode(&view_->context, glyph->selectedElement, glyph->selectedPart);
  }
  glyph->OutlineChanged();
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
  return true;
}

void CEditFrame::AddExtremes() {
  if (!HasGlyph()) return;
  efo::BeforeChange(view_.get(), kChangeExtremes);
  view_->glyph->AddExtremes(view_->context.master);
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

int CEditFrame::SnapTolerance(double xScale) {
  const double t = efo::kSnapPixels / xScale;
  // A zero, negative or unusable scale snaps as closely as possible.
  if (!(t >= efo::kLeastSnapTolerance)) return efo::kLeastSnapTolerance;
  if (t > efo::kMostSnapTolerance) return efo::kMostSnapTolerance;
  return int(t);
}

void CEditFrame::SnapToGuides() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    glyph->ResetSelection();
    const VIEWTRANSFORM* mapping = view_->mapping();
    glyph->SnapNodes(&view_->context, SnapTolerance(mapping != nullptr ? mapping->xScale : 1.0));
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::ToCubic() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    glyph->OutlineChanged();
    glyph->ConvertToCubic();
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::ToQuadratic() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    glyph->OutlineChanged();
    glyph->ConvertToQuadratic();
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::CheckConnections() {
  if (!HasGlyph()) return;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    view_->glyph->CheckConnections(nullptr);
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::ReverseAll() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    glyph->OutlineChanged();
    // Links name nodes by index, which reversal changes; they are held as
    // hints meanwhile and bound again to the nodes at their places.
    if (glyph->hints) glyph->hints->ExpandLinks(glyph);
    glyph->ReverseAll();
    if (glyph->hints) glyph->hints->RestoreLinks(glyph);
    glyph->UpdateHintFlags();
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::Flip(double sx, double sy) {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    const bool selected = glyph->IsAnySelected() != 0;
    SRECT box;
    if (selected) {
      // The selection's box in font units: the view's master and blend
      // without its mapping.
      GEOMCONTEXT fontUnits;
      fontUnits.master = view_->context.master;
      fontUnits.weights = view_->context.weights;
      glyph->GetSelectionRect(fontUnits, &box);
    } else {
      glyph->GetBoundingRect(view_->context.master, &box, &view_->font->glyphs, 0);
    }
    if (!box.IsEmpty()) {
      const SPOINT centre(efo::Nearest((double(box.xMin) + box.xMax) * 0.5),
                          efo::Nearest((double(box.yMin) + box.yMax) * 0.5));
      // Only the selection turns; with nothing selected, the whole outline.
      glyph->ScalePoints(&view_->context, sx, sy, centre, selected ? 0 : 1);
    }
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::Duplicate() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    glyph->OutlineChanged();
    glyph->DuplicateSelection();
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::Decompose() {
  if (!HasGlyph()) return;
  efo::BeforeChange(view_.get(), kChangeOutline);
  {
    ui::WaitCursorScope wait;
    view_->glyph->Decompose(&view_->font->glyphs);
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

// ---------------------------------------------------------------------------
// Mask, background, reset

void CEditFrame::CopyToMask() {
  if (!HasGlyph() || view_->glyph->NodeCount() == 0) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeLayers);
  glyph->MaskFromCurrent(&view_->context);
  efo::RefreshSwappedMask(glyph);
  // The copy is of no use unseen; switching the layer on repaints.
  SetLayerFlag(1, kMaskLayer);
  efo::AfterChange(view_.get());
}

void CEditFrame::ClearMask() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeLayers);
  if (glyph->mask) {
    glyph->DeleteMask();
    efo::RefreshSwappedMask(glyph);
  }
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::RemoveBackground() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeLayers);
  if (glyph->HasContent(efo::kHasBackground)) glyph->ClearImage();
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::ResetGlyph() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  efo::BeforeChange(view_.get(), kChangeLayers);
  const int32_t masters = glyph->Masters();
  const char* oldName = glyph->Name();
  const bool named = oldName != nullptr;
  const std::string name = named ? oldName : "";
  glyph->Clear();
  // Clear leaves a one-master outline; the glyph keeps its master count, so
  // the outline is set up for it as well as the rest of the record.
  glyph->CONTOUR::Init(masters);
  glyph->Init(masters);
  if (named) glyph->SetName(name.c_str());
  ApplyZoom();
  efo::AfterChange(view_.get());
}

// ---------------------------------------------------------------------------
// Selection and files (no undo point)

bool CEditFrame::SelectAll() {
  if (!CanSelectAll()) return false;
  GLYPH* glyph = view_->glyph;
  glyph->SelectAll();
  glyph->ResetSelection();
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
  return true;
}

void CEditFrame::Deselect() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  glyph->UnselectAll();
  glyph->ResetSelection();
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::InvertSelection() {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  glyph->InvertSelection();
  glyph->ResetSelection();
  efo::Repaint(view_.get());
  efo::AfterChange(view_.get());
}

void CEditFrame::ImportEPS() {
  if (!HasGlyph()) return;
  ImportEPSFile(view_->font, view_->glyphIndex, view_->glyph, this);
}

int CEditFrame::ExportEPS() {
  if (!HasGlyph()) return 0;
  return ExportEPSFile(view_->font, view_->glyph, this, view_->context.master);
}

// ---------------------------------------------------------------------------
// The enabling rules

bool CEditFrame::CanSelectAll() const {
  return HasGlyph() && view_->glyph->HasUnselected() != 0;
}

bool CEditFrame::HasSelection() const {
  return HasGlyph() && view_->glyph->IsAnySelected() != 0;
}

bool CEditFrame::OutlineCondition() const {
  return HasGlyph() && !IsLocked(kLockOutline) && GetToolKind() == 0 &&
         view_->glyph->NodeCount() > 0;
}

bool CEditFrame::CanRemoveHints(int directions) const {
  return HasGlyph() && !IsLocked(kLockHints) &&
         view_->glyph->HasContent(efo::HintBits(directions)) != 0;
}

bool CEditFrame::CanRemoveGuides(int directions) const {
  return HasGlyph() && !IsLocked(kLockGuides) &&
         view_->glyph->HasContent(efo::GuideBits(directions)) != 0;
}

bool CEditFrame::CanAutohint() const {
  return HasGlyph() && !IsLocked(kLockHints);
}

bool CEditFrame::CanDelete() const {
  if (!HasGlyph() || IsLocked(kLockOutline) || GetToolKind() != 0) return false;
  const GLYPH* glyph = view_->glyph;
  return glyph->IsAnySelected() != 0 || glyph->IsNodeSelection() != 0;
}

bool CEditFrame::CanToCubic() const {
  return HasGlyph() && !IsLocked(kLockOutline) && GetToolKind() == 0 &&
         view_->glyph->NodeCount() > 0 && view_->glyph->HasQuadraticNodes() != 0;
}

bool CEditFrame::CanToQuadratic() const {
  return HasGlyph() && !IsLocked(kLockOutline) && GetToolKind() == 0 &&
         view_->glyph->NodeCount() > 0 && view_->glyph->HasCubicNodes() != 0;
}

bool CEditFrame::CanDuplicate() const {
  return HasGlyph() && !IsLocked(kLockOutline) && GetToolKind() == 0 &&
         view_->glyph->IsAnySelected() != 0;
}

bool CEditFrame::CanDecompose() const {
  return HasGlyph() && !IsLocked(kLockOutline | kLockComponents) && GetToolKind() == 0 &&
         view_->glyph->HasContent(efo::kHasComponents) != 0;
}

bool CEditFrame::CanHintsToLinks() const {
  if (!HasGlyph() || IsLocked(kLockHints)) return false;
  const GLYPH* glyph = view_->glyph;
  return glyph->HasContent(efo::kHasNodes) != 0 &&
         glyph->HasContent(efo::kHasHHints | efo::kHasVHints) != 0;
}

bool CEditFrame::CanLinksToHints() const {
  return HasGlyph() && !IsLocked(kLockHints) &&
         view_->glyph->HasContent(efo::kHasHLinks | efo::kHasVLinks) != 0;
}

bool CEditFrame::CanCopyToMask() const {
  return HasGlyph() && !IsLocked(kLockMask) && GetToolKind() == 0 &&
         view_->glyph->NodeCount() > 0 && !view_->glyph->maskSwapped;
}

bool CEditFrame::CanClearMask() const {
  return HasGlyph() && !IsLocked(kLockMask) && view_->glyph->mask != nullptr &&
         !view_->glyph->maskSwapped;
}

bool CEditFrame::HasBackground() const {
  return HasGlyph() && view_->glyph->HasContent(efo::kHasBackground) != 0;
}

void CEditFrame::UpdateLayerCommand(ui::CommandUI& ui, uint32_t bits) const {
  ui.Enable(HasGlyph());
  ui.SetCheck(IsLayerShown(bits) ? 1 : 0);
}
