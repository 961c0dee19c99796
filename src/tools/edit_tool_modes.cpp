// The Scale, Rotate and Slant modes: the press fixes the centre, and while
// the button is held the pointer's offset from it sets the factors, the
// angle or the slant. Every step puts the outline back as the press found it
// and transforms it anew, so the result depends only on where the pointer is
// now, never on the path it took.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/edit_tool.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace edit_tool_modes_detail {

// Without a font, or with units per em too small for a whole third, the
// slant divides by this: a drag of 333 units slants by 45 degrees.
constexpr int32_t kDefaultSlantDivisor = 333;
// One unit of pointer offset is this much of a scale factor: 250 units
// double the size.
constexpr double kScalePerUnit = 0.004;
constexpr int32_t kUnitsPerFactor = 250;
// Scaling with Shift waits until the pointer is this far from the centre:
// (dx^2 + dy^2) x pixels per unit must pass it.
constexpr double kShiftScaleDeadZone = 9.0;
constexpr double kStep45Degrees = 0.7853981633974483;
// Each step repaints the outline's boxes before and after, grown by this
// many pixels for the nodes' marks and the strokes' width.
constexpr int32_t kRepaintMargin = 20;
// The pen of the rotation line (red) and the marker of the centre.
constexpr int kLinePen = 2;
constexpr int32_t kCentreMarker = 3;

// The screen box of the outline and the components placed on it, as an
// IRECT (empty when there is nothing).
IRECT OutlineBox(GLYPH& glyph, GEOMCONTEXT& context, const FONT* font) {
  SRECT box;
  box.MakeEmpty();
  glyph.GetBoundsWithComponents(context, &box, font != nullptr ? &font->glyphs : nullptr, 0, 0);
  IRECT r;
  if (box.IsEmpty())
    r.SetEmpty();
  else
    r.SetFromSRECT(box);
  return r;
}

// The offset of the current point from the centre, wide.
inline int32_t OffsetX(const EDITTOOL& tool) {
  return int32_t(tool.currentPoint.x) - tool.anchorPoint.x;
}
inline int32_t OffsetY(const EDITTOOL& tool) {
  return int32_t(tool.currentPoint.y) - tool.anchorPoint.y;
}

// Whether the outline the press saved can be put back into the glyph: an
// undo in the middle of the drag may have replaced the glyph by one of
// another structure, whose links and hints name other nodes.
bool SavedOutlineFits(const CONTOUR* saved, const GLYPH& glyph) {
  return saved != nullptr && saved->Masters() == glyph.Masters() &&
         saved->NodeCount() == glyph.NodeCount();
}

}  // namespace edit_tool_modes_detail

int32_t EDITTOOL::SlantDivisor() const {
  // A font may claim fewer than three units per em (the model allows 0):
  // the quotient would be 0 and every slant a division by it.
  if (view == nullptr || view->font == nullptr) return edit_tool_modes_detail::kDefaultSlantDivisor;
  const int32_t q = int32_t(view->font->info.upm) / 3;
  return q >= 1 ? q : edit_tool_modes_detail::kDefaultSlantDivisor;
}

// ---------------------------------------------------------------------------
// The press, the moves and the release

void EDITTOOL::StartTransform(uint32_t, int32_t x, int32_t y) {
  namespace d = edit_tool_modes_detail;
  if (view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  if (Locked(lock_bit::kOutline)) return;
  GLYPH* glyph = view->glyph;
  FONT* font = view->font;
  GEOMCONTEXT& context = view->context;

  anchorPoint = currentPoint = ClampedFontPoint(x, y);
  // Every master: each step restores the whole outline from it, and a copy
  // of the view's master alone would wipe the others.
  if (!savedOutline) savedOutline = std::make_unique<CONTOUR>();
  savedOutline->Copy(*glyph);
  // The centre may lie on anything the view snaps to, the outline itself
  // included (a corner is the natural centre); the pointer stays where it is.
  glyph->SnapPoint(context, HitDistance(), context.snap, &anchorPoint,
                   font != nullptr ? font->guides.get() : nullptr,
                   font != nullptr ? font->mask.get() : nullptr, nullptr);

  pressPoint = SPOINT::Clamped(x, y);
  busy = 1;
  view->SetCapture();
  context.flags |= edit_layer::kDragging;
  DrawTransformFeedback(nullptr, 1);
}

void EDITTOOL::TransformMove(uint32_t flags, int32_t x, int32_t y) {
  namespace d = edit_tool_modes_detail;
  if (!busy || view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  if (!changed && std::llabs(int64_t(x) - pressPoint.x) <= kDeadZone &&
      std::llabs(int64_t(y) - pressPoint.y) <= kDeadZone)
    return;
  GLYPH* glyph = view->glyph;
  GEOMCONTEXT& context = view->context;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool shift = (flags & ui::mk::kShift) != 0;

  ClampPoint(&x, &y);
  const SPOINT f = ClampedFontPoint(x, y);
  // The rotation line goes from its old place before the point moves.
  DrawTransformFeedback(nullptr, 0);
  currentPoint = f;

  if (!changed) {
    // One undo point for the whole drag, taken before the first step.
    Before(edit_change::kOutline);
    glyph->CollectNodePoints(context, &nodeSnapshot);
    if (LeaveEchoOn()) glyph->MakeViewOutline(context);
    changed = 1;
  }

  IRECT before = d::OutlineBox(*glyph, context, view->font);

  if (g_EditMode == edit_mode::kScale) {
    if (shift) {
      const double dx = d::OffsetX(*this);
      const double dy = d::OffsetY(*this);
      if ((dx * dx + dy * dy) * view->mapping()->xScale > d::kShiftScaleDeadZone)
        ConstrainAngle(&currentPoint, anchorPoint, currentPoint, d::kStep45Degrees);
      else
        currentPoint = anchorPoint;
    }
    if (ctrl) {
      // Whole factors only: the offset moves to the nearest multiple of
      // the distance that adds 1 to a factor.
      const int64_t fx = RoundHalfDown(d::kScalePerUnit * d::OffsetX(*this));
      const int64_t fy = RoundHalfDown(d::kScalePerUnit * d::OffsetY(*this));
      currentPoint = SPOINT::Clamped(anchorPoint.x + d::kUnitsPerFactor * fx,
                                     anchorPoint.y + d::kUnitsPerFactor * fy);
    }
    ApplyScale();
  } else {
    if (shift)
      ConstrainAngle(&currentPoint, anchorPoint, currentPoint,
                     ctrl ? d::kStep45Degrees : kStep15Degrees);
    if (g_EditMode == edit_mode::kRotate)
      ApplyRotation();
    else
      ApplySlant();
  }

  DrawTransformFeedback(nullptr, 0);

  const IRECT after = d::OutlineBox(*glyph, context, view->font);
  before.Include(after);
  if (!before.IsEmpty()) {
    before.Inflate(d::kRepaintMargin);
    const ui::Rect client = view->GetClientRect();
    // The box holds its last pixels; the window's rectangle ends past them.
    const ui::Rect r{std::max(before.xmin, client.left), std::max(before.ymin, client.top),
                     std::min(before.xmax + 1, client.right),
                     std::min(before.ymax + 1, client.bottom)};
    if (r.left < r.right && r.top < r.bottom) view->Invalidate(&r, true);
  }
  ui::SendToMainWindow(WMX_GLYPHEDITED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void EDITTOOL::TransformRelease() {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  StopAutoScroll();
  const bool echoRemoved = glyph->viewOutline != nullptr;
  if (echoRemoved) glyph->FreeViewOutline();

  // Removed while still busy: the feedback draws only during the drag.
  DrawTransformFeedback(nullptr, 1);
  ui::Window::ReleaseCapture();
  busy = 0;
  view->context.flags &= ~edit_layer::kDragging;

  if (!changed) {
    // A click: what was selected is let go.
    if (glyph->IsAnySelected()) {
      glyph->UnselectAll();
      view->Invalidate();
    } else if (echoRemoved) {
      view->Invalidate();
    }
    return;
  }
  // Hints are drawn across the whole view and may depend on the nodes.
  const bool hinted =
      glyph->hints && (glyph->hints->hhints.Count() > 0 || glyph->hints->vhints.Count() > 0);
  if (hinted || echoRemoved) view->Invalidate();
  Changed();
}

// ---------------------------------------------------------------------------
// The transformations

void EDITTOOL::ApplyScale() {
  namespace d = edit_tool_modes_detail;
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  if (!d::SavedOutlineFits(savedOutline.get(), *glyph)) return;
  glyph->Copy(*savedOutline);
  const double sx = 1.0 + d::kScalePerUnit * d::OffsetX(*this);
  const double sy = 1.0 + d::kScalePerUnit * d::OffsetY(*this);
  glyph->ScalePoints(&view->context, sx, sy, anchorPoint, glyph->IsAnySelected() ? 0 : 1);
}

void EDITTOOL::ApplyRotation() {
  namespace d = edit_tool_modes_detail;
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  if (!d::SavedOutlineFits(savedOutline.get(), *glyph)) return;
  glyph->Copy(*savedOutline);
  // The angle is the pointer's direction seen from the centre; at the
  // centre itself there is none, and the outline stays as it was.
  const double dx = d::OffsetX(*this);
  const double dy = d::OffsetY(*this);
  const double length = std::sqrt(dx * dx + dy * dy);
  const double cosine = length > 0 ? dx / length : 1.0;
  const double sine = length > 0 ? dy / length : 0.0;
  glyph->RotatePoints(&view->context, sine, cosine, anchorPoint, glyph->IsAnySelected() ? 0 : 1);
}

void EDITTOOL::ApplySlant() {
  namespace d = edit_tool_modes_detail;
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  if (!d::SavedOutlineFits(savedOutline.get(), *glyph)) return;
  glyph->Copy(*savedOutline);
  const double q = SlantDivisor();
  glyph->SlantPoints(&view->context, d::OffsetX(*this) / q, d::OffsetY(*this) / q, anchorPoint,
                     glyph->IsAnySelected() ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Feedback

void EDITTOOL::DrawTransformFeedback(CANVAS* canvas, int centreMark) {
  namespace d = edit_tool_modes_detail;
  if (!busy || g_EditMode < edit_mode::kScale || g_EditMode > edit_mode::kSlant) return;
  if (view == nullptr || view->mapping() == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  IPOINT s;
  view->context.ToScreen(&s, anchorPoint.x, anchorPoint.y);

  if (g_EditMode == edit_mode::kRotate) {
    const double dx = d::OffsetX(*this);
    const double dy = d::OffsetY(*this);
    const double length = std::sqrt(dx * dx + dy * dy);
    const double ux = length > 0 ? dx / length : 0.0;
    const double uy = length > 0 ? dy / length : 0.0;
    const ui::Rect client = view->GetClientRect();
    // Long enough to leave the window from any centre inside it.
    const double reach = std::max(client.right - client.left, client.bottom - client.top);
    const int64_t ex = int64_t(s.x) + RoundHalfDown(reach * ux);
    const int64_t ey = int64_t(s.y) - RoundHalfDown(reach * uy);
    c->SaveDC();
    if (g_DrawResources != nullptr) c->SelectPen(g_DrawResources->Pen(d::kLinePen));
    // Inverting: the same line drawn again takes itself away.
    c->SetROP2(gfx::Mix::kNotXor);
    c->MoveTo(s.x, s.y);
    c->LineTo(int32_t(std::clamp<int64_t>(ex, INT32_MIN / 2, INT32_MAX / 2)),
              int32_t(std::clamp<int64_t>(ey, INT32_MIN / 2, INT32_MAX / 2)));
    c->RestoreDC();
  }
  if (centreMark) c->DrawMarker(s.x, s.y, d::kCentreMarker);
}
