#include "tools/link_tools.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

// A link ties a hint's two edges to two nodes, so the tools move ends from
// node to node rather than values: the values shown while dragging are only
// feedback, and the release writes node indexes. Links do not depend on the
// master, but a tool made while the view shows a blend still changes nothing,
// as the other tools of the family do.

namespace link_tools_detail {

// The view command that repaints the horizontal ruler (hints are shown on it).
constexpr int32_t kRepaintRuler = 101;
// The target mark: an 11 x 11 cell of the shared node-mark bitmap.
constexpr int kMarkBitmap = 6;
constexpr int32_t kMarkCell = 11;
// A top ghost is shown as a hint 21 units above its node.
constexpr int16_t kGhostReach = 21;
// Room for the small numbers drawn beside an edge.
constexpr int32_t kLabelRoom = 8;


void PostRefreshPanels() {
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
}

IRECT ClientRect(const CEditWnd* view) {
  const ui::Rect r = view->GetClientRect();
  IRECT out;
  out.xmin = r.left;
  out.ymin = r.top;
  out.xmax = r.right;
  out.ymax = r.bottom;
  return out;
}

}  // namespace link_tools_detail

namespace ltd = link_tools_detail;

// ---------------------------------------------------------------------------
// HLINKTOOL

HLINKTOOL::HLINKTOOL(CEditWnd* v, TOOL* p, int32_t i) : HGUIDETOOL(v, p, i) {}

HLINKTOOL::HLINKTOOL(CEditWnd* v, TOOL* p, int32_t i, int e, int n) : HGUIDETOOL(v, p, i) {
  Start(e, n, kNodeCursor, kPlainCursor);
}

HLINKTOOL::~HLINKTOOL() {
  if (view != nullptr) MarkCurrent(-1);
}

void HLINKTOOL::Start(int e, int n, int32_t nodeCursorId, int32_t plainCursorId) {
  if (view == nullptr || view->glyph == nullptr ||
      master >= int32_t(view->glyph->Masters()))
    master = -1;
  SetMode(e, n);
  nodeCursor = ui::LoadCursor(nodeCursorId);
  plainCursor = ui::LoadCursor(plainCursorId);
  cursor = plainCursor;
  RefreshCursor();
  OnSetCursor();
  if (view == nullptr) return;
  // Nothing to drag: the tool waits idle and ends at the next press (it
  // cannot end itself before its push has finished).
  const bool editable = newLink || (HasLink() && LinkValue(Links()->data()[index], &value) &&
                                    (linkAxis == kHorizontal || (Links()->data()[index].node1 >= 0 &&
                                                                 Links()->data()[index].node2 >= 0)));
  if (!editable) busy = 0;
  if (!busy) {
    StopAutoScroll();
    ui::Window::ReleaseCapture();
    return;
  }
  BeginDrag();
}

void HLINKTOOL::SetMode(int e, int n) {
  end = e == 0 ? 0 : 1;
  newLink = n ? 1 : 0;
  steady = 1;
  target = -1;
  busy = newLink ? 0 : 1;
}

const ui::Cursor* HLINKTOOL::LoadCursor() { return ui::LoadCursor(kPlainCursor); }

bool HLINKTOOL::CanChange() const {
  return EditsMaster() && view != nullptr && view->glyph != nullptr;
}

EXARRAY<HLINK>* HLINKTOOL::Links() const {
  if (view == nullptr || view->glyph == nullptr || !view->glyph->hints) return nullptr;
  return view->glyph->hints->Links(linkAxis);
}

bool HLINKTOOL::HasLink() const {
  const EXARRAY<HLINK>* links = Links();
  return links != nullptr && index >= 0 && index < links->Count();
}

int32_t HLINKTOOL::NodeAt(ui::Point client, bool forceNodes) const {
  if (view == nullptr || view->glyph == nullptr) return -1;
  GEOMCONTEXT context = view->context;
  if (forceNodes) context.flags |= 1;
  const int16_t distance = TOOL::HitDistance();
  int32_t part = -1;
  double t = 0;
  const SPOINT screen = SPOINT::Clamped(client.x, client.y);
  const int32_t hit =
      view->glyph->HitSegment(context, distance, screen, CONTOUR::kHitNodes, &part, &t, -1);
  if (hit < 0 || hit >= view->glyph->NodeCount() || part != 0) return -1;
  return hit;
}

SPOINT HLINKTOOL::NodePoint(int32_t node) const {
  if (view == nullptr || view->glyph == nullptr || node < 0) return SPOINT();
  const NODE* n = static_cast<const GLYPH*>(view->glyph)->GetNode(node);
  if (n == nullptr || n->PointCount() == 0) return SPOINT();
  const int masters = int(view->glyph->Masters());
  const int32_t m = view->context.master;
  if (m >= 0 && m < masters) return n->Point(0, m, masters);
  if (view->context.weights != nullptr) return view->context.weights->BlendPoint(n->Points());
  return n->Point(0, 0, masters);
}

bool HLINKTOOL::LinkValue(const HLINK& l, SHINT* out) const {
  if (view == nullptr || view->glyph == nullptr) return false;
  const int masters = std::clamp(int(view->glyph->Masters()), 1, 16);
  SHINT values[16];
  if (!l.ToHint(view->glyph, values, linkAxis)) return false;
  view->context.PickValue(out, values, masters);
  return true;
}

void HLINKTOOL::MarkCurrent(int32_t i) {
  (linkAxis == kHorizontal ? view->painter.editedHLink : view->painter.editedVLink) = i;
}

void HLINKTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (busy) return;
  if (!newLink) {
    Abort();
    return;
  }
  clickPoint = ui::Point{x, y};
  BeginDrag();
}

void HLINKTOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (view == nullptr) return;
  if (busy) {
    ClampPoint(&x, &y);
    const VIEWTRANSFORM& m = *view->mapping();
    const SPOINT p = SPOINT::Clamped(TOOL::ClampFontUnit(m.ToFontX(x)), TOOL::ClampFontUnit(m.ToFontY(y)));
    if (p == dragPoint) return;
    steady = 0;
    DrawFeedback(nullptr);
    dragPoint = p;
    ApplyDrag();
    DrawFeedback(nullptr);
    steady = 1;
    return;
  }
  if (!newLink) return;
  const int32_t hit = NodeAt(ui::Point{x, y}, false);
  if (hit == target) return;
  DrawTargetMark(nullptr);
  target = hit;
  DrawTargetMark(nullptr);
}

// The idle tool's target mark is XOR drawn too: a repaint puts it back so
// that the next move still erases it.
void HLINKTOOL::Draw(CANVAS* canvas) {
  if (canvas != nullptr) DrawFeedback(canvas);
}

void HLINKTOOL::OnSetCursor() {
  ui::SetCursor(busy && target >= 0 ? nodeCursor : plainCursor);
}

int32_t HLINKTOOL::GetPromptId() { return busy ? kBusyPrompt : kIdlePrompt; }

// Where the link is across its axis and how long it is: y and height for a
// horizontal link, x and width for a vertical one.
int HLINKTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy || view == nullptr) return TOOL::ShowCoordinates(x, y, xText, yText);
  const bool level = linkAxis == kHorizontal;
  char text[32];
  std::snprintf(text, sizeof text, level ? "Y: %i" : "X: %i", int(value.position));
  if (xText != nullptr) *xText = text;
  std::snprintf(text, sizeof text, level ? "H: %i" : "W: %i", int(value.width));
  if (yText != nullptr) *yText = text;
  METERRECORD meter;
  if (level) {
    meter.y = value.position;
    meter.dy = value.width;
    meter.shown = METERRECORD::kShowY | METERRECORD::kShowDy;
  } else {
    meter.x = value.position;
    meter.dx = value.width;
    meter.shown = METERRECORD::kShowX | METERRECORD::kShowDx;
  }
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 12;
}

void HLINKTOOL::DrawTargetMark(CANVAS* canvas) {
  if (target < 0 || view == nullptr) return;
  const FEEDBACKCANVAS feedback(canvas, view);
  CANVAS* c = feedback.get();
  if (c == nullptr) return;
  const SPOINT p = NodePoint(target);
  const int32_t x = view->context.ToScreenX(p.x);
  const int32_t y = view->context.ToScreenY(p.y);
  if (gfx::Bitmap* bitmap = SharedBitmap(ltd::kMarkBitmap))
    c->BlitBitmap(bitmap, x - ltd::kMarkCell / 2, y - ltd::kMarkCell / 2, ltd::kMarkCell,
                  ltd::kMarkCell, ltd::kMarkCell, 0, gfx::rop::kSrcInvert);
}

void HLINKTOOL::UpdateTarget() {
  if (view == nullptr) return;
  const ui::Point at{view->context.ToScreenX(dragPoint.x), view->context.ToScreenY(dragPoint.y)};
  int32_t hit = NodeAt(at, true);
  // The end that stays is no target: a link from a node to itself.
  if (hit >= 0 && hit == (end == 1 ? link.node1 : link.node2)) hit = -1;
  if (hit == target) return;
  target = hit;
  RefreshCursor();
  OnSetCursor();
}

// The glyph is about to be replaced (undo, redo, another glyph): a drag is
// dropped unfinished and an idle tool waiting for a new link's first node
// ends too, so that the link cannot land in a glyph that made no undo point
// for it. Gone on return.
void HLINKTOOL::Apply() {
  DrawFeedback(nullptr);
  if (view != nullptr) view->Invalidate();
  Abort();
}

void HLINKTOOL::Abort() {
  busy = 0;
  if (view != nullptr) MarkCurrent(-1);
  StopAutoScroll();
  ui::Window::ReleaseCapture();
  ltd::PostRefreshPanels();
  Pop();
}

void HLINKTOOL::BeginDrag() {
  if (view == nullptr || view->glyph == nullptr) return;
  GLYPH* glyph = view->glyph;
  if (newLink) {
    if (target < 0) {
      Abort();
      return;
    }
    link = HLINK(target, 0);
    anchorPoint = NodePoint(target);
    dragPoint = anchorPoint;
    value = SHINT(Along(anchorPoint), 0);
    DrawTargetMark(nullptr);
    target = -1;
    end = 1;
    ghostMove = 0;
  } else {
    if (!HasLink()) {
      Abort();
      return;
    }
    link = Links()->data()[index];
    if (!LinkValue(link, &value)) {
      Abort();
      return;
    }
    ghostMove = linkAxis == kHorizontal && end == 0 && link.node2 < 0 ? 1 : 0;
    if (link.node2 == HLINK::kTopGhost) value = SHINT(TOOL::ClampFontUnit(int64_t(value.position) - ltd::kGhostReach), ltd::kGhostReach);
    anchorPoint = end == 1 ? NodePoint(link.node1) : NodePoint(link.node2);
    clickPoint = view->ScreenToClient(ui::GetCursorPos());
  }
  if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(int32_t(glyph->Masters()));
  MarkCurrent(newLink ? -1 : index);
  InvalidateFeedback();
  view->Update();
  if (newLink && !busy) {
    busy = 1;
    view->SetCapture();
    StartAutoScroll();
    RefreshCursor();
  }
  LoadDragPoint();
  steady = 1;
  DrawFeedback(nullptr);
}

void HLINKTOOL::LoadDragPoint() {
  if (view == nullptr) return;
  const VIEWTRANSFORM& m = *view->mapping();
  dragPoint = SPOINT::Clamped(TOOL::ClampFontUnit(m.ToFontX(clickPoint.x)), TOOL::ClampFontUnit(m.ToFontY(clickPoint.y)));
}

void HLINKTOOL::ApplyDrag() {
  const int64_t at = Along(dragPoint);
  if (ghostMove) {
    value.position = TOOL::ClampFontUnit(at);
  } else if (end == 1) {
    value.width = TOOL::ClampFontUnit(at - value.position);
  } else {
    value.width = TOOL::ClampFontUnit(int64_t(value.width) + value.position - at);
    value.position = TOOL::ClampFontUnit(at);
  }
  UpdateTarget();
}

void HLINKTOOL::Notify() {
  if (previous != nullptr) previous->OnViewCommand(ltd::kRepaintRuler, nullptr);
  if (view->glyph != nullptr) view->glyph->UpdateHintFlags();
  SendGlyphChanged();
  ltd::PostRefreshPanels();
}

void HLINKTOOL::FinishDrag() {
  if (view == nullptr) return;
  MarkCurrent(-1);
  if (!CanChange()) {
    InvalidateFeedback();
    return;
  }
  GLYPH* glyph = view->glyph;
  if (newLink) {
    const int32_t node2 = target >= 0 ? target : value.width > 0 ? HLINK::kTopGhost : HLINK::kBottomGhost;
    if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(int32_t(glyph->Masters()));
    std::unique_ptr<EXARRAY<HLINK>>& slot = glyph->hints->hlinks;
    if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
    const HLINK added(link.node1, node2);
    slot->Append(&added, 1);
  } else if (HasLink()) {
    HLINK& stored = Links()->data()[index];
    if (target >= 0) {
      (end == 1 ? stored.node2 : stored.node1) = target;
    } else if (end == 1) {
      stored.node2 = value.width > 0 ? HLINK::kTopGhost : HLINK::kBottomGhost;
    } else if (stored.node2 < 0) {
      // A ghost dragged off its only node has nothing left to hang on. The
      // replacement table names links by index: it goes with the removal,
      // as it does when a link is deleted.
      glyph->hints->ClearReplaceTable();
      Links()->RemoveAt(index, 1, false);
      glyph->UpdateHintFlags();
    } else {
      // The link becomes a ghost on the node that stayed, pointing the way
      // the drag went.
      stored.node1 = stored.node2;
      stored.node2 = value.width < 0 ? HLINK::kTopGhost : HLINK::kBottomGhost;
    }
  }
  Notify();
  InvalidateFeedback();
}

void HLINKTOOL::RemoveItem() {
  if (view == nullptr) return;
  if (!newLink && CanChange() && HasLink()) {
    view->glyph->hints->ClearReplaceTable();
    Links()->RemoveAt(index, 1, false);
    view->glyph->UpdateHintFlags();
  }
  MarkCurrent(-1);
  if (previous != nullptr) previous->OnViewCommand(ltd::kRepaintRuler, nullptr);
  SendGlyphChanged();
  view->Invalidate();
}

void HLINKTOOL::DrawFeedback(CANVAS* canvas) {
  if (view == nullptr) return;
  if (!busy) {
    DrawTargetMark(canvas);
    return;
  }
  const FEEDBACKCANVAS feedback(canvas, view);
  CANVAS* c = feedback.get();
  if (c == nullptr) return;
  const int edges = ghostMove || steady ? -1 : (end == 0 ? 0 : 1);
  view->painter.DrawLinkHint(view->context, *c, value, linkAxis, ltd::ClientRect(view), ghostMove != 0,
                             edges, gfx::rop::kPatInvert);
  if (!ghostMove) {
    IPOINT p1, p2;
    view->context.ToScreen(&p1, anchorPoint.x, anchorPoint.y);
    view->context.ToScreen(&p2, dragPoint.x, dragPoint.y);
    view->painter.DrawLinkArc(view->context, *c, p1, p2, linkAxis);
  }
  DrawTargetMark(c);
}

void HLINKTOOL::InvalidateFeedback() {
  if (view == nullptr) return;
  // The band between the edges and the arc to the anchor, across the window.
  const ui::Rect client = view->GetClientRect();
  int32_t e1 = 0, e2 = 0;
  view->context.HintToScreen(value, &e1, &e2, linkAxis);
  const int32_t a = Along(SPOINT(view->context.ToScreenX(anchorPoint.x), view->context.ToScreenY(anchorPoint.y)));
  const int32_t d = Along(SPOINT(view->context.ToScreenX(dragPoint.x), view->context.ToScreenY(dragPoint.y)));
  const int32_t lo = std::min({e1, e2, a, d}) - ltd::kLabelRoom;
  const int32_t hi = std::max({e1, e2, a, d}) + ltd::kLabelRoom + 1;
  const ui::Rect band = linkAxis == kHorizontal ? ui::Rect{client.left, lo, client.right, hi}
                                                : ui::Rect{lo, client.top, hi, client.bottom};
  view->Invalidate(&band);
}

// ---------------------------------------------------------------------------
// VLINKTOOL

VLINKTOOL::VLINKTOOL(CEditWnd* v, TOOL* p, int32_t i, int e, int n) : HLINKTOOL(v, p, i) {
  // The axis decides which coordinate of a release outside the window
  // removes the link: x against the left and right edges.
  axis = kVertical;
  linkAxis = kVertical;
  Start(e, n, kNodeCursor, kPlainCursor);
}

const ui::Cursor* VLINKTOOL::LoadCursor() { return ui::LoadCursor(kPlainCursor); }

void VLINKTOOL::BeginDrag() {
  if (!newLink && HasLink()) {
    const HLINK& l = Links()->data()[index];
    // Vertical links have no ghost ends.
    if (l.node1 < 0 || l.node2 < 0) {
      Abort();
      return;
    }
  }
  HLINKTOOL::BeginDrag();
}

void VLINKTOOL::FinishDrag() {
  if (view == nullptr) return;
  MarkCurrent(-1);
  if (!CanChange()) {
    InvalidateFeedback();
    return;
  }
  GLYPH* glyph = view->glyph;
  if (newLink) {
    if (target >= 0) {
      DrawFeedback(nullptr);
      if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(int32_t(glyph->Masters()));
      std::unique_ptr<EXARRAY<HLINK>>& slot = glyph->hints->vlinks;
      if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
      const HLINK added(link.node1, target);
      slot->Append(&added, 1);
    }
  } else if (HasLink()) {
    HLINK& stored = Links()->data()[index];
    if (target >= 0) {
      (end == 1 ? stored.node2 : stored.node1) = target;
    } else {
      DrawFeedback(nullptr);
      LinkValue(stored, &value);
    }
  }
  Notify();
  InvalidateFeedback();
}

// ---------------------------------------------------------------------------

namespace link_tools_detail {

// A link to edit must exist; a tool for it would otherwise have to end
// before its push is complete.
bool CanEdit(CEditWnd* view, int direction, const TOOL_ARGS& args) {
  if (args.option2) return true;
  if (view->glyph == nullptr || !view->glyph->hints) return false;
  const EXARRAY<HLINK>* links = view->glyph->hints->Links(direction);
  if (links == nullptr || args.elementIndex < 0 || args.elementIndex >= links->Count()) return false;
  const HLINK& l = links->data()[args.elementIndex];
  return direction == HGUIDETOOL::kHorizontal || (l.node1 >= 0 && l.node2 >= 0);
}

TOOL* MakeHLink(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  if (view == nullptr || !CanEdit(view, HGUIDETOOL::kHorizontal, args)) return nullptr;
  return new HLINKTOOL(view, previous, args.elementIndex, args.option1, args.option2);
}

TOOL* MakeVLink(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  if (view == nullptr || !CanEdit(view, HGUIDETOOL::kVertical, args)) return nullptr;
  return new VLINKTOOL(view, previous, args.elementIndex, args.option1, args.option2);
}

}  // namespace link_tools_detail

void RegisterLinkTools() {
  RegisterToolMaker(tool_class::kHLink, ltd::MakeHLink);
  RegisterToolMaker(tool_class::kVLink, ltd::MakeVLink);
}
