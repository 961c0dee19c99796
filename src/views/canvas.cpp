// The canvas on top of the drawing context. Choices the owners rely on:
// - Every operation does nothing (and answers 0, null or the default) while
//   there is no target context, so a canvas that has not been attached, or
//   whose buffer has just been flushed, is harmless.
// - Ending the buffer clears the target: drawing after a flush goes nowhere
//   until the owner attaches a context again.
// - Sums and differences of coordinates are formed in 64 bits and clamped back
//   to 32, so no input overflows.
#include "views/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "model/program_options.h"
#include "model/segments.h"
#include "views/draw_resources.h"
#include "views/shared_drawing.h"

namespace {

// Resource numbers of the shared drawing set.
constexpr int kClosingPen = 6;
constexpr int kDarkShadowPen = 22;
constexpr int kFacePen = 23;
constexpr int kShadowPen = 24;
constexpr int kHighlightPen = 25;
// Pens, brushes and bitmaps are numbered separately, so 4 is the checker brush for SharedBrush and
// the small digits for SharedBitmap.
constexpr int kLightYellowBrush = 0;
constexpr int kCheckerBrush = 4;
constexpr int kDarkGreyBrush = 7;
constexpr int kBigDigitsBitmap = 3;
constexpr int kSmallDigitsBitmap = 4;
constexpr int kMarkerBitmap = 8;

// Used by ClosePath when it is given a negative length and there are no program options to read.
constexpr int32_t kDefaultClosepathArrowLength = 8;
constexpr int32_t kCullMargin = 10;
// Passed to Flatten by QuadTo and CurveTo. Their point arrays are sized from kMaxFlattenSteps
// instead, so check both when changing either.
constexpr int kMaxCurvePoints = 30;
// Cosine and sine of 15 degrees, the angle between each barb of an arrow head and its shaft.
constexpr double kCos15 = 0.9659258262891;
constexpr double kSin15 = 0.2588190451025;

gfx::Rect ToRect(const IRECT& r) {
  return gfx::Rect{r.xmin, r.ymin, r.xmax, r.ymax};
}

// The rectangle from (left, top) with right and bottom moved by the given
// amounts, clamped.
gfx::Rect GrownRect(const IRECT& r, int32_t right, int32_t bottom) {
  return gfx::Rect{r.xmin, r.ymin, Clamp32(int64_t(r.xmax) + right),
                   Clamp32(int64_t(r.ymax) + bottom)};
}

struct Vector2 {
  double x = 0;
  double y = 0;
};

// v / |v|, the zero vector for a zero v. Differences of 32-bit coordinates
// are exact in doubles.
Vector2 UnitOf(double dx, double dy) {
  const double length = std::sqrt(dx * dx + dy * dy);
  // Without this test two equal points would give 0 / 0, and the NaN would reach the rounding of
  // the barb ends.
  if (length == 0) return {};
  return {dx / length, dy / length};
}

double Distance(IPOINT a, IPOINT b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The two barb ends of an arrow head with its tip at (x, y).
void ArrowBarbs(double ux, double uy, int32_t x, int32_t y, double length, IPOINT barbs[2]) {
  // The barbs start a units back from the tip along the shaft and s units to either side of it.
  // For direction (1, 0), tip (100, 50) and length 8, a is about 7.73 and s about 2.07, which
  // gives (92, 52) and (92, 48). A zero direction puts both barbs on the tip itself.
  const double a = length * kCos15;
  const double s = length * kSin15;
  const double bx = x - a * ux;
  const double by = y - a * uy;
  barbs[0] = {RoundHalfDown(bx - s * uy), RoundHalfDown(by + s * ux)};
  barbs[1] = {RoundHalfDown(bx + s * uy), RoundHalfDown(by - s * ux)};
}

// The culling box of a curve's points grown by the margin.
gfx::Rect CullBox(const IPOINT* points, int count) {
  // Starts from the first point, so count must be at least 1. The 64-bit type leaves room for the
  // margin at the ends of the 32-bit range.
  int64_t left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    left = std::min<int64_t>(left, points[i].x);
    right = std::max<int64_t>(right, points[i].x);
    top = std::min<int64_t>(top, points[i].y);
    bottom = std::max<int64_t>(bottom, points[i].y);
  }
  return gfx::Rect{Clamp32(left - kCullMargin), Clamp32(top - kCullMargin),
                   Clamp32(right + kCullMargin), Clamp32(bottom + kCullMargin)};
}

// One run of a 3D frame: a MoveTo to the first point and LineTos to the
// other two, with a shared pen.
struct PenRun {
  int pen;
  // Kept in 64 bits so that the frame tables can write edges such as b - 1 directly; DrawPenRuns
  // clamps them when drawing.
  int64_t points[6];  // x, y of three points
};

// Draws the runs; the target's pen is the same afterwards, and the recorded
// current pen is not touched.
void DrawPenRuns(CANVAS* canvas, const PenRun* runs, int count) {
  gfx::DrawContext* target = canvas->target();
  if (!target) return;
  const gfx::Pen* before = target->pen();
  for (int i = 0; i < count; ++i) {
    const PenRun& run = runs[i];
    const gfx::Pen* pen = SharedPen(run.pen);
    // If the shared pen is missing, the run is still drawn, with whichever pen the target holds at
    // that moment.
    if (pen) target->SelectPen(pen);
    // Going through the canvas also moves its current point and adds two to segments_ for each
    // run, so a frame drawn in the middle of a path disturbs that path.
    canvas->MoveTo(Clamp32(run.points[0]), Clamp32(run.points[1]));
    canvas->LineTo(Clamp32(run.points[2]), Clamp32(run.points[3]));
    canvas->LineTo(Clamp32(run.points[4]), Clamp32(run.points[5]));
  }
  target->SelectPen(before);
}

// The face of a button: the rectangle inset by 2, normalised.
IRECT ButtonFace(const IRECT& r) {
  IRECT face;
  face.Set(Clamp32(int64_t(r.xmin) + 2), Clamp32(int64_t(r.ymin) + 2), Clamp32(int64_t(r.xmax) - 2),
           Clamp32(int64_t(r.ymax) - 2));
  return face;
}

}  // namespace

// The blit context is closed first, while the placeholder bitmap it may have selected still exists
// as a member.
CANVAS::~CANVAS() {
  CloseBlitDC();
  EndBuffer();
}

// ---------------------------------------------------------------------------
// Set-up and buffering

gfx::Bitmap* CANVAS::Init() {
  currentX_ = currentY_ = 0;
  // The context goes before the bitmap that is selected in it; EndBuffer keeps the same order.
  bufferDC_.reset();
  bufferBitmap_.reset();
  FreeBufferBits();
  segments_ = 0;
  target_ = nullptr;
  blitDC_.reset();
  savedLevel_ = 0;
  savedSelections_.clear();
  previousBlitBitmap_ = nullptr;
  selectedBlitBitmap_ = nullptr;
  window_ = nullptr;
  currentPen_ = nullptr;
  currentBrush_ = nullptr;
  currentFont_ = nullptr;
  // A one-pixel bitmap for OpenBlitDC to select in a fresh blit context. It is replaced only after
  // the old blit context has gone, and the canvas keeps ownership of the returned pointer.
  placeholder_ = gfx::Bitmap::Create(1, 1, 1);
  return placeholder_.get();
}

void CANVAS::Free() {
  // The blit context must not keep the placeholder selected once it is gone.
  if (blitDC_ && previousBlitBitmap_) {
    blitDC_->SelectBitmap(previousBlitBitmap_);
    // Forgetting the selection makes the next SelectBlitBitmap select its bitmap again, even if it
    // is the one used last.
    selectedBlitBitmap_ = nullptr;
  }
  placeholder_.reset();
  ReleaseWindowDC();
  FreeBufferBits();
}

gfx::DrawContext* CANVAS::AttachWindowDC(gfx::DrawContext* window) {
  // An existing target wins: a second attach changes nothing and returns the context already in
  // use. Call ReleaseWindowDC first to switch to another one.
  if (target_) return target_;
  window_ = window;
  target_ = window;
  if (target_) target_->SetBkMode(gfx::BkMode::kTransparent);
  return target_;
}

gfx::DrawContext* CANVAS::AttachWindowDC(ui::Window* window) {
  if (target_ || !ui::IsWindow(window)) return target_;
  windowDC_ = window->GetDC();
  if (!windowDC_) return nullptr;
  // Recorded only once a context was obtained, since ReleaseWindowDC uses it to hand that context
  // back.
  windowOwner_ = window;
  return AttachWindowDC(windowDC_.get());
}

void CANVAS::ReleaseWindowDC() {
  // A context the caller passed is not owned here; one taken from a window
  // goes back to it, which shows what was drawn.
  if (windowDC_) {
    // The window may have been destroyed since the context was taken. In that case there is
    // nowhere to return it and the next line simply drops it.
    if (ui::IsWindow(windowOwner_)) windowOwner_->ReleaseDC(std::move(windowDC_));
    windowDC_.reset();
  }
  windowOwner_ = nullptr;
  window_ = nullptr;
  target_ = nullptr;
}

void CANVAS::AttachPaintDC(const ui::PaintInfo& paint) {
  PAINTINFO info;
  info.dc = paint.dc;
  info.rcPaint = IRECT{paint.paint.left, paint.paint.top, paint.paint.right, paint.paint.bottom};
  AttachPaintDC(info);
}

void CANVAS::AttachPaintDC(const PAINTINFO& paint) {
  // Kept because BeginBuffer takes its area from rcPaint and FlushBuffer copies to dc. The context
  // must therefore stay valid until the flush. Unlike AttachWindowDC, this replaces any existing
  // target and leaves the background mode alone.
  paint_ = paint;
  target_ = paint.dc;
}

gfx::BkMode CANVAS::BeginBuffer() {
  // Drops an unflushed buffer without copying it to the paint context.
  EndBuffer();
  const IRECT& r = paint_.rcPaint;
  // Clearing the low bit rounds down to an even coordinate, for negative values too: 7 becomes 6
  // and -3 becomes -4.
  bufferX_ = r.xmin & ~1;
  bufferY_ = r.ymin & ~1;
  // The buffer is one pixel wider and higher than the paint area. With xmin 7 and xmax 20,
  // bufferX_ is 6 and the width 15; FlushBuffer then copies 14 columns, 6 to 19, which ends
  // exactly at xmax.
  const int64_t width = int64_t(r.xmax) - bufferX_ + 1;
  const int64_t height = int64_t(r.ymax) - bufferY_ + 1;
  bufferWidth_ = Clamp32(width);
  bufferHeight_ = Clamp32(height);

  if (paint_.dc) bufferBitmap_ = gfx::Bitmap::Create(bufferWidth_, bufferHeight_, 32);
  if (bufferBitmap_) {
    bufferDC_ = std::make_unique<gfx::DrawContext>();
    bufferDC_->SelectBitmap(bufferBitmap_.get());
    // Saved with the bitmap already selected, so the restore in EndBuffer does not depend on what
    // drawing code selected later.
    bufferSaveLevel_ = bufferDC_->SaveDC();
    // Clearing and clipping use bitmap coordinates starting at 0, so both have to come before the
    // viewport origin is moved.
    bufferDC_->PatBlt(0, 0, bufferWidth_, bufferHeight_, gfx::rop::kWhiteness);
    bufferDC_->IntersectClipRect(gfx::Rect{0, 0, bufferWidth_, bufferHeight_});
    // Lets callers keep using window coordinates: a point at (bufferX_, bufferY_) lands on pixel
    // (0, 0) of the bitmap.
    bufferDC_->SetViewportOrg(-bufferX_, -bufferY_);
    target_ = bufferDC_.get();
  } else {
    // No buffer: draw straight into the paint context after clearing the area.
    if (paint_.dc)
      paint_.dc->PatBlt(bufferX_, bufferY_, bufferWidth_, bufferHeight_, gfx::rop::kWhiteness);
    bufferSaveLevel_ = 0;
    target_ = paint_.dc;
  }
  return target_ ? target_->SetBkMode(gfx::BkMode::kTransparent) : gfx::BkMode::kOpaque;
}

void CANVAS::FlushBuffer(int mode) {
  // When BeginBuffer fell back to the paint context the drawing is already there, so nothing is
  // copied and the target stays attached.
  if (!bufferBitmap_) return;
  if (!paint_.dc) {
    EndBuffer();
    return;
  }
  // Undoes the shift from BeginBuffer, so that the source coordinates of the copies below are
  // plain bitmap pixels.
  bufferDC_->SetViewportOrg(0, 0);
  // Pixels changed in the copy go back into the buffer first; the buffer is
  // then copied like any other.
  if (mode == 1 && !dibBits_.empty()) PutBufferBits();
  // Leaves out the extra column and row that BeginBuffer added.
  const int32_t w = bufferWidth_ - 1;
  const int32_t h = bufferHeight_ - 1;
  if (mode == 1) {
    paint_.dc->BitBlt(bufferX_, bufferY_, w, h, *bufferDC_, 0, 0, gfx::rop::kSrcCopy);
  } else {
    // Any mode other than 1 enlarges the top left quarter of the buffer to the whole area. A
    // buffer 15 wide has 7 source columns stretched to 14, exactly double. Changes made in the
    // copied bits are not put back in this mode.
    paint_.dc->StretchBlt(bufferX_, bufferY_, w, h, *bufferDC_, 0, 0, bufferWidth_ / 2,
                          bufferHeight_ / 2, gfx::rop::kSrcCopy);
  }
  EndBuffer();
}

void CANVAS::EndBuffer() {
  if (!bufferBitmap_) return;
  bufferDC_->RestoreDC(bufferSaveLevel_);
  // Only the buffer's own context is cleared; a target attached after BeginBuffer remains in use.
  if (target_ == bufferDC_.get()) target_ = nullptr;
  bufferDC_.reset();
  bufferBitmap_.reset();
  FreeBufferBits();
}

int CANVAS::GetBufferBits() {
  if (!bufferBitmap_) return 0;
  // A new copy replaces the old one, so changes not yet written by PutBufferBits are lost.
  FreeBufferBits();
  // A 32-bit bitmap's rows are exactly the top-down copy: 4 bytes per pixel,
  // no padding.
  dibBits_.assign(bufferBitmap_->bits(), bufferBitmap_->bits() + bufferBitmap_->byteCount());
  return 1;
}

int CANVAS::PutBufferBits() {
  // The size test rejects a call without a preceding GetBufferBits and guards the memcpy below,
  // which trusts that both sides have the same length. On success the number of rows is returned.
  if (!bufferBitmap_ || dibBits_.size() != bufferBitmap_->byteCount()) return 0;
  std::memcpy(bufferBitmap_->bits(), dibBits_.data(), dibBits_.size());
  return bufferHeight_;
}

void CANVAS::FreeBufferBits() {
  // Swapping with an empty temporary releases the memory, whereas clear() would normally keep the
  // capacity.
  std::vector<uint8_t>().swap(dibBits_);
}

IRECT CANVAS::BufferRect() const {
  IRECT r;
  r.xmin = bufferX_;
  r.ymin = bufferY_;
  // Includes the extra column and row: for the paint area 7 to 20 this gives 6 + 15 = 21. The
  // fields are not reset by EndBuffer, so afterwards this still describes the last buffer.
  r.xmax = Clamp32(int64_t(bufferX_) + bufferWidth_);
  r.ymax = Clamp32(int64_t(bufferY_) + bufferHeight_);
  return r;
}

// ---------------------------------------------------------------------------
// Drawing state

const gfx::Pen* CANVAS::SelectPen(const gfx::Pen* pen) {
  // Recorded even when there is no target or the pen is null. A null pen never reaches the target,
  // which keeps the one it has, so the record and the target can differ.
  currentPen_ = pen;
  return pen && target_ ? target_->SelectPen(pen) : nullptr;
}

const gfx::Brush* CANVAS::SelectBrush(const gfx::Brush* brush) {
  currentBrush_ = brush;
  return brush && target_ ? target_->SelectBrush(brush) : nullptr;
}

void CANVAS::SelectFont(const gfx::Font* font) {
  currentFont_ = font;
  if (font && target_) target_->SelectFont(font);
}

gfx::Mix CANVAS::SetROP2(gfx::Mix mix) {
  return target_ ? target_->SetMix(mix) : gfx::Mix::kCopy;
}

int CANVAS::SaveDC() {
  savedLevel_ = target_ ? target_->SaveDC() : 0;
  // Pushed only when the target really saved its state, which keeps this stack in step with the
  // target's own.
  if (savedLevel_ > 0) savedSelections_.push_back({currentPen_, currentBrush_, currentFont_});
  return savedLevel_;
}

void CANVAS::RestoreDC() {
  // The order of these tests matters: the target is restored before the recorded selections are
  // looked at. If it refuses, those selections stay as they are.
  if (!target_ || !target_->RestoreDC(-1) || savedSelections_.empty()) return;
  // Copied rather than referenced, because pop_back destroys the element.
  const SavedSelection saved = savedSelections_.back();
  savedSelections_.pop_back();
  currentPen_ = saved.pen;
  currentBrush_ = saved.brush;
  currentFont_ = saved.font;
}

gfx::Color CANVAS::SetTextColor(gfx::Color color) {
  return target_ ? target_->SetTextColor(color) : gfx::kInvalidColor;
}

gfx::Color CANVAS::SetBkColor(gfx::Color color) {
  return target_ ? target_->SetBkColor(color) : gfx::kInvalidColor;
}

gfx::BkMode CANVAS::SetBkMode(gfx::BkMode mode) {
  return target_ ? target_->SetBkMode(mode) : gfx::BkMode::kOpaque;
}

void CANVAS::SetTextColors(gfx::Color text, gfx::Color background) {
  SetTextColor(text);
  SetBkColor(background);
}

// ---------------------------------------------------------------------------
// Paths, lines and curves

bool CANVAS::MoveTo(int32_t x, int32_t y) {
  // The position is recorded even without a target, so the relative operations that start from
  // current() still have a defined starting point.
  currentX_ = x;
  currentY_ = y;
  return target_ ? target_->MoveTo(x, y) : false;
}

int32_t CANVAS::LineTo(int32_t x, int32_t y) {
  if (target_) target_->LineTo(x, y);
  currentX_ = x;
  currentY_ = y;
  // Counted whether or not anything was drawn, since ClosePath decides by this number. WrapAdd
  // keeps a very long path from overflowing a signed integer.
  segments_ = WrapAdd(segments_, 1);
  return segments_;
}

int32_t CANVAS::QuadTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
  const IPOINT points[3] = {current(), {cx, cy}, {x, y}};
  if (!target_ || !target_->RectVisible(CullBox(points, 3))) {
    // A curve out of view counts as three segments, enough for ClosePath to go on and close a path
    // that contains nothing else. The position moves to the end point as if the curve had been
    // drawn.
    segments_ = WrapAdd(segments_, 3);
    MoveTo(x, y);
    return 0;
  }
  IPOINT flat[kMaxFlattenSteps + 1];
  const int n = SHORTSPLINE(points[0], points[1], points[2]).Flatten(flat, kMaxCurvePoints);
  // Stops before the last flattened point. The line after the loop goes to the exact end point
  // instead, so the next piece joins without a rounding gap, and at least one line is drawn
  // whatever n is.
  for (int i = 0; i + 1 < n; ++i)
    target_->LineTo(flat[i].x, flat[i].y);
  target_->LineTo(x, y);
  segments_ = WrapAdd(segments_, n);
  currentX_ = x;
  currentY_ = y;
  return n;
}

int32_t CANVAS::CurveTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y) {
  // Works as in QuadTo, with two control points. The start is the current point, so a MoveTo or an
  // earlier segment has to come first.
  const IPOINT points[4] = {current(), {c1x, c1y}, {c2x, c2y}, {x, y}};
  if (!target_ || !target_->RectVisible(CullBox(points, 4))) {
    segments_ = WrapAdd(segments_, 3);
    MoveTo(x, y);
    return 0;
  }
  IPOINT flat[kMaxFlattenSteps + 1];
  const int n = CURVE(points[0], points[1], points[2], points[3]).Flatten(flat, kMaxCurvePoints);
  for (int i = 0; i + 1 < n; ++i)
    target_->LineTo(flat[i].x, flat[i].y);
  target_->LineTo(x, y);
  segments_ = WrapAdd(segments_, n);
  currentX_ = x;
  currentY_ = y;
  return n;
}

void CANVAS::BeginPath(int32_t x, int32_t y) {
  // Only remembers where ClosePath must return to and restarts the count. The current point does
  // not move, so callers still need their own MoveTo.
  pathStartX_ = x;
  pathStartY_ = y;
  segments_ = 0;
}

void CANVAS::ClosePath(bool withArrow, bool forced, int32_t arrowLength) {
  // With a single segment the closing line would only run back over it; forced closes the path
  // regardless.
  if (!forced && segments_ <= 1) return;
  // SelectPen overwrites the recorded pen, so it is put aside here. The target's own pen comes
  // back as the return value, because the two need not be the same.
  const gfx::Pen* remembered = currentPen_;
  const gfx::Pen* previousOnTarget = SelectPen(SharedPen(kClosingPen));
  if (withArrow) {
    if (arrowLength < 0)
      arrowLength = g_Options ? g_Options->ClosepathArrowLen : kDefaultClosepathArrowLength;
    LineToWithArrow(pathStartX_, pathStartY_, arrowLength);
  } else {
    LineTo(pathStartX_, pathStartY_);
  }
  // Back to exactly what the target held, and to the recorded current pen.
  if (previousOnTarget && target_) target_->SelectPen(previousOnTarget);
  currentPen_ = remembered;
}

void CANVAS::HLine(int32_t x1, int32_t x2, int32_t y) {
  MoveTo(x1, y);
  LineTo(x2, y);
}

void CANVAS::VLine(int32_t y1, int32_t y2, int32_t x) {
  MoveTo(x, y1);
  LineTo(x, y2);
}

void CANVAS::DrawCross(const IRECT& r) {
  if (!target_) return;
  // Calls the target directly, so the canvas's saved selections, current point and segment count
  // are not affected by the cross.
  target_->SaveDC();
  target_->SelectPen(gfx::DrawContext::StockBlackPen());
  target_->MoveTo(r.xmin, r.ymin);
  target_->LineTo(r.xmax, r.ymax);
  // One pixel in from xmax, because the rectangle's right edge is exclusive.
  target_->MoveTo(Clamp32(int64_t(r.xmax) - 1), r.ymin);
  target_->LineTo(r.xmin, r.ymax);
  target_->RestoreDC(-1);
}

// ---------------------------------------------------------------------------
// Arrows

void CANVAS::DrawArrowHead(double ux, double uy, int32_t x, int32_t y, double length) {
  IPOINT barbs[2];
  ArrowBarbs(ux, uy, x, y, length, barbs);
  // Each barb is drawn from its outer end towards the tip, which leaves the current point on the
  // tip. Together they add two to segments_.
  for (const IPOINT& barb : barbs) {
    MoveTo(barb.x, barb.y);
    LineTo(x, y);
  }
}

void CANVAS::LineToWithArrow(int32_t x, int32_t y, int32_t maxLength) {
  const IPOINT from = current(), to{x, y};
  if (from == to) return;
  const double d = Distance(from, to);
  // Below two units neither line nor head is drawn and the current point stays where it was. A
  // distance of (1, 1), about 1.41, is skipped; (2, 0) is drawn.
  if (d < 2.0) return;
  const Vector2 u{(double(x) - from.x) / d, (double(y) - from.y) / d};
  // The head is never longer than the line it sits on, provided maxLength is not negative.
  const double length = d <= maxLength ? d : maxLength;
  LineTo(x, y);
  DrawArrowHead(u.x, u.y, x, y, length);
}

void CANVAS::SmoothArrowTo(int32_t x, int32_t y, int32_t maxLength, gfx::Color color) {
  const IPOINT from = current(), to{x, y};
  if (from == to) return;
  const double d = Distance(from, to);
  if (d < 2.0) return;
  const Vector2 u{(double(x) - from.x) / d, (double(y) - from.y) / d};
  const double length = d <= maxLength ? d : maxLength;
  SmoothLine(from.x, from.y, x, y, color);
  IPOINT barbs[2];
  ArrowBarbs(u.x, u.y, x, y, length, barbs);
  for (const IPOINT& barb : barbs)
    SmoothLine(barb.x, barb.y, x, y, color);
  // SmoothLine sets pixels without moving the current point, so it is moved here. Unlike
  // LineToWithArrow, this leaves segments_ unchanged.
  MoveTo(x, y);
}

void CANVAS::ArrowOnLine(int32_t x, int32_t y, int32_t maxLength, bool atEnd) {
  const IPOINT p0 = current(), end{x, y};
  const double d = Distance(p0, end);
  if (p0 == end || d < 2.0) {
    // Too short for a head, but the path still advances. The line itself is not drawn by this
    // method in any case, only the head.
    MoveTo(x, y);
    return;
  }
  const Vector2 u{(double(x) - p0.x) / d, (double(y) - p0.y) / d};
  const double length = std::min(d / 2, double(maxLength));
  IPOINT tip = end;
  if (!atEnd) {
    // Starts at the middle of the line and moves forward by half the head's length, so that the
    // head is centred there. From (0, 0) to (100, 0) with length 8 the tip is at x = 100 - 50 + 4
    // = 54 and the barbs start near 46.
    const int64_t halfX = (int64_t(x) - p0.x) / 2, halfY = (int64_t(y) - p0.y) / 2;
    tip.x = Clamp32(x - halfX + RoundHalfDown(u.x * length / 2));
    tip.y = Clamp32(y - halfY + RoundHalfDown(u.y * length / 2));
  }
  DrawArrowHead(u.x, u.y, tip.x, tip.y, length);
  MoveTo(x, y);
  segments_ = WrapAdd(segments_, 1);
}

void CANVAS::ArrowOnQuad(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t maxLength,
                         bool atEnd) {
  const IPOINT p0 = current(), c{cx, cy}, end{x, y};
  // The length of the control polygon, which is never shorter than the curve and much cheaper to
  // find.
  const double d = Distance(p0, c) + Distance(c, end);
  if (d < 2.0) {
    MoveTo(x, y);
    return;
  }
  const double length = std::min(d / 2, double(maxLength));
  IPOINT tip = end;
  Vector2 u;
  if (atEnd) {
    // A quadratic curve arrives at its end in the direction from the control point. If the two
    // coincide, the direction is zero and the head shrinks to a point.
    u = UnitOf(double(x) - cx, double(y) - cy);
  } else {
    // The curve's point at t = 1/2, where its tangent is parallel to the chord used below. Points
    // (0, 0), (50, 100) and (100, 0) give the tip (50, 50) and direction (1, 0).
    tip.x = RoundHalfDown((double(p0.x) + 2.0 * cx + x) / 4);
    tip.y = RoundHalfDown((double(p0.y) + 2.0 * cy + y) / 4);
    u = UnitOf(double(x) - p0.x, double(y) - p0.y);
  }
  DrawArrowHead(u.x, u.y, tip.x, tip.y, length);
  MoveTo(x, y);
  segments_ = WrapAdd(segments_, 3);
}

void CANVAS::ArrowOnCurve(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y,
                          int32_t maxLength, bool atEnd) {
  const IPOINT p0 = current(), c1{c1x, c1y}, c2{c2x, c2y}, end{x, y};
  const double d = Distance(p0, c1) + Distance(c1, c2) + Distance(c2, end);
  if (d < 2.0) {
    MoveTo(x, y);
    return;
  }
  const double length = std::min(d / 2, double(maxLength));
  IPOINT tip = end;
  Vector2 u;
  if (atEnd) {
    u = UnitOf(double(x) - c2x, double(y) - c2y);
  } else {
    // The cubic's point at t = 1/2, with weights 1, 3, 3 and 1 over 8: x values 0, 0, 80 and 80
    // give 40. The chord taken as direction below is only an approximation of the tangent here.
    tip.x = RoundHalfDown((double(p0.x) + 3.0 * c1x + 3.0 * c2x + x) / 8);
    tip.y = RoundHalfDown((double(p0.y) + 3.0 * c1y + 3.0 * c2y + y) / 8);
    u = UnitOf(double(x) - p0.x, double(y) - p0.y);
  }
  DrawArrowHead(u.x, u.y, tip.x, tip.y, length);
  MoveTo(x, y);
  segments_ = WrapAdd(segments_, 3);
}

// ---------------------------------------------------------------------------
// Anti-aliased pixels

void CANVAS::BlendPixel(int32_t x, int32_t y, int32_t coverage, gfx::Color color) {
  // Only the low byte counts, so a coverage of 256 acts as 0 and draws nothing.
  const uint32_t k = uint32_t(coverage) & 0xFF;
  if (k == 0 || !target_) return;
  gfx::Color blended = color;
  if (k != 255) {
    // Blends towards white, not towards the pixel already there, so smooth lines look right only
    // on a white background. A channel of 200 at coverage 64 becomes (200 * 64 + 255 * 191) / 255
    // = 241.
    auto mix = [k](uint32_t channel) { return uint8_t((channel * k + 255 * (255 - k)) / 255); };
    blended = gfx::Rgb(mix(gfx::Red(color)), mix(gfx::Green(color)), mix(gfx::Blue(color)));
  }
  target_->SetPixel(int16_t(x), int16_t(y), blended);
}

void CANVAS::SmoothLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, gfx::Color color) {
  // Cut to 16 bits, which keeps every difference within 65535. The shifts by 16 further down
  // therefore fit in 32 unsigned bits.
  int32_t ax = int16_t(x1), ay = int16_t(y1), bx = int16_t(x2), by = int16_t(y2);
  // The line always runs downwards after this, so only the horizontal step needs a sign.
  if (ay > by) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  BlendPixel(ax, ay, 255, color);
  const int32_t dx = bx - ax;
  const int32_t step = dx < 0 ? -1 : 1;
  const int32_t adx = dx < 0 ? -dx : dx;
  const int32_t dy = by - ay;
  int32_t x = ax, y = ay;

  if (dy == 0) {
    for (int32_t i = 0; i < adx; ++i) {
      x += step;
      BlendPixel(x, y, 255, color);
    }
    return;
  }
  if (dx == 0) {
    for (int32_t i = 0; i < dy; ++i) {
      ++y;
      BlendPixel(x, y, 255, color);
    }
    return;
  }
  // An exact diagonal needs its own case: its fraction would be 65536, which becomes 0 in 16 bits
  // and would draw a straight line.
  if (adx == dy) {
    for (int32_t i = 0; i < dy; ++i) {
      x += step;
      ++y;
      BlendPixel(x, y, 255, color);
    }
    return;
  }
  // The fraction of the minor step lives in a 16-bit accumulator; its carry
  // moves the line one pixel along the minor axis and its high byte splits
  // the coverage between the two pixels it straddles.
  uint16_t accumulator = 0;
  if (adx < dy) {
    // For adx 1 and dy 4 the fraction is 16384. The three rows between the ends then split their
    // coverage as 191/64, 127/128 and 63/192.
    const auto fraction = uint16_t((uint32_t(adx) << 16) / uint32_t(dy));
    for (int32_t i = 0; i < dy - 1; ++i) {
      const auto next = uint16_t(accumulator + fraction);
      // Unsigned wrap-around is the carry: a sum smaller than before means a whole minor step has
      // been completed.
      if (next < accumulator) x += step;
      ++y;
      const int32_t w = next >> 8;
      BlendPixel(x, y, 255 - w, color);
      BlendPixel(x + step, y, w, color);
      accumulator = next;
    }
  } else {
    // The same scheme with the axes exchanged. The second pixel is always the one below, because y
    // only grows.
    const auto fraction = uint16_t((uint32_t(dy) << 16) / uint32_t(adx));
    for (int32_t i = 0; i < adx - 1; ++i) {
      x += step;
      const auto next = uint16_t(accumulator + fraction);
      if (next < accumulator) ++y;
      const int32_t w = next >> 8;
      BlendPixel(x, y, 255 - w, color);
      BlendPixel(x, y + 1, w, color);
      accumulator = next;
    }
  }
  // The loops above stop one step short, so the end pixel gets full coverage here.
  BlendPixel(bx, by, 255, color);
}

// ---------------------------------------------------------------------------
// Shapes, fills and feedback

void CANVAS::Rectangle(const IRECT& r) {
  if (target_) target_->Rectangle(r.xmin, r.ymin, r.xmax, r.ymax);
}

void CANVAS::Ellipse(const IRECT& r) {
  if (target_) target_->Ellipse(r.xmin, r.ymin, r.xmax, r.ymax);
}

void CANVAS::DrawPointMark(int32_t x, int32_t y, int32_t size, bool square) {
  // Integer halving makes sizes 4 and 5 alike: both reach from x - 2 to x + 3.
  const int64_t half = size / 2;
  IRECT r;
  r.Set(Clamp32(x - half), Clamp32(y - half), Clamp32(x + half + 1), Clamp32(y + half + 1));
  if (square)
    Rectangle(r);
  else
    Ellipse(r);
}

void CANVAS::FillBlack(const IRECT& r) {
  if (target_)
    target_->PatBlt(r.xmin, r.ymin, Clamp32(int64_t(r.xmax) - r.xmin),
                    Clamp32(int64_t(r.ymax) - r.ymin), gfx::rop::kBlackness);
}

void CANVAS::FillWhite(const IRECT& r) {
  if (target_)
    target_->PatBlt(r.xmin, r.ymin, Clamp32(int64_t(r.xmax) - r.xmin),
                    Clamp32(int64_t(r.ymax) - r.ymin), gfx::rop::kWhiteness);
}

void CANVAS::FillRect(const IRECT& r, const gfx::Brush* brush) {
  // The brush goes straight to the fill, so the selected brush and currentBrush_ do not change.
  if (target_ && brush) target_->FillRect(ToRect(r), brush);
}

void CANVAS::FillLightYellow(const IRECT& r) {
  FillRect(r, SharedBrush(kLightYellowBrush));
}

void CANVAS::FrameLightYellow(const IRECT& r) {
  const gfx::Brush* brush = SharedBrush(kLightYellowBrush);
  if (target_ && brush) target_->FrameRect(ToRect(r), brush);
}

void CANVAS::FillButtonFace(const IRECT& r) {
  FillRect(r, SharedBrush(kButtonFaceBrush));
}

void CANVAS::FrameButtonFace(const IRECT& r) {
  const gfx::Brush* brush = SharedBrush(kButtonFaceBrush);
  if (target_ && brush) target_->FrameRect(ToRect(r), brush);
}

void CANVAS::FillButtonShadow(const IRECT& r) {
  FillRect(r, SharedBrush(kButtonShadowBrush));
}

void CANVAS::FrameBlack(const IRECT& r) {
  if (target_) target_->FrameRect(ToRect(r), gfx::DrawContext::StockBlackBrush());
}

void CANVAS::InvertRect(const IRECT& r) {
  if (target_) target_->InvertRect(ToRect(r));
}

void CANVAS::DrawThickFrame(const IRECT& r, int32_t thickness) {
  if (!target_) return;
  const int64_t t = thickness;
  const int32_t height = Clamp32(int64_t(r.ymax) - r.ymin);
  const int32_t inner = Clamp32(int64_t(r.xmax) - r.xmin - 2 * t);
  const int32_t left = Clamp32(r.xmin + t);
  constexpr uint32_t kRop = gfx::rop::kBlackness;
  // The sides take the full height and the top and bottom only the width between them, so no pixel
  // is painted twice. A frame 20 wide with thickness 2 has sides at 0 and 18 and bars of 16
  // starting at 2.
  target_->PatBlt(r.xmin, r.ymin, thickness, height, kRop);
  target_->PatBlt(Clamp32(r.xmax - t), r.ymin, thickness, height, kRop);
  target_->PatBlt(left, r.ymin, inner, thickness, kRop);
  target_->PatBlt(left, Clamp32(r.ymax - t), inner, thickness, kRop);
}

void CANVAS::DottedHLine(int32_t x1, int32_t x2, int32_t y, uint32_t rop) {
  // PatBlt paints with the selected brush. The checker brush stays selected and recorded
  // afterwards, so callers who need their own brush must save and restore it.
  SelectBrush(SharedBrush(kCheckerBrush));
  if (target_) target_->PatBlt(x1, y, Clamp32(int64_t(x2) - x1), 1, rop);
}

void CANVAS::DottedVLine(int32_t y1, int32_t y2, int32_t x, uint32_t rop) {
  SelectBrush(SharedBrush(kCheckerBrush));
  if (target_) target_->PatBlt(x, y1, 1, Clamp32(int64_t(y2) - y1), rop);
}

void CANVAS::DrawFocusRect(const IRECT& r, bool inclusive) {
  if (!target_) return;
  // Inclusive rectangles count xmax and ymax as part of the area, so both edges move out by one.
  target_->DrawFocusRect(inclusive ? GrownRect(r, 1, 1) : ToRect(r));
}

void CANVAS::DrawFocusBands(const IRECT& r, uint32_t packedPoint) {
  if (!target_) return;
  const SPOINT p = SPOINT::FromPacked(packedPoint);
  const int32_t right = Clamp32(int64_t(r.xmax) + 1);
  const int32_t bottom = Clamp32(int64_t(r.ymax) + 1);
  // One rectangle runs from the point's x to the right edge, the other from the top down to just
  // below its y. For x 11 to 40, y 21 to 60 and point (30, 35) they are (30, 19, 41, 61) and (9,
  // 20, 41, 36).
  target_->DrawFocusRect(gfx::Rect{p.x, Clamp32(int64_t(r.ymin & ~1) - 1), right, bottom});
  target_->DrawFocusRect(
      gfx::Rect{Clamp32(int64_t(r.xmin & ~1) - 1), Clamp32(int64_t(r.ymin) - 1), right, p.y + 1});
}

void CANVAS::DrawXorFrame(const IRECT& r) {
  if (!target_) return;
  target_->SaveDC();
  // Under XOR black leaves a pixel unchanged and white inverts it, hence this pair of colours.
  target_->SetTextColor(gfx::Rgb(0, 0, 0));
  target_->SetBkColor(gfx::Rgb(255, 255, 255));
  target_->SetMix(gfx::Mix::kXor);
  const gfx::Brush* brush = SharedBrush(kCheckerBrush);
  if (brush) target_->FrameRect(ToRect(r), brush, 3, 3);
  target_->RestoreDC(-1);
}

void CANVAS::DrawXorDisc(int32_t x, int32_t y, int32_t radius) {
  if (!target_) return;
  const int64_t r = radius;
  target_->SaveDC();
  target_->SelectPen(gfx::DrawContext::StockWhitePen());
  target_->SelectBrush(SharedBrush(kDarkGreyBrush));
  target_->SetMix(gfx::Mix::kXor);
  // The extra one makes the box 2 * radius + 1 wide, with (x, y) as its middle pixel.
  target_->Ellipse(Clamp32(x - r), Clamp32(y - r), Clamp32(x + r + 1), Clamp32(y + r + 1));
  target_->RestoreDC(-1);
}

// ---------------------------------------------------------------------------
// 3D frames

void CANVAS::DrawRaisedEdge(const IRECT& r) {
  // For a rectangle from 0 to 10 the dark line goes (0, 9), (9, 9), (9, -1) and the light one (8,
  // 0), (0, 0), (0, 9).
  const int64_t l = r.xmin, t = r.ymin, rt = r.xmax, b = r.ymax;
  const PenRun runs[] = {
      {kDarkShadowPen, {l, b - 1, rt - 1, b - 1, rt - 1, t - 1}},
      {kHighlightPen, {rt - 2, t, l, t, l, b - 1}},
  };
  DrawPenRuns(this, runs, 2);
}

void CANVAS::DrawSunkenEdge(const IRECT& r) {
  const int64_t l = r.xmin, t = r.ymin, rt = r.xmax, b = r.ymax;
  const PenRun runs[] = {
      {kHighlightPen, {l, b - 1, rt - 1, b - 1, rt - 1, t - 1}},
      {kShadowPen, {rt - 2, t, l, t, l, b - 1}},
  };
  DrawPenRuns(this, runs, 2);
}

void CANVAS::DrawButtonFrameUp(const IRECT& r) {
  // The four runs form two nested rings, at the edge and one pixel inside it. That is why
  // ButtonFace insets by 2.
  const int64_t l = r.xmin, t = r.ymin, rt = r.xmax, b = r.ymax;
  const PenRun runs[] = {
      {kShadowPen, {l, b - 2, rt - 2, b - 2, rt - 2, t - 1}},
      {kDarkShadowPen, {l, b - 1, rt - 1, b - 1, rt - 1, t - 1}},
      {kHighlightPen, {rt - 2, t, l, t, l, b - 1}},
      {kFacePen, {l + 1, b - 3, l + 1, t + 1, rt - 2, t + 1}},
  };
  DrawPenRuns(this, runs, 4);
}

void CANVAS::DrawButtonFrameDown(const IRECT& r) {
  // The shadows move to the top and left and the light pens to the bottom and right. The rings
  // have the same width as in the raised frame, so the face fits both.
  const int64_t l = r.xmin, t = r.ymin, rt = r.xmax, b = r.ymax;
  const PenRun runs[] = {
      {kShadowPen, {l, b - 1, l, t, rt - 1, t}},
      {kDarkShadowPen, {l + 1, b - 2, l + 1, t + 1, rt - 1, t + 1}},
      {kFacePen, {rt - 2, t + 1, rt - 2, b - 2, l + 1, b - 2}},
      {kHighlightPen, {rt - 1, t, rt - 1, b - 1, l, b - 1}},
  };
  DrawPenRuns(this, runs, 4);
}

void CANVAS::DrawButtonUp(const IRECT& r) {
  DrawButtonFrameUp(r);
  FillButtonFace(ButtonFace(r));
}

void CANVAS::DrawButtonDown(const IRECT& r) {
  DrawButtonFrameDown(r);
  FillButtonFace(ButtonFace(r));
}

// ---------------------------------------------------------------------------
// Bitmaps

void CANVAS::OpenBlitDC() {
  // Opening twice is harmless, but there is no count of openings: the first CloseBlitDC ends it
  // for everyone. Callers therefore close only what they opened themselves.
  if (blitDC_) return;
  blitDC_ = std::make_unique<gfx::DrawContext>();
  previousBlitBitmap_ = blitDC_->SelectBitmap(placeholder_.get());
}

void CANVAS::CloseBlitDC() {
  if (!blitDC_) return;
  // The context's first bitmap goes back in, so no caller's bitmap is still selected when the
  // context is destroyed.
  if (previousBlitBitmap_) blitDC_->SelectBitmap(previousBlitBitmap_);
  blitDC_.reset();
  previousBlitBitmap_ = nullptr;
  selectedBlitBitmap_ = nullptr;
}

int CANVAS::SelectBlitBitmap(gfx::Bitmap* bitmap) {
  // Tells the caller whether this call created the context and so has to close it. Code that draws
  // many cells opens it beforehand, and then every blit reuses it.
  const int opened = blitDC_ ? 0 : 1;
  OpenBlitDC();
  if (bitmap != selectedBlitBitmap_) {
    if (bitmap) blitDC_->SelectBitmap(bitmap);
    selectedBlitBitmap_ = bitmap;
  }
  return opened;
}

int CANVAS::BlitBitmap(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                       int32_t sy, uint32_t rop) {
  // A missing bitmap draws nothing rather than whatever the blit context holds.
  if (!target_ || !bitmap) return 0;
  const int opened = SelectBlitBitmap(bitmap);
  const bool done = target_->BitBlt(x, y, w, h, *blitDC_, sx, sy, rop);
  if (opened) CloseBlitDC();
  return done ? 1 : 0;
}

int CANVAS::StretchBitmap(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  if (!target_ || !bitmap) return 0;
  const int opened = SelectBlitBitmap(bitmap);
  const bool done = target_->StretchBlt(x, y, w, h, *blitDC_, sx, sy, sw, sh, rop);
  if (opened) CloseBlitDC();
  return done ? 1 : 0;
}

int CANVAS::BlitBitmapAligned(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t sx, int32_t sy,
                              int32_t w, int32_t h, uint32_t rop, uint32_t align) {
  // Alignment values other than the ones below leave that coordinate alone.
  int64_t left = x, top = y;
  // The low four bits align horizontally and the next four vertically. With x 100 and w 16, value
  // 1 starts at 84 and value 2 at 92; 0x22 centres both ways.
  switch (align & 0xF) {
    case 1:
      left -= w;
      break;
    case 2:
      left -= w / 2;
      break;
    default:
      break;
  }
  switch (align & 0xF0) {
    case 0x10:
      top -= h;
      break;
    case 0x20:
      top -= h / 2;
      break;
    default:
      break;
  }
  // BlitBitmap takes the size before the source position, the reverse of this method's own order.
  return BlitBitmap(bitmap, Clamp32(left), Clamp32(top), w, h, sx, sy, rop);
}

int CANVAS::BlitImageCell(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint32_t cell, uint32_t rop, uint32_t align) {
  // The low half of cell is the column and the high half the row, both signed. With cells of 16 by
  // 16, 0x00020003 means column 3, row 2 and source position (48, 32).
  const int64_t column = int16_t(cell & 0xFFFF);
  const int64_t row = int16_t(cell >> 16);
  return BlitBitmapAligned(bitmap, x, y, Clamp32(w * column), Clamp32(h * row), w, h, rop, align);
}

// Markers are 7 by 7 cells side by side, so kind 3 starts at source x 21, and the offset of 3
// centres one on (x, y). The raster operation keeps the target under white source pixels and
// inverts it under black ones, so drawing the same marker again removes it.
void CANVAS::DrawMarker(int32_t x, int32_t y, int32_t kind) {
  BlitBitmap(SharedBitmap(kMarkerBitmap), Clamp32(int64_t(x) - 3), Clamp32(int64_t(y) - 3), 7, 7,
             Clamp32(int64_t(kind) * 7), 0, gfx::rop::kDSxn);
}

void CANVAS::DrawCenterMarker(const IRECT& r) {
  DrawMarker(int32_t((int64_t(r.xmin) + r.xmax) / 2), int32_t((int64_t(r.ymin) + r.ymax) / 2), 3);
}

void CANVAS::DrawCornerMarkers(const IRECT& r) {
  // Holding the context open here spares each of the four markers from creating and destroying its
  // own.
  const bool opened = !blitDC_;
  OpenBlitDC();
  DrawMarker(r.xmin, r.ymin, 2);
  DrawMarker(r.xmax, r.ymax, 2);
  DrawMarker(r.xmin, r.ymax, 2);
  DrawMarker(r.xmax, r.ymin, 2);
  if (opened) CloseBlitDC();
}

// ---------------------------------------------------------------------------
// Text and numbers

void CANVAS::DrawText(const IRECT& r, const std::string& text, uint32_t format, bool throughBitmap,
                      uint32_t rop) {
  if (!target_) return;
  if (!throughBitmap) {
    target_->DrawText(text, ToRect(r), format);
    return;
  }
  const int32_t w = Clamp32(int64_t(r.xmax) - r.xmin);
  const int32_t h = Clamp32(int64_t(r.ymax) - r.ymin);
  std::unique_ptr<gfx::Bitmap> mask = gfx::Bitmap::Create(w, h, 1);
  if (!mask) return;
  const bool opened = !blitDC_;
  OpenBlitDC();
  // The blit context's state (its selected bitmap above all) comes back before
  // the temporary bitmap goes.
  const int level = blitDC_->SaveDC();
  // selectedBlitBitmap_ is not told about the mask. It is right again after RestoreDC, which
  // selects the earlier bitmap.
  blitDC_->SelectBitmap(mask.get());
  blitDC_->SelectFont(target_->font());
  blitDC_->SetBkMode(gfx::BkMode::kTransparent);
  blitDC_->SetTextColor(gfx::Rgb(0, 0, 0));
  blitDC_->SetBkColor(gfx::Rgb(255, 255, 255));
  blitDC_->SetMix(gfx::Mix::kCopy);
  // The blit context may have been open before this call, so an origin or clip set on it must not
  // shift or cut the text.
  blitDC_->SetViewportOrg(0, 0);
  blitDC_->ResetClip();
  blitDC_->PatBlt(0, 0, w, h, gfx::rop::kWhiteness);
  blitDC_->DrawText(text, gfx::Rect{0, 0, w, h}, format);
  target_->BitBlt(r.xmin, r.ymin, w, h, *blitDC_, 0, 0, rop);
  blitDC_->RestoreDC(level);
  if (opened) CloseBlitDC();
}

void CANVAS::DrawBigNumber(int32_t x, int32_t y, int32_t value) {
  gfx::Bitmap* digits = SharedBitmap(kBigDigitsBitmap);
  if (!target_ || !digits) return;
  const std::string text = std::to_string(value);
  const bool opened = !blitDC_;
  OpenBlitDC();
  for (size_t i = 0; i < text.size(); ++i) {
    // Cell 10 of the digit strip holds the minus sign. The value -42 uses cells 10, 4 and 2, from
    // source x 60, 24 and 12, at x, x + 6 and x + 12.
    const int32_t cell = text[i] == '-' ? 10 : text[i] - '0';
    BlitBitmap(digits, Clamp32(x + 6 * int64_t(i)), y, 6, 8, 6 * cell, 0, gfx::rop::kSrcInvert);
  }
  if (opened) CloseBlitDC();
}

int32_t CANVAS::DrawSmallNumber(int32_t x, int32_t y, int32_t value, uint32_t align, uint32_t rop) {
  const std::string text = std::to_string(value);
  const int64_t n = int64_t(text.size());
  gfx::Bitmap* digits = SharedBitmap(kSmallDigitsBitmap);
  // The number of characters is returned even when nothing can be drawn.
  if (!target_ || !digits) return int32_t(n);
  int64_t left = x;
  // Bit 1 puts the number to the left of x, bit 2 centres it, and bit 1 wins if both are set.
  // Three characters at x 100 start at 85 or, centred, at 93.
  if (align & 1)
    left -= 5 * n;
  else if (align & 2)
    left -= 5 * n / 2;
  const bool opened = !blitDC_;
  OpenBlitDC();
  // Cells are 4 wide but placed 5 apart, which leaves a column free between characters.
  for (int64_t i = 0; i < n; ++i) {
    const char c = text[size_t(i)];
    const int32_t cell = c == '-' ? 10 : c - '0';
    BlitBitmap(digits, Clamp32(left + 5 * i), y, 4, 5, 4 * cell, 0, rop);
  }
  if (opened) CloseBlitDC();
  return int32_t(n);
}

// ---------------------------------------------------------------------------
// A window's paint

WINDOW_PAINT::WINDOW_PAINT(ui::Window* window, Buffering buffering) : window_(window) {
  // The tests run in this order because info_ is filled in by BeginPaint. On failure the canvas
  // stays without a target.
  if (window_ == nullptr || window_->BeginPaint(&info_) == nullptr || info_.dc == nullptr) return;
  canvas_.AttachPaintDC(info_);
  if (buffering == kBuffered) canvas_.BeginBuffer();
}

WINDOW_PAINT::~WINDOW_PAINT() {
  if (window_ == nullptr) return;
  if (info_.dc != nullptr) {
    // Without a buffer the flush does nothing.
    canvas_.FlushBuffer(1);
    // Takes the target away after the flush, so the canvas no longer points at the paint context
    // when painting ends.
    canvas_.Free();
  }
  // Must come last, since the flush above still draws into the context that BeginPaint supplied.
  window_->EndPaint(&info_);
}
