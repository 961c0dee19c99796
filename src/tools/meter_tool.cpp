/*
 * Measures the distance between two dragged points in a glyph view and can turn the measured line
 * into guides, sidebearings or an anchor. A press sets start, moves recompute end, and the drawn
 * line, the reported coordinates and the menu commands all work from these two font-unit points.
 * The line is XOR drawn, so it has to be drawn again with the old points before either point
 * changes. A left release erases it; a right-button drag leaves it on screen with busy still set
 * while a menu is open. Commands that change the glyph call Before ahead of their edit and Changed
 * after it.
 */
#include "tools/meter_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hint_values.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace meter_tool_detail {

// The undo kind of every change the meter menu makes.
constexpr int16_t kUndoKind = 3;
// WMX_REQUEST codes: the glyph window shows its Meter bar; the layers panel
// re-reads the display style; the anchor panels refresh.
constexpr ui::WPARAM kRequestShowMeter = 2010;
constexpr ui::WPARAM kRequestDisplayStyle = 2013;
constexpr ui::WPARAM kRequestAnchorsChanged = 2015;
// WMX_CONTEXTMENU kind of a tool's menu.
constexpr ui::WPARAM kToolMenu = 2;
// The measured line's pen, arrow head and half tick length (pixels).
constexpr int kLinePen = 13;
constexpr int32_t kArrowLength = 10;
constexpr double kTickHalf = 5.0;
// Pi / 180: METERRECORD gives the angle in degrees and std::tan takes radians.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kQuarterTurn = 1.5707963267948966;

// The rounding of the guide offsets, so that a slanted guide made here
// passes exactly through the point it was made from.
int32_t Round(double v) {
  // Exact halves go down: 2.5 gives 2 and -2.5 gives -3, while 2.6 gives 3.
  return int32_t(std::ceil(v - 0.5));
}

// Saturates instead of wrapping. A slanted guide's position is extrapolated to the axis and can
// leave the 16-bit range: -40000 is stored as -32768.
int16_t To16(int32_t v) {
  return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace meter_tool_detail

namespace meter_detail = meter_tool_detail;

// With startAt the tool serves a single measurement: it acts as if the button had just been
// pressed there and pops itself at the release. Without it the tool stays for repeated
// measurements.
METERTOOL::METERTOOL(CEditWnd* v, TOOL* p, const SPOINT* startAt) : TOOL(v, p) {
  LoadCursor();
  RefreshCursor();
  frameWindow = view != nullptr ? view->GetParent() : nullptr;
  if (frameWindow != nullptr) frameWindow->Send(WMX_REQUEST, meter_detail::kRequestShowMeter, 0);
  popWhenReleased = 0;
  if (startAt != nullptr) {
    // The point goes in as a mouse press, so startAt is in view pixels although its type also
    // holds font units elsewhere.
    OnLButtonDown(0, startAt->x, startAt->y);
    popWhenReleased = 1;
  }
  rightButton = 0;
}

const ui::Cursor* METERTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kCursor);
  return cursor;
}

int32_t METERTOOL::GetPromptId() {
  return kPrompt;
}

// Converts view pixels to font units and lets the glyph snap the result in place. It tests no
// pointers: callers must have checked view and its glyph, and view->font must be set too.
SPOINT METERTOOL::SnappedFontPoint(int32_t x, int32_t y) const {
  const VIEWTRANSFORM& m = *view->mapping();
  SPOINT f = SPOINT::Clamped(m.ToFontX(x), m.ToFontY(y));
  // The measurement may also end on the glyph's own outline.
  const uint32_t snap = uint32_t(view->context.snap) | GLYPH::kSnapOutline;
  view->glyph->SnapPoint(view->context, TOOL::HitDistance(), snap, &f,
                         view->font->guides.get(), view->font->mask.get(), nullptr);
  return f;
}

void METERTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || busy) return;
  GLYPH* glyph = view->glyph;
  int32_t part = 0;
  double t = 1.0;
  // A node or segment under the pointer takes precedence, so the start lies on the outline itself;
  // otherwise the general snapping picks the point.
  const int32_t hit =
      glyph->HitSegment(view->context, TOOL::HitDistance(), SPOINT::Clamped(x, y),
                        CONTOUR::kHitNodes | CONTOUR::kHitSegments, &part, &t, -1);
  onOutline = 0;
  normalX = normalY = 0;
  if (hit >= 0 && hit < glyph->NodeCount()) {
    // With t at 1.0 the start does not count as on the outline, so Shift then uses 15-degree steps
    // rather than the normal.
    onOutline = t != 1.0 ? 1 : 0;
    DPOINT normal{0, 0};
    const IPOINT q = glyph->GetSegment(view->context, hit, part, t, &normal);
    start = SPOINT::Clamped(q.x, q.y);
    normalX = normal.x;
    normalY = normal.y;
  } else {
    ClampPoint(&x, &y);
    start = SnappedFontPoint(x, y);
  }
  view->SetCapture();
  StartAutoScroll();
  busy = 1;
  // Must precede the first drawing: it makes a zero-length line that the next move can erase
  // exactly. An end still equal to start also tells OnRButtonUp that nothing was measured.
  end = start;
  DrawMeasureLine(nullptr);
  SendMeasurement();
}

SPOINT METERTOOL::EndPointFor(uint32_t flags, int32_t x, int32_t y) {
  ClampPoint(&x, &y);
  SPOINT p = SnappedFontPoint(x, y);
  // Shift acts on the already snapped point, so the constrained end may leave whatever it had
  // snapped to.
  if (flags & ui::mk::kShift) {
    if (onOutline) {
      // Straight across the stroke: the end keeps to the outline's normal
      // at the start.
      const double e = int16_t(p.x - start.x) * normalX + int16_t(p.y - start.y) * normalY;
      // Projects the drag onto the normal, which works as a projection because the normal is taken
      // to have length 1. With start (100,200), normal (0,1) and pointer (130,260), e is 60 and
      // the end becomes (100,260).
      p = SPOINT::Clamped(meter_detail::Round(e * normalX + start.x),
                          meter_detail::Round(e * normalY + start.y));
    } else {
      ConstrainAngle(&p, start, p, kStep15Degrees);
    }
  }
  return p;
}

void METERTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy || view == nullptr || !view->HasGlyph()) return;
  const SPOINT p = EndPointFor(flags, x, y);
  // Pointer moves that resolve to the same font point need no redraw and no new measurement.
  if (p == end) return;
  // Erases the old line, so it has to run while end still holds the old value.
  DrawMeasureLine(nullptr);
  end = p;
  DrawMeasureLine(nullptr);
  AutoScroll(view->context.ToScreenX(end.x), view->context.ToScreenY(end.y), 0, 1);
  view->Update();
  SendMeasurement();
}

void METERTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  // A tool pushed for one measurement that never started (the view had no
  // glyph) still ends at the release instead of staying on the stack.
  if (!busy && !rightButton && popWhenReleased) {
    Pop();
    return;
  }
  // A left release during a right-button measurement is ignored; OnRButtonUp finishes that one.
  if (!busy || rightButton) return;
  busy = 0;
  StopAutoScroll();
  ui::Window::ReleaseCapture();
  DrawMeasureLine(nullptr);
  // Pop ends the tool, so it comes last and no member may be used after it.
  if (popWhenReleased) Pop();
}

void METERTOOL::OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || busy) return;
  // The guard above matches the one in OnLButtonDown, so the call is sure to start a measurement
  // and rightButton is not left set without busy.
  rightButton = 1;
  OnLButtonDown(flags, x, y);
}

void METERTOOL::OnRButtonUp(uint32_t, int32_t x, int32_t y) {
  if (!busy || !rightButton) return;
  // busy stays set here, so that Draw keeps restoring the line while the menu is open.
  rightButton = 0;
  StopAutoScroll();
  ui::Window::ReleaseCapture();
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  if (end == start) {
    // Nothing measured: the view's ordinary menu.
    busy = 0;
    DrawMeasureLine(nullptr);
    record.position = -1;
    record.menuId = -1;
  } else {
    // The line stays until the menu closes (OnExitMenuLoop).
    record.position = 0;
    record.menuId = kMenu;
  }
  // The record lives on the stack and is passed by address, so the receiver has to finish with it
  // during this call.
  SendToViewFrame(view, WMX_CONTEXTMENU, meter_detail::kToolMenu,
                  reinterpret_cast<ui::LPARAM>(&record));
}

int METERTOOL::WantsRightButton(uint32_t flags, int32_t, int32_t) {
  // With Control held the tool declines the right button.
  return (flags & ui::mk::kControl) ? 0 : 1;
}

void METERTOOL::Draw(CANVAS* canvas) {
  // A repaint wipes the XOR line. Putting it back keeps the next erasing call from leaving a stray
  // line instead.
  if (busy && canvas != nullptr) DrawMeasureLine(canvas);
}

void METERTOOL::OnExitMenuLoop() {
  if (!busy) return;
  // start and end are left alone, and OnToolCommand does not test busy, so a chosen command works
  // whether it arrives before or after this.
  busy = 0;
  DrawMeasureLine(nullptr);
}

int METERTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  // During a measurement the snapped or constrained end is reported in place of the raw pointer
  // position.
  if (x != nullptr) *x = end.x;
  if (y != nullptr) *y = end.y;
  return 3;
}

// Draws the arrow and a tick across both ends in XOR mode: a second call with the same points and
// the same view mapping removes it. The handlers pass null to draw outside a repaint; Draw passes
// the repaint's canvas.
void METERTOOL::DrawMeasureLine(CANVAS* canvas) {
  if (view == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  SPOINT s, e;
  view->context.ToScreenPacked(&s, start);
  view->context.ToScreenPacked(&e, end);
  c->SaveDC();
  if (g_DrawResources != nullptr) c->SelectPen(g_DrawResources->Pen(meter_detail::kLinePen));
  c->SetROP2(gfx::Mix::kXor);
  c->MoveTo(s.x, s.y);
  c->LineToWithArrow(e.x, e.y, meter_detail::kArrowLength);
  const double dx = double(e.x) - s.x;
  const double dy = double(e.y) - s.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The unit vector perpendicular to the line on screen. From (0,0) to (30,40) the length is 50
  // and the vector (-0.8, 0.6), so the tick at the start runs from (-4,3) to (4,-3). A zero-length
  // line gets a zero vector, which avoids a division by zero.
  const double nx = length > 0 ? -dy / length : 0.0;
  const double ny = length > 0 ? dx / length : 0.0;
  for (const SPOINT& at : {s, e}) {
    c->MoveTo(meter_detail::Round(at.x + meter_detail::kTickHalf * nx),
              meter_detail::Round(at.y + meter_detail::kTickHalf * ny));
    c->LineTo(meter_detail::Round(at.x - meter_detail::kTickHalf * nx),
              meter_detail::Round(at.y - meter_detail::kTickHalf * ny));
  }
  c->RestoreDC();
}

void METERTOOL::SendMeasurement() {
  measurement.Set(start, end);
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&measurement));
}

// ---------------------------------------------------------------------------
// The meter menu

void METERTOOL::OnUpdatePopupCommand(uint32_t id, int* enable, int* check) {
  // The same 16-bit differences as in OnToolCommand, so an item is enabled under the condition its
  // command checks again.
  const int32_t dx = int16_t(end.x - start.x);
  const int32_t dy = int16_t(end.y - start.y);
  int on = 1;
  switch (id) {
    case meter_command::kTwoGuidesFull:
    case meter_command::kTwoGuidesHalf:
    case meter_command::kTwoGuidesDouble:
      on = dx != 0 && dy != 0;
      break;
    case meter_command::kHGuideFull:
    case meter_command::kHGuideHalf:
    case meter_command::kHGuideDouble:
      on = dy != 0;
      break;
    case meter_command::kVGuideFull:
    case meter_command::kVGuideHalf:
    case meter_command::kVGuideDouble:
      on = dx != 0;
      break;
    case meter_command::kCancel:
    case meter_command::kSlantedGuide:
    case meter_command::kSetRightSidebearing:
    case meter_command::kSetLeftSidebearing:
    case meter_command::kAddAnchor:
      break;
    default:
      TOOL::OnUpdatePopupCommand(id, enable, check);
      return;
  }
  if (enable != nullptr) *enable = on;
}

void METERTOOL::OnToolCommand(uint32_t id, uint32_t argument) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  // AddGuides dereferences the guide set without a test, so it has to exist before the switch.
  if (!glyph->guides) glyph->guides = std::make_unique<GUIDESET>(glyph->Masters());
  // Halves truncate toward zero and doubles wrap, both in 16 bits.
  const int16_t dx = int16_t(end.x - start.x);
  const int16_t dy = int16_t(end.y - start.y);
  // The middle of the measured line: start 100 and end 75 give dx -25, half of it -12, and so 88.
  const int32_t halfX = int16_t(start.x + dx / 2);
  const int32_t halfY = int16_t(start.y + dy / 2);
  // The point as far beyond the end as the start is before it: 100 to 175 gives 250.
  const int32_t doubleX = int16_t(start.x + int16_t(2 * dx));
  const int32_t doubleY = int16_t(start.y + int16_t(2 * dy));
  switch (id) {
    case meter_command::kCancel:
      break;
    case meter_command::kTwoGuidesFull:
      if (dx != 0 && dy != 0) AddGuides(true, end.y, true, end.x, 0);
      break;
    case meter_command::kTwoGuidesHalf:
      if (dx != 0 && dy != 0) AddGuides(true, halfY, true, halfX, 0);
      break;
    case meter_command::kTwoGuidesDouble:
      if (dx != 0 && dy != 0) AddGuides(true, doubleY, true, doubleX, 0);
      break;
    case meter_command::kHGuideFull:
      if (dy != 0) AddGuides(true, end.y, false, 0, 0);
      break;
    case meter_command::kHGuideHalf:
      if (dy != 0) AddGuides(true, halfY, false, 0, 0);
      break;
    case meter_command::kHGuideDouble:
      if (dy != 0) AddGuides(true, doubleY, false, 0, 0);
      break;
    case meter_command::kVGuideFull:
      if (dx != 0) AddGuides(false, 0, true, end.x, 0);
      break;
    case meter_command::kVGuideHalf:
      if (dx != 0) AddGuides(false, 0, true, halfX, 0);
      break;
    case meter_command::kVGuideDouble:
      if (dx != 0) AddGuides(false, 0, true, doubleX, 0);
      break;
    case meter_command::kSlantedGuide: {
      const double a = METERRECORD(start, end).angle;
      const double r = a * meter_detail::kDegreesToRadians;
      // Lines nearer the horizontal become horizontal guides and steeper ones vertical guides. The
      // slope relative to the guide's own axis thus stays within 1, and the slant within 10000,
      // which fits 16 bits.
      if (std::fabs(a) <= 45 || std::fabs(a) >= 135) {
        const double b = std::tan(r) * 10000;
        // A guide is stored as its position at x = 0 plus a slope times 10000. A line from
        // (100,100) to (300,200) has slant 5000 and position 200 - 150 = 50.
        AddGuides(true, end.y - meter_detail::Round(end.x * b * 0.0001), false, 0,
                  meter_detail::Round(b));
      } else {
        // The complementary angle gives dx/dy instead of dy/dx, and the position is now the x at y
        // = 0. From (100,100) to (200,300) the slant is 5000 and the position 200 - 150 = 50.
        const double b = std::tan(meter_detail::kQuarterTurn - r) * 10000;
        AddGuides(false, 0, true, end.x - meter_detail::Round(end.y * b * 0.0001),
                  meter_detail::Round(b));
      }
      break;
    }
    case meter_command::kSetRightSidebearing:
      SetRightSidebearing();
      break;
    case meter_command::kSetLeftSidebearing:
      SetLeftSidebearing();
      break;
    case meter_command::kAddAnchor:
      AddAnchor();
      break;
    default:
      TOOL::OnToolCommand(id, argument);
      break;
  }
}

// Has to run ahead of the edit, so that undo gets the glyph as it was.
void METERTOOL::Before(int16_t kind) {
  view->BeforeGlyphChange(view->glyphIndex, kind);
}

void METERTOOL::Changed() {
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

// Adds one or two guides under a single undo step and a single change message. The slant goes to
// both lists, but callers that ask for both guides pass 0.
void METERTOOL::AddGuides(bool horizontal, int32_t hPosition, bool vertical, int32_t vPosition,
                          int32_t slant) {
  GUIDESET& guides = *view->glyph->guides;
  Before(meter_detail::kUndoKind);
  const auto append = [&](EXARRAY<SHINT>& list, int32_t position) {
    // One list element holds a value per master, hence the count of 1 below for the whole vector.
    // The new guide starts out the same in all masters.
    const std::vector<SHINT> slot(size_t(guides.masters),
                                  SHINT(meter_detail::To16(position), meter_detail::To16(slant)));
    list.Append(slot.data(), 1);
  };
  if (horizontal) append(guides.hguides, hPosition);
  if (vertical) append(guides.vguides, vPosition);
  view->Invalidate();
  Changed();
}

void METERTOOL::SetRightSidebearing() {
  GLYPH* glyph = view->glyph;
  const int32_t master = view->context.master;
  // The blend has no advance width of its own to set.
  if (master < 0 || master >= glyph->Masters()) return;
  Before(meter_detail::kUndoKind);
  // Widths count from x = 0, so the measured end becomes the advance width; start plays no part.
  glyph->SetWidth(master, end.x);
  view->Invalidate();
  Changed();
}

void METERTOOL::SetLeftSidebearing() {
  GLYPH* glyph = view->glyph;
  const int32_t master = view->context.master;
  // A negative master would shift every master, not the one shown.
  if (master < 0 || master >= glyph->Masters()) return;
  Before(meter_detail::kUndoKind);
  // Moves the outline so that the measured end lands on x = 0; the width then shrinks by the same
  // amount, keeping the space on the right. With end.x 30, a width of 600 becomes 570. Negating in
  // 64 bits matters for -32768, whose opposite does not fit 16 bits.
  const SPOINT offset = SPOINT::Clamped(-int64_t(end.x), 0);
  glyph->Shift(master, &offset, 0);
  // A wide glyph measured far to the left would wrap in 16 bits.
  glyph->SetWidth(master, ClampToInt16(int64_t(glyph->Width(master)) - end.x));
  view->Invalidate();
  Changed();
}

void METERTOOL::AddAnchor() {
  GLYPH* glyph = view->glyph;
  Before(meter_detail::kUndoKind);
  if (!glyph->otData) glyph->otData = std::make_unique<OTGLYPHINFO>();
  GEOMCONTEXT& context = view->context;
  // A new anchor would be invisible with anchors hidden, so display is switched on in this view
  // and in the program options. The whole view is repainted because the glyph's other anchors
  // appear as well.
  if (!(context.flags & GEOMCONTEXT::kShowAnchors)) {
    context.flags |= GEOMCONTEXT::kShowAnchors;
    if (g_Options != nullptr) g_Options->PaintStyleEx |= int32_t(GEOMCONTEXT::kShowAnchors);
    ui::SendToMainWindow(WMX_REQUEST, meter_detail::kRequestDisplayStyle, 0);
    view->Invalidate();
  }
  RECORD_ARRAY<OTANCHOR>& anchors = glyph->otData->anchors;
  // Taken before the append, so it is the new anchor's index, used below for its name, its bounds
  // and the name editor. The first anchor is called anchor0.
  const int32_t index = anchors.Count();
  char name[OTANCHOR::kNameChars + 1];
  std::snprintf(name, sizeof name, "anchor%d", int(index));
  OTANCHOR anchor;
  anchor.SetName(name);
  anchor.x.value = end.x;
  anchor.y.value = end.y;
  anchors.Append(&anchor, 1);

  // Starts the box afresh with just the new anchor, so the repaint that follows is limited to it.
  context.ResetBounds();
  context.IncludeAnchor(glyph, index);
  view->InvalidateTrackedBox();
  Changed();
  ui::SendToMainWindow(WMX_REQUEST, meter_detail::kRequestAnchorsChanged,
                       reinterpret_cast<ui::LPARAM>(view->GetParent()));
  SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
  // Name editing opens last, once the anchor is stored and the panels have been told of it.
  view->EditAnchorName(index);
}

// ---------------------------------------------------------------------------

namespace meter_tool_detail {
TOOL* MakeMeter(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  // args.start selects the mode: a point makes a one-measurement tool, null one that stays.
  return new METERTOOL(view, previous, args.start);
}
}  // namespace meter_tool_detail

void RegisterMeterTool() {
  RegisterToolMaker(tool_class::kMeter, meter_detail::MakeMeter);
}
