/*
 * Lets the user drag a glyph's baseline, height line, origin, advance line, carets and anchors,
 * and shows a snapped position under the mouse. While a drag runs, the new value lives only in the
 * tool, the painter is told which of its own marks is in the tool's hands, and the feedback is
 * drawn inverted so that a second pass removes it. Each change of value therefore goes erase,
 * assign, draw. The glyph's data is written when the drag ends, and the main window is told after
 * that. The busy flag, set once a constructor has found its element, guards the event handlers and
 * the repaint.
 */
#include "tools/metric_line_tools.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/points.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/edit_tool.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

// What each tool answers, besides the TOOL defaults:
//
//   BASELINETOOL, MARGINTOOL, CARETTOOL
//               move: follow; left release: commit; right press: cancel
//   ANCHORTOOL  move: follow (snapped); left release: commit;
//               right press: delete the anchor
//   POSITIONTOOL
//               move: follow (snapped, outline too); right release: end;
//               left press: end and hand the press back to the view
//
// Each is made busy with the mouse captured and pops itself when it ends.
// Events after that (a tool made for an element that is gone) are ignored,
// except that a release still ends such a tool, so it never stays on the
// stack holding nothing.

namespace metric_line_tools_detail {

// These ids index the shared pens, font and bitmaps; they are not widths or sizes.
constexpr int kLinePen = 5;
constexpr int kArrowPen = 2;
constexpr int kCaretPen = 4;
constexpr int kLabelFont = 1;
constexpr int kAnchorBitmap = 10;
constexpr int kPositionBitmap = 6;
constexpr int32_t kAnchorCellX = 22;
// The cell is 11 pixels square, so drawing it from 5 pixels left of and above a point puts its
// middle pixel (offset 5 of 0 to 10) on that point.
constexpr int32_t kMarkCell = 11;
constexpr int32_t kArrowHead = 8;
// The painter's labels of a caret stand within this box around its line.
constexpr int32_t kCaretLabelLeft = 41;
constexpr int32_t kCaretLabelRight = 39;
constexpr int32_t kCaretLabelHeight = 30;
// View command that asks the tool below to repaint the rulers' corner.
constexpr int32_t kRulerCornerCommand = 103;
// WMX_REQUEST code: the anchor panels list the glyph's anchors again.
constexpr ui::WPARAM kAnchorsChanged = 2015;
constexpr uint32_t kAlignRight = 1;
constexpr uint32_t kAlignCentre = 2;
constexpr uint32_t kCentreBoth = 0x22;

// Bits for the painter's hiddenMetricLines. A drag sets one of them, and storing 0 brings the
// painted line back.
constexpr int16_t kHiddenOrigin = 0x1;
constexpr int16_t kHiddenAdvance = 0x2;
constexpr int16_t kHiddenBaseline = 0x4;
constexpr int16_t kHiddenHeight = 0x10;

constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kGrey = gfx::Rgb(128, 128, 128);
constexpr gfx::Color kAnchorInk = gfx::Rgb(128, 0, 0);
constexpr gfx::Color kPositionInk = gfx::Rgb(0, 0, 128);

constexpr const char* kPointFormat = "(%d, %d)";

// The buffer cannot overflow: the longest label, "(-32768, -32768)", takes 16 characters and the
// terminator.
std::string PointLabel(SPOINT p) {
  char text[32];
  std::snprintf(text, sizeof text, kPointFormat, int(p.x), int(p.y));
  return text;
}

// Each tool here becomes busy only after this test has passed, directly or through CaretOf or
// AnchorOf. That is why the drag and commit code can use view->glyph and the mapping without
// asking again.
bool HasGlyph(const CEditWnd* view) {
  return view != nullptr && view->glyph != nullptr && view->mapping() != nullptr;
}

// The masters a commit writes: the view's master, or every master while the
// view shows a blend (master -1), so the blend moves as the drag showed.
template <class F>
void ForMasters(GLYPH* glyph, int32_t master, F f) {
  // Counting at least one master means f runs at least once. With 4 masters, master 5 is held to
  // 3, and master -1 runs f for 0, 1, 2 and 3.
  const int32_t masters = std::max<int32_t>(1, glyph->Masters());
  if (master >= 0) {
    f(std::min(master, masters - 1));
    return;
  }
  for (int32_t m = 0; m < masters; ++m)
    f(m);
}

// The master whose values stand for the view's: the blend reads its first.
int32_t ReadMaster(const GLYPH* glyph, int32_t master) {
  // The minimum of 1 keeps the upper bound at 0 or above, since std::clamp needs bounds in order.
  // A master of -1 gives 0.
  const int32_t masters = std::max<int32_t>(1, glyph->Masters());
  return std::clamp<int32_t>(master, 0, masters - 1);
}

// Call this after the glyph has been written, so that whoever handles the message reads the new
// values.
void SendGlyphChanged(CEditWnd* view) {
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void InvalidateClient(CEditWnd* view, ui::Rect r) {
  view->Invalidate(&r, true);
}

// The result points into the array's own storage, so it goes stale when the array changes. The
// tool keeps the index and asks again each time; null covers no glyph, no OpenType data and an
// index out of range.
OTCOORD* CaretOf(CEditWnd* view, int32_t index) {
  if (!HasGlyph(view) || !view->glyph->otData) return nullptr;
  RECORD_ARRAY<OTCOORD>& carets = view->glyph->otData->carets;
  if (index < 0 || index >= carets.Count()) return nullptr;
  return &carets.data()[index];
}

// Works as CaretOf does, for anchors. A result that is not null also proves that otData exists,
// which the deletion of an anchor relies on.
OTANCHOR* AnchorOf(CEditWnd* view, int32_t index) {
  if (!HasGlyph(view) || !view->glyph->otData) return nullptr;
  RECORD_ARRAY<OTANCHOR>& anchors = view->glyph->otData->anchors;
  if (index < 0 || index >= anchors.Count()) return nullptr;
  return &anchors.data()[index];
}

// The font point of (x, y), snapped as the view snaps; the position tool
// adds the outline, which a dragged anchor only snaps to when the view's
// snap switches say so.
SPOINT SnappedPoint(CEditWnd* view, int32_t x, int32_t y, uint32_t extraSnap) {
  SPOINT p;
  view->mapping()->ToFontPacked(&p, SPOINT::Clamped(x, y));
  // The limit is applied before snapping, so SnapPoint starts from a position within the range the
  // tools allow.
  p = SPOINT::Clamped(std::clamp<int32_t>(p.x, -TOOL::kClampLimit, TOOL::kClampLimit),
                      std::clamp<int32_t>(p.y, -TOOL::kClampLimit, TOOL::kClampLimit));
  const FONT* font = view->font;
  view->glyph->SnapPoint(view->context, TOOL::HitDistance(), uint32_t(view->context.snap) | extraSnap, &p,
                         font != nullptr ? font->guides.get() : nullptr,
                         font != nullptr ? font->mask.get() : nullptr, nullptr);
  return p;
}

// A screen point held just outside the window, so that packing it in 16
// bits cannot wrap and the bands across the window are still drawn.
SPOINT ClampedScreenPoint(const CEditWnd* view, const IPOINT& p) {
  // The right and bottom edges are already one pixel outside, hence the -1 on the left and top
  // only. In a window 800 wide, x = 66000 becomes 800; cut to 16 bits unclamped it would wrap to
  // 464, in the middle of the window.
  const ui::Rect client = view->GetClientRect();
  return SPOINT(int16_t(std::clamp(p.x, client.left - 1, client.right)),
                int16_t(std::clamp(p.y, client.top - 1, client.bottom)));
}

// The record travels by address and the callers pass a local one, so the address must not be kept
// beyond the call.
int ShowMeter(CEditWnd* view, METERRECORD& meter) {
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 0;
}

// A metric line across the whole view, inverted in the pen `penId`, from
// `overshoot` pixels beyond one edge to as far beyond the other.
void InvertLine(CANVAS* c, const ui::Rect& client, bool vertical, int32_t at, int penId,
                int32_t overshoot) {
  if (const gfx::Pen* pen = SharedPen(penId)) c->SelectPen(pen);
  // With this mix, drawing the same line twice with the same pen restores the pixels. The pen and
  // the mix stay selected on return, so callers bracket the call with SaveDC and RestoreDC.
  c->SetROP2(gfx::Mix::kNotXor);
  if (vertical) {
    c->MoveTo(at, client.top - overshoot);
    c->LineTo(at, client.bottom + overshoot);
  } else {
    c->MoveTo(client.left - overshoot, at);
    c->LineTo(client.right + overshoot, at);
  }
}

// The point a tool moves, in the status bar (result 3) and the Meter bar.
int ShowPoint(CEditWnd* view, SPOINT position, int32_t* x, int32_t* y) {
  if (x != nullptr) *x = position.x;
  if (y != nullptr) *y = position.y;
  METERRECORD meter;
  meter.x = position.x;
  meter.y = position.y;
  meter.shown = METERRECORD::kShowX | METERRECORD::kShowY;
  ShowMeter(view, meter);
  return 3;
}

}  // namespace metric_line_tools_detail

namespace mlt_detail = metric_line_tools_detail;

// ---------------------------------------------------------------------------
// METRICLINETOOL

METRICLINETOOL::METRICLINETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  // The master is fixed when the tool is made, so the commit writes the master the drag began
  // with.
  if (view != nullptr) master = view->context.master;
}

// Still busy here means the tool was removed without a commit or a cancel, which both clear the
// flag first. The derived part is already gone, so an overridden ShowPaintedLine can't be reached;
// the fields of both line kinds are reset directly instead.
METRICLINETOOL::~METRICLINETOOL() {
  if (view == nullptr || !busy) return;
  view->painter.hiddenMetricLines = 0;
  view->painter.currentCaret = -1;
  view->Invalidate();
}

// Derived constructors call this last, once value and the painter's state are set. It can't move
// into the base constructor, where InvalidateLine and DrawLine would not yet reach the derived
// versions. The strip is repainted without the painter's line first, and only then is the inverted
// line put on top.
void METRICLINETOOL::StartDrag(int32_t cursorId) {
  cursor = ui::LoadCursor(cursorId);
  RefreshCursor();
  if (view == nullptr) return;
  busy = 1;
  view->SetCapture();
  InvalidateLine();
  DrawLine(nullptr);
}

// The old line must be erased while value still holds its position; assigning first would leave it
// on screen and draw a stray one. Moves that give the same value return early, as two passes would
// only flicker.
void METRICLINETOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  ClampPoint(&x, &y);
  const int32_t v = std::clamp(ValueAt(x, y), -kClampLimit, kClampLimit);
  if (v == value) return;
  DrawLine(nullptr);
  value = v;
  DrawLine(nullptr);
}

void METRICLINETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) {
    // Made for an element that is not there: nothing to commit.
    Pop();
    return;
  }
  // Each Commit clears busy, so the destructor finds nothing left to restore.
  Commit();
  Pop();
}

// A cancelled drag puts the line back and leaves the glyph alone; the
// undo point the edit tool made stays with nothing behind it.
void METRICLINETOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  // The order matters. The first DrawLine erases at the dragged value; then value returns to the
  // start, the painter may show its line again, and the strip repainted is the one at the start
  // position. For a height dragged from 800 to 850, the line vanishes at 850 and is painted again
  // at 800.
  busy = 0;
  DrawLine(nullptr);
  value = startValue;
  ShowPaintedLine();
  InvalidateLine();
  ui::Window::ReleaseCapture();
  Pop();
}

// A repaint wipes the inverted line, so it is drawn again into the paint canvas. Without that, the
// next erasing pass would draw a line instead of removing one.
void METRICLINETOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawLine(canvas);
}

// Returns the exact coordinate of a node lying on the mouse's pixel row or column, else the
// mouse's own font coordinate. The comparison is made in pixels because one pixel can span several
// font units: at 4 units a pixel the mouse might read 700 where a node stands at 702, and 702 is
// returned. The first match in node order wins, and only point 0 of a node counts.
int32_t METRICLINETOOL::SnapToNodes(int32_t screen, bool vertical) const {
  const VIEWTRANSFORM& m = *view->mapping();
  const int32_t mouse = vertical ? m.ToFontX(screen) : m.ToFontY(screen);
  const GLYPH& g = *view->glyph;
  const int masters = int(g.Masters());
  // Without masters there are no node positions to read, so the plain mouse position stands.
  if (masters <= 0) return mouse;
  const int readMaster = mlt_detail::ReadMaster(&g, master);
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const NODE* node = g.GetNode(i);
    if (node == nullptr) break;
    if (node->PointCount() == 0) continue;
    const SPOINT p = node->Point(0, readMaster, masters);
    const int32_t at = vertical ? view->context.ToScreenX(p.x) : view->context.ToScreenY(p.y);
    if (at == screen) return vertical ? p.x : p.y;
  }
  return mouse;
}

// ---------------------------------------------------------------------------
// BASELINETOOL

BASELINETOOL::BASELINETOOL(CEditWnd* v, TOOL* p, int flags) : METRICLINETOOL(v, p), hitFlags(flags) {
  if (!mlt_detail::HasGlyph(view)) return;
  GLYPH* g = view->glyph;
  if (hitFlags & kAdvanceHeight) value = g->Height(mlt_detail::ReadMaster(g, master));
  startValue = value;
  // The painter's line has to be marked hidden before StartDrag, whose repaint would otherwise
  // leave it standing under the inverted one.
  view->painter.hiddenMetricLines =
      (hitFlags & kAdvanceHeight) ? mlt_detail::kHiddenHeight : mlt_detail::kHiddenBaseline;
  StartDrag(kCursor);
}

int32_t BASELINETOOL::GetPromptId() {
  return 22012;
}

int32_t BASELINETOOL::ValueAt(int32_t, int32_t y) {
  return SnapToNodes(y, false);
}

void BASELINETOOL::ShowPaintedLine() {
  view->painter.hiddenMetricLines = 0;
}

void BASELINETOOL::InvalidateLine() {
  if (view == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t y = view->context.ToScreenY(value);
  // The strip is 9 pixels high with the line in its middle: y = 100 covers rows 96 to 104.
  mlt_detail::InvalidateClient(view, ui::Rect{client.left, y - 4, client.right, y + 5});
  view->Update();
}

void BASELINETOOL::DrawLine(CANVAS* canvas) {
  if (view == nullptr) return;
  // A null canvas means drawing straight on the view, as the mouse handlers do; a repaint passes
  // its own canvas.
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t y = view->context.ToScreenY(value);
  c->SaveDC();
  mlt_detail::InvertLine(c, client, false, y, mlt_detail::kLinePen, 1);
  c->RestoreDC();
}

void BASELINETOOL::Commit() {
  // Erasing needs value as it was last drawn, so it comes before anything else changes.
  DrawLine(nullptr);
  busy = 0;
  view->painter.hiddenMetricLines = 0;
  GLYPH* g = view->glyph;
  const ui::Rect client = view->GetClientRect();
  if (hitFlags & kAdvanceHeight) {
    mlt_detail::ForMasters(g, master, [&](int32_t m) { g->SetHeight(m, ClampToInt16(value)); });
    // The strips at the new height and at the baseline are repainted. The old height needs none,
    // since its line was already wiped when the drag started.
    for (int32_t line : {value, 0}) {
      const int32_t y = view->context.ToScreenY(line);
      mlt_detail::InvalidateClient(view, ui::Rect{client.left, y - 4, client.right, y + 5});
    }
  } else {
    g->FreeTrueTypeData();
    // The dragged height becomes the new baseline: everything moves the
    // other way, the mask with it.
    const SPOINT offset = SPOINT::Clamped(0, -int64_t(value));
    if (master >= 0) {
      g->Shift(mlt_detail::ReadMaster(g, master), &offset, 0);
    } else {
      g->Shift(-1, &offset, 0);
    }
    // The height drops by the distance the outline moved, which keeps the gap between them. With
    // the baseline dragged to 40 and a height of 1000, the outline goes down 40 and the height
    // becomes 960. Each master subtracts from its own height.
    mlt_detail::ForMasters(g, master, [&](int32_t m) {
      // A glyph without an advance height keeps none.
      if (g->Height(m) != 0) g->SetHeight(m, ClampToInt16(int64_t(g->Height(m)) - value));
    });
    view->Invalidate(nullptr, true);
  }
  ui::Window::ReleaseCapture();
  mlt_detail::SendGlyphChanged(view);
}

// The result tells which coordinates count: 2 here for y alone, 1 in the tools with a vertical
// line for x alone, and 3 in ShowPoint for both.
int BASELINETOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = value;
  METERRECORD meter;
  meter.y = value;
  meter.dy = value;
  meter.shown = METERRECORD::kShowY | METERRECORD::kShowDy;
  mlt_detail::ShowMeter(view, meter);
  return 2;
}

// ---------------------------------------------------------------------------
// MARGINTOOL

MARGINTOOL::MARGINTOOL(CEditWnd* v, TOOL* p, int flags) : METRICLINETOOL(v, p), hitFlags(flags) {
  if (!mlt_detail::HasGlyph(view)) return;
  GLYPH* g = view->glyph;
  const int32_t m = mlt_detail::ReadMaster(g, master);
  if (hitFlags & kAdvanceWidth) value = g->Width(m);
  startValue = value;
  // The crossings are measured once, because the outline does not move until the commit. Where the
  // outline misses the measurement line, the fields keep their initial values and DrawLine leaves
  // the arrow out.
  if (view->font != nullptr) {
    int32_t left = 0, right = 0;
    if (g->GetCrossingRange(m, view->font->measurement_line, &left, &right)) {
      leftCrossing = left;
      rightCrossing = right;
    }
  }
  view->painter.hiddenMetricLines =
      (hitFlags & kAdvanceWidth) ? mlt_detail::kHiddenAdvance : mlt_detail::kHiddenOrigin;
  StartDrag(kCursor);
}

int32_t MARGINTOOL::GetPromptId() {
  return (hitFlags & kAdvanceWidth) ? 22014 : 22013;
}

// Snapping lets a sidebearing come out exact: dropping the origin on a node at x = 37 shifts the
// outline by -37, and that node ends at 0.
int32_t MARGINTOOL::ValueAt(int32_t x, int32_t) {
  return SnapToNodes(x, true);
}

void MARGINTOOL::ShowPaintedLine() {
  view->painter.hiddenMetricLines = 0;
}

void MARGINTOOL::InvalidateLine() {
  if (view == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t x = view->context.ToScreenX(value);
  mlt_detail::InvalidateClient(view, ui::Rect{x - 1, client.top, x + 2, client.bottom});
  view->Update();
}

void MARGINTOOL::DrawLine(CANVAS* canvas) {
  if (view == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t x = view->context.ToScreenX(value);
  c->SaveDC();
  mlt_detail::InvertLine(c, client, true, x, mlt_detail::kLinePen, 1);
  // The sidebearing as it will be: an arrow from where the outline crosses
  // the measurement height to the dragged line, with its length.
  const bool origin = (hitFlags & kAdvanceWidth) == 0;
  // The two limits lie far beyond any 16-bit coordinate and stand for "no crossing found" on that
  // side.
  const bool crosses = origin ? leftCrossing != 1000000 : rightCrossing != -1000000;
  if (crosses && view->font != nullptr) {
    const int32_t crossing = origin ? leftCrossing : rightCrossing;
    const int32_t m = view->context.ToScreenY(view->font->measurement_line);
    const int32_t cx = view->context.ToScreenX(crossing);
    // The mix set by InvertLine is still in force, so the tick and the arrow also disappear on the
    // second pass. They have to stay after that call and before RestoreDC.
    if (const gfx::Pen* pen = SharedPen(mlt_detail::kArrowPen)) c->SelectPen(pen);
    c->SetTextColors(mlt_detail::kWhite, mlt_detail::kBlack);
    c->MoveTo(cx, m - 5);
    c->LineTo(cx, m + 5);
    c->MoveTo(cx, m);
    c->LineToWithArrow(x, m, mlt_detail::kArrowHead);
    // The number is the sidebearing to come. With the outline crossing at 60 and the origin
    // dragged to 20 it reads 40; with a right crossing at 540 and the advance at 600 it reads 60.
    // The text stands on the glyph's side of the line, and its raster operation undoes itself like
    // the pen's.
    if (origin) {
      c->DrawSmallNumber(x + 4, m - 8, crossing - value, 0, gfx::rop::kDSxn);
    } else {
      c->DrawSmallNumber(x - 4, m - 8, value - crossing, mlt_detail::kAlignRight, gfx::rop::kDSxn);
    }
  }
  c->RestoreDC();
}

void MARGINTOOL::Commit() {
  busy = 0;
  DrawLine(nullptr);
  // This must come before the repaints below, or the painter would leave out the line at its new
  // place.
  view->painter.hiddenMetricLines = 0;
  GLYPH* g = view->glyph;
  g->FreeTTGlyphData();
  if (hitFlags & kAdvanceWidth) {
    mlt_detail::ForMasters(g, master, [&](int32_t m) { g->SetWidth(m, ClampToInt16(value)); });
    InvalidateLine();
  } else {
    // The outline moves so that the dragged line becomes the origin; the
    // advance width shrinks by as much, so the right sidebearing stays.
    const SPOINT offset = SPOINT::Clamped(-int64_t(value), 0);
    g->Shift(master >= 0 ? mlt_detail::ReadMaster(g, master) : -1, &offset, 0);
    mlt_detail::ForMasters(g, master, [&](int32_t m) {
      // For a width of 600 and a line dragged to 25, the outline moves by -25 and the width
      // becomes 575. A right edge at 540 moves to 515, so the right sidebearing is 60 before and
      // after.
      g->SetWidth(m, ClampToInt16(int64_t(g->Width(m)) - value));
    });
    view->Invalidate(nullptr, true);
  }
  ui::Window::ReleaseCapture();
  mlt_detail::SendGlyphChanged(view);
}

int MARGINTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (x != nullptr) *x = value;
  if (y != nullptr) *y = 0;
  // The stored width stays the old one until the commit. From 600, an advance line at 650
  // therefore shows a dx of 50, the change, while an origin at 25 shows 575, the advance that
  // would result.
  const int32_t width = mlt_detail::HasGlyph(view)
                            ? view->glyph->Width(mlt_detail::ReadMaster(view->glyph, master))
                            : 0;
  METERRECORD meter;
  meter.x = value;
  meter.dx = (hitFlags & kAdvanceWidth) ? value - width : width - value;
  meter.shown = METERRECORD::kShowX | METERRECORD::kShowDx;
  mlt_detail::ShowMeter(view, meter);
  return 1;
}

// ---------------------------------------------------------------------------
// CARETTOOL

CARETTOOL::CARETTOOL(CEditWnd* v, TOOL* p, int32_t index) : METRICLINETOOL(v, p), caretIndex(index) {
  const OTCOORD* caret = mlt_detail::CaretOf(view, caretIndex);
  if (caret == nullptr) return;
  value = startValue = caret->value;
  // Names the caret being dragged to the painter; -1 means none. It is set before StartDrag, whose
  // repaint depends on it.
  view->painter.currentCaret = caretIndex;
  StartDrag(kCursor);
}

int32_t CARETTOOL::GetPromptId() {
  return 22032;
}

// A caret goes exactly where the mouse is: it has nothing to snap to.
int32_t CARETTOOL::ValueAt(int32_t x, int32_t) {
  return view->mapping()->ToFontX(x);
}

void CARETTOOL::ShowPaintedLine() {
  view->painter.currentCaret = -1;
}

void CARETTOOL::InvalidateLine() {
  if (view == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t x = view->context.ToScreenX(value);
  // Two areas are needed: the narrow strip of the line over the full height, and the wider box at
  // the top where the labels stand.
  mlt_detail::InvalidateClient(view, ui::Rect{x - 1, client.top, x + 2, client.bottom});
  mlt_detail::InvalidateClient(view, ui::Rect{x - mlt_detail::kCaretLabelLeft, client.top,
                                              x + mlt_detail::kCaretLabelRight,
                                              client.top + mlt_detail::kCaretLabelHeight});
  view->Update();
}

void CARETTOOL::DrawLine(CANVAS* canvas) {
  if (view == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t x = view->context.ToScreenX(value);
  c->SaveDC();
  mlt_detail::InvertLine(c, client, true, x, mlt_detail::kCaretPen, 0);
  c->SetTextColors(mlt_detail::kWhite, mlt_detail::kGrey);
  // The caret's position goes to the left of the line and its number, counted from 1, to the
  // right.
  c->DrawSmallNumber(x - 2, client.top + 1, value, mlt_detail::kAlignRight, gfx::rop::kDSxn);
  c->DrawSmallNumber(x + 2, client.top + 1, caretIndex + 1, 0, gfx::rop::kDSxn);
  c->RestoreDC();
}

void CARETTOOL::Commit() {
  busy = 0;
  DrawLine(nullptr);
  view->painter.currentCaret = -1;
  OTCOORD* caret = mlt_detail::CaretOf(view, caretIndex);
  // The comparison must be made before the write. The undo point also comes first, so that it
  // holds the old position; releasing a caret where it began adds none.
  const bool changed = caret != nullptr && caret->value != value;
  // Nothing before this tool made an undo point for the caret: it makes its
  // own, and only for a move that changes something.
  if (changed) {
    view->BeforeGlyphChange(view->glyphIndex, edit_change::kMetrics);
    caret->value = ClampToInt16(value);
  }
  InvalidateLine();
  ui::Window::ReleaseCapture();
  mlt_detail::SendGlyphChanged(view);
}

int CARETTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (x != nullptr) *x = value;
  if (y != nullptr) *y = 0;
  const OTCOORD* caret = mlt_detail::CaretOf(view, caretIndex);
  METERRECORD meter;
  meter.x = value;
  // The record keeps its old value during the drag, so dx is the distance moved so far. If the
  // caret is gone, dx equals the position itself.
  meter.dx = value - (caret != nullptr ? caret->value : 0);
  meter.shown = METERRECORD::kShowX | METERRECORD::kShowDx;
  mlt_detail::ShowMeter(view, meter);
  return 1;
}

// ---------------------------------------------------------------------------
// ANCHORTOOL

ANCHORTOOL::ANCHORTOOL(CEditWnd* v, TOOL* p, int32_t index) : TOOL(v, p), anchorIndex(index) {
  const OTANCHOR* anchor = mlt_detail::AnchorOf(view, anchorIndex);
  if (anchor == nullptr) return;
  master = view->context.master;
  position = startPosition = SPOINT(anchor->x.value, anchor->y.value);
  // The painter learns which anchor is held before InvalidateLabel repaints its place, so that the
  // inverted marker is drawn on a background that already takes this into account.
  view->painter.currentAnchor = anchorIndex;
  cursor = ui::LoadCursor(kCursor);
  RefreshCursor();
  busy = 1;
  view->SetCapture();
  InvalidateLabel();
  DrawMarker(nullptr);
}

// Only a tool removed in mid-drag gets past the test: release and deletion both clear busy and
// reset currentAnchor themselves.
ANCHORTOOL::~ANCHORTOOL() {
  if (view == nullptr || !busy) return;
  view->painter.currentAnchor = -1;
  view->Invalidate();
}

int32_t ANCHORTOOL::GetPromptId() {
  return 22034;
}

// Works from the stored anchor, not from the dragged position. At the start that is the old place;
// after the release it is the new one, provided the anchor has been written first. The name is
// measured in the label font to size the area; without a window DC the extent stays 0 and just the
// mark's surroundings are covered.
void ANCHORTOOL::InvalidateLabel() {
  const OTANCHOR* anchor = mlt_detail::AnchorOf(view, anchorIndex);
  if (anchor == nullptr) return;
  IPOINT at;
  view->context.ToScreen(&at, anchor->x.value, anchor->y.value);
  gfx::Size extent{};
  CANVAS measure;
  if (measure.AttachWindowDC(view) != nullptr) {
    measure.SelectFont(SharedFont(mlt_detail::kLabelFont));
    extent = measure.target()->GetTextExtent(std::string(anchor->name) + " ");
    measure.ReleaseWindowDC();
  }
  mlt_detail::InvalidateClient(
      view, ui::Rect{at.x - 5, at.y - 5, at.x + extent.cx + 6, at.y + extent.cy + 8});
  view->Update();
}

void ANCHORTOOL::DrawMarker(CANVAS* canvas) {
  if (!mlt_detail::HasGlyph(view)) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  IPOINT at;
  view->context.ToScreen(&at, position.x, position.y);
  c->SaveDC();
  c->SetTextColors(mlt_detail::kAnchorInk, mlt_detail::kWhite);
  c->SelectFont(SharedFont(mlt_detail::kLabelFont));
  c->BlitBitmap(SharedBitmap(mlt_detail::kAnchorBitmap), at.x - 5, at.y - 5, mlt_detail::kMarkCell,
                mlt_detail::kMarkCell, mlt_detail::kAnchorCellX, 0, gfx::rop::kDSxn);
  // The box is only a starting place for the text: clipping is off, so longer coordinates run past
  // its 50 pixels.
  IRECT box;
  box.Set(at.x + 5, at.y + 5, at.x + 55, at.y + 22);
  c->DrawText(box, mlt_detail::PointLabel(position), gfx::text::kSingleLine | gfx::text::kNoClip,
              true, gfx::rop::kDSxn);
  c->SetTextColors(mlt_detail::kBlack, mlt_detail::kWhite);
  // The bands belong to the same pair of passes as the mark and the label, so they must also
  // vanish when drawn a second time.
  if (g_Options != nullptr && g_Options->EditShowCross) {
    c->DrawFocusBands(IRectOf(view->GetClientRect()),
                      mlt_detail::ClampedScreenPoint(view, at).Pack());
  }
  c->RestoreDC();
}

void ANCHORTOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawMarker(canvas);
}

// No extra snap bits are passed here, so the view's own switches decide alone.
void ANCHORTOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!busy || !mlt_detail::HasGlyph(view)) return;
  ClampPoint(&x, &y);
  const SPOINT p = mlt_detail::SnappedPoint(view, x, y, 0);
  if (p == position) return;
  DrawMarker(nullptr);
  position = p;
  DrawMarker(nullptr);
}

void ANCHORTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) {
    Pop();
    return;
  }
  ui::Window::ReleaseCapture();
  // With busy cleared, a repaint no longer draws the marker; the pass that follows takes the last
  // one off the screen.
  busy = 0;
  DrawMarker(nullptr);
  view->painter.currentAnchor = -1;
  // The anchor is looked up again by index, and if it is gone nothing is written. The write has to
  // precede InvalidateLabel, which reads the stored position.
  if (OTANCHOR* anchor = mlt_detail::AnchorOf(view, anchorIndex)) {
    anchor->x.value = position.x;
    anchor->y.value = position.y;
  }
  InvalidateLabel();
  mlt_detail::SendGlyphChanged(view);
  if (previous != nullptr) previous->OnViewCommand(mlt_detail::kRulerCornerCommand, nullptr);
  Pop();
}

// Unlike the metric lines, a right press here does not cancel: it removes the anchor from the
// glyph. The marker is erased first, while position still tells where it was drawn.
void ANCHORTOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  busy = 0;
  DrawMarker(nullptr);
  if (mlt_detail::AnchorOf(view, anchorIndex) != nullptr)
    view->glyph->otData->anchors.RemoveAt(anchorIndex, 1);
  view->painter.currentAnchor = -1;
  ui::Window::ReleaseCapture();
  // The later anchors moved down a place: the painter draws them all anew.
  view->Invalidate(nullptr, true);
  mlt_detail::SendGlyphChanged(view);
  ui::SendToMainWindow(WMX_REQUEST, mlt_detail::kAnchorsChanged,
                       reinterpret_cast<ui::LPARAM>(view->GetParent()));
  if (previous != nullptr) previous->OnViewCommand(mlt_detail::kRulerCornerCommand, nullptr);
  Pop();
}

int ANCHORTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  return mlt_detail::ShowPoint(view, position, x, y);
}

// ---------------------------------------------------------------------------
// POSITIONTOOL

POSITIONTOOL::POSITIONTOOL(CEditWnd* v, TOOL* p, uint32_t flags, int32_t x, int32_t y)
    : TOOL(v, p), position(0, 0) {
  if (!mlt_detail::HasGlyph(view)) return;
  // Hiding and showing must balance, because the system keeps a display count for the cursor. The
  // cursorHidden flag makes sure that one hide gets one show, from End or from the destructor.
  ui::ShowCursor(false);
  cursorHidden = true;
  Update(flags, x, y, false);
  view->SetCapture();
  busy = 1;
}

POSITIONTOOL::~POSITIONTOOL() {
  if (cursorHidden) ui::ShowCursor(true);
}

// The first call passes redraw false, as there is no label to erase yet. It also skips the
// comparison: position starts at (0, 0), and a first point of exactly (0, 0) would otherwise never
// be drawn.
void POSITIONTOOL::Update(uint32_t, int32_t x, int32_t y, bool redraw) {
  if (!mlt_detail::HasGlyph(view)) return;
  ClampPoint(&x, &y);
  const SPOINT p = mlt_detail::SnappedPoint(view, x, y, GLYPH::kSnapOutline);
  if (redraw && p == position) return;
  if (redraw) DrawLabel(nullptr);
  position = p;
  DrawLabel(nullptr);
}

void POSITIONTOOL::DrawLabel(CANVAS* canvas) {
  if (!mlt_detail::HasGlyph(view)) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  IPOINT at;
  view->context.ToScreen(&at, position.x, position.y);
  c->SaveDC();
  c->SetTextColors(mlt_detail::kPositionInk, mlt_detail::kWhite);
  c->SelectFont(SharedFont(mlt_detail::kLabelFont));
  c->BlitBitmapAligned(SharedBitmap(mlt_detail::kPositionBitmap), at.x, at.y, 0, 0,
                       mlt_detail::kMarkCell, mlt_detail::kMarkCell, gfx::rop::kDSxn,
                       mlt_detail::kCentreBoth);
  const std::string label = mlt_detail::PointLabel(position);
  // The measured width centres the box under the mark. A label 40 pixels wide at x = 100 gets a
  // box from 78 to 122, two pixels of margin on each side.
  const int32_t w = c->target() != nullptr ? c->target()->GetTextExtent(label).cx : 0;
  IRECT box;
  box.Set(at.x - w / 2 - 2, at.y + 7, at.x + w / 2 + 2, at.y + 22);
  c->DrawText(box, label, gfx::text::kSingleLine | gfx::text::kCenter | gfx::text::kNoClip, true,
              gfx::rop::kDSxn);
  c->RestoreDC();
}

void POSITIONTOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawLabel(canvas);
}

void POSITIONTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy) return;
  Update(flags, x, y, true);
}

// Both ways of ending come through here. A tool that never became busy has no capture or label to
// clear away but is still popped, and clearing cursorHidden keeps the destructor from showing the
// cursor a second time.
void POSITIONTOOL::End() {
  if (busy) {
    busy = 0;
    ui::Window::ReleaseCapture();
    DrawLabel(nullptr);
  }
  if (cursorHidden) {
    ui::ShowCursor(true);
    cursorHidden = false;
  }
  Pop();
}

void POSITIONTOOL::OnRButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  End();
}

// The press was meant for the tool below: it goes back to the view, which
// hands it on once this tool is gone.
void POSITIONTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  // The message is posted, not sent, so that it is handled after End has popped this tool; sent
  // directly, it would arrive while the tool still stood on top. The casts keep the bits of
  // negative coordinates: -3 travels as 0xFFFD.
  if (view != nullptr)
    ui::PostMessage(view, ui::msg::kLButtonDown, ui::WPARAM(flags),
                    ui::MakeLParam(uint16_t(int16_t(x)), uint16_t(int16_t(y))));
  End();
}

int POSITIONTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  return mlt_detail::ShowPoint(view, position, x, y);
}

// ---------------------------------------------------------------------------

void RegisterMetricLineTools() {
  // The makers read different fields of TOOL_ARGS: the line tools take hit flags from value, the
  // caret and anchor tools an index from elementIndex, and the position tool a client point from
  // start, with (0, 0) standing in for null.
  RegisterToolMaker(tool_class::kBaseline, [](CEditWnd* v, TOOL* p, const TOOL_ARGS& a) -> TOOL* {
    return new BASELINETOOL(v, p, int(a.value));
  });
  RegisterToolMaker(tool_class::kMargin, [](CEditWnd* v, TOOL* p, const TOOL_ARGS& a) -> TOOL* {
    return new MARGINTOOL(v, p, int(a.value));
  });
  RegisterToolMaker(tool_class::kCaret, [](CEditWnd* v, TOOL* p, const TOOL_ARGS& a) -> TOOL* {
    return new CARETTOOL(v, p, a.elementIndex);
  });
  RegisterToolMaker(tool_class::kAnchor, [](CEditWnd* v, TOOL* p, const TOOL_ARGS& a) -> TOOL* {
    return new ANCHORTOOL(v, p, a.elementIndex);
  });
  RegisterToolMaker(tool_class::kPosition, [](CEditWnd* v, TOOL* p, const TOOL_ARGS& a) -> TOOL* {
    const SPOINT at = a.start != nullptr ? *a.start : SPOINT(0, 0);
    return new POSITIONTOOL(v, p, uint32_t(a.pressed), at.x, at.y);
  });
}
