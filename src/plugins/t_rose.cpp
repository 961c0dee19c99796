/*
 * Turns the parameters of a star or polygon into handles, a screen preview, a contour and bounds.
 * The lasting state is those parameters plus handle 0, the centre; Place derives the other handles
 * from them. A drag of an outer handle or an accepted dialog changes the parameters and then calls
 * Place, while a drag of the centre only shifts the handles. Preview and contour take their points
 * from the same outline function, so they agree point for point.
 */
#include "plugins/t_rose.h"

#include <algorithm>
#include <cstring>

#include "platform/dialog.h"
#include "plugins/prim_module.h"
#include "plugins/t_rose_dialogs.h"
#include "resources/resources.h"

namespace t_rose {

// ---------------------------------------------------------------------------
// The star.

PRIM_STAR::PRIM_STAR(res::ModuleId moduleId) : PRIM_BASE(moduleId) {
  bitmapId = kPrimHandleBitmapId;
  contour.Init(1);
}

void PRIM_STAR::CopyName(int32_t textId, char* buffer, int32_t size) const {
  if (!buffer || size <= 0) return;
  const char* text = res::LoadText(textId, module);
  // One byte is kept for the terminator: a size of 4 turns "Star" into "Sta".
  const size_t length = std::min(std::strlen(text), size_t(size - 1));
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

void PRIM_STAR::GetName(char* buffer, int32_t size) {
  CopyName(rose_text::kStar, buffer, size);
}

void PRIM_STAR::Place(IPOINT p) {
  // The clamped twist is stored, not just used, because a new ray count changes its range: going
  // from 5 to 10 rays lowers the limit from about 0.628 to 0.314.
  star.twist = ClampedTwist(star.twist, StarHalfStep(star));
  IPOINT h[3];
  StarHandles(star, p, h);
  for (int32_t i = 0; i < 3; ++i) handles[i] = h[i];
}

void PRIM_STAR::DrawOutline(gfx::DrawContext* dc, const std::vector<IPOINT>& points) {
  if (!dc || points.empty()) return;
  if (pen) dc->SelectPen(pen.get());
  dc->SetMix(gfx::Mix::kCopy);
  const gfx::Point start = ToScreen(points[0].x, points[0].y);
  dc->MoveTo(start.x, start.y);
  for (size_t i = 1; i < points.size(); ++i) {
    const gfx::Point q = ToScreen(points[i].x, points[i].y);
    dc->LineTo(q.x, q.y);
  }
}

void PRIM_STAR::BuildFrom(const std::vector<IPOINT>& points) {
  if (points.empty()) return;
  StartContour(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) AddLineNode(points[i].x, points[i].y);
}

void PRIM_STAR::DrawShape(gfx::DrawContext* dc) {
  DrawOutline(dc, StarOutline(star, handles[0]));
}

void PRIM_STAR::BuildContour() {
  BuildFrom(StarOutline(star, handles[0]));
}

void PRIM_STAR::MoveHandle(int32_t i, IPOINT p, uint32_t keys) {
  const IPOINT c = handles[0];
  if (i == 0) {
    // c is a copy taken before the loop, since the first pass already overwrites handle 0. The
    // parameters hold no position, so a move leaves them alone.
    for (int32_t j = 0; j < handles.Count(); ++j) handles[j] = MovedBy(handles[j], c, p);
    return;
  }
  if (i != 1 && i != 2) return;
  const int32_t d = PrimTrunc(PrimDistance(c, p));
  double t = DirectionFrom(c, p);
  if (i == 1) {
    if (keys & kPrimKeyShift) t = PrimSnapAngle(t);
    star.outerRadius = d;
    star.rayAngle = t;
  } else {
    // The twist is measured from the bisector between two tips: with 5 rays and rayAngle 0 the
    // bisector lies at 0.628, so a drag toward 1.0 gives 0.372. Shift puts the inner points back
    // on the bisector.
    star.innerRadius = d;
    // Not brought into a turn here: Place holds it to +-pi/n, so a drag far
    // around the centre stops the inner points at the next tip.
    star.twist = (keys & kPrimKeyShift) ? 0.0 : t - (StarHalfStep(star) + star.rayAngle);
  }
  // Recomputes the outer handles too, so dragging the tip carries the inner handle round with it.
  Place(c);
}

void PRIM_STAR::SquareBounds(int32_t r, gfx::Rect* out) {
  if (!out) return;
  const IRECT square = SquareAbout(handles[0], r);
  const gfx::Point a = ToScreen(square.xmin, square.ymin);
  const gfx::Point b = ToScreen(square.xmax, square.ymax);
  // Sorted after mapping, so the rectangle stays ordered even where the mapping flips an axis.
  out->left = std::min(a.x, b.x);
  out->right = std::max(a.x, b.x);
  out->top = std::min(a.y, b.y);
  out->bottom = std::max(a.y, b.y);
}

void PRIM_STAR::GetBounds(gfx::Rect* r) {
  // Either radius may be the larger. The square encloses the whole circle, so it does not depend
  // on the ray angle or the twist.
  SquareBounds(std::max(star.innerRadius, star.outerRadius), r);
}

int32_t PRIM_STAR::EditProperties(ui::Window* parent) {
  RosePropertiesDialog dialog(rose_id::kStarDialog, parent, module);
  dialog.count = star.rays;
  dialog.first = star.innerRadius;
  dialog.second = star.outerRadius;
  const intptr_t end = dialog.DoModal();
  // Cancel, or a dialog that could not be made, changes nothing.
  if (end == ui::dlgid::kCancel || end < 0) return 0;
  star.rays = dialog.count;
  star.innerRadius = dialog.first;
  star.outerRadius = dialog.second;
  // Needed after the new values are in: it moves the handles to the new radii and fits the twist
  // to the new ray count.
  Place(handles[0]);
  return 1;
}

int32_t PRIM_STAR::HasProperties() {
  return 1;
}

// ---------------------------------------------------------------------------
// The polygon.

PRIM_POLYGON::PRIM_POLYGON(res::ModuleId moduleId) : PRIM_STAR(moduleId) {}

void PRIM_POLYGON::GetName(char* buffer, int32_t size) {
  CopyName(rose_text::kPolygon, buffer, size);
}

void PRIM_POLYGON::Place(IPOINT p) {
  IPOINT h[2];
  PolygonHandles(polygon, p, h);
  handles[0] = h[0];
  handles[1] = h[1];
}

void PRIM_POLYGON::DrawShape(gfx::DrawContext* dc) {
  DrawOutline(dc, PolygonOutline(polygon, handles[0]));
}

void PRIM_POLYGON::BuildContour() {
  BuildFrom(PolygonOutline(polygon, handles[0]));
}

void PRIM_POLYGON::MoveHandle(int32_t i, IPOINT p, uint32_t keys) {
  const IPOINT c = handles[0];
  if (i == 0) {
    for (int32_t j = 0; j < handles.Count(); ++j) handles[j] = MovedBy(handles[j], c, p);
    return;
  }
  // Every index but 0 counts as the vertex handle, so one drag sets both radius and angle; the
  // distance is truncated, 14.14 giving 14.
  polygon.radius = PrimTrunc(PrimDistance(c, p));
  const double t = DirectionFrom(c, p);
  polygon.angle = (keys & kPrimKeyShift) ? PrimSnapAngle(t) : t;
  Place(c);
}

void PRIM_POLYGON::GetBounds(gfx::Rect* r) {
  SquareBounds(polygon.radius, r);
}

int32_t PRIM_POLYGON::EditProperties(ui::Window* parent) {
  RosePropertiesDialog dialog(rose_id::kPolygonDialog, parent, module);
  dialog.count = polygon.sides;
  dialog.first = polygon.radius;
  dialog.second = 0;  // the hidden field: exchanged, never read
  const intptr_t end = dialog.DoModal();
  if (end == ui::dlgid::kCancel || end < 0) return 0;
  polygon.sides = dialog.count;
  polygon.radius = dialog.first;
  Place(handles[0]);
  return 1;
}

}  // namespace t_rose
