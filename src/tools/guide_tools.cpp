/*
 * Lets the user drag a guide, or a new pair of guides, in the glyph view and writes the result
 * straight into a guide set. HGUIDETOOL holds the shared drag loop: a move snaps the coordinate to
 * nodes, takes the old drawing away, stores the new value through ApplyDrag and draws again;
 * release, right press and Apply end the drag and pop the tool. The guide line tools fill in its
 * hooks for both axes, choosing slots by axis, while TWOGUIDETOOL runs a loop of its own on
 * dragPoint. The painter's editedGuideSet and editedGuide are shared state that marks the guides
 * under edit and has to be cleared before the tool goes. RegisterGuideTools makes three of the
 * tools available by class.
 */
#include "tools/guide_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

// What each tool answers, besides the TOOL defaults:
//
//   HGUIDETOOL      move: snapped axis coordinate -> ApplyDrag; release:
//                   FinishDrag, or RemoveItem when dropped outside the
//                   window (AutoRemoveHints); right press: RemoveItem
//   HGUIDELINETOOL  a guide moved parallel or turned about the far edge;
//                   optional node tracking at the release
//   TWOGUIDETOOL    two new guides placed together from the ruler corner
//
// The feedback is XOR drawn on the view while the mouse moves and again from
// Draw when the view repaints during the drag, so the next XOR drawing still
// finds its own pixels.

namespace guide_tools_detail {

// The change kind of the undo point before nodes follow a guide.
constexpr int16_t kTrackingChange = 19;
// The view commands that repaint the rulers and the corner.
constexpr int32_t kRepaintHRuler = 101;
constexpr int32_t kRepaintVRuler = 102;
constexpr int32_t kRepaintCorner = 103;
// 180 divided by pi; turns the radians of atan2 into degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint32_t kRightAligned = 1;
constexpr int kGlobalGuidePen = 11;
constexpr int kGlyphGuidePen = 9;
constexpr gfx::Color kLabelText = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kGlobalLabelPaper = gfx::Rgb(128, 0, 0);
constexpr gfx::Color kGlyphLabelPaper = gfx::Rgb(0, 0, 128);

// A guide's slant keeps it within 45 degrees of its axis.
int16_t ClampSlant(int64_t v) { return int16_t(std::clamp<int64_t>(v, -10000, 10000)); }

// Rounds to the nearest integer with an exact half going to the lower one: 2.5 gives 2, 2.6 gives
// 3 and -2.5 gives -3. The clamp comes before the cast because converting a double outside the
// int32_t range is undefined.
int32_t RoundHalfUp(double v) {
  const double r = std::ceil(v - 0.5);
  return int32_t(std::clamp(r, -2.0e9, 2.0e9));
}

// The coordinate at t of the line through a and b, measured along the other
// axis: (t - a.along) x b.across - (t - b.along) x a.across over
// (b.along - a.along). The caller has made sure the divisor is not 0.
int32_t LineAt(double t, double aAlong, double aAcross, double bAlong, double bAcross) {
  // A level line needs no division and gives its exact coordinate at any t.
  if (aAcross == bAcross) return RoundHalfUp(bAcross);
  // For the points (100, 50) and (300, 70), t = 0 gives (-100 x 70 + 300 x 50) / 200 = 40, and t =
  // 10000 gives 1040.
  return RoundHalfUp(((t - aAlong) * bAcross - (t - bAlong) * aAcross) / (bAlong - aAlong));
}

// A guide's width is its rise over 10000 units along the axis, so 1000 is 5.7 degrees and comes
// out as 6, and the limit of 10000 is 45 degrees. Small slants round to 0.
int32_t GuideAngle(const SHINT& guide) {
  return RoundHalfUp(std::atan2(double(guide.width), 10000.0) * kDegreesPerRadian);
}

// GetKeyState is negative while the key is down, because the high bit of its result is set.
bool ShiftHeld() { return ui::GetKeyState(ui::vk::kShift) < 0; }
bool ControlHeld() { return ui::GetKeyState(ui::vk::kControl) < 0; }

// Marks the font as modified before the message goes out, so whoever handles it already finds the
// flag set.
void SendGlyphChanged(CEditWnd* view) {
  if (view->font != nullptr) view->font->modified = 1;
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

// The first node point of the master whose screen coordinate on the axis
// equals that of `c`; c itself when none does.
int32_t SnapAlongAxis(const CEditWnd* view, int32_t master, int32_t c, bool horizontal) {
  // A negative master, as the tools set when the guide set has no slot for it, gets no snapping.
  if (view == nullptr || view->glyph == nullptr || master < 0) return c;
  const GLYPH& g = *view->glyph;
  const int masters = int(g.Masters());
  if (master >= masters) return c;
  const GEOMCONTEXT& context = view->context;
  // The comparison is made in screen pixels, so the reach of the snap follows the zoom: if 700 and
  // 702 fall on the same pixel row, a guide dragged to 700 takes the node's 702. Zoomed in far
  // enough, the two no longer match.
  const int32_t target = horizontal ? context.ToScreenY(c) : context.ToScreenX(c);
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    // The cast only gives access to GetNode on the const glyph; the loop reads and writes nothing.
    const NODE* node = const_cast<GLYPH&>(g).GetNode(i);
    if (node == nullptr) break;
    for (int k = 0; k < node->PointCount(); ++k) {
      const SPOINT p = node->Point(k, master, masters);
      // The first match in node order wins, even if a later point lies nearer to c in font units.
      if (horizontal ? context.ToScreenY(p.y) == target : context.ToScreenX(p.x) == target)
        return horizontal ? p.y : p.x;
    }
  }
  return c;
}

}  // namespace guide_tools_detail

namespace gtd = guide_tools_detail;

// ---------------------------------------------------------------------------
// HGUIDETOOL

HGUIDETOOL::HGUIDETOOL(CEditWnd* v, TOOL* p, int32_t i) : TOOL(v, p), index(i) {
  // Virtual calls made here would reach the empty hooks of this class, so BeginDrag is left to the
  // derived constructors. They may still change axis afterwards, since nothing in this constructor
  // reads it.
  axis = kHorizontal;
  toolKind = p != nullptr ? p->toolKind : 0;
  busy = 1;
  cursor = ui::LoadCursor(kCursor);
  // Without a view there is no timer and no capture, and the handlers that need a view test for it
  // themselves.
  if (view == nullptr) return;
  master = view->context.master;
  StartAutoScroll();
  view->SetCapture();
}

HGUIDETOOL::~HGUIDETOOL() = default;

const ui::Cursor* HGUIDETOOL::LoadCursor() { return ui::LoadCursor(kCursor); }

// Only the coordinate across the guide counts: a horizontal guide is out above or below the
// window, however far the pointer has gone sideways. The edges count as inside, so with a bottom
// of 400, y = 400 stays and 401 is out.
bool HGUIDETOOL::DraggedOut() const {
  if (view == nullptr) return false;
  const ui::Rect client = view->GetClientRect();
  if (axis == kHorizontal) {
    const int32_t y = view->context.ToScreenY(dragPoint.y);
    return y < client.top || y > client.bottom;
  }
  const int32_t x = view->context.ToScreenX(dragPoint.x);
  return x < client.left || x > client.right;
}

// busy is cleared first, so a handler or repaint reached from the calls below finds the drag over.
// Pop comes last, and the callers return right after this method without touching a field.
void HGUIDETOOL::EndAndPop() {
  busy = 0;
  StopAutoScroll();
  ui::Window::ReleaseCapture();
  Pop();
}

// A tool on the blend has written nothing, so it has nothing to delete
// either: it only takes its drawing away.
void HGUIDETOOL::RemoveAndPop() {
  // The drawing has to go while the guide still exists, because the guide tools' DrawFeedback
  // reads the value from the set and draws nothing once the index is invalid. With busy at 0, a
  // repaint in between does not put the drawing back.
  busy = 0;
  DrawFeedback(nullptr);
  if (EditsMaster())
    RemoveItem();
  else
    FinishDrag();
  EndAndPop();
}

// Runs the erase, change, draw cycle. DrawFeedback works from the current value, so the first call
// must come before dragPoint and the guide change; otherwise it would invert a new line and leave
// the old one standing.
void HGUIDETOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  ClampPoint(&x, &y);
  const VIEWTRANSFORM& m = *view->mapping();
  const int32_t c = SnapToNodes(axis == kHorizontal ? m.ToFontY(y) : m.ToFontX(x));
  // An unchanged coordinate ends here, which leaves the drawing alone while the pointer moves
  // along the guide or within one snapped position.
  if (c == DragCoordinate()) return;
  DrawFeedback(nullptr);
  if (axis == kHorizontal)
    dragPoint.y = TOOL::ClampFontUnit(c);
  else
    dragPoint.x = TOOL::ClampFontUnit(c);
  // ApplyDrag may decide to change nothing; the second drawing then simply restores what the first
  // one took away.
  ApplyDrag();
  DrawFeedback(nullptr);
}

// Deletion needs three things: a real master under edit, the AutoRemoveHints option and a drop
// outside the window. Otherwise the value already stored by the moves is kept and FinishDrag
// completes it.
void HGUIDETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  if (EditsMaster() && g_Options != nullptr && g_Options->AutoRemoveHints && DraggedOut()) {
    RemoveAndPop();
    return;
  }
  FinishDrag();
  EndAndPop();
}

// A right press during the drag removes the guide wherever it is, without asking the
// AutoRemoveHints option.
void HGUIDETOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {
  if (busy) RemoveAndPop();
}

void HGUIDETOOL::SendGlyphChanged() {
  if (view != nullptr) gtd::SendGlyphChanged(view);
}

// Ends the drag from outside with the guide left at its last dragged value. FinishDrag is not
// called, so no nodes are tracked; the guide line tools clear their painter mark in the
// destructor.
void HGUIDETOOL::Apply() {
  if (busy) DrawFeedback(nullptr);
  if (view != nullptr) view->Invalidate();
  EndAndPop();
}

// A null canvas is refused because DrawFeedback would take it as a request to draw directly on the
// window, which would invert the feedback away.
void HGUIDETOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawFeedback(canvas);
}

// Returns 2 with y filled; VGUIDETOOL returns 1 with x filled and TWOGUIDETOOL 3 with both. An
// idle tool leaves the answer to TOOL.
int HGUIDETOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (y != nullptr) *y = dragPoint.y;
  return 2;
}

// An empty pair of hooks. A subclass that draws must make two calls with the same state cancel
// out, as OnMouseMove and RemoveAndPop rely on it.
void HGUIDETOOL::DrawFeedback(CANVAS*) {}
void HGUIDETOOL::InvalidateFeedback() {}

// The last argument picks the axis: true compares y coordinates, false, in the vertical tools, x.
int32_t HGUIDETOOL::SnapToNodes(int32_t coordinate) {
  return gtd::SnapAlongAxis(view, master, coordinate, true);
}

// ApplyDrag carries dragPoint into the dragged item and LoadDragPoint goes the other way. An
// override of one has to stay the inverse of the other, or the guide jumps at the first move.
void HGUIDETOOL::ApplyDrag() {}
void HGUIDETOOL::LoadDragPoint() {}
void HGUIDETOOL::RemoveItem() {}
void HGUIDETOOL::BeginDrag() {}
void HGUIDETOOL::FinishDrag() {}

// ---------------------------------------------------------------------------
// VGUIDETOOL

VGUIDETOOL::VGUIDETOOL(CEditWnd* v, TOOL* p, int32_t i) : HGUIDETOOL(v, p, i) {
  // The base constructor has already set the horizontal axis and cursor; both are replaced here.
  axis = kVertical;
  cursor = ui::LoadCursor(kCursor);
}

const ui::Cursor* VGUIDETOOL::LoadCursor() { return ui::LoadCursor(kCursor); }

int VGUIDETOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (x != nullptr) *x = dragPoint.x;
  return 1;
}

int32_t VGUIDETOOL::SnapToNodes(int32_t coordinate) {
  return gtd::SnapAlongAxis(view, master, coordinate, false);
}

// ---------------------------------------------------------------------------
// HGUIDELINETOOL

HGUIDELINETOOL::HGUIDELINETOOL(CEditWnd* v, TOOL* p, int32_t i, GUIDESET* guides, int all)
    : HGUIDETOOL(v, p, i) {
  // Start draws at once, and during this constructor its virtual calls reach the horizontal
  // versions. A class derived from this one therefore has to use the DeferStart constructor.
  Start(guides, all, kLeftEndCursor, kRightEndCursor);
}

// Leaves the guide set unattached; the derived constructor sets its axis and then calls Start
// itself.
HGUIDELINETOOL::HGUIDELINETOOL(CEditWnd* v, TOOL* p, int32_t i, DeferStart)
    : HGUIDETOOL(v, p, i) {}

// Attaches the guide set and begins the drag. The master is checked against the set before
// BeginDrag, which already reads the guide's value. With an invalid index the drag does not begin,
// and the drawing methods do nothing.
void HGUIDELINETOOL::Start(GUIDESET* guides, int all, int32_t firstEndCursor,
                           int32_t secondEndCursor) {
  guideSet = guides;
  allMasters = all ? 1 : 0;
  // The set is the font's own only if it is the very object the font holds. The flag picks the
  // colours and decides whether tracking may run over the whole font.
  global = view != nullptr && view->font != nullptr && guides != nullptr &&
                   view->font->guides.get() == guides
               ? 1
               : 0;
  // A master the set does not have has no slot either.
  if (guideSet != nullptr && master >= guideSet->masters) master = -1;
  endCursors[0] = ui::LoadCursor(firstEndCursor);
  endCursors[1] = ui::LoadCursor(secondEndCursor);
  cursor = LoadCursor();
  RefreshCursor();
  if (view != nullptr && HasGuide()) BeginDrag();
}

// The axis picks the array, which lets the vertical tool inherit the storing, marking and removing
// code unchanged.
EXARRAY<SHINT>* HGUIDELINETOOL::Guides() const {
  if (guideSet == nullptr) return nullptr;
  return axis == kHorizontal ? &guideSet->hguides : &guideSet->vguides;
}

// False for a missing set, a negative index or one past the last guide. It must hold before
// anything indexes Guides()->data().
bool HGUIDELINETOOL::HasGuide() const {
  const EXARRAY<SHINT>* guides = Guides();
  return guides != nullptr && index >= 0 && index < guides->Count();
}

// The array keeps one row per guide with a value for each master, so guide 2 of a set with 4
// masters has its master 1 at element 2 x 4 + 1 = 9. The result is a reference: assigning to it
// changes the guide itself.
SHINT& HGUIDELINETOOL::Value() {
  if (EditsMaster() && HasGuide() && master < guideSet->masters)
    return Guides()->data()[int64_t(index) * guideSet->masters + master];
  // On the blend the drag works on this private value, and the guide set stays untouched.
  return secondValue;
}

// Catches a drag that ended without FinishDrag or RemoveItem, as after Apply. Once both slots have
// been released the painter no longer names this set, and there is nothing left to do.
HGUIDELINETOOL::~HGUIDELINETOOL() {
  if (view == nullptr || guideSet == nullptr || view->painter.editedGuideSet != guideSet) return;
  MarkCurrent(false);
  view->Invalidate();
}

// Slot 0 is for the horizontal guide and slot 1 for the vertical. Switching off leaves a mark on
// another set alone and lets go of the set only when both slots are empty: from {3, 2}, a
// horizontal tool leaves {-1, 2} with the set still named.
void HGUIDELINETOOL::MarkCurrent(bool on) {
  if (view == nullptr) return;
  GLYPHPAINTER& painter = view->painter;
  const int slot = axis == kHorizontal ? 0 : 1;
  if (on) {
    painter.editedGuideSet = guideSet;
    painter.editedGuide[slot] = index;
  } else if (painter.editedGuideSet == guideSet) {
    painter.editedGuide[slot] = -1;
    if (painter.editedGuide[0] < 0 && painter.editedGuide[1] < 0) painter.editedGuideSet = nullptr;
  }
}

// The ruler is repainted through the previous tool, so without one nothing is asked for.
void HGUIDELINETOOL::RepaintRuler() {
  if (previous != nullptr)
    previous->OnViewCommand(axis == kHorizontal ? gtd::kRepaintHRuler : gtd::kRepaintVRuler,
                            nullptr);
}

// Both axes: along the guide is x for a horizontal guide, y for a vertical
// one; its ends are at the view's edges along that direction.
void HGUIDELINETOOL::BeginDrag() {
  const bool level = axis == kHorizontal;
  const ui::Rect client = view->GetClientRect();
  // The constructor receives no click point, so the pointer's present position decides what has
  // been grabbed.
  const ui::Point at = view->ScreenToClient(ui::GetCursorPos());
  const VIEWTRANSFORM& m = *view->mapping();
  const auto toFont = [&](int32_t along) { return level ? m.ToFontX(along) : m.ToFontY(along); };
  const int32_t along = level ? at.x : at.y;
  const int32_t nearEdge = level ? client.left : client.top;
  const int32_t farEdge = level ? client.right : client.bottom;
  SHINT value = Value();
  if (!EditsMaster()) {
    // The blend has no slot: the feedback starts from the value the view
    // shows, which the tool then moves without storing.
    const int32_t masters = guideSet->masters;
    // PickValue gets the guide's whole row of masters, not a single slot.
    view->context.PickValue(&value, Guides()->data() + int64_t(index) * masters, masters);
  }
  mode = kMove;
  startValue = secondValue = value;
  // Near an end of the visible guide the drag turns it, elsewhere it moves it. The second test
  // overrules the first, so in a view too small for both zones the far end wins.
  if (along <= kEndZone) mode = kFirstEnd;
  if (along >= farEdge - kEndZone) mode = kSecondEnd;
  // Keeps a slanted guide from jumping to the pointer. If the guide stands at 700 and passes 730
  // under the pointer, the offset is 30; a pointer at 750 then gives a position of 720.
  grabOffset = value.GuideOffsetAt(toFont(along)) - value.position;
  grabbedEnd = toFont(nearEdge);
  pivot = toFont(farEdge);
  // The grabbed end is the one near the pointer and the pivot the opposite edge, so grabbing the
  // far end exchanges them.
  if (mode == kSecondEnd) std::swap(grabbedEnd, pivot);
  // Read once and kept, because the guide changes with each step while the pivot has to stay where
  // it was.
  pivotValue = mode == kMove ? value.position : value.GuideOffsetAt(pivot);
  // The cursor array is indexed by mode - 1, so the two end modes must be 1 and 2.
  cursor = mode == kMove ? LoadCursor() : endCursors[mode - 1];
  RefreshCursor();
  // The mark is set before the band is invalidated and Update paints it at once. The first
  // inversion then lands on a background already painted in the editing state.
  MarkCurrent(true);
  InvalidateFeedback();
  view->Update();
  LoadDragPoint();
  DrawFeedback(nullptr);
}

// Sets dragPoint so that ApplyDrag would give back the present guide. For a move that is the
// coordinate under the pointer, position plus grabOffset; for an end it is the guide's coordinate
// at the grabbed edge.
void HGUIDELINETOOL::LoadDragPoint() {
  const SHINT value = Value();
  (axis == kHorizontal ? dragPoint.y : dragPoint.x) =
      TOOL::ClampFontUnit(mode == kMove ? int64_t(value.position) + grabOffset
                                       : value.GuideOffsetAt(grabbedEnd));
}

void HGUIDELINETOOL::ApplyDrag() {
  if (view == nullptr) return;
  const bool level = axis == kHorizontal;
  // A reference on purpose: the writes below go into the master's slot, or into secondValue on the
  // blend.
  SHINT& value = Value();
  const int32_t across = level ? dragPoint.y : dragPoint.x;
  if (mode == kMove) {
    value.position = TOOL::ClampFontUnit(int64_t(across) - grabOffset);
  } else {
    // The angle is constrained on font points; the line is then read along
    // the guide (x of a horizontal guide, y of a vertical one).
    const auto point = [level](int32_t along, int32_t off) {
      // Puts the pair in x, y order for either axis, with both numbers clamped to font units.
      return level ? SPOINT::Clamped(along, off) : SPOINT::Clamped(off, along);
    };
    const SPOINT q = point(pivot, pivotValue);
    SPOINT p = point(grabbedEnd, across);
    // With Shift the end is turned about the pivot in steps of kSlantStep, which may also change
    // its coordinate along the guide. That is why both coordinates are read back from p.
    if (gtd::ShiftHeld()) ConstrainAngle(&p, q, p, kSlantStep);
    const int32_t pAlong = level ? p.x : p.y, pAcross = level ? p.y : p.x;
    const int32_t qAlong = level ? q.x : q.y, qAcross = level ? q.y : q.x;
    if (pAcross == qAcross) {
      // Straight through the pivot (also the constraint's dead zone, which
      // puts the end on the pivot itself).
      value.position = TOOL::ClampFontUnit(qAcross);
      value.width = 0;
    } else if (pAlong == qAlong) {
      // The end square with the pivot across the guide: a line that never
      // crosses the zero line. The step leaves the guide as it was.
      return;
    } else {
      // The line is stored as its value at 0 and its rise to 10000. With the end at (100, 50) and
      // the pivot at (300, 70), these are 40 and 1040 - 40 = 1000.
      const int32_t position = gtd::LineAt(0, pAlong, pAcross, qAlong, qAcross);
      const auto toScreen = [this, level](int32_t c) {
        return level ? view->context.ToScreenY(c) : view->context.ToScreenX(c);
      };
      int64_t slant = 0;
      // If the dragged end and the pivot fall on the same pixel across the guide, the slant stays
      // 0, so a guide that looks straight on screen becomes exactly straight.
      if (toScreen(across) != toScreen(pivotValue))
        slant = int64_t(gtd::LineAt(10000, pAlong, pAcross, qAlong, qAcross)) - position;
      value.position = TOOL::ClampFontUnit(position);
      value.width = gtd::ClampSlant(slant);
    }
  }
  // Copies the new value over the guide's whole row. The source is itself an element of that row,
  // which does no harm because it is overwritten with its own value. On the blend there is no slot
  // to copy from.
  if (allMasters && EditsMaster() && &value != &secondValue) {
    SHINT* slot = Guides()->data() + int64_t(index) * guideSet->masters;
    std::fill(slot, slot + guideSet->masters, value);
  }
}

// Moves nodes that lay on the guide's old line over to the new one, if bit 0x2 of TrackingMode is
// set and Ctrl is not held at the release.
void HGUIDELINETOOL::TrackNodes(uint32_t) {
  if (g_Options == nullptr || !(g_Options->TrackingMode & 0x2) || gtd::ControlHeld()) return;
  FONT* font = view->font;
  if (font == nullptr) return;
  // TrackingDistance counts in thousandths of the em: with upm 2048 and a distance of 5, 10240 /
  // 1000 gives 10 units. The product is taken in 64 bits and clamped to the range of int.
  const int tolerance =
      int(std::clamp<int64_t>(int64_t(font->info.upm) * g_Options->TrackingDistance / 1000, 0,
                              0x7FFFFFFF));
  const SHINT now = Value();
  // Bit 0x4 extends tracking to the whole font, but only for a guide of the font's own set; a
  // glyph's guide goes on to the single glyph below.
  if ((g_Options->TrackingMode & 0x4) && global) {
    const ui::WaitCursorScope wait;
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (g == nullptr || g->NodeCount() <= 1) continue;
      // Each glyph that will change gets its own undo point first.
      if (!g->AlignNodesToLine(&view->context, startValue, now, axis, tolerance, 0)) continue;
      // The undo point has to be taken between the trial call with 0 and the real one with 1.
      // Taken later it would hold the nodes already moved.
      view->BeforeGlyphChange(i, gtd::kTrackingChange);
      g->AlignNodesToLine(&view->context, startValue, now, axis, tolerance, 1);
      ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(i), reinterpret_cast<ui::LPARAM>(font));
    }
    // The glyph in the view was handled by the loop along with the others, so it must not be
    // aligned again.
    return;
  }
  GLYPH* g = view->glyph;
  if (g == nullptr || !g->AlignNodesToLine(&view->context, startValue, now, axis, tolerance, 0))
    return;
  view->BeforeGlyphChange(view->glyphIndex, gtd::kTrackingChange);
  g->AlignNodesToLine(&view->context, startValue, now, axis, tolerance, 1);
  view->Invalidate();
}

void HGUIDELINETOOL::FinishDrag() {
  if (view == nullptr) return;
  MarkCurrent(false);
  RepaintRuler();
  // On the blend nothing was stored, so there is no slant to remember, no node to move and no
  // change to report. Tracking runs before the notice so that its receiver sees the nodes in their
  // final places.
  if (EditsMaster() && HasGuide()) {
    (axis == kHorizontal ? g_LastHGuideSlant : g_LastVGuideSlant) = Value().width;
    TrackNodes(0);
    gtd::SendGlyphChanged(view);
  }
  // The band is worked out from the final value, which is where the last drawing stands.
  InvalidateFeedback();
}

// The mark is cleared before the removal, since the following guides move down and the old index
// would then name a different one.
void HGUIDELINETOOL::RemoveItem() {
  if (view == nullptr) return;
  MarkCurrent(false);
  if (HasGuide()) Guides()->RemoveAt(index, 1, false);
  RepaintRuler();
  gtd::SendGlyphChanged(view);
  // The guide no longer exists: the band it was drawn in is repainted
  // from the layers.
  view->Invalidate();
}

void HGUIDELINETOOL::DrawFeedback(CANVAS* canvas) {
  if (view == nullptr || !HasGuide()) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const VIEWTRANSFORM& m = *view->mapping();
  const SHINT value = Value();
  // The guide is straight, so its values at the two window edges are enough to draw it.
  const int32_t yLeft = view->context.ToScreenY(value.GuideOffsetAt(m.ToFontX(client.left)));
  const int32_t yRight = view->context.ToScreenY(value.GuideOffsetAt(m.ToFontX(client.right)));
  c->SaveDC();
  if (const gfx::Pen* pen = SharedPen(global ? gtd::kGlobalGuidePen : gtd::kGlyphGuidePen))
    c->SelectPen(pen);
  c->SetROP2(gfx::Mix::kXor);
  // Both ends lie one pixel beyond the client area, so the line runs through the full width.
  c->MoveTo(client.left - 1, yLeft);
  c->LineTo(client.right + 1, yRight);
  c->SetTextColors(gtd::kLabelText, global ? gtd::kGlobalLabelPaper : gtd::kGlyphLabelPaper);
  // The label stands at the left edge but shows the position, the guide's value at 0. On a slanted
  // guide this differs from its height at that edge.
  c->DrawSmallNumber(client.left + 2, yLeft - 7, value.position, 0, gfx::rop::kSrcInvert);
  const int32_t angle = gtd::GuideAngle(value);
  // The angle is shown only if it does not round to 0; a width of 80, about 0.46 degrees, gets no
  // label. A falling guide has it below its right end and a rising one above, clear of the line.
  if (angle != 0)
    c->DrawSmallNumber(client.right - 1, angle < 0 ? yRight + 2 : yRight - 7, angle,
                       gtd::kRightAligned, gfx::rop::kSrcInvert);
  c->RestoreDC();
}

void HGUIDELINETOOL::InvalidateFeedback() {
  if (view == nullptr || !HasGuide()) return;
  const ui::Rect client = view->GetClientRect();
  const VIEWTRANSFORM& m = *view->mapping();
  const SHINT value = Value();
  const int32_t yLeft = view->context.ToScreenY(value.GuideOffsetAt(m.ToFontX(client.left)));
  const int32_t yRight = view->context.ToScreenY(value.GuideOffsetAt(m.ToFontX(client.right)));
  // The margins make room for the labels. The left one stands above the line and needs nothing
  // below, while the right one may be on either side: yLeft = 100 and yRight = 120 give a band
  // from 92 to 128.
  const ui::Rect band{client.left, std::min(yLeft, yRight) - 8, client.right,
                      std::max(yRight + 8, yLeft + 1)};
  view->Invalidate(&band);
}

int HGUIDELINETOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText,
                                    std::string* yText) {
  if (!busy || view == nullptr) return TOOL::ShowCoordinates(x, y, xText, yText);
  const SHINT value = Value();
  const double angle = std::atan2(double(value.width), 10000.0) * gtd::kDegreesPerRadian;
  char text[64];
  std::snprintf(text, sizeof text, axis == kHorizontal ? "Y: %i" : "X: %i", int(value.position));
  if (xText != nullptr) *xText = text;
  // The text keeps one decimal where the label in the view shows whole degrees: a width of 1000
  // reads 5.7 here and 6 there.
  std::snprintf(text, sizeof text, "A: %.1f", angle);
  if (yText != nullptr) *yText = text;
  METERRECORD meter;
  meter.angle = angle;
  if (axis == kHorizontal) {
    if (y != nullptr) *y = value.position;
    meter.y = value.position;
    // The difference is start minus present, so a guide taken from 700 to 720 reports -20.
    meter.dy = startValue.position - value.position;
    meter.shown = allMasters ? 34 : 42;
  } else {
    if (x != nullptr) *x = value.position;
    meter.x = value.position;
    meter.dx = startValue.position - value.position;
    meter.shown = allMasters ? 33 : 37;
  }
  // The record lives on this stack frame, so the receiver may use the pointer only during the
  // call.
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 12;
}

int32_t HGUIDELINETOOL::GetPromptId() { return mode == kMove ? kMovePrompt : kSlantPrompt; }

void HGUIDELINETOOL::OnSetCursor() {
  ui::SetCursor(mode == kMove ? LoadCursor() : endCursors[mode - 1]);
}

// ---------------------------------------------------------------------------
// VGUIDELINETOOL

VGUIDELINETOOL::VGUIDELINETOOL(CEditWnd* v, TOOL* p, int32_t i, GUIDESET* guides, int all)
    : HGUIDELINETOOL(v, p, i, DeferStart{}) {
  // The horizontal part was built without starting. Here the axis is set and virtual calls reach
  // the vertical versions, so Start reads the right array and draws the right line.
  axis = kVertical;
  Start(guides, all, kTopEndCursor, kBottomEndCursor);
}

const ui::Cursor* VGUIDELINETOOL::LoadCursor() { return ui::LoadCursor(kCursor); }

// Repeated from VGUIDETOOL because this class descends from the horizontal guide line tool and
// would otherwise snap to y.
int32_t VGUIDELINETOOL::SnapToNodes(int32_t coordinate) {
  return gtd::SnapAlongAxis(view, master, coordinate, false);
}

// The horizontal drawing with the axes exchanged: the guide is evaluated at the y of the top and
// bottom edges and gives x.
void VGUIDELINETOOL::DrawFeedback(CANVAS* canvas) {
  if (view == nullptr || !HasGuide()) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const VIEWTRANSFORM& m = *view->mapping();
  const SHINT value = Value();
  const int32_t xTop = view->context.ToScreenX(value.GuideOffsetAt(m.ToFontY(client.top)));
  const int32_t xBottom = view->context.ToScreenX(value.GuideOffsetAt(m.ToFontY(client.bottom)));
  c->SaveDC();
  if (const gfx::Pen* pen = SharedPen(global ? gtd::kGlobalGuidePen : gtd::kGlyphGuidePen))
    c->SelectPen(pen);
  c->SetROP2(gfx::Mix::kXor);
  c->MoveTo(xTop, client.top - 1);
  c->LineTo(xBottom, client.bottom + 1);
  c->SetTextColors(gtd::kLabelText, global ? gtd::kGlobalLabelPaper : gtd::kGlyphLabelPaper);
  c->DrawSmallNumber(xTop - 2, client.top + 1, value.position, gtd::kRightAligned,
                     gfx::rop::kSrcInvert);
  const int32_t angle = gtd::GuideAngle(value);
  // The angle goes to the right of the bottom end for a negative slant and to the left for a
  // positive one, so the line does not run through the number.
  if (angle < 0)
    c->DrawSmallNumber(xBottom + 2, client.bottom - 7, angle, 0, gfx::rop::kSrcInvert);
  else if (angle > 0)
    c->DrawSmallNumber(xBottom - 2, client.bottom - 7, angle, gtd::kRightAligned,
                       gfx::rop::kSrcInvert);
  c->RestoreDC();
}

void VGUIDELINETOOL::InvalidateFeedback() {
  if (view == nullptr || !HasGuide()) return;
  const ui::Rect client = view->GetClientRect();
  const VIEWTRANSFORM& m = *view->mapping();
  const SHINT value = Value();
  const int32_t xTop = view->context.ToScreenX(value.GuideOffsetAt(m.ToFontY(client.top)));
  const int32_t xBottom = view->context.ToScreenX(value.GuideOffsetAt(m.ToFontY(client.bottom)));
  // The labels extend sideways here, hence 35 pixels instead of 8. The one at the top stands left
  // of the line and needs no room on its right: xTop = 200 and xBottom = 180 give a band from 145
  // to 215.
  const ui::Rect band{std::min(xTop, xBottom) - 35, client.top, std::max(xBottom + 35, xTop + 1),
                      client.bottom};
  view->Invalidate(&band);
}

// ---------------------------------------------------------------------------
// TWOGUIDETOOL

TWOGUIDETOOL::TWOGUIDETOOL(CEditWnd* v, TOOL* p, GUIDESET* guides) : TOOL(v, p) {
  cursor = ui::LoadCursor(kCursor);
  if (view == nullptr || view->glyph == nullptr) return;
  GLYPH* glyph = view->glyph;
  // A null set means the glyph's own guides, which are created on first use with a row size to
  // match its masters.
  if (guides == nullptr) {
    if (glyph->guides == nullptr) glyph->guides = std::make_unique<GUIDESET>(glyph->Masters());
    guides = glyph->guides.get();
  }
  guideSet = guides;
  const ui::Rect client = view->GetClientRect();
  const VIEWTRANSFORM& m = *view->mapping();
  // Append takes one row, so the vector holds a value for each master. The two guides start
  // straight along the top and left edges.
  const std::vector<SHINT> top(size_t(guideSet->masters),
                               SHINT(TOOL::ClampFontUnit(m.ToFontY(client.top)), 0));
  guideSet->hguides.Append(top.data(), 1);
  // The new guide was appended, so it is the last one.
  hIndex = guideSet->hguides.Count() - 1;
  const std::vector<SHINT> left(size_t(guideSet->masters),
                                SHINT(TOOL::ClampFontUnit(m.ToFontX(client.left)), 0));
  guideSet->vguides.Append(left.data(), 1);
  vIndex = guideSet->vguides.Count() - 1;
  busy = 1;
  master = view->context.master;
  RefreshCursor();
  view->SetCapture();
  BeginDrag();
}

// Releases the mark if the drag ended by Apply, which does not do so itself.
TWOGUIDETOOL::~TWOGUIDETOOL() {
  if (view == nullptr || guideSet == nullptr || view->painter.editedGuideSet != guideSet) return;
  Mark(false);
  view->Invalidate();
}

const ui::Cursor* TWOGUIDETOOL::LoadCursor() { return ui::LoadCursor(kCursor); }

// Keeps both guides where the last move put them and sends no change notice, unlike a release.
void TWOGUIDETOOL::Apply() {
  if (busy && view != nullptr) {
    DrawFeedback(nullptr);
    view->Invalidate();
  }
  busy = 0;
  StopAutoScroll();
  ui::Window::ReleaseCapture();
  Pop();
}

void TWOGUIDETOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawFeedback(canvas);
}

int32_t TWOGUIDETOOL::GetPromptId() { return kPrompt; }

// Both guides must be present, because the drag reads and writes the two together.
bool TWOGUIDETOOL::HasGuides() const {
  return guideSet != nullptr && hIndex >= 0 && hIndex < guideSet->hguides.Count() && vIndex >= 0 &&
         vIndex < guideSet->vguides.Count();
}

// Sets or clears both slots in one go, since this tool owns the pair. It does not test the view,
// so callers have to.
void TWOGUIDETOOL::Mark(bool on) {
  GLYPHPAINTER& painter = view->painter;
  if (on) {
    painter.editedGuideSet = guideSet;
    painter.editedGuide[0] = hIndex;
    painter.editedGuide[1] = vIndex;
  } else if (painter.editedGuideSet == guideSet) {
    painter.editedGuideSet = nullptr;
    painter.editedGuide[0] = painter.editedGuide[1] = -1;
  }
}

// dragPoint is loaded before the first drawing because DrawFeedback takes the cross from it and
// not from the guide set.
void TWOGUIDETOOL::BeginDrag() {
  Mark(true);
  LoadDragPoint();
  DrawFeedback(nullptr);
}

// Both guides were made with one value for every master; the blend reads
// the first.
void TWOGUIDETOOL::LoadDragPoint() {
  if (!HasGuides()) return;
  const int32_t masters = guideSet->masters;
  const int32_t m = master >= 0 && master < masters ? master : 0;
  dragPoint = SPOINT(guideSet->vguides.data()[int64_t(vIndex) * masters + m].position,
                     guideSet->hguides.data()[int64_t(hIndex) * masters + m].position);
}

// Writes the point to every master, whichever one is shown; the slants stay 0 as created.
void TWOGUIDETOOL::ApplyDrag() {
  if (!HasGuides()) return;
  const int32_t masters = guideSet->masters;
  for (int32_t k = 0; k < masters; ++k) {
    guideSet->vguides.data()[int64_t(vIndex) * masters + k].position = dragPoint.x;
    guideSet->hguides.data()[int64_t(hIndex) * masters + k].position = dragPoint.y;
  }
}

// The axes snap separately, so x may come from one node and y from another: a point in the
// pointer's column and a different one in its row together give the result.
SPOINT TWOGUIDETOOL::SnapToNodes(SPOINT point) {
  if (view == nullptr || view->glyph == nullptr) return point;
  GLYPH& g = *view->glyph;
  const int masters = int(g.Masters());
  const int m = master >= 0 && master < masters ? master : -1;
  if (m < 0) return point;
  const GEOMCONTEXT& context = view->context;
  const int32_t column = context.ToScreenX(point.x);
  const int32_t row = context.ToScreenY(point.y);
  SPOINT result = point;
  bool xMatched = false, yMatched = false;
  // The search ends after the node that completes both matches. Until then a later match on an
  // axis replaces an earlier one.
  for (int32_t i = 0; i < g.NodeCount() && !(xMatched && yMatched); ++i) {
    const NODE* node = g.GetNode(i);
    if (node == nullptr) break;
    for (int k = 0; k < node->PointCount(); ++k) {
      const SPOINT p = node->Point(k, m, masters);
      if (context.ToScreenX(p.x) == column) {
        result.x = p.x;
        xMatched = true;
      }
      if (context.ToScreenY(p.y) == row) {
        result.y = p.y;
        yMatched = true;
      }
    }
  }
  return result;
}

void TWOGUIDETOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  const VIEWTRANSFORM& m = *view->mapping();
  const SPOINT p =
      SnapToNodes(SPOINT(TOOL::ClampFontUnit(m.ToFontX(x)), TOOL::ClampFontUnit(m.ToFontY(y))));
  if (p == dragPoint) return;
  // Takes away the cross at the old dragPoint, so it must run before the assignment.
  DrawFeedback(nullptr);
  dragPoint = p;
  ApplyDrag();
  DrawFeedback(nullptr);
}

void TWOGUIDETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy || view == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t sx = view->context.ToScreenX(dragPoint.x);
  const int32_t sy = view->context.ToScreenY(dragPoint.y);
  const bool outX = sx < client.left || sx > client.right;
  const bool outY = sy < client.top || sy > client.bottom;
  // The pair is dropped only when released outside on both axes. In a view of 800 by 600, a
  // release at (900, 300) keeps both guides, with the vertical one out of sight.
  if (g_Options != nullptr && g_Options->AutoRemoveHints && outX && outY) {
    busy = 0;
    DrawFeedback(nullptr);
    RemoveItem();
    StopAutoScroll();
    ui::Window::ReleaseCapture();
    Pop();
    return;
  }
  // Cleared before InvalidateFeedback, which paints at once; with busy still set, Draw would put
  // the cross back during that paint.
  busy = 0;
  FinishDrag();
  InvalidateFeedback();
  ui::Window::ReleaseCapture();
  Pop();
}

// Discards both guides wherever the pointer is, without asking the AutoRemoveHints option.
void TWOGUIDETOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {
  if (!busy || view == nullptr) return;
  busy = 0;
  DrawFeedback(nullptr);
  RemoveItem();
  ui::Window::ReleaseCapture();
  Pop();
}

void TWOGUIDETOOL::RemoveItem() {
  if (view == nullptr) return;
  // Cleared while the indexes still name this tool's guides.
  Mark(false);
  // The vertical guide first: the indexes are of different arrays, so the
  // order only matters for readers of the code.
  if (guideSet != nullptr && vIndex >= 0 && vIndex < guideSet->vguides.Count())
    guideSet->vguides.RemoveAt(vIndex, 1, false);
  if (guideSet != nullptr && hIndex >= 0 && hIndex < guideSet->hguides.Count())
    guideSet->hguides.RemoveAt(hIndex, 1, false);
  if (previous != nullptr) previous->OnViewCommand(gtd::kRepaintCorner, nullptr);
  gtd::SendGlyphChanged(view);
  view->Invalidate();
}

// The moves have already stored the positions, so only the mark, the ruler corner and the notice
// are left.
void TWOGUIDETOOL::FinishDrag() {
  if (view == nullptr) return;
  Mark(false);
  if (previous != nullptr) previous->OnViewCommand(gtd::kRepaintCorner, nullptr);
  gtd::SendGlyphChanged(view);
}

// Draws a full cross through dragPoint without labels. The glyph guide pen is used even if the
// guides belong to the font.
void TWOGUIDETOOL::DrawFeedback(CANVAS* canvas) {
  if (view == nullptr || !HasGuides()) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t x = view->context.ToScreenX(dragPoint.x);
  const int32_t y = view->context.ToScreenY(dragPoint.y);
  c->SaveDC();
  if (const gfx::Pen* pen = SharedPen(gtd::kGlyphGuidePen)) c->SelectPen(pen);
  c->SetROP2(gfx::Mix::kXor);
  c->MoveTo(x, client.top - 1);
  c->LineTo(x, client.bottom + 1);
  c->MoveTo(client.left - 1, y);
  c->LineTo(client.right + 1, y);
  c->RestoreDC();
}

// Each strip is three pixels wide and painted by its own Update. Left to a single paint, the two
// would have a bounding box covering most of the view.
void TWOGUIDETOOL::InvalidateFeedback() {
  if (view == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t x = view->context.ToScreenX(dragPoint.x);
  const int32_t y = view->context.ToScreenY(dragPoint.y);
  const ui::Rect column{x - 1, client.top, x + 2, client.bottom};
  view->Invalidate(&column);
  view->Update();
  const ui::Rect row{client.left, y - 1, client.right, y + 2};
  view->Invalidate(&row);
  view->Update();
}

int TWOGUIDETOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy || view == nullptr) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (x != nullptr) *x = dragPoint.x;
  if (y != nullptr) *y = dragPoint.y;
  METERRECORD meter;
  meter.x = dragPoint.x;
  meter.y = dragPoint.y;
  meter.shown = METERRECORD::kShowX | METERRECORD::kShowY;
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 3;
}

// ---------------------------------------------------------------------------
// Makers

namespace guide_tools_detail {

// Returns null when there is no view or no guide set. The cast is unchecked, so the arguments for
// this tool class must carry a GUIDESET; option1 says whether all masters change together.
TOOL* MakeHGuideLine(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  if (view == nullptr || args.elementSet == nullptr) return nullptr;
  return new HGUIDELINETOOL(view, previous, args.elementIndex,
                            static_cast<GUIDESET*>(args.elementSet), args.option1);
}

TOOL* MakeVGuideLine(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  if (view == nullptr || args.elementSet == nullptr) return nullptr;
  return new VGUIDELINETOOL(view, previous, args.elementIndex,
                            static_cast<GUIDESET*>(args.elementSet), args.option1);
}

// A missing set is allowed here, unlike in the other makers: the constructor then uses the glyph's
// own guides, which is why a glyph is required.
TOOL* MakeTwoGuide(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  if (view == nullptr || view->glyph == nullptr) return nullptr;
  return new TWOGUIDETOOL(view, previous, static_cast<GUIDESET*>(args.elementSet));
}

}  // namespace guide_tools_detail

// Connects the tool classes to their makers, and has to run before one of these tools is requested
// by class.
void RegisterGuideTools() {
  RegisterToolMaker(tool_class::kHGuideLine, gtd::MakeHGuideLine);
  RegisterToolMaker(tool_class::kVGuideLine, gtd::MakeVGuideLine);
  RegisterToolMaker(tool_class::kTwoGuide, gtd::MakeTwoGuide);
}
