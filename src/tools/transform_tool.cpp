/*
 * Scales, slants, turns or moves the selected points of a glyph, or the whole glyph when no
 * selection gives a box, through seven handles. A press copies the glyph into snapshot and the
 * handles into startHandles. Each move works out the whole change since the press, and
 * ApplyTransform puts the snapshot back before applying it; the release measures the box again and
 * reports the change. The field mode names the running drag and picks the branch in drawing,
 * moving and applying. Font units are kept in handles, pixels in screenHandles.
 */
#include "tools/transform_tool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tools/feedback_canvas.h"
#include "tools/tool_panel.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

// What the tool answers, besides the TOOL defaults:
//
//   press / move / release   a handle's drag (or a move of the selection)
//   arrow keys               move the selection while no drag is under way
//   Enter, OK                keep the result; Esc, Cancel undo it
//   master change            the handles of the new master, centre reset
//
// The handles are XOR drawings: drawn on the window at construction and
// erased at destruction, and drawn again from Draw by every repaint. During
// a drag the glyph changes on each move from the press's copy, so rounding
// never piles up, and only the box round the old and new outline and
// handles is repainted.

namespace transform_tool_detail {

// Handle coordinates are held within this many units: a drag may scale a
// tiny box by thousands, and the screen mapping must not overflow.
constexpr double kHandleLimit = 1000000.0;

TOOL* MakeTransform(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new TRANSFORMTOOL(view, previous);
}

// v rounded half up (ceil(v - 0.5)), held to a range every int holds.
int32_t RoundHalfUp(double v) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(v)) return 0;
  // An exact half goes down: 2.5 gives 2 and -2.5 gives -3, while 2.6 gives 3.
  return int32_t(std::clamp(std::ceil(v - 0.5), -kHandleLimit, kHandleLimit));
}

int32_t Truncated(double v) {
  if (std::isnan(v)) return 0;
  // Cuts towards zero, so -2.7 gives -2; the slant uses it for its screen offsets.
  return int32_t(std::clamp(std::trunc(v), -kHandleLimit, kHandleLimit));
}

// The unit vector from `from` to `to`; (0, 0) when they coincide.
DPOINT UnitVector(IPOINT from, IPOINT to) {
  const double dx = double(to.x) - from.x;
  const double dy = double(to.y) - from.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return DPOINT{0, 0};
  return DPOINT{dx / length, dy / length};
}

SPOINT ShortOf(IPOINT p) {
  // Handles may lie as far out as kHandleLimit, well beyond 16 bits, so they are clamped before
  // they go to the glyph's calls.
  return SPOINT::Clamped(p.x, p.y);
}

int Sign(double v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The x and y factors after the modifiers: Shift makes them proportional
// (whole numbers with Ctrl too), Ctrl alone keeps one axis.
DPOINT ConstrainFactors(DPOINT f, bool shift, bool ctrl) {
  if (shift) {
    // The larger size goes to both axes and each keeps its own sign: (1.5, -0.4) becomes (1.5,
    // -1.5).
    const double m = std::max(std::fabs(f.x), std::fabs(f.y));
    f.x = std::copysign(m, f.x);
    f.y = std::copysign(m, f.y);
    if (ctrl) {
      // With Ctrl (2.6, -2.6) becomes (3, -3). A factor that rounds to 0 would flatten the
      // outline, so it becomes 1.
      f.x = std::ceil(f.x - 0.5);
      f.y = std::ceil(f.y - 0.5);
      if (f.x == 0) f.x = 1;
      if (f.y == 0) f.y = 1;
    }
  } else if (ctrl) {
    // The axis whose factor is nearer to 1 or -1 gives way and takes just the sign of the other:
    // (1.1, 2) becomes (1, 2), and (1.1, -2) becomes (-1, -2).
    const double nearX = std::fabs(std::fabs(f.x) - 1);
    const double nearY = std::fabs(std::fabs(f.y) - 1);
    if (nearX <= nearY)
      f.x = Sign(f.y);
    else
      f.y = Sign(f.x);
  }
  return f;
}

// A factor for the Meter bar: times 100, rounded half up.
int32_t Percent(double v) {
  return RoundHalfUp(v * 100);
}

IRECT BoxOfPoints(const IPOINT* points, int count) {
  IRECT box;
  box.SetEmpty();
  for (int i = 0; i < count; ++i) box.Include(IRECT{points[i].x, points[i].y, points[i].x, points[i].y});
  return box;
}

// A box side's piece between two markers: from `after` pixels past a to
// `before` pixels short of b (nothing when the markers stand too close).
void SidePiece(CANVAS* c, IPOINT a, IPOINT b, int32_t after, int32_t before) {
  const DPOINT u = UnitVector(a, b);
  const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  // With 4 and 3, a side 10 pixels long is drawn from pixel 4 to pixel 7, and one of 7 pixels not
  // at all.
  if (length <= after + before) return;
  c->MoveTo(RoundHalfUp(a.x + u.x * after), RoundHalfUp(a.y + u.y * after));
  c->LineTo(RoundHalfUp(b.x - u.x * before), RoundHalfUp(b.y - u.y * before));
}

void Polygon(CANVAS* c, const IPOINT* s, const int* order) {
  c->MoveTo(s[order[0]].x, s[order[0]].y);
  for (int i = 1; i < 4; ++i) c->LineTo(s[order[i]].x, s[order[i]].y);
  c->LineTo(s[order[0]].x, s[order[0]].y);
}

IRECT FocusBox(const IPOINT* s) {
  // Corners 0 and 2 lie diagonally opposite, so the two span an upright box.
  return RectFromPoints(s[0], s[2]);
}

}  // namespace transform_tool_detail

namespace ttd = transform_tool_detail;

// ---------------------------------------------------------------------------
// Life

TRANSFORMTOOL::TRANSFORMTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  busy = 1;
  mode = kIdle;
  master = view != nullptr ? view->context.master : 0;
  // The order counts: ComputeHandles measures in master, set just above, and HandlesToScreen maps
  // the handles it leaves.
  ComputeHandles(1);
  HandlesToScreen();
  snapshot = std::make_unique<CONTOUR>();
  if (view != nullptr && view->glyph != nullptr) snapshot->Copy(*view->glyph);
  changed = 0;
  cursor = ui::LoadCursor(kCursor);
  RefreshCursor();
  const std::string caption = res::LoadTextOr(kPanelCaption, "Transform");
  // The message carries only a pointer to the text, so caption has to live until the call returns.
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
  DrawHandles(nullptr);
  toolKind = kToolKind;
}

TRANSFORMTOOL::~TRANSFORMTOOL() {
  snapshot.reset();
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  // Posted, not sent: the panels refresh when the main window next takes its messages, after this
  // destructor.
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  EraseHandles();
}

void TRANSFORMTOOL::EraseHandles() {
  // A second XOR drawing removes the first, and a third would bring it back; busy lets the erasing
  // happen once and also stops Draw.
  if (busy) DrawHandles(nullptr);
  busy = 0;
}

int32_t TRANSFORMTOOL::GetPromptId() {
  return kPrompt;
}

void TRANSFORMTOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  // The command is enabled and unchecked whatever its id; either pointer may be null.
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void TRANSFORMTOOL::Apply() {
  // The glyph already holds the result, so only the panel and the tool have to go. Pop comes last
  // because applying deletes this tool, and no member may be used after it.
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  Pop();
}

void TRANSFORMTOOL::Cancel() {
  // Without a change the tool has made no BeforeGlyphChange call, and an undo would take back some
  // earlier edit instead.
  if (!changed) {
    Apply();
    return;
  }
  // The main frame's undo replaces the glyph, and the replacement applies
  // and so deletes this tool inside the send: nothing of it may be touched
  // afterwards.
  ui::SendToMainWindow(WMX_UNDO, 0, 0);
}

void TRANSFORMTOOL::OnMasterChanged() {
  if (view == nullptr) return;
  // The box is the new master's, and it is that master the drags change.
  master = view->context.master;
  ComputeHandles(1);
  HandlesToScreen();
  view->Invalidate();
}

// ---------------------------------------------------------------------------
// Handles

void TRANSFORMTOOL::ComputeHandles(int reset) {
  if (view == nullptr || view->glyph == nullptr) return;
  // Font units of the tool's master: no mapping, no blend.
  GEOMCONTEXT units;
  // A negative master is measured as master 0.
  units.master = std::max(master, 0);
  units.flags = 0;
  units.gridX = 100;
  units.gridY = 100;
  SRECT box;
  box.MakeEmpty();
  view->glyph->GetSelectionRect(units, &box);
  wholeGlyph = 0;
  // No box from the selection: the bounds of the whole glyph, components included, are taken, and
  // wholeGlyph tells the later point calls to work on all of it.
  if (box.IsEmpty()) {
    box.MakeEmpty();
    view->glyph->GetBoundsWithComponents(units, &box, nullptr, 0, 0);
    wholeGlyph = 1;
  }
  // A glyph without any outline gets its box handles at the origin.
  if (box.IsEmpty()) box = SRECT{0, 0, 0, 0};
  const int32_t xmin = box.xMin, ymin = box.yMin, xmax = box.xMax, ymax = box.yMax;
  // Corners run clockwise from the top left, 0 to 3; 4 is the middle of the top side and slants, 5
  // the middle of the right side and turns, 6 is the centre. The opposite-corner table, FocusBox
  // and the drawing all rely on this order.
  handles[0] = IPOINT{xmin, ymax};
  handles[1] = IPOINT{xmax, ymax};
  handles[2] = IPOINT{xmax, ymin};
  handles[3] = IPOINT{xmin, ymin};
  handles[4] = IPOINT{(xmin + xmax) / 2, ymax};
  handles[5] = IPOINT{xmax, (ymin + ymax) / 2};
  // Without reset the centre stays where the user dragged it, even when the box changes.
  if (reset) handles[6] = IPOINT{(xmin + xmax) / 2, (ymin + ymax) / 2};
}

void TRANSFORMTOOL::HandlesToScreen() {
  if (view == nullptr) return;
  for (int i = 0; i < kHandleCount; ++i)
    view->context.ToScreen(&screenHandles[i], handles[i].x, handles[i].y);
}

int TRANSFORMTOOL::HitHandle(int32_t x, int32_t y) const {
  // The lowest index wins where markers overlap, as in a very small box. Differences are taken in
  // 64 bits so that far-off handles cannot overflow.
  for (int i = 0; i < kHandleCount; ++i) {
    if (std::llabs(int64_t(screenHandles[i].x) - x) <= kHitPixels &&
        std::llabs(int64_t(screenHandles[i].y) - y) <= kHitPixels)
      return i;
  }
  // Tested after the markers, since they lie on or in the box and would otherwise start a move.
  const IRECT box = ttd::FocusBox(screenHandles);
  if (x >= box.xmin && x <= box.xmax && y >= box.ymin && y <= box.ymax) return kMoveMode;
  return -1;
}

// A null canvas draws straight on the view. The picture follows mode and screenHandles, so a call
// that is to erase must come before either changes; otherwise the old lines stay and new ones are
// added.
void TRANSFORMTOOL::DrawHandles(CANVAS* canvas) {
  if (view == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const IPOINT* s = screenHandles;
  const gfx::Pen* thin = g_DrawResources != nullptr ? g_DrawResources->Pen(1) : nullptr;
  const gfx::Pen* dark = g_DrawResources != nullptr ? g_DrawResources->Pen(7) : nullptr;
  c->SaveDC();
  c->SetROP2(gfx::Mix::kXor);
  switch (mode) {
    case kIdle:
    case kMoveMode: {
      c->SetTextColor(gfx::Rgb(160, 160, 160));
      c->DrawFocusRect(ttd::FocusBox(s), false);
      if (thin != nullptr) c->SelectPen(thin);
      // The sides in pieces between the markers, so that no line crosses
      // a marker's inverted square.
      ttd::SidePiece(c, s[0], s[4], 4, 2);
      ttd::SidePiece(c, s[4], s[1], 4, 3);
      ttd::SidePiece(c, s[1], s[5], 4, 3);
      ttd::SidePiece(c, s[5], s[2], 4, 3);
      ttd::SidePiece(c, s[2], s[3], 4, 3);
      ttd::SidePiece(c, s[3], s[0], 4, 3);
      for (int i = 0; i < 4; ++i) c->DrawMarker(s[i].x, s[i].y, 2);
      c->DrawMarker(s[4].x, s[4].y, 1);
      c->DrawMarker(s[5].x, s[5].y, 0);
      c->DrawMarker(s[6].x, s[6].y, 3);
      break;
    }
    case 0:
    case 1:
    case 2:
    case 3: {
      c->SetTextColor(gfx::Rgb(128, 128, 128));
      c->DrawFocusRect(ttd::FocusBox(s), false);
      if (dark != nullptr) c->SelectPen(dark);
      for (int i = 0; i < 4; ++i) ttd::SidePiece(c, s[i], s[(i + 1) % 4], 4, 3);
      for (int i = 0; i < 4; ++i) c->DrawMarker(s[i].x, s[i].y, 2);
      break;
    }
    case 4: {
      // A slanted or turned box is no longer upright, so its four corners are joined by lines
      // instead of a focus rectangle.
      if (dark != nullptr) c->SelectPen(dark);
      static constexpr int kOrder[4] = {0, 1, 2, 3};
      ttd::Polygon(c, s, kOrder);
      c->DrawMarker(s[6].x, s[6].y, 3);
      break;
    }
    case 5: {
      if (dark != nullptr) c->SelectPen(dark);
      static constexpr int kOrder[4] = {1, 2, 3, 0};
      ttd::Polygon(c, s, kOrder);
      c->MoveTo(s[6].x, s[6].y);
      // The arrow from the centre to handle 5 shows the direction the box now faces.
      c->LineToWithArrow(s[5].x, s[5].y, 8);
      c->DrawMarker(s[5].x, s[5].y, 0);
      c->DrawMarker(s[6].x, s[6].y, 3);
      break;
    }
    case 6:
      // Only the centre is drawn, which lets OnMouseMove erase and redraw this one marker without
      // repainting the view.
      c->DrawMarker(s[6].x, s[6].y, 3);
      break;
    default:
      break;
  }
  c->RestoreDC();
}

void TRANSFORMTOOL::Draw(CANVAS* canvas) {
  if (!busy) return;
  // When idle the view may have scrolled or zoomed since the last paint. During a drag the pixels
  // must be left alone: a slant moves screenHandles only, and mapping handles again would
  // straighten the box.
  if (mode == kIdle) HandlesToScreen();
  DrawHandles(canvas);
}

// ---------------------------------------------------------------------------
// The drag

void TRANSFORMTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (mode != kIdle || view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  const int hit = HitHandle(x, y);
  if (hit < 0) return;
  // Taken at each press, so a second drag builds on the result of the first.
  snapshot->Copy(*view->glyph);
  DrawHandles(nullptr);  // the idle drawing goes

  scale = DPOINT{1, 1};
  // Sine 0 and cosine 1, which is no turn.
  turn[0] = 0;
  turn[1] = 1;
  mode = hit;

  static constexpr int kOpposite[4] = {2, 3, 0, 1};
  // Scaling holds the corner opposite the grabbed one still: dragging 0, the top left, fixes 2,
  // the bottom right. The other modes take the centre.
  const int anchorIndex = mode < 4 ? kOpposite[mode] : 6;
  startDirection = DPOINT{0, 0};
  if (mode == 4 || mode == 5) startDirection = ttd::UnitVector(handles[6], handles[mode]);
  if (mode == kMoveMode) {
    ClampPoint(&x, &y);
    const VIEWTRANSFORM& m = *view->mapping();
    // Keeps the pointer's distance from corner 0, so the box does not jump at the first move: a
    // grab at (150, 220) with the corner at (100, 300) gives (50, -80).
    grabOffset = IPOINT{m.ToFontX(x) - handles[0].x, m.ToFontY(y) - handles[0].y};
  }

  // Drawn with the new mode, whereas the erasing above still needed the idle one.
  DrawHandles(nullptr);
  view->SetCapture();
  std::copy(std::begin(handles), std::end(handles), std::begin(startHandles));

  // The slant leaves the height of the centre in place; x is the middle of the top side, where the
  // dragged handle starts.
  slantBase = IPOINT{(startHandles[0].x + startHandles[1].x) / 2, handles[6].y};
  view->context.ToScreen(&slantBaseScreen, slantBase.x, slantBase.y);
  anchor = startHandles[anchorIndex];
  view->context.ToScreen(&anchorScreen, anchor.x, anchor.y);

  // An axis on which the grabbed corner lies under kMinScalePixels from the anchor keeps 0, and
  // OnMouseMove then leaves its factor at 1 instead of dividing by next to nothing.
  referenceDistance = IPOINT{0, 0};
  if (mode < 4) {
    const VIEWTRANSFORM& m = *view->mapping();
    const IPOINT grabbed = screenHandles[mode];
    if (std::llabs(int64_t(grabbed.x) - anchorScreen.x) >= kMinScalePixels)
      referenceDistance.x = m.ToFontX(grabbed.x) - anchor.x;
    if (std::llabs(int64_t(grabbed.y) - anchorScreen.y) >= kMinScalePixels)
      referenceDistance.y = m.ToFontY(grabbed.y) - anchor.y;
  }
}

double TRANSFORMTOOL::SlantDivisor() const {
  if (view == nullptr || view->font == nullptr) return kDefaultSlantDivisor;
  // Units per em may be 0 to 2: the quotient would then divide by (near)
  // nothing.
  const double q = double(view->font->info.upm) / 3.0;
  return q < 1 ? kDefaultSlantDivisor : q;
}

void TRANSFORMTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (mode == kIdle || view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool ctrl = (flags & ui::mk::kControl) != 0;

  ClampPoint(&x, &y);
  const VIEWTRANSFORM& m = *view->mapping();
  SPOINT f = SPOINT::Clamped(m.ToFontX(x), m.ToFontY(y));
  const int16_t d = TOOL::HitDistance();
  // Snapping comes before the angle constraint, because a snap made afterwards could pull the
  // point off the constrained direction.
  view->glyph->SnapPoint(view->context, d, uint32_t(view->context.snap), &f,
                         view->font->guides.get(), view->font->mask.get(), nullptr);

  // For the corners Shift means equal factors, handled in ConstrainFactors. The other modes hold
  // the pointer to steps of 15 degrees, seen from the point that stays or from where the drag
  // began.
  if (shift && mode >= 4) {
    IPOINT origin = handles[6];
    if (mode == 6) origin = startHandles[6];
    if (mode == kMoveMode)
      origin = IPOINT{startHandles[0].x + grabOffset.x, startHandles[0].y + grabOffset.y};
    if (mode == 4) origin = slantBase;
    ConstrainAngle(&f, ttd::ShortOf(origin), f, kStep15Degrees);
  }
  const IPOINT point{f.x, f.y};

  // Several pixels can snap to the same font point; the glyph is not worked through again while
  // the handle is already there.
  if (mode == kMoveMode) {
    if (point.x - grabOffset.x == handles[0].x && point.y - grabOffset.y == handles[0].y) return;
  } else if (point.x == handles[mode].x && point.y == handles[mode].y) {
    return;
  }

  // Taken before the handles move, so the place they leave is repainted; ApplyTransform adds the
  // outlines and the new handles.
  repaintBox = ttd::BoxOfPoints(screenHandles, kHandleCount);

  if (mode == kMoveMode) {
    // This is only the step since the last move, and the centre goes along; ApplyTransform works
    // out the full offset from startHandles.
    const int32_t dx = point.x - grabOffset.x - handles[0].x;
    const int32_t dy = point.y - grabOffset.y - handles[0].y;
    for (IPOINT& h : handles) {
      h.x = int32_t(std::clamp<int64_t>(int64_t(h.x) + dx, -ttd::kHandleLimit, ttd::kHandleLimit));
      h.y = int32_t(std::clamp<int64_t>(int64_t(h.y) + dy, -ttd::kHandleLimit, ttd::kHandleLimit));
    }
    HandlesToScreen();
    ApplyTransform(0);
    return;
  }

  if (mode == 6) {
    // Moving the centre leaves the glyph untouched: the marker is erased at its old place and
    // drawn at the new one, and no undo step is made.
    DrawHandles(nullptr);
    handles[6] = point;
    view->context.ToScreen(&screenHandles[6], point.x, point.y);
    DrawHandles(nullptr);
    return;
  }

  // The turn from the start direction to the pointer's, about the centre.
  const DPOINT u = ttd::UnitVector(handles[6], point);
  // Dot and cross product of two unit vectors: from (1, 0) to (0, 1) the cosine is 0 and the sine
  // 1, a quarter turn counterclockwise.
  const double cosine = u.x * startDirection.x + u.y * startDirection.y;
  const double sine = u.y * startDirection.x - u.x * startDirection.y;

  DPOINT factors{1, 1};
  // With the anchor at 0 and a reference of 200, a pointer at 300 gives 1.5; one at -100, past the
  // anchor, gives -0.5 and mirrors.
  if (referenceDistance.x != 0) factors.x = (double(point.x) - anchor.x) / referenceDistance.x;
  if (referenceDistance.y != 0) factors.y = (double(point.y) - anchor.y) / referenceDistance.y;
  factors = ttd::ConstrainFactors(factors, shift, ctrl);

  // The handles too start again from the press, and their pixels with them, as the slant and the
  // turn below change screenHandles directly.
  std::copy(std::begin(startHandles), std::end(startHandles), std::begin(handles));
  HandlesToScreen();

  if (mode < 4) {
    scale = factors;
    // Handle 6, the centre, is left out here and in the loops below.
    for (int i = 0; i < 6; ++i) {
      handles[i].x = ttd::RoundHalfUp((double(handles[i].x) - anchor.x) * scale.x) + anchor.x;
      handles[i].y = ttd::RoundHalfUp((double(handles[i].y) - anchor.y) * scale.y) + anchor.y;
    }
    HandlesToScreen();
  } else if (mode == 4) {
    // With 1000 units per em the divisor is 333.3, so a pull of 100 units to the right gives k =
    // -0.3. A corner 100 pixels above the base has a y difference of -100 and moves about 30
    // pixels right.
    const double k = (double(slantBase.x) - point.x) / SlantDivisor();
    for (int i = 0; i < 6; ++i)
      screenHandles[i].x += ttd::Truncated((double(screenHandles[i].y) - slantBaseScreen.y) * k);
    // In this mode turn carries the two slant factors for SlantPoints, not a sine and cosine; the
    // sign is changed so that a pull to the right counts as positive.
    turn[0] = -k;
    turn[1] = 0;
  } else {
    turn[0] = sine;
    turn[1] = cosine;
    const IPOINT c = handles[6];
    const IPOINT cs = screenHandles[6];
    for (int i = 0; i < 6; ++i) {
      const double dx = double(handles[i].x) - c.x, dy = double(handles[i].y) - c.y;
      // At a quarter turn a handle 100 units right of the centre goes to 100 units above it; on
      // the screen that is 100 pixels less in y.
      handles[i].x = c.x + ttd::RoundHalfUp(dx * cosine - dy * sine);
      handles[i].y = c.y + ttd::RoundHalfUp(dx * sine + dy * cosine);
      // Screen y grows downwards: the same turn with the sine negated.
      const double sx = double(screenHandles[i].x) - cs.x, sy = double(screenHandles[i].y) - cs.y;
      screenHandles[i].x = cs.x + ttd::RoundHalfUp(sx * cosine + sy * sine);
      screenHandles[i].y = cs.y + ttd::RoundHalfUp(-sx * sine + sy * cosine);
    }
  }
  ApplyTransform(0);
}

void TRANSFORMTOOL::ApplyTransform(int recompute) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  // Called before the first change and once in the tool's life, so one undo takes back all its
  // drags and arrow moves together.
  if (mode != 6 && !changed) {
    view->BeforeGlyphChange(view->glyphIndex, kUndoKind);
    glyph->FreeTrueTypeData();
    changed = 1;
  }

  // The glyph returns to its state at the press before the box is measured, so the box just below
  // is that of the untouched outline.
  glyph->AssignOutline(snapshot.get());
  SRECT box;
  box.MakeEmpty();
  glyph->GetBoundsWithComponents(view->context, &box, nullptr, 0, 0);
  if (!box.IsEmpty()) repaintBox.Include(IRECT().SetFromSRECT(box));

  GEOMCONTEXT* context = &view->context;
  switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
      glyph->ScalePoints(context, scale.x, scale.y, ttd::ShortOf(anchor), wholeGlyph);
      break;
    case 4:
      glyph->SlantPoints(context, turn[0], turn[1], ttd::ShortOf(slantBase), wholeGlyph);
      break;
    case 5:
      glyph->RotatePoints(context, turn[0], turn[1], ttd::ShortOf(handles[6]), wholeGlyph);
      break;
    case kMoveMode: {
      // The points move in 16 bits and would wrap to the far side: the
      // offset stops where the press's box reaches the edge of the range.
      const IRECT box = ttd::BoxOfPoints(startHandles, 4);
      // With the press's box ending at x 32000, a drag of 1000 to the right stops at 767. The
      // inner min and max with 0 keep the lower bound from passing the upper one when the box
      // already reaches beyond the range.
      const IPOINT offset{
          int32_t(std::clamp<int64_t>(int64_t(handles[0].x) - startHandles[0].x,
                                      std::min<int64_t>(0, int64_t(INT16_MIN) - box.xmin),
                                      std::max<int64_t>(0, int64_t(INT16_MAX) - box.xmax))),
          int32_t(std::clamp<int64_t>(int64_t(handles[0].y) - startHandles[0].y,
                                      std::min<int64_t>(0, int64_t(INT16_MIN) - box.ymin),
                                      std::max<int64_t>(0, int64_t(INT16_MAX) - box.ymax)))};
      glyph->MovePoints(context, 0, 0, ttd::ShortOf(offset), wholeGlyph);
      break;
    }
    default:
      break;
  }
  // The drag passes 0, because measuring here would replace the turned or scaled handles with a
  // new upright box.
  if (recompute) ComputeHandles(0);

  box.MakeEmpty();
  glyph->GetBoundsWithComponents(view->context, &box, nullptr, 0, 0);
  if (!box.IsEmpty()) repaintBox.Include(IRECT().SetFromSRECT(box));
  repaintBox.Include(ttd::BoxOfPoints(screenHandles, kHandleCount));
  if (glyph->auditFindings) glyph->auditFindings->DeleteAll();
  if (repaintBox.IsEmpty()) return;
  // Markers reach out past the points they mark, so the box needs a margin.
  repaintBox.Inflate(kRepaintMargin);
  const ui::Rect client = view->GetClientRect();
  // Cut to the client area; a change wholly outside it leaves an empty rectangle and no repaint.
  const ui::Rect dirty{std::max(repaintBox.xmin, client.left), std::max(repaintBox.ymin, client.top),
                       std::min(repaintBox.xmax, client.right),
                       std::min(repaintBox.ymax, client.bottom)};
  if (!dirty.IsEmpty()) view->Invalidate(&dirty);
}

void TRANSFORMTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  // Comes before the test, so the capture is also given up when no drag is running.
  ui::Window::ReleaseCapture();
  if (mode == kIdle || view == nullptr) return;
  // The handles now take the box of the outline as it really came out; 0 keeps the centre where
  // the drag left it.
  ComputeHandles(0);
  if (view->HasGlyph())
    ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                         reinterpret_cast<ui::LPARAM>(view));
  // Set before the repaint, so that Draw maps the measured handles and shows the idle picture.
  mode = kIdle;
  view->Invalidate();
  view->Update();
}

// ---------------------------------------------------------------------------
// Keys and the Meter bar

void TRANSFORMTOOL::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
  if (mode != kIdle || view == nullptr || !view->HasGlyph()) return;
  int32_t dx = 0, dy = 0;
  switch (key) {
    case ui::vk::kLeft:
      dx = -1;
      break;
    case ui::vk::kUp:
      // Font y grows upwards, so Up adds and Down subtracts.
      dy = 1;
      break;
    case ui::vk::kRight:
      dx = 1;
      break;
    case ui::vk::kDown:
      dy = -1;
      break;
    default:
      return;
  }
  // GetKeyState is negative while a key is held. Shift makes the step 10 units; kMenu below is the
  // Alt key.
  if (ui::GetKeyState(ui::vk::kShift) < 0) {
    dx *= 10;
    dy *= 10;
  }
  GLYPH* glyph = view->glyph;
  // The same flag as in ApplyTransform, so keys and drags share one undo step.
  if (!changed) {
    view->BeforeGlyphChange(view->glyphIndex, kUndoKind);
    glyph->FreeTrueTypeData();
    changed = 1;
  }
  const SPOINT offset = SPOINT::Clamped(dx, dy);
  glyph->MoveSelection(&view->context, &offset, ui::GetKeyState(ui::vk::kMenu) < 0 ? 1 : 0);
  // ComputeHandles(0) leaves the centre alone, so it is moved here to stay with the selection.
  handles[6].x += dx;
  handles[6].y += dy;
  ComputeHandles(0);
  view->Invalidate();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

int TRANSFORMTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string*, std::string*) {
  if (view == nullptr || view->mapping() == nullptr) return 0;
  const ui::Point c = view->ScreenToClient(ui::GetCursorPos());
  const VIEWTRANSFORM& m = *view->mapping();
  // This is the raw pointer position, neither snapped nor constrained as in a drag.
  const SPOINT font = SPOINT::Clamped(m.ToFontX(c.x), m.ToFontY(c.y));
  if (x != nullptr) *x = font.x;
  if (y != nullptr) *y = font.y;

  METERRECORD record;
  record.x = font.x;
  record.y = font.y;
  constexpr int16_t kPointAndOffset = METERRECORD::kShowX | METERRECORD::kShowY |
                                      METERRECORD::kShowDx | METERRECORD::kShowDy;
  constexpr int16_t kPointAndAngle =
      METERRECORD::kShowX | METERRECORD::kShowY | METERRECORD::kShowAngle;
  record.shown = int16_t(METERRECORD::kShowX | METERRECORD::kShowY);
  if (mode >= 0 && mode < 4) {
    // Factors are shown as percentages in the offset fields: a scale of 1.5 reads 150.
    record.dx = ttd::Percent(scale.x);
    record.dy = ttd::Percent(scale.y);
    record.shown = kPointAndOffset;
  } else if (mode == 4) {
    record.dx = ttd::Percent(turn[0]);
    record.dy = ttd::Percent(turn[1]);
    record.shown = kPointAndOffset;
  } else if (mode == 5) {
    const double sine = turn[0], cosine = turn[1];
    double degrees = 0;
    // A sine of 0.5 with a cosine of 0.866 reads 30 degrees; counterclockwise is positive.
    if (cosine != 0)
      degrees = std::atan2(sine, cosine) * 180.0 / M_PI;
    else if (sine > 0)
      degrees = 90;
    else if (sine < 0)
      degrees = -90;
    record.angle = degrees;
    record.shown = kPointAndAngle;
  } else if (mode == kMoveMode) {
    // The whole way since the press, not the last step.
    record.dx = handles[0].x - startHandles[0].x;
    record.dy = handles[0].y - startHandles[0].y;
    record.shown = kPointAndOffset;
  }
  // The record lives on this function's stack, so its pointer is good only until the call returns.
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&record));
  return 3;
}

void RegisterTransformTool() {
  // The panel's template is registered along with the maker, so it is there before the constructor
  // asks the frame to show it.
  RegisterToolPanel();
  RegisterToolMaker(tool_class::kTransform, ttd::MakeTransform);
}
