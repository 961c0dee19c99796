// Node and segment dragging: the grabbed point follows the pointer, snapped,
// constrained and pulled onto contour ends; the release joins contours,
// aligns the dropped point with its pixel column and row, or, after a click,
// changes the selection.
#include <algorithm>
#include <cstdlib>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/node_drag.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/edit_tool.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace edit_tool_drag_detail {

// The shared bitmap of 3 x 3 point marks; its cells are the marker kinds.
constexpr int kMarkerBitmap = 1;
constexpr int32_t kMarkerSide = 3;
// Centred on the point, both ways.
constexpr uint32_t kMarkerCentred = 0x22;

bool ShowCrossOn() {
  return g_Options != nullptr && g_Options->EditShowCross != 0;
}

// Whether two font points lie within `pixels` of each other on the screen
// on both axes (32-bit screen positions: no wrap far from the view).
bool NearOnScreen(const GEOMCONTEXT& context, SPOINT a, SPOINT b, int32_t pixels) {
  IPOINT sa, sb;
  context.ToScreen(&sa, a.x, a.y);
  context.ToScreen(&sb, b.x, b.y);
  return std::llabs(int64_t(sa.x) - sb.x) <= pixels && std::llabs(int64_t(sa.y) - sb.y) <= pixels;
}

SPOINT NodePointOn(const GLYPH& glyph, int32_t node, int k, int32_t master) {
  return glyph.GetNode(node)->Point(k, master, glyph.Masters());
}

// The first node of the contour when node n ends it on the other side, the
// last one when n starts it; -1 when n is inside its contour.
int32_t OtherEndOf(const GLYPH& glyph, int32_t n) {
  const NODE* node = glyph.GetNode(n);
  if (node == nullptr) return -1;
  if (node->Kind() == nMOVE) return glyph.ContourEnd(n);
  const NODE* next = glyph.GetNode(n + 1);
  if (next == nullptr || next->Kind() == nMOVE) return glyph.ContourStart(n);
  return -1;
}

// A dropped point takes the exact font x of the last other point in its
// pixel column and the font y of the last one in its pixel row, so that
// what looks aligned on the screen is aligned in the font.
void AlignDroppedPoint(EDITTOOL& tool, int32_t part) {
  CEditWnd* view = tool.view;
  GLYPH* glyph = view->glyph;
  GEOMCONTEXT& context = view->context;
  const int32_t dragged = tool.draggedNode();
  if (tool.selectionDrag || dragged < 0 || dragged >= glyph->NodeCount()) return;
  const NODE* node = glyph->GetNode(dragged);
  if (part < 0 || part >= node->PointCount()) return;
  const int32_t masters = glyph->Masters();
  const int32_t m = context.master;
  if (m < 0 || m >= masters) return;

  IPOINT screen[kMaxNodePoints];
  context.GetNodeIPoints(node, screen, masters, 0);
  const IPOINT s = screen[part];
  const SPOINT p = node->Point(part, m, masters);
  SPOINT r = p;
  for (int32_t i = 0; i < glyph->NodeCount(); ++i) {
    if (i == dragged) continue;
    const NODE* other = glyph->GetNode(i);
    context.GetNodeIPoints(other, screen, masters, 0);
    for (int k = 0; k < other->PointCount(); ++k) {
      if (screen[k].x == s.x) r.x = other->Point(k, m, masters).x;
      if (screen[k].y == s.y) r.y = other->Point(k, m, masters).y;
    }
  }
  if (r == p) return;
  SPOINT reached;
  glyph->DragNodeTo(&reached, &context, &r);
  view->InvalidateTrackedBox();
}

}  // namespace edit_tool_drag_detail

namespace drag_detail = edit_tool_drag_detail;

// ---------------------------------------------------------------------------
// The drag start

void EDITTOOL::StartDrag(uint32_t flags, int32_t x, int32_t y, int32_t h, int32_t part, double t,
                         bool modifiersReleased) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  if (h < 0 || h >= glyph->NodeCount()) return;
  GEOMCONTEXT& context = view->context;
  const bool ctrl = !modifiersReleased && (flags & ui::mk::kControl) != 0;
  const bool shift = !modifiersReleased && (flags & ui::mk::kShift) != 0;
  const bool alt = !modifiersReleased && AltHeld();

  draggedNode() = h;
  if (selectionDrag && ctrl) {
    Props(element_kind::kSelection, h);
    return;
  }
  changed = 0;
  const IPOINT grabbed = glyph->GetSegment(context, h, part, t);
  currentPoint = anchorPoint = SPOINT::Clamped(grabbed.x, grabbed.y);
  pressPoint = SPOINT::Clamped(x, y);

  context.ResetBounds();
  int options = 0;
  if (alt) options |= NODEDRAG::kAlternate;
  if (shift) options |= NODEDRAG::kKeepDirection;
  if (ctrl) options |= NODEDRAG::kWholeSegment;
  glyph->StartNodeDrag(&context, h, part, t, options);
  NODEDRAG* state = glyph->dragState.get();
  if (state != nullptr) {
    // The engine clears the options of a node without handles, but Shift
    // held at the press must still keep the later Shift from constraining
    // the drag; the steps themselves never read this bit.
    state->options = uint16_t((state->options & ~NODEDRAG::kKeepDirection) |
                              (shift ? NODEDRAG::kKeepDirection : 0));
  } else {
    // The engine cannot edit what the view shows (the blend, a master the
    // glyph lacks): nothing to drag.
    draggedNode() = -1;
    return;
  }
  context.flags |= edit_layer::kDragging;

  closingDrag = 0;
  int32_t n = -1;
  int32_t j = point_kind::kOwn;
  if (!selectionDrag) {
    n = state->offset ? state->node : h;
    if (state->scaled || state->bend) {
      j = point_kind::kSegment;
    } else if (part == point_kind::kFirstControl) {
      // The control point lies next to the node before.
      n -= 1;
      j = point_kind::kFirstControl;
    } else if (part == point_kind::kSecondControl) {
      j = point_kind::kSecondControl;
    } else {
      const int32_t o = drag_detail::OtherEndOf(*glyph, n);
      if (o >= 0 && o != n) {
        const int32_t m = context.master;
        otherEnd = drag_detail::NodePointOn(*glyph, o, 0, m);
        closingDrag = shift || !(drag_detail::NodePointOn(*glyph, n, 0, m) == otherEnd) ? 1 : 0;
      }
    }
  }
  if (glyph->SetCurrentNode(context, n, j, 0)) view->InvalidateTrackedBox();

  busy = 1;
  firstMovePending = 1;
  view->SetCapture();
  StartAutoScroll();
  OnMouseMove(flags, x, y);
}

// ---------------------------------------------------------------------------
// The moves

void EDITTOOL::DragMove(uint32_t flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  if (!changed && std::llabs(int64_t(x) - pressPoint.x) <= kDeadZone &&
      std::llabs(int64_t(y) - pressPoint.y) <= kDeadZone)
    return;
  GLYPH* glyph = view->glyph;
  FONT* font = view->font;
  GEOMCONTEXT& context = view->context;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool alt = AltHeld();
  const int16_t d = HitDistance();

  ClampPoint(&x, &y);
  SPOINT f = ClampedFontPoint(x, y);
  const SPOINT pointer = SPOINT::Clamped(x, y);

  if (!selectionDrag && glyph->IsAnySelected()) {
    glyph->UnselectAll();
    view->Invalidate();
    Changed();
  }

  NODEDRAG* state = glyph->dragState.get();
  const int32_t grabKind = state != nullptr ? state->grabKind : -1;
  if (grabKind < 0) {
    if ((context.snap & edit_layer::kSnapZones) && (context.flags & edit_layer::kZones)) {
      const int z = font->HitTestBlueZones(&context, d, pointer);
      if (z >= 0) f.y = ClampToInt16(font->GetBlueValue(&context, z));
    }
    if ((context.snap & edit_layer::kSnapVerticalMetrics) &&
        (context.flags & edit_layer::kVerticalMetrics)) {
      const int m = font->HitTestMetricLines(&context, d, pointer);
      if (m >= 0) f.y = ClampToInt16(font->GetVerticalMetric(&context, m));
    }
    // Until the first change the links stand where the outline puts them;
    // the snapshot still holds the last drag's nodes.
    glyph->SnapPoint(context, d, uint32_t(context.snap & ~edit_layer::kSnapOutline), &f,
                     font->guides.get(), nullptr, changed ? &nodeSnapshot : nullptr);
  }

  const bool shiftAtPress = state != nullptr && (state->options & NODEDRAG::kKeepDirection);
  if (shift && !shiftAtPress)
    ConstrainAngle(&f, anchorPoint, f, ctrl ? kStep90Degrees : kStep15Degrees);

  if (!shift && !ctrl && closingDrag && drag_detail::NearOnScreen(context, f, otherEnd, kClosePull))
    f = otherEnd;

  if (!alt && !ctrl) {
    GEOMCONTEXT withNodes = context;
    withNodes.flags |= GEOMCONTEXT::kShowNodes;
    int32_t hitPart = 0;
    double hitT = 1.0;
    int32_t j = glyph->HitSegment(withNodes, d, pointer, CONTOUR::kHitNodes, &hitPart, &hitT,
                                  draggedNode());
    int32_t dragged = draggedNode();
    if (j >= 0 && j < glyph->NodeCount() && glyph->JoinContours(&dragged, &j, 1))
      f = drag_detail::NodePointOn(*glyph, j, 0, context.master);
  }

  if (!firstMovePending && f == currentPoint) return;

  if (!changed) {
    Before(edit_change::kOutline);
    glyph->CollectNodePoints(context, &nodeSnapshot);
    if (LeaveEchoOn()) glyph->MakeViewOutline(context);
    changed = 1;
  }

  if (selectionDrag) {
    if (f == currentPoint) return;
    const SPOINT offset =
        SPOINT::Clamped(int32_t(f.x) - currentPoint.x, int32_t(f.y) - currentPoint.y);
    glyph->MoveSelection(&context, &offset, alt ? 1 : 0);
  } else if (state != nullptr) {
    state->options = uint16_t((state->options & NODEDRAG::kKeepDirection) |
                              (ctrl ? NODEDRAG::kWholeSegment : 0) |
                              (alt ? NODEDRAG::kAlternate : 0));
    const SPOINT target = f;
    glyph->DragNodeTo(&f, &context, &target);
  }

  if (grabKind < 0 && !firstMovePending) DrawCross(nullptr);
  currentPoint = f;
  if (grabKind < 0) DrawCross(nullptr);

  firstMovePending = 0;
  view->InvalidateTrackedBox();
  AutoScroll(x, y, 0, 1);
  view->Update();
  ui::SendToMainWindow(WMX_GLYPHEDITED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

// ---------------------------------------------------------------------------
// The release

void EDITTOOL::DragRelease(uint32_t flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  GEOMCONTEXT& context = view->context;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool alt = AltHeld();

  StopAutoScroll();
  const bool echoRemoved = glyph->viewOutline != nullptr;
  if (echoRemoved) glyph->FreeViewOutline();

  const NODEDRAG* state = glyph->dragState.get();
  const int32_t grabKind = state != nullptr ? state->grabKind : -1;
  const bool segmentGrab = state != nullptr && (state->scaled || state->bend);
  const int32_t stateNode = state != nullptr ? state->node : draggedNode();
  const int32_t statePart = state != nullptr ? state->pointKind : point_kind::kOwn;
  const bool nearEnd = state != nullptr && state->offset;
  bool selectionChanged = false;

  if (changed) {
    if (grabKind >= 0) {
      busy = 0;
      if (echoRemoved)
        view->Invalidate();
      else
        view->InvalidateTrackedBox();
    } else {
      DrawCross(nullptr);
      // Erased for good: a repaint from here on must not draw it again.
      busy = 0;
      if (!alt && !ctrl) {
        GEOMCONTEXT withNodes = context;
        withNodes.flags |= GEOMCONTEXT::kShowNodes;
        int32_t hitPart = 0;
        double hitT = 1.0;
        int32_t j = glyph->HitSegment(withNodes, HitDistance(), SPOINT::Clamped(x, y),
                                      CONTOUR::kHitNodes, &hitPart, &hitT, draggedNode());
        int32_t dragged = draggedNode();
        if (j >= 0 && j < glyph->NodeCount() && glyph->JoinContours(&dragged, &j, 0)) {
          draggedNode() = dragged;
          busy = 0;
          selectionChanged = true;
          view->Invalidate();
        } else {
          drag_detail::AlignDroppedPoint(*this, statePart);
        }
      }
    }
  } else {
    busy = 0;
    if (!shift) {
      if (glyph->IsAnySelected() && !selectionDrag) {
        glyph->UnselectAll();
        view->Invalidate();
      }
    } else if (!segmentGrab) {
      if (NODE* node = glyph->GetNode(stateNode)) {
        node->header ^= nSELECTED;
        view->Invalidate();
        selectionChanged = true;
      }
    } else {
      // The segment the press grabbed ends at the pressed node; the drag
      // state may name the nearer end of a straight segment instead.
      const int32_t end = draggedNode();
      if (NODE* node = glyph->GetNode(end)) {
        const int32_t before = node->Kind() == nMOVE ? glyph->ContourEnd(end) : end - 1;
        const bool select = !glyph->IsSegmentSelected(end, statePart, 0.5);
        for (int32_t i : {end, before}) {
          if (NODE* n = glyph->GetNode(i)) {
            if (select)
              n->header |= nSELECTED;
            else
              n->header &= uint16_t(~nSELECTED);
          }
        }
        view->Invalidate();
        selectionChanged = true;
      }
    }
  }

  busy = 0;
  if (!selectionDrag) {
    if (selectionChanged)
      Props0();
    else if (segmentGrab)
      view->SetCurrentElement(element_kind::kSegment, draggedNode(), 0);
    else
      view->SetCurrentElement(element_kind::kPoint, nearEnd ? stateNode : draggedNode(),
                              statePart);
  }
  draggedNode() = -1;
  ui::Window::ReleaseCapture();
  context.flags &= ~edit_layer::kDragging;

  if (changed) {
    const bool hinted =
        glyph->hints && (glyph->hints->hhints.Count() > 0 || glyph->hints->vhints.Count() > 0);
    if (hinted || echoRemoved) view->Invalidate();
    Changed();
  }
}

// ---------------------------------------------------------------------------
// Feedback

void EDITTOOL::DrawCross(CANVAS* canvas) {
  if (!drag_detail::ShowCrossOn() || g_EditMode >= edit_mode::kScale) return;
  if (view == nullptr || view->mapping() == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  IPOINT s;
  view->context.ToScreen(&s, currentPoint.x, currentPoint.y);
  // Held just outside the window when the point lies beyond it: the band
  // across the window is still drawn, and the packed point cannot wrap.
  s.x = std::clamp(s.x, client.left - 1, client.right);
  s.y = std::clamp(s.y, client.top - 1, client.bottom);
  c->DrawFocusBands(IRectOf(client), SPOINT(int16_t(s.x), int16_t(s.y)).Pack());
}

void EDITTOOL::DrawDragMarker(CANVAS* canvas) {
  if (g_EditMode >= edit_mode::kScale || canvas == nullptr || view == nullptr ||
      view->glyph == nullptr || !view->glyph->dragState || g_DrawResources == nullptr)
    return;
  IPOINT s;
  view->context.ToScreen(&s, currentPoint.x, currentPoint.y);
  canvas->BlitImageCell(g_DrawResources->Bitmap(drag_detail::kMarkerBitmap), s.x, s.y,
                        drag_detail::kMarkerSide, drag_detail::kMarkerSide,
                        uint32_t(view->glyph->dragState->grabKind), gfx::rop::kSrcCopy,
                        drag_detail::kMarkerCentred);
}
