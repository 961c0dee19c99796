// What the metrics view draws: the band of advances and kerning bars, the
// lines of glyphs, the handles of the current glyph or pair, the drag image.
//
// Everything the mouse moves while a button is held (handles, numbers
// beside them, the dragged glyph's image) is drawn so that drawing it a
// second time in the same place restores the pixels underneath: XOR pens,
// inverting blits and pattern inversion. A drag then erases the old picture
// and draws the new one without repainting the line; the paint draws them
// the same way, so the picture on the screen and the one a drag erases
// always agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/metrics_layout.h"
#include "editors/metrics_view.h"
#include "model/font.h"
#include "model/glyph.h"
#include "views/canvas.h"
#include "views/draw_resources.h"
#include "views/glyph_painter.h"
#include "views/shared_drawing.h"

namespace metrics_paint_detail {

// Shared drawing objects the view uses.
constexpr int kBlackPen = 0;
constexpr int kLightGreyPen = 1;
constexpr int kGreyPen = 7;
constexpr int kLightYellowBrush = 0;
constexpr int kCyanBrush = 1;
constexpr int kHandleStrip = 2;
constexpr int kBandFont = 1;

// Cells of the handle strip.
constexpr int32_t kHandleWidth = 9;
constexpr int32_t kHandleHeight = 15;
constexpr int32_t kKerningHandleCell = 0;
constexpr int32_t kRightHandleCell = 9;
constexpr int32_t kLeftHandleCell = 18;
constexpr int32_t kBracketWidth = 4;
constexpr int32_t kBracketHeight = 12;
constexpr int32_t kLeftBracketCell = 27;
constexpr int32_t kRightBracketCell = 33;
constexpr int32_t kMarkerWidth = 13;
constexpr int32_t kMarkerHeight = 12;
constexpr int32_t kMarkerCell = 45;

// The band's rows, from the top of the client area.
constexpr int32_t kBandTop = 3;
constexpr int32_t kBandBottom = 13;  // exclusive
constexpr int32_t kBandTextTop = 2;
constexpr int32_t kBandTextBottom = 12;  // exclusive

// The drag image is left out for glyphs whose picture would be larger than
// this on a side: a hostile font's coordinates at a large size would
// otherwise ask for an enormous bitmap.
constexpr int64_t kMaxDragImageSide = 4096;

const gfx::Pen* Pen(int n) {
  return g_DrawResources ? g_DrawResources->Pen(n) : nullptr;
}
const gfx::Brush* Brush(int n) {
  return g_DrawResources ? g_DrawResources->Brush(n) : nullptr;
}
gfx::Bitmap* Strip() {
  return g_DrawResources ? g_DrawResources->Bitmap(kHandleStrip) : nullptr;
}

IRECT Ordered(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  IRECT r;
  r.xmin = Clamp32(std::min(x1, x2));
  r.xmax = Clamp32(std::max(x1, x2));
  r.ymin = Clamp32(std::min(y1, y2));
  r.ymax = Clamp32(std::max(y1, y2));
  return r;
}

gfx::Rect ToRect(const IRECT& r) {
  return gfx::Rect{r.xmin, r.ymin, r.xmax, r.ymax};
}

// The slant the line's glyphs are drawn with, so that the drag image looks
// like the glyph it stands for.
double FontSlant(const FONT& font) {
  return font.info.slant_angle != 0 ? std::tan(font.info.slant_angle * 0.017453292519943295) : 0.0;
}

int32_t UnitsPerEm(const FONT& font) {
  return font.info.upm != 0 ? int32_t(font.info.upm) : 1000;
}

// A cell of the handle strip combined with the screen.
void BlitStripCell(CANVAS& canvas, int64_t x, int64_t y, int32_t w, int32_t h, int32_t cell,
                   uint32_t rop) {
  canvas.BlitBitmap(Strip(), Clamp32(x), Clamp32(y), w, h, cell, 0, rop);
}

// A small number whose digits invert the screen (so black on white), and
// which a second call erases.
void XorNumber(CANVAS& canvas, int64_t x, int64_t y, int32_t value, uint32_t align) {
  gfx::DrawContext* dc = canvas.target();
  if (dc == nullptr) return;
  const gfx::Color text = dc->SetTextColor(gfx::Rgb(255, 255, 255));
  const gfx::Color back = dc->SetBkColor(gfx::Rgb(0, 0, 0));
  canvas.DrawSmallNumber(Clamp32(x), Clamp32(y), value, align, gfx::rop::kSrcInvert);
  dc->SetTextColor(text);
  dc->SetBkColor(back);
}

// Glyphs drawn into a double buffer are blended into a copy of its pixels,
// which the flush at the end would put back over everything drawn after
// them: the copy goes back at once, and what follows draws on top.
void PutBackGlyphPixels(CANVAS& canvas) {
  if (canvas.bufferBits() == nullptr) return;
  canvas.PutBufferBits();
  canvas.FreeBufferBits();
}

}  // namespace metrics_paint_detail

IRECT WPREVIEW::LineArea() const {
  const ui::Rect client = GetClientRect();
  IRECT r;
  r.Set(client.left + 2, client.top + kBandHeight + 1, client.right - 2, client.bottom - 2);
  return r;
}

void WPREVIEW::OnPaint() {
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  gfx::DrawContext* dc = canvas.target();
  if (dc == nullptr) return;
  const ui::Rect client = GetClientRect();
  const int32_t l = client.left, t = client.top, r = client.right, b = client.bottom;

  canvas.DrawSunkenEdge(IRECT{l, t, r, b});
  canvas.SaveDC();
  dc->IntersectClipRect(gfx::Rect{l + 2, t + 2, r - 2, b - 2});

  canvas.SelectPen(metrics_paint_detail::Pen(metrics_paint_detail::kBlackPen));
  canvas.HLine(l + 2, r - 2, t + kBandHeight - 1);
  canvas.SelectPen(metrics_paint_detail::Pen(metrics_paint_detail::kGreyPen));
  canvas.HLine(l + 2, r - 2, t + kBandHeight);

  if (font_ != nullptr) {
    const IRECT area = LineArea();
    canvas.SaveDC();
    dc->IntersectClipRect(metrics_paint_detail::ToRect(area));
    GEOMCONTEXT& context = ContextForMode();
    const bool showBaseline = mode_ != metrics_mode::kPreview;
    const uint32_t flags = rightToLeft_ ? stringflags::kRightToLeft : 0;
    if (showBaseline) {
      canvas.SelectPen(metrics_paint_detail::Pen(metrics_paint_detail::kLightGreyPen));
      canvas.HLine(0, r, mapping_->yOffset);
    }

    if (secondLine_[0] != 0) {
      std::vector<LINEGLYPH> records(kRecordSlots);
      const int32_t n = LayoutSecondLine(secondLine_.data(), records.data(), kRecordSlots);
      // One em lower; the shift is truncated so that it never overshoots.
      const int32_t shift =
          int32_t(double(metrics_paint_detail::UnitsPerEm(*font_)) * -mapping_->yScale);
      const int32_t savedY = mapping_->yOffset;
      mapping_->yOffset = Clamp32(int64_t(savedY) + shift);
      if (showBaseline) {
        canvas.SelectPen(metrics_paint_detail::Pen(metrics_paint_detail::kLightGreyPen));
        canvas.HLine(0, r, mapping_->yOffset);
      }
      DrawGlyphString(context, canvas, area, records.data(), n, font_, flags, -1, nullptr);
      metrics_paint_detail::PutBackGlyphPixels(canvas);
      mapping_->yOffset = savedY;
    }

    // During a drag the current glyph's record (and its neighbour's, for a
    // kerning drag) holds the live values the release will write; a paint
    // in the middle of it measures everything else again but keeps those.
    const int32_t c = current_;
    const bool keep = dragState_ != metrics_drag::kNone && c >= 0 && c < positionCount_;
    LINEPOS kept[2] = {};
    if (keep) {
      kept[0] = positions_[size_t(c)];
      if (c + 1 < positionCount_) kept[1] = positions_[size_t(c) + 1];
    }
    const int32_t before = positionCount_;
    DrawGlyphString(context, canvas, area, glyphs_.data(), glyphCount_, font_, flags,
                    dragImageIndex_, positions_.data());
    metrics_paint_detail::PutBackGlyphPixels(canvas);
    MeasureLine();
    if (keep && positionCount_ == before) {
      positions_[size_t(c)] = kept[0];
      if (c + 1 < positionCount_) positions_[size_t(c) + 1] = kept[1];
    }
    canvas.RestoreDC();
  } else {
    positionCount_ = 0;
    lineWidth_ = 0;
  }

  DrawMetricsBand(canvas);
  if (mode_ == metrics_mode::kMetrics) {
    DrawSidebearingHandles(canvas, 3);
    DrawDragImage(canvas, current_);
  } else if (mode_ == metrics_mode::kKerning) {
    DrawKerningHandle(canvas, 16);
    if (current_ >= 0) DrawDragImage(canvas, current_ + 1);
  } else if (showUnderline_ && font_ != nullptr) {
    const int32_t u = font_->info.underline_position;
    const int32_t w = font_->info.underline_thickness;
    const int32_t bottom = u - w / 2;
    const IRECT bar = metrics_paint_detail::Ordered(l, mapping_->ToScreenY(bottom), r,
                                                    mapping_->ToScreenY(bottom + w));
    canvas.SaveDC();
    dc->IntersectClipRect(metrics_paint_detail::ToRect(LineArea()));
    canvas.FillBlack(bar);
    canvas.RestoreDC();
  }
  canvas.RestoreDC();
}

void WPREVIEW::DrawMetricsBand(CANVAS& canvas) {
  gfx::DrawContext* dc = canvas.target();
  if (dc == nullptr) return;
  const int32_t t = GetClientRect().top;
  const double sx = mapping_->xScale;
  canvas.SaveDC();
  if (g_DrawResources) canvas.SelectFont(g_DrawResources->Font(metrics_paint_detail::kBandFont));
  dc->SetBkMode(gfx::BkMode::kTransparent);
  dc->SetTextColor(gfx::Rgb(0, 0, 0));
  dc->SetBkColor(gfx::Rgb(255, 255, 255));

  // The advances first, so that a kerning bar reaching into the next
  // glyph's advance is not painted over.
  for (int32_t i = 0; i < positionCount_; ++i) {
    const LINEPOS& p = positions_[size_t(i)];
    const int64_t k = metrics_layout::Round(double(p.xAdjustment) * sx);
    if (p.xAdjustment != 0) {
      const IRECT box =
          rightToLeft_
              ? metrics_paint_detail::Ordered(int64_t(p.x) - k, t + metrics_paint_detail::kBandTop,
                                              p.xEnd, t + metrics_paint_detail::kBandBottom)
              : metrics_paint_detail::Ordered(p.x, t + metrics_paint_detail::kBandTop,
                                              int64_t(p.xEnd) + k,
                                              t + metrics_paint_detail::kBandBottom);
      canvas.FillRect(box, metrics_paint_detail::Brush(metrics_paint_detail::kLightYellowBrush));
    } else {
      canvas.FillWhite(metrics_paint_detail::Ordered(
          p.x, t + metrics_paint_detail::kBandTop, p.xEnd, t + metrics_paint_detail::kBandBottom));
    }
  }
  char text[16];
  for (int32_t i = 0; i < positionCount_; ++i) {
    const LINEPOS& p = positions_[size_t(i)];
    if (p.xAdjustment != 0) {
      const int64_t k = metrics_layout::Round(double(p.xAdjustment) * sx);
      const IRECT bar =
          rightToLeft_
              ? metrics_paint_detail::Ordered(int64_t(p.x) - k, t + metrics_paint_detail::kBandTop,
                                              p.x, t + metrics_paint_detail::kBandBottom)
              : metrics_paint_detail::Ordered(p.xEnd, t + metrics_paint_detail::kBandTop,
                                              int64_t(p.xEnd) + k,
                                              t + metrics_paint_detail::kBandBottom);
      canvas.FillRect(bar, metrics_paint_detail::Brush(metrics_paint_detail::kCyanBrush));
      if (int64_t(bar.xmax) - bar.xmin > 15) {
        std::snprintf(text, sizeof text, "%i", p.xAdjustment);
        IRECT box = bar;
        box.ymin = t + metrics_paint_detail::kBandTextTop;
        box.ymax = t + metrics_paint_detail::kBandTextBottom;
        canvas.DrawText(
            box, text, gfx::text::kCenter | gfx::text::kVCenter | gfx::text::kSingleLine, false, 0);
      }
    }
    metrics_paint_detail::BlitStripCell(canvas, p.x, t + metrics_paint_detail::kBandTextTop,
                                        metrics_paint_detail::kBracketWidth,
                                        metrics_paint_detail::kBracketHeight,
                                        metrics_paint_detail::kLeftBracketCell, gfx::rop::kSrcAnd);
    metrics_paint_detail::BlitStripCell(
        canvas, int64_t(p.xEnd) + 1 - metrics_paint_detail::kBracketWidth,
        t + metrics_paint_detail::kBandTextTop, metrics_paint_detail::kBracketWidth,
        metrics_paint_detail::kBracketHeight, metrics_paint_detail::kRightBracketCell,
        gfx::rop::kSrcAnd);
    std::snprintf(text, sizeof text, "%i", p.advance);
    const IRECT advance =
        metrics_paint_detail::Ordered(p.x, t + metrics_paint_detail::kBandTextTop, p.xEnd,
                                      t + metrics_paint_detail::kBandTextBottom);
    canvas.DrawText(
        advance, text,
        gfx::text::kCenter | gfx::text::kBottom | gfx::text::kSingleLine | gfx::text::kNoClip,
        false, 0);
  }
  canvas.RestoreDC();
}

void WPREVIEW::DrawSidebearingHandles(CANVAS& canvas, int flags) {
  const int32_t c = current_;
  gfx::DrawContext* dc = canvas.target();
  if (mode_ != metrics_mode::kMetrics || c < 0 || c >= positionCount_ || dc == nullptr) return;
  const LINEPOS& p = positions_[size_t(c)];
  const int64_t y = mapping_->yOffset;
  const int64_t tip = y + handleLength_;
  canvas.SaveDC();
  dc->IntersectClipRect(metrics_paint_detail::ToRect(LineArea()));
  canvas.SelectPen(metrics_paint_detail::Pen(metrics_paint_detail::kGreyPen));
  canvas.SetROP2(gfx::Mix::kXor);
  dc->SetTextColor(gfx::Rgb(0, 0, 0));
  dc->SetBkColor(gfx::Rgb(255, 255, 255));

  // The leading edge of a line's first glyph has no handle: that edge is
  // where the line starts, not a sidebearing the designer can move.
  if ((flags & 1) && (rightToLeft_ || c > 0)) {
    if (!(flags & 4)) canvas.VLine(Clamp32(y), Clamp32(tip), p.x);
    metrics_paint_detail::BlitStripCell(
        canvas, int64_t(p.x) - metrics_paint_detail::kHandleWidth / 2,
        tip - metrics_paint_detail::kHandleHeight / 2, metrics_paint_detail::kHandleWidth,
        metrics_paint_detail::kHandleHeight, metrics_paint_detail::kLeftHandleCell,
        gfx::rop::kDSxn);
    if (p.xMin != kMissingBound)
      metrics_paint_detail::XorNumber(canvas, int64_t(p.x) - 2, tip - 16, p.xMin, 1);
  }
  if ((flags & 2) && (!rightToLeft_ || c > 0)) {
    if (!(flags & 8)) canvas.VLine(Clamp32(y), Clamp32(tip), p.xEnd);
    metrics_paint_detail::BlitStripCell(
        canvas, int64_t(p.xEnd) - metrics_paint_detail::kHandleWidth / 2,
        tip - metrics_paint_detail::kHandleHeight / 2, metrics_paint_detail::kHandleWidth,
        metrics_paint_detail::kHandleHeight, metrics_paint_detail::kRightHandleCell,
        gfx::rop::kDSxn);
    if (p.rightBearing != kMissingBound)
      metrics_paint_detail::XorNumber(canvas, int64_t(p.xEnd) + 3, tip - 16, p.rightBearing, 0);
    metrics_paint_detail::XorNumber(canvas, int64_t(p.xEnd) + 3, tip - 9, p.advance, 0);
  }
  canvas.RestoreDC();
}

int32_t WPREVIEW::KerningHandleX(int32_t* edge) const {
  const LINEPOS& p = positions_[size_t(current_)];
  const int64_t k = metrics_layout::Round(double(p.xAdjustment) * mapping_->xScale);
  const int32_t o = rightToLeft_ ? p.x : p.xEnd;
  if (edge != nullptr) *edge = o;
  return Clamp32(rightToLeft_ ? int64_t(o) - k : int64_t(o) + k);
}

void WPREVIEW::DrawKerningHandle(CANVAS& canvas, int flags) {
  const int32_t c = current_;
  gfx::DrawContext* dc = canvas.target();
  if (mode_ != metrics_mode::kKerning || c < 0 || c >= positionCount_ - 1 || dc == nullptr) return;
  int32_t o = 0;
  const int32_t m = KerningHandleX(&o);
  const int64_t y = mapping_->yOffset;
  const int64_t tip = y + handleLength_;
  const ui::Rect client = GetClientRect();
  canvas.SaveDC();
  // The dotted lines reach up to the band's lower line.
  dc->IntersectClipRect(
      gfx::Rect{client.left + 2, client.top + kBandHeight, client.right - 2, client.bottom - 2});
  canvas.SelectPen(metrics_paint_detail::Pen(metrics_paint_detail::kGreyPen));
  canvas.SetROP2(gfx::Mix::kXor);
  dc->SetTextColor(gfx::Rgb(0, 0, 0));
  dc->SetBkColor(gfx::Rgb(255, 255, 255));

  if (!(flags & 4)) {
    if (flags & 16) {
      canvas.DottedVLine(client.top + kBandHeight, Clamp32(y), o, gfx::rop::kPatInvert);
      if (m != o) canvas.DottedVLine(client.top + kBandHeight, Clamp32(y), m, gfx::rop::kPatInvert);
    }
    canvas.VLine(Clamp32(y), Clamp32(tip), m);
    metrics_paint_detail::BlitStripCell(canvas, int64_t(m) - metrics_paint_detail::kHandleWidth / 2,
                                        tip - metrics_paint_detail::kHandleHeight / 2,
                                        metrics_paint_detail::kHandleWidth,
                                        metrics_paint_detail::kHandleHeight,
                                        metrics_paint_detail::kKerningHandleCell, gfx::rop::kDSxn);
  }
  metrics_paint_detail::XorNumber(canvas, int64_t(m) + 2, tip - 9,
                                  positions_[size_t(c)].xAdjustment, 0);
  if (!leftClasses_.empty())
    metrics_paint_detail::BlitStripCell(
        canvas, int64_t(positions_[size_t(c)].xEnd) - 4 - metrics_paint_detail::kMarkerWidth,
        y + 10, metrics_paint_detail::kMarkerWidth, metrics_paint_detail::kMarkerHeight,
        metrics_paint_detail::kMarkerCell, gfx::rop::kDSxn);
  if (!rightClasses_.empty())
    metrics_paint_detail::BlitStripCell(
        canvas, int64_t(positions_[size_t(c) + 1].xEnd) - 4 - metrics_paint_detail::kMarkerWidth,
        y + 10, metrics_paint_detail::kMarkerWidth, metrics_paint_detail::kMarkerHeight,
        metrics_paint_detail::kMarkerCell, gfx::rop::kDSxn);
  canvas.RestoreDC();
}

void WPREVIEW::MakeDragImage(int32_t position) {
  FreeDragImage();
  if (font_ == nullptr || position < 0 || position >= positionCount_) return;
  GLYPH* glyph = font_->GetGlyph(positions_[size_t(position)].glyph);
  if (glyph == nullptr) return;

  // The glyph at the view's scale with its origin at pixel (0, 0).
  VIEWTRANSFORM view{0, 0, mapping_->xScale, mapping_->yScale};
  const GEOMCONTEXT& shown = ContextForMode();
  GEOMCONTEXT context;
  context.master = shown.master;
  context.weights = &blend_;
  context.view = &view;
  SRECT bounds;
  glyph->GetBoundsWithComponents(context, &bounds, &font_->glyphs, 0, 0);
  if (bounds.IsEmpty()) return;

  // A slanted glyph leans past its upright box by the slant times its
  // height.
  const double slant = metrics_paint_detail::FontSlant(*font_);
  const double lean = std::fabs(slant * view.xScale / (view.yScale != 0 ? view.yScale : 1.0));
  const int64_t extra = int64_t(
      std::ceil(lean * std::max(std::abs(int64_t(bounds.yMin)), std::abs(int64_t(bounds.yMax)))));
  const int64_t xmin = int64_t(bounds.xMin) - extra;
  const int64_t xmax = int64_t(bounds.xMax) + extra;
  const int64_t width = xmax - xmin + 1;
  const int64_t height = int64_t(bounds.yMax) - bounds.yMin + 1;
  if (width > metrics_paint_detail::kMaxDragImageSide ||
      height > metrics_paint_detail::kMaxDragImageSide)
    return;
  if (xmin < -32767 || xmax > 32767) return;
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(int32_t(width), int32_t(height), 1);
  if (!bitmap) return;

  gfx::DrawContext memory;
  memory.SelectBitmap(bitmap.get());
  memory.PatBlt(0, 0, bitmap->width(), bitmap->height(), gfx::rop::kWhiteness);
  memory.SetViewportOrg(int32_t(-xmin), -int32_t(bounds.yMin));
  CANVAS canvas;
  PAINTINFO paint;
  paint.dc = &memory;
  paint.rcPaint.Set(int32_t(xmin), bounds.yMin, int32_t(xmax) + 1, bounds.yMax + 1);
  canvas.AttachPaintDC(paint);
  GLYPHPAINTER painter;
  painter.glyph = glyph;
  painter.masters = glyph->Masters();
  painter.FillOutline(context, canvas, gfx::DrawContext::StockBlackPen(), nullptr, &font_->glyphs,
                      slant);
  memory.SelectBitmap(nullptr);

  dragImage_ = std::move(bitmap);
  dragBox_[0] = int16_t(xmin);
  dragBox_[1] = bounds.yMin;
  dragBox_[2] = int16_t(xmax);
  dragBox_[3] = bounds.yMax;
}

void WPREVIEW::FreeDragImage() {
  dragImage_.reset();
  dragBox_[0] = dragBox_[1] = 0x7FFF;
  dragBox_[2] = dragBox_[3] = -32767;
}

void WPREVIEW::DrawDragImage(CANVAS& canvas, int32_t position) {
  gfx::DrawContext* dc = canvas.target();
  if (!dragImage_ || dc == nullptr || position < 0 || position >= positionCount_) return;
  const LINEPOS& p = positions_[size_t(position)];
  const int64_t origin =
      rightToLeft_ ? int64_t(p.xEnd) - metrics_layout::Round(double(p.advance) * mapping_->xScale)
                   : int64_t(p.x);
  const int64_t x = origin + dx_ + dragBox_[0];
  const int64_t y = int64_t(mapping_->yOffset) + dy_ + dragBox_[1];
  canvas.SaveDC();
  dc->IntersectClipRect(metrics_paint_detail::ToRect(LineArea()));
  // The glyph's black pixels invert the screen, its white ones leave it.
  dc->SetTextColor(gfx::Rgb(0, 0, 0));
  dc->SetBkColor(gfx::Rgb(255, 255, 255));
  canvas.BlitBitmap(dragImage_.get(), Clamp32(x), Clamp32(y), dragImage_->width(),
                    dragImage_->height(), 0, 0, gfx::rop::kDSxn);
  canvas.RestoreDC();
}
