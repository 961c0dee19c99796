// The sketch tool's mouse: presses by mode, drags of points, selections,
// erasing and transforms, the release that joins strokes, double clicks, the
// right button, the cursor, and the feedback drawn during a drag.
//
//   Edit         drag a point or a wholly selected segment; Ctrl on a point
//                reverses its stroke; Alt (or the right button held) on a
//                segment inserts a point; elsewhere a rubber band selects
//   Add modes    a click adds a point of the mode's kind (Ctrl, Ctrl+Alt
//                change it on a segment while a stroke is in progress) and
//                drags it; on a segment with no stroke in progress the
//                segment's stroke goes on from its last point
//   Knife        a point breaks its stroke; a segment gets a new point
//   Erase        the square around the mouse erases points while dragging;
//                Ctrl drags a marquee instead
//   Magic Wand   the nearest stroke is selected (Shift adds it); a Ctrl
//                click on nothing does the same in the other modes
//   Scale, Rotate, Slant
//                about the snapped press point, from the drag snapshot
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "tools/navigation_tools.h"
#include "tools/sketch_tool.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace sketch_tool_mouse_detail {

// The cursors, in the order of ICTOOL::cursors_.
enum CursorIndex {
  kDefaultCursor,
  kPointCursor,
  kSegmentCursor,
  kInsertCursor,
  kKnifeCursor,
  kKnifePointCursor,
  kKnifeSegmentCursor,
  kTransformCursor,
  kEraseCursor,
  kWandCursor,
};
constexpr int32_t kCursorIds[] = {20036, 20037, 20038, 20039, 20040, 20041, 20044, 20042, 226, 466};

constexpr double kStep45Degrees = 0.7853981633974483;
// Shift and Ctrl scale by whole factors: the offset in steps of this many
// font units adds 1 to a factor.
constexpr int32_t kScaleQuantum = 250;
// A scale drag shorter than this (squared font units times the view's
// scale) is not constrained: it stays at the anchor.
constexpr double kScaleDeadZone = 9.0;
constexpr int kRotateLinePen = 2;
constexpr int32_t kAnchorMarker = 3;

bool Held(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

bool IsTransformMode(int32_t mode) {
  return mode >= sketch::kScale && mode <= sketch::kSlant;
}
bool IsPointMode(int32_t mode) {
  return mode >= sketch::kEdit && mode <= sketch::kKnife;
}
bool IsAddMode(int32_t mode) {
  return mode >= sketch::kAddCorner && mode <= sketch::kAddCurve;
}

uint16_t BaseKind(int32_t mode) {
  return mode == sketch::kAddCorner    ? sketch::kCorner
         : mode == sketch::kAddTangent ? sketch::kTangent
                                       : sketch::kCurve;
}

// The kind cycle of a double click: curve, tangent, corner, curve; the start
// bit and the upper byte stay.
uint16_t NextKind(uint16_t kind) {
  const uint16_t kept = uint16_t(kind & ~(sketch::kCurve | sketch::kCorner | sketch::kTangent));
  if (kind & sketch::kCurve) return uint16_t(kept | sketch::kTangent);
  if (kind & sketch::kTangent) return uint16_t(kept | sketch::kCorner);
  return uint16_t(kept | sketch::kCurve);
}

IPOINT Position(const SKETCHPOINT& p) {
  return IPOINT{p.x, p.y};
}

int32_t RoundToQuantum(int32_t v) {
  return int32_t(std::floor(double(v) / kScaleQuantum + 0.5)) * kScaleQuantum;
}

}  // namespace sketch_tool_mouse_detail

namespace smd = sketch_tool_mouse_detail;

// ---------------------------------------------------------------------------
// Helpers

bool ICTOOL::Mapping(VIEWTRANSFORM* out) const {
  if (view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return false;
  *out = SKETCH::SketchMapping(*view->mapping());
  return true;
}

void ICTOOL::FinishDrag() {
  if (!dragging) return;
  DrawDragCross(nullptr);
  DrawTransformLine(nullptr);
  const bool erasing = sketch::g_Mode == sketch::kErase;
  EndDrag();
  // An erase drag stored each removal as it went; the others store now,
  // under the undo point their press took.
  if (!erasing) Store(true, true);
}

void ICTOOL::EndDrag() {
  if (dragging) {
    StopAutoScroll();
    if (ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
  }
  dragging = false;
  grabbed = -1;
  drag.grabbed = -1;
}

IPOINT ICTOOL::SnappedFontPoint(int32_t x, int32_t y, bool* moved) {
  ClampPoint(&x, &y);
  const VIEWTRANSFORM& m = *view->mapping();
  const SPOINT at = SPOINT::Clamped(ClampFontUnit(m.ToFontX(x)), ClampFontUnit(m.ToFontY(y)));
  SPOINT f = at;
  view->glyph->SnapPoint(view->context, HitDistance(), uint32_t(view->context.snap), &f,
                         view->font != nullptr ? view->font->guides.get() : nullptr,
                         view->font != nullptr ? view->font->mask.get() : nullptr, nullptr);
  if (moved != nullptr) *moved = f.x != at.x || f.y != at.y;
  return IPOINT{f.x, f.y};
}

void ICTOOL::MagicWand(bool add, int32_t x, int32_t y, const VIEWTRANSFORM& mapping) {
  const int32_t i = sketch.NearestStroke(x, y, mapping);
  if (i < 0) return;
  if (!add) sketchedit::ClearSelection(sketch);
  sketchedit::SelectStroke(sketch, i);
  Redraw();
}

void ICTOOL::StartPointDrag(int32_t point) {
  grabbed = point;
  drag.grabbed = point;
  drag.anchor = smd::Position(sketch.points[size_t(point)]);
  dragging = true;
  if (ui::IsWindow(view)) view->SetCapture();
  StartAutoScroll();
  DrawDragCross(nullptr);
}

void ICTOOL::ErasePoints(int32_t x, int32_t y) {
  VIEWTRANSFORM mapping;
  if (!Mapping(&mapping)) return;
  const int32_t half = g_Options != nullptr ? g_Options->EraseSize : 5;
  if (!sketchedit::EraseAt(sketch, x, y, half, mapping)) return;
  sketch.strokeInProgress = false;
  // One undo point for the whole erase drag, before its first removal.
  Store(false, eraseUndoTaken);
  eraseUndoTaken = true;
}

// ---------------------------------------------------------------------------
// Presses

void ICTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  VIEWTRANSFORM mapping;
  if (dragging || !Mapping(&mapping)) return;
  drag.grabOffset = IPOINT{};
  const int32_t mode = sketch::g_Mode;
  if (mode == sketch::kMagicWand) {
    MagicWand((flags & ui::mk::kShift) != 0, x, y, mapping);
    return;
  }
  if (mode == sketch::kErase) {
    if (flags & ui::mk::kControl) {
      PushPressedMarquee(this, tool_class::kEraseRect, x, y);
      return;
    }
    eraseUndoTaken = false;
    ErasePoints(x, y);
    dragging = true;
    if (ui::IsWindow(view)) view->SetCapture();
    return;
  }
  drag.Take(sketch);
  if (smd::IsTransformMode(mode)) {
    PressTransform(x, y);
    return;
  }
  if (smd::IsPointMode(mode)) PressEditing(flags, x, y, mapping);
}

void ICTOOL::PressTransform(int32_t x, int32_t y) {
  anchor = current = SnappedFontPoint(x, y, nullptr);
  UndoPoint();
  dragging = true;
  if (ui::IsWindow(view)) view->SetCapture();
  DrawTransformLine(nullptr);
}

void ICTOOL::PressEditing(uint32_t flags, int32_t x, int32_t y, const VIEWTRANSFORM& mapping) {
  const int32_t mode = sketch::g_Mode;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool alt = smd::Held(ui::vk::kMenu);
  const int32_t p = sketch.FindPoint(x, y, -1, mapping);
  if (p >= 0) {
    if (mode == sketch::kKnife) {
      int32_t at = p;
      if (sketchedit::BreakStroke(sketch, &at)) {
        Store(true);
        return;
      }
      // A point that cannot break its stroke is pressed as its segment.
    } else if (ctrl) {
      sketchedit::ReverseStroke(sketch, p);
      Store(true);
      return;
    } else {
      UndoPoint();
      StartPointDrag(p);
      return;
    }
  }

  IPOINT hit;
  int32_t t = -1;
  if (sketchedit::CountSelected(sketch) > 0) t = sketch.FindSegment(x, y, &hit, true, mapping);
  if (t < 0) t = sketch.FindSegment(x, y, &hit, false, mapping);
  if (t < 0 && ctrl) {
    MagicWand((flags & ui::mk::kShift) != 0, x, y, mapping);
    return;
  }
  const bool rightHeld = (flags & ui::mk::kRButton) != 0;
  if (t >= 0 && (mode == sketch::kKnife || (mode == sketch::kEdit && (alt || rightHeld)))) {
    sketchedit::InsertPoint(sketch, t, DPOINT{double(hit.x), double(hit.y)});
    sketchedit::ClearSelection(sketch);
    Store(true);
    return;
  }
  if (mode == sketch::kEdit && t >= 0) {
    const SKETCHPOINT& end = sketch.points[size_t(t)];
    if (end.selected && sketch.points[size_t(end.previous)].selected) {
      // The selection follows the pointer from where the segment was hit.
      drag.grabOffset = IPOINT{hit.x - end.x, hit.y - end.y};
      UndoPoint();
      StartPointDrag(t);
      return;
    }
  }
  if (mode == sketch::kKnife) return;
  if (smd::IsAddMode(mode)) {
    if (sketch.strokeInProgress || t < 0) {
      IPOINT at;
      mapping.ToFont(&at, x, y);
      const int32_t added =
          sketchedit::AddPoint(sketch, sketchedit::AddKind(smd::BaseKind(mode), ctrl, alt), at);
      Store(true);
      drag.Take(sketch);
      StartPointDrag(added);
    } else {
      sketchedit::ContinueStroke(sketch, t);
      Store(true);
    }
    return;
  }
  // Edit on nothing, or on a segment not wholly selected: a rubber band.
  SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
  PushPressedMarquee(this, tool_class::kSelect, x, y);
}

// ---------------------------------------------------------------------------
// Moves and releases

void ICTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!dragging) return;
  const int32_t mode = sketch::g_Mode;
  if (mode == sketch::kErase) {
    ErasePoints(x, y);
    return;
  }
  if (smd::IsTransformMode(mode)) {
    MoveTransform(flags, x, y);
    return;
  }
  VIEWTRANSFORM mapping;
  if (grabbed < 0 || grabbed >= sketch.Count() || !Mapping(&mapping)) return;
  bool snapped = false;
  const IPOINT f = SnappedFontPoint(x, y, &snapped);
  IPOINT target{f.x * sketch::kUnitsPerFontUnit, f.y * sketch::kUnitsPerFontUnit};
  // A curve point inside its stroke follows the pointer at full precision
  // unless it snapped to something.
  if (!snapped && (sketch.points[size_t(grabbed)].kind & sketch::kCurve) &&
      sketch.StrokeEnd(grabbed) != grabbed)
    mapping.ToFont(&target, x, y);
  DrawDragCross(nullptr);
  drag.grabbed = grabbed;
  const int32_t before = grabbed;
  IRECT box;
  const bool changed = sketchedit::DragPoint(
      sketch, drag, target, mapping, smd::Held(ui::vk::kMenu), (flags & ui::mk::kShift) != 0, &box);
  grabbed = drag.grabbed;
  if (changed) {
    // Opening a stroke moves points in the array: all of it is drawn again.
    if (grabbed != before) box.SetEmpty();
    RedrawBox(box);
  }
  DrawDragCross(nullptr);
  AutoScroll(x, y, 0, 1);
}

void ICTOOL::MoveTransform(uint32_t flags, int32_t x, int32_t y) {
  const int32_t mode = sketch::g_Mode;
  current = SnappedFontPoint(x, y, nullptr);
  if (flags & ui::mk::kShift) {
    const bool ctrl = (flags & ui::mk::kControl) != 0;
    SPOINT constrained;
    const SPOINT a = SPOINT::Clamped(anchor.x, anchor.y);
    const SPOINT c = SPOINT::Clamped(current.x, current.y);
    if (mode == sketch::kScale) {
      const double dx = double(current.x) - anchor.x, dy = double(current.y) - anchor.y;
      if ((dx * dx + dy * dy) * view->mapping()->xScale > smd::kScaleDeadZone) {
        ConstrainAngle(&constrained, a, c, smd::kStep45Degrees);
        current = IPOINT{constrained.x, constrained.y};
      } else {
        current = anchor;
      }
      if (ctrl)
        current = IPOINT{anchor.x + smd::RoundToQuantum(current.x - anchor.x),
                         anchor.y + smd::RoundToQuantum(current.y - anchor.y)};
    } else {
      ConstrainAngle(&constrained, a, c, ctrl ? smd::kStep45Degrees : kStep15Degrees);
      current = IPOINT{constrained.x, constrained.y};
    }
  }
  if (mode == sketch::kScale) {
    sketchedit::ScaleSelection(sketch, drag, anchor, current);
  } else if (mode == sketch::kRotate) {
    sketchedit::RotateSelection(sketch, drag, anchor, current);
  } else {
    const int32_t unitsPerEm = view->font != nullptr ? view->font->info.upm : 0;
    sketchedit::SlantSelection(sketch, drag, anchor, current, unitsPerEm);
  }
  // The whole view, the transform line with it, is drawn again.
  Redraw();
}

void ICTOOL::OnLButtonUp(uint32_t, int32_t x, int32_t y) {
  if (!dragging) return;
  const int32_t mode = sketch::g_Mode;
  DrawDragCross(nullptr);
  if (mode == sketch::kErase) {
    EndDrag();
    return;
  }
  if (smd::IsTransformMode(mode)) {
    DrawTransformLine(nullptr);
    EndDrag();
    // The press took the undo point.
    Store(true, true);
    return;
  }
  VIEWTRANSFORM mapping;
  if (!smd::Held(ui::vk::kMenu) && Mapping(&mapping)) ReleaseJoin(x, y, mapping);
  EndDrag();
  Store(true, true);
}

void ICTOOL::ReleaseJoin(int32_t x, int32_t y, const VIEWTRANSFORM& mapping) {
  int32_t g = grabbed;
  if (g < 0 || g >= sketch.Count()) return;
  // Two stroke ends join; a point dropped on a neighbour of its kind takes
  // its place.
  const int32_t q = sketch.FindPoint(x, y, g, mapping);
  if (q < 0 || sketchedit::JoinStrokes(sketch, &g, q) == sketchedit::JoinResult::kNone) return;
  grabbed = g;
  sketch.Update();
  Redraw();
}

// ---------------------------------------------------------------------------
// Double clicks and the right button

void ICTOOL::OnLButtonDblClk(uint32_t, int32_t x, int32_t y) {
  VIEWTRANSFORM mapping;
  if (dragging || !Mapping(&mapping)) return;
  const int32_t p = sketch.FindPoint(x, y, -1, mapping);
  if (p >= 0) {
    SKETCHPOINT& point = sketch.points[size_t(p)];
    point.kind = smd::NextKind(point.kind);
    Store(true);
    return;
  }
  IPOINT hit;
  const int32_t s = sketch.FindSegment(x, y, &hit, false, mapping);
  if (s < 0) return;
  sketchedit::DeselectAll(sketch);
  sketchedit::SelectStroke(sketch, s);
  Redraw();
}

void ICTOOL::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  const int32_t mode = sketch::g_Mode;
  if (dragging) {
    if (smd::IsTransformMode(mode)) {
      ShowSketchMenu(x, y);
    } else if (grabbed >= 0 && grabbed < sketch.Count()) {
      DrawDragCross(nullptr);
      sketchedit::DeletePoint(sketch, grabbed);
      EndDrag();
      Store(true, true);
    } else {
      // An erase drag has no point to delete: it only ends.
      EndDrag();
    }
    return;
  }
  if (sketch.strokeInProgress) {
    sketch.strokeInProgress = false;
    sketch.Update();
    Redraw();
    return;
  }
  VIEWTRANSFORM mapping;
  if (!Mapping(&mapping)) return;
  IPOINT hit;
  if (sketch.FindPoint(x, y, -1, mapping) < 0 && sketch.FindSegment(x, y, &hit, false, mapping) < 0)
    ShowSketchMenu(x, y);
}

// ---------------------------------------------------------------------------
// Marquees

void ICTOOL::OnViewCommand(int32_t code, const void* data) {
  VIEWTRANSFORM mapping;
  if ((code != view_command::kSelectRect && code != view_command::kEraseRect) || data == nullptr ||
      !Mapping(&mapping)) {
    TOOL::OnViewCommand(code, data);
    return;
  }
  const SRECT& box = *static_cast<const SRECT*>(data);
  const IRECT r{std::min(box.xMin, box.xMax), std::min(box.yMin, box.yMax),
                std::max(box.xMin, box.xMax), std::max(box.yMin, box.yMax)};
  if (code == view_command::kEraseRect) {
    if (sketchedit::EraseInRect(sketch, r, mapping)) {
      sketch.strokeInProgress = false;
      Store(true);
    }
    return;
  }
  if (!smd::Held(ui::vk::kShift)) sketchedit::DeselectAll(sketch);
  for (SKETCHPOINT& p : sketch.points) {
    IPOINT s;
    mapping.ToScreen(&s, p.x, p.y);
    if (s.x >= r.xmin && s.x <= r.xmax && s.y >= r.ymin && s.y <= r.ymax) p.selected = !p.selected;
  }
  Redraw();
}

// ---------------------------------------------------------------------------
// Cursors

const ui::Cursor* ICTOOL::LoadCursor() {
  for (size_t i = 0; i < std::size(smd::kCursorIds); ++i)
    if (cursors_[i] == nullptr) cursors_[i] = ui::LoadCursor(smd::kCursorIds[i]);
  cursor = cursors_[smd::kDefaultCursor];
  return cursor;
}

void ICTOOL::OnSetCursor() {
  VIEWTRANSFORM mapping;
  if (view == nullptr || !ui::IsWindow(view) || !Mapping(&mapping)) return;
  const ui::Point at = view->ScreenToClient(ui::GetCursorPos());
  const ui::Rect client = view->GetClientRect();
  if (at.x < client.left || at.x >= client.right || at.y < client.top || at.y >= client.bottom)
    return;
  auto show = [&](int i) { ui::SetCursor(cursors_[i] != nullptr ? cursors_[i] : cursor); };
  const int32_t mode = sketch::g_Mode;
  const bool knife = mode == sketch::kKnife;
  if (smd::IsTransformMode(mode)) return show(smd::kTransformCursor);
  if (mode == sketch::kErase) return show(smd::kEraseCursor);
  if (mode == sketch::kMagicWand) return show(smd::kWandCursor);
  if (dragging || sketch.FindPoint(at.x, at.y, -1, mapping) >= 0)
    return show(knife ? smd::kKnifePointCursor : smd::kPointCursor);
  IPOINT hit;
  if (sketch.FindSegment(at.x, at.y, &hit, false, mapping) < 0) {
    if (knife) return show(smd::kKnifeCursor);
    return show(smd::Held(ui::vk::kControl) ? smd::kWandCursor : smd::kDefaultCursor);
  }
  if (knife) return show(smd::kKnifeSegmentCursor);
  if (mode == sketch::kEdit)
    return show(smd::Held(ui::vk::kMenu) ? smd::kInsertCursor : smd::kSegmentCursor);
  show(smd::kDefaultCursor);
}

// ---------------------------------------------------------------------------
// Feedback

void ICTOOL::DrawDragCross(CANVAS* canvas) {
  if (g_Options == nullptr || g_Options->EditShowCross == 0 || !dragging) return;
  if (sketch::g_Mode < sketch::kEdit || sketch::g_Mode > sketch::kAddCurve) return;
  VIEWTRANSFORM mapping;
  if (grabbed < 0 || grabbed >= sketch.Count() || !Mapping(&mapping)) return;
  const SKETCHPOINT& g = sketch.points[size_t(grabbed)];
  if (g.kind & sketch::kCurve) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  IPOINT s;
  mapping.ToScreen(&s, g.x + drag.grabOffset.x, g.y + drag.grabOffset.y);
  // Held just outside the window when the point lies beyond it, so that the
  // packed point cannot wrap.
  s.x = std::clamp(s.x, client.left - 1, client.right);
  s.y = std::clamp(s.y, client.top - 1, client.bottom);
  c->DrawFocusBands(IRECT{client.left, client.top, client.right, client.bottom},
                    SPOINT(int16_t(s.x), int16_t(s.y)).Pack());
}

void ICTOOL::DrawTransformLine(CANVAS* canvas) {
  if (!dragging || !smd::IsTransformMode(sketch::g_Mode)) return;
  if (view == nullptr || view->mapping() == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  IPOINT s;
  view->mapping()->ToScreen(&s, anchor.x, anchor.y);
  if (sketch::g_Mode == sketch::kRotate) {
    const double dx = double(current.x) - anchor.x, dy = double(current.y) - anchor.y;
    const double length = std::hypot(dx, dy);
    const double ux = length > 0 ? dx / length : 0.0, uy = length > 0 ? dy / length : 0.0;
    const ui::Rect client = view->GetClientRect();
    const double reach = std::max(client.right - client.left, client.bottom - client.top);
    c->SaveDC();
    if (g_DrawResources != nullptr) c->SelectPen(g_DrawResources->Pen(smd::kRotateLinePen));
    // Inverting: the same line drawn again takes itself away.
    c->SetROP2(gfx::Mix::kNotXor);
    c->MoveTo(s.x, s.y);
    c->LineTo(s.x + int32_t(std::lround(reach * ux)), s.y - int32_t(std::lround(reach * uy)));
    c->RestoreDC();
  }
  c->DrawMarker(s.x, s.y, smd::kAnchorMarker);
}
