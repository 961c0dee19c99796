#include "tools/curve_tool.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/audit_findings.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tools/feedback_canvas.h"
#include "tools/tool_panel.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

// What the tool answers, besides the TOOL defaults:
//
//   left press       the first point, then the second point and the curve
//   Enter, OK,       keep the curves (busy cleared, view repainted, pop)
//   right dbl-click
//   Esc, Cancel      take every curve back through the main frame's undo
//
// The tool is busy for its whole life, so the view hands it the right
// button (which does nothing) and it swallows the wheel. The first point's
// marker is an inverted drawing: drawn on the window at the click, drawn
// again by every repaint, and drawn once more to take it away.

namespace curve_tool_detail {

// The marker bitmap: a strip of square cells.
constexpr int kMarkerBitmap = 6;
constexpr int32_t kMarkerCell = 11;
// Centred on the point both ways.
constexpr uint32_t kCentred = 0x22;

TOOL* MakeCurve(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new CURVETOOL(view, previous);
}

bool FixKeyHeld() {
  return ui::GetKeyState(ui::vk::kShift) < 0 || ui::GetKeyState(ui::vk::kControl) < 0;
}

int MarkerCell(int fixed) {
  return fixed ? kSquareMarkerCell : kCircleMarkerCell;
}

// A point of the outline named as the tools name it: the segment ending at
// `node`, and the parameter on it (1.0: the node itself).
struct OutlinePoint {
  int32_t node = -1;
  double t = 1.0;
};

// Where a point lies after a split of the segment ending at node `split`,
// which put `inserted` nodes into the outline and returned `made` (the node
// at the split point). The new nodes stand together, ending at `made`, and
// every node from the first of them on moved up by `inserted`. A point on
// the split segment itself lies on one of its two pieces: before the split
// point on the piece ending at the new node, after it on the piece ending
// at the node that ended the whole segment.
OutlinePoint AfterSplit(OutlinePoint p, int32_t split, double splitT, int32_t made,
                        int32_t inserted) {
  if (inserted <= 0) return p;
  const int32_t firstNew = made - (inserted - 1);
  auto moved = [&](int32_t node) { return node >= firstNew ? node + inserted : node; };
  if (p.node != split) return OutlinePoint{moved(p.node), p.t};
  if (p.t >= splitT) {
    if (p.t == 1.0) return OutlinePoint{moved(split), 1.0};
    return OutlinePoint{moved(split), (p.t - splitT) / (1.0 - splitT)};
  }
  return OutlinePoint{made, p.t / splitT};
}

}  // namespace curve_tool_detail

namespace ctd = curve_tool_detail;

// ---------------------------------------------------------------------------
// Markers

void DrawPointMarker(CANVAS* canvas, CEditWnd* view, SPOINT fontPoint, int cell) {
  if (view == nullptr) return;
  gfx::Bitmap* bitmap = SharedBitmap(ctd::kMarkerBitmap);
  if (bitmap == nullptr) return;
  SPOINT screen;
  view->context.ToScreenPacked(&screen, fontPoint);
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  c->BlitBitmapAligned(bitmap, screen.x, screen.y, ctd::kMarkerCell * cell, 0, ctd::kMarkerCell,
                       ctd::kMarkerCell, gfx::rop::kDSxn, ctd::kCentred);
}

void DrawSegmentPointMarker(CANVAS* canvas, CEditWnd* view, int32_t node, double t, int cell) {
  if (view == nullptr || !view->HasGlyph()) return;
  if (node < 0 || node >= view->glyph->NodeCount()) return;
  const IPOINT p = view->glyph->GetSegment(view->context, node, 0, t);
  DrawPointMarker(canvas, view, SPOINT::Clamped(p.x, p.y), cell);
}

// ---------------------------------------------------------------------------
// Life

CURVETOOL::CURVETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  toolKind = kToolKind;
  busy = 1;
  LoadCursor();
  RefreshCursor();
  const std::string caption = res::LoadTextOr(kPanelCaption, "Curve");
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
}

CURVETOOL::~CURVETOOL() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
}

const ui::Cursor* CURVETOOL::LoadCursor() {
  cursor = ui::LoadCursor(kCursor);
  return cursor;
}

int32_t CURVETOOL::GetPromptId() {
  return firstNode < 0 ? kFirstPrompt : kSecondPrompt;
}

void CURVETOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void CURVETOOL::Pop() {
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  TOOL::Pop();
}

void CURVETOOL::Apply() {
  busy = 0;
  if (view != nullptr) view->Invalidate();
  Pop();
}

void CURVETOOL::Cancel() {
  if (!changeSaved) {
    Apply();
    return;
  }
  // The main frame's undo replaces the glyph, and the replacement applies
  // and so deletes this tool inside the send: nothing of it may be touched
  // afterwards.
  ui::SendToMainWindow(WMX_UNDO, 0, 0);
}

// ---------------------------------------------------------------------------
// The clicks

int32_t CURVETOOL::HitOutline(int32_t x, int32_t y, double* t) const {
  *t = 1.0;
  if (view == nullptr || !view->HasGlyph()) return -1;
  const GLYPH* glyph = view->glyph;
  int32_t part = 0;
  double hitT = 1.0;
  const int16_t d = TOOL::HitDistance();
  const int32_t node = glyph->HitSegment(view->context, d, SPOINT::Clamped(x, y),
                                         CONTOUR::kHitNodes | CONTOUR::kHitSegments, &part,
                                         &hitT, -1);
  // Only a node's own point or a point of its segment: control points and
  // handle lines are misses.
  if (node < 0 || node >= glyph->NodeCount() || part != 0) return -1;
  *t = hitT;
  return node;
}

void CURVETOOL::DrawFirstMarker(CANVAS* canvas) {
  DrawSegmentPointMarker(canvas, view, firstNode, firstParameter, ctd::MarkerCell(firstFixed));
}

void CURVETOOL::Draw(CANVAS* canvas) {
  if (firstNode >= 0) DrawFirstMarker(canvas);
}

void CURVETOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  if (firstNode >= 0) {
    SecondPoint(x, y);
    return;
  }
  double t = 1.0;
  const int32_t node = HitOutline(x, y, &t);
  if (node < 0) return;
  firstNode = node;
  firstParameter = t;
  firstFixed = ctd::FixKeyHeld() ? 1 : 0;
  DrawFirstMarker(nullptr);
}

void CURVETOOL::SecondPoint(int32_t x, int32_t y) {
  GLYPH* glyph = view->glyph;
  double t = 1.0;
  secondNode = HitOutline(x, y, &t);
  secondParameter = t;
  secondFixed = ctd::FixKeyHeld() ? 1 : 0;

  // The glyph may have changed under a pending first point (a change from
  // another window): a node it no longer has starts over as well.
  const bool firstValid = firstNode < glyph->NodeCount();
  const int32_t s = firstValid ? glyph->ContourStart(firstNode) : -1;
  if (!firstValid || secondNode < 0 || glyph->ContourStart(secondNode) != s) {
    DrawFirstMarker(nullptr);
    firstNode = -1;
    secondNode = -1;
    return;
  }

  if (!changeSaved) {
    view->BeforeGlyphChange(view->glyphIndex, int16_t(changeKind));
    changeSaved = 1;
  }

  // Both clicks inside one segment: the curve replaces the piece between
  // them, not the rest of the contour.
  const bool oneSegment = firstNode == secondNode && firstParameter != 1.0 && secondParameter != 1.0;
  ctd::OutlinePoint first{firstNode, firstParameter};
  ctd::OutlinePoint second{secondNode, secondParameter};
  int fixed1 = firstFixed, fixed2 = secondFixed;
  if (first.node > second.node) {
    std::swap(first, second);
    std::swap(fixed1, fixed2);
  }

  // Each end inside a segment splits it there; the other end is renumbered
  // by how many nodes went in where (a split of a quadratic piece adds two,
  // one near its ends may add none, a closing segment's may add its node at
  // the contour's end or make it the new start).
  bool split = true;
  auto splitAt = [&](ctd::OutlinePoint* at, ctd::OutlinePoint* other) {
    const int32_t before = glyph->NodeCount();
    const int32_t made = glyph->InsertNodeAt(&view->context, at->node, at->t, 0);
    const int32_t inserted = glyph->NodeCount() - before;
    if (made < 0 || made >= glyph->NodeCount()) {
      split = false;
      return;
    }
    *other = ctd::AfterSplit(*other, at->node, at->t, made, inserted);
    *at = ctd::OutlinePoint{made, 1.0};
  };
  if (first.t != 1.0) splitAt(&first, &second);
  if (split && second.t != 1.0) splitAt(&second, &first);
  if (first.node > second.node) {
    std::swap(first, second);
    std::swap(fixed1, fixed2);
  }

  if (split && oneSegment && first.node == glyph->ContourStart(first.node) &&
      second.node == glyph->ContourEnd(second.node)) {
    // Clicked on either side of the closing segment's middle, the two
    // splits end the contour with one point and start it with the other:
    // the piece between them is the closing segment. The contour then
    // starts at the later point instead, which makes that piece its first.
    const int32_t start = first.node;
    if (glyph->SetStartPoint(second.node) != 0) {
      first = ctd::OutlinePoint{start, 1.0};
      second = ctd::OutlinePoint{start + 1, 1.0};
      std::swap(fixed1, fixed2);
    }
  }

  if (split) {
    glyph->OutlineChanged();
    glyph->ReplaceRangeWithCurve(first.node, second.node, fixed1, fixed2);
    glyph->UpdateHintFlags();
  }
  firstNode = -1;
  secondNode = -1;
  if (glyph->auditFindings) glyph->auditFindings->DeleteAll();

  view->Invalidate(nullptr, true);
  view->Update();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

// ---------------------------------------------------------------------------

void RegisterCurveTool() {
  RegisterToolPanel();
  RegisterToolMaker(tool_class::kCurve, ctd::MakeCurve);
}
