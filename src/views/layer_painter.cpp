#include "views/glyph_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/audit_findings.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/otglyphinfo.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "views/canvas.h"
#include "views/color_model.h"
#include "views/draw_resources.h"
#include "views/shared_drawing.h"

// The editing layers of the glyph view: background image, grid, metric lines,
// guides, template, mask, hints, the other masters, audit marks, carets,
// anchors and the note mark. Choices the callers rely on:
// - A per-master value (advance, guide, hint) is read for the context's master
//   or, for master -1, blended by the context's weights. A context that has
//   no value to show (the blend without weights, a master the list lacks)
//   draws nothing of that list, except the metric lines, which fall back to
//   master 0's advance for the blend without weights.
// - Every layer saves the canvas state and gives it back; the bitmap blit
//   context is closed again only when the layer opened it.
namespace {

// Resource numbers of the shared drawing set.
constexpr int kLayerHintPen = 3;
constexpr int kLayerOtherWidthPen = 4;
constexpr int kLayerCaretPen = 4;
constexpr int kLayerMetricPen = 5;
constexpr int kLayerSnapshotPen = 7;
constexpr int kLayerGuidePen = 9;
constexpr int kLayerTemplatePen = 11;
constexpr int kLayerMaskPen = 19;
constexpr int kLayerAnchorBrush = 9;
constexpr int kLayerNodeStrip = 0;
constexpr int kLayerMetricMarks = 5;
constexpr int kLayerAuditMarks = 10;
constexpr int kLayerNoteIcons = 12;
constexpr int kLayerAnchorMarks = 14;
constexpr int kLayerAnchorFont = 1;

constexpr gfx::Color kLayerWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kLayerBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kLayerImageInk = gfx::Rgb(184, 184, 200);
constexpr gfx::Color kLayerGlyphGuidePaper = gfx::Rgb(0, 0, 128);
constexpr gfx::Color kLayerFontGuidePaper = gfx::Rgb(128, 0, 0);
constexpr gfx::Color kLayerHintPaper = gfx::Rgb(0, 128, 0);
constexpr gfx::Color kLayerMaskPaper = gfx::Rgb(0, 128, 128);
constexpr gfx::Color kLayerCaretPaper = gfx::Rgb(128, 128, 128);
constexpr gfx::Color kLayerAnchorRing = gfx::Rgb(128, 128, 128);
constexpr gfx::Color kLayerAnchorDots = gfx::Rgb(192, 192, 192);
constexpr gfx::Color kLayerAnchorText = gfx::Rgb(60, 40, 40);

// Cells of the shared strips.
constexpr int32_t kLayerMarkerCell = 7;
constexpr int32_t kLayerMaskStartColumn = 13;
constexpr int32_t kLayerAuditCell = 11;
constexpr int32_t kLayerAnchorCell = 11;
constexpr int32_t kLayerNoteCell = 10;

constexpr uint32_t kLayerRightAligned = 1;
constexpr double kLayerDegreesPerRadian = 57.29577951308232;

// Saves the canvas state and gives it back on leaving.
class LayerStateScope {
 public:
  explicit LayerStateScope(CANVAS& canvas) : canvas_(canvas) { canvas_.SaveDC(); }
  // Opens the bitmap blit context for the layer's blits, unless the caller
  // has it open already.
  void OpenBlits() {
    // Selecting no bitmap only opens the context, and says whether it did.
    closeBlits_ = canvas_.SelectBlitBitmap(nullptr) != 0 || closeBlits_;
  }
  ~LayerStateScope() {
    if (closeBlits_) canvas_.CloseBlitDC();
    canvas_.RestoreDC();
  }
  LayerStateScope(const LayerStateScope&) = delete;
  LayerStateScope& operator=(const LayerStateScope&) = delete;

 private:
  CANVAS& canvas_;
  bool closeBlits_ = false;
};

void LayerLine(CANVAS& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// A label of small digits in the text and background colours set before.
void LayerLabel(CANVAS& canvas, int32_t x, int32_t y, int32_t value, bool rightAligned) {
  canvas.DrawSmallNumber(x, y, value, rightAligned ? kLayerRightAligned : 0, gfx::rop::kDSxn);
}

// A colour cell drawn over the screen: its mask with kSrcAnd, then its image
// with kSrcPaint.
void LayerMaskedCell(CANVAS& canvas, gfx::Bitmap* strip, int32_t x, int32_t y, int32_t w, int32_t h,
                     int32_t imageX, int32_t imageY, int32_t maskX, int32_t maskY) {
  canvas.BlitBitmap(strip, x, y, w, h, maskX, maskY, gfx::rop::kSrcAnd);
  canvas.BlitBitmap(strip, x, y, w, h, imageX, imageY, gfx::rop::kSrcPaint);
}

// Whether the context has a value to show of a list kept once per master.
bool LayerHasValue(const GEOMCONTEXT& context, int masters) {
  if (context.master == -1) return context.weights != nullptr;
  return context.master >= 0 && context.master < masters;
}

// Slot `index` of a per-master list of hint or guide values for the context;
// false when the context has no value to show.
bool LayerValueAt(const GEOMCONTEXT& context, const EXARRAY<SHINT>& values, int32_t masters,
                  int32_t index, SHINT* out) {
  const int slotMasters = std::min<int32_t>(masters, values.width);
  if (index < 0 || index >= values.count || !LayerHasValue(context, slotMasters)) return false;
  context.PickValue(out, values.data() + int64_t(index) * values.width, slotMasters);
  return true;
}

// A guide's slant angle in whole degrees.
int32_t LayerGuideAngle(const SHINT& guide) {
  return RoundHalfDown(std::atan2(double(guide.width), 10000.0) * kLayerDegreesPerRadian);
}

// Strokes an outline through a one-master context of the view's mapping
// (master 0, no weights, no flags), clipped to the canvas's clip box, in the
// pen and mix mode selected. The outline's nodes are copied into a
// temporary glyph for the flattening.
void LayerStrokeOutline(const GEOMCONTEXT& context, CANVAS& canvas, const CONTOUR& outline) {
  gfx::DrawContext* dc = canvas.target();
  if (!dc || outline.NodeCount() == 0) return;
  GLYPH borrowed(outline.Masters());
  borrowed.Copy(outline);
  GEOMCONTEXT plain;
  plain.view = context.view;
  const gfx::Rect box = dc->ClipBox();
  IRECT clip;
  clip.Set(box.left, box.top, box.right, box.bottom);
  std::vector<IPOINT> flat;
  std::vector<int32_t> counts;
  int32_t total = 0;
  if (borrowed.Flatten(&plain, &flat, &counts, &clip, &total, 0) <= 0 || total <= 0) return;
  if (counts.empty()) counts.push_back(int32_t(flat.size()));
  size_t first = 0;
  for (const int32_t count : counts) {
    std::vector<gfx::Point> points;
    points.reserve(size_t(count));
    for (size_t i = first; i < first + size_t(count) && i < flat.size(); ++i)
      points.push_back(gfx::Point{flat[i].x, flat[i].y});
    dc->Polyline(points.data(), int(points.size()));
    first += size_t(count);
  }
}

// The edges and labels of one hint value in the hint layer.
void LayerDrawHint(const GEOMCONTEXT& context, CANVAS& canvas, SHINT value, int direction,
                   const IRECT& rect) {
  int32_t e1 = 0, e2 = 0;
  context.HintToScreen(value, &e1, &e2, direction);
  const int32_t lo = std::min(e1, e2), hi = std::max(e1, e2);
  // The first edge's dotted gaps take the light grey, the second's leave the
  // screen alone.
  canvas.SetBkColor(g_DrawResources ? g_DrawResources->lightGrey : gfx::Rgb(192, 192, 192));
  canvas.SetBkMode(gfx::BkMode::kOpaque);
  if (direction == 1) {
    LayerLine(canvas, rect.xmin - 1, e1, rect.xmax + 1, e1);
    canvas.SetBkMode(gfx::BkMode::kTransparent);
    LayerLine(canvas, rect.xmin - 1, e2, rect.xmax + 1, e2);
  } else {
    LayerLine(canvas, e1, rect.ymin - 1, e1, rect.ymax + 1);
    canvas.SetBkMode(gfx::BkMode::kTransparent);
    LayerLine(canvas, e2, rect.ymin - 1, e2, rect.ymax + 1);
  }
  canvas.SetTextColors(kLayerWhite, kLayerHintPaper);
  if (direction == 1) {
    LayerLabel(canvas, rect.xmax - 1, lo + 2, value.width, true);
    LayerLabel(canvas, rect.xmin + 1, hi - 7, value.position, false);
  } else {
    LayerLabel(canvas, lo + 2, rect.ymax - 6, value.width, false);
    LayerLabel(canvas, hi - 2, rect.ymin + 1, value.position, true);
  }
}

}  // namespace

bool ShownAdvances(const GEOMCONTEXT& context, const GLYPH& glyph, int32_t* width,
                   int32_t* height) {
  const int32_t masters = glyph.Masters();
  if (context.master == -1) {
    if (!context.weights) {
      *width = glyph.Width(0);
      *height = glyph.Height(0);
      return true;
    }
    WEIGHTVECTOR limited = *context.weights;
    limited.count = std::clamp(limited.count, int32_t(0), masters);
    *width = int16_t(limited.BlendShortX(&glyph.Metrics()[0].width, sizeof(GLYPH::METRIC)));
    *height = int16_t(limited.BlendShortY(&glyph.Metrics()[0].height, sizeof(GLYPH::METRIC)));
    return true;
  }
  if (context.master < 0 || context.master >= masters) return false;
  *width = glyph.Width(context.master);
  *height = glyph.Height(context.master);
  return true;
}

gfx::Color GLYPHPAINTER::MasterColor(uint32_t colorIndex) {
  const gfx::Palette& palette = gfx::DefaultPalette();
  if (palette.size() == 0) return kLayerBlack;
  return palette.entry(colorIndex % palette.size());
}

void GLYPHPAINTER::DrawBackgroundImage(GEOMCONTEXT& context, CANVAS& canvas) {
  if (!glyph || !(context.flags & viewflags::kBackground)) return;
  const IMAGE& image = glyph->image;
  if (!image.bits || image.width <= 0 || image.height <= 0 || glyph->imageBox.IsEmpty()) return;
  // The image's top row lies at the box's top edge.
  const SRECT& box = glyph->imageBox;
  const int32_t x0 = context.ToScreenX(box.xMin), y0 = context.ToScreenY(box.yMax);
  const int32_t x1 = context.ToScreenX(box.xMax), y1 = context.ToScreenY(box.yMin);
  // The image sets its ink bits; a monochrome bitmap sets its white ones.
  std::vector<uint8_t> rows(image.bits, image.bits + image.dataSize);
  for (uint8_t& b : rows)
    b = uint8_t(~b);
  std::unique_ptr<gfx::Bitmap> bitmap =
      gfx::Bitmap::FromMonochromeRows(image.width, image.height, rows.data());
  if (!bitmap) return;
  // At large zooms each image pixel is centred on its font unit.
  int32_t h = 0, v = 0;
  if (context.view) {
    if (std::fabs(context.view->xScale) > 1) h = int32_t(context.view->xScale / 2);
    if (std::fabs(context.view->yScale) > 1) v = int32_t(context.view->yScale / 2);
  }
  LayerStateScope state(canvas);
  canvas.SetTextColors(kLayerImageInk, kLayerWhite);
  canvas.StretchBitmap(bitmap.get(), Clamp32(int64_t(x0) - h), Clamp32(int64_t(y0) - v),
                       Clamp32(int64_t(x1) - x0), Clamp32(int64_t(y1) - y0), 0, 0, image.width,
                       image.height, gfx::rop::kSrcCopy);
}

void GLYPHPAINTER::DrawGrid(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect) {
  if (!glyph || !(context.flags & viewflags::kGrid) || !context.view) return;
  const VIEWTRANSFORM& view = *context.view;
  // A step of 0 or less, or a scale of 0, has no lines to space.
  if (context.gridX <= 0 || context.gridY <= 0 || view.xScale == 0 || view.yScale == 0) return;
  // Lines stay about 10 pixels apart or more: the step grows by a whole factor.
  auto spaced = [](int32_t step, double scale) -> int64_t {
    const double factor = std::ceil(10.0 / (std::fabs(scale) * step) - 0.5);
    if (!(factor > 0)) return step;
    return int64_t(std::min(factor, 1e9)) * step;
  };
  const int64_t stepX = spaced(context.gridX, view.xScale);
  const int64_t stepY = spaced(context.gridY, view.yScale);
  const int64_t left = view.ToFontX(rect.xmin), right = view.ToFontX(rect.xmax);
  const int64_t yA = view.ToFontY(rect.ymin), yB = view.ToFontY(rect.ymax);
  const int64_t bottom = std::min(yA, yB), top = std::max(yA, yB);

  LayerStateScope state(canvas);
  canvas.SetROP2(gfx::Mix::kNotXor);
  canvas.SetTextColors(g_DrawResources ? g_DrawResources->greyColor : gfx::Rgb(63, 63, 63),
                       kLayerBlack);
  for (int64_t x = (left / stepX - 1) * stepX; x <= (right / stepX + 1) * stepX; x += stepX)
    canvas.DottedVLine(rect.ymin - 1, rect.ymax + 1, context.ToScreenX(Clamp32(x)),
                       gfx::rop::kPatInvert);
  for (int64_t y = (bottom / stepY - 1) * stepY; y <= (top / stepY + 1) * stepY; y += stepY)
    canvas.DottedHLine(rect.xmin - 1, rect.xmax + 1, context.ToScreenY(Clamp32(y)),
                       gfx::rop::kPatInvert);
}

void GLYPHPAINTER::DrawMetricLines(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect) {
  if (!glyph || (context.flags & viewflags::kHiddenMetricLines)) return;
  LayerStateScope state(canvas);
  state.OpenBlits();
  canvas.SetROP2(gfx::Mix::kCopy);
  const int32_t top = rect.ymin - 1, bottom = rect.ymax + 1;
  const int32_t left = rect.xmin - 1, right = rect.xmax + 1;

  // The advances of the other masters shown.
  canvas.SelectPen(SharedPen(kLayerOtherWidthPen));
  const int32_t masters = std::min(glyph->Masters(), int32_t(16));
  for (int32_t m = 0; m < masters; ++m) {
    if (m == context.master || !(context.shownMasters & (1u << m))) continue;
    const int32_t x = context.ToScreenX(glyph->Width(m));
    LayerLine(canvas, x, top, x, bottom);
  }

  canvas.SelectPen(SharedPen(kLayerMetricPen));
  const int32_t originX = context.ToScreenX(0);
  if (!(hiddenMetricLines & 0x1)) LayerLine(canvas, originX, top, originX, bottom);
  int32_t width = 0, height = 0;
  const bool shown = ShownAdvances(context, *glyph, &width, &height);
  if (shown && !(hiddenMetricLines & 0x2)) {
    const int32_t x = context.ToScreenX(width);
    LayerLine(canvas, x, top, x, bottom);
  }
  gfx::Bitmap* marks = SharedBitmap(kLayerMetricMarks);
  if (!(hiddenMetricLines & 0x4)) {
    const int32_t y = context.ToScreenY(0);
    LayerLine(canvas, left, y, right, y);
    if (shown && height != 0)
      LayerMaskedCell(canvas, marks, originX - 3, y - 3, kLayerMarkerCell, kLayerMarkerCell,
                      kLayerMarkerCell, 0, kLayerMarkerCell, kLayerMarkerCell);
  }
  if (shown && !(hiddenMetricLines & 0x10) && height != 0) {
    const int32_t y = context.ToScreenY(height);
    LayerLine(canvas, left, y, right, y);
    LayerMaskedCell(canvas, marks, originX - 3, y - 3, kLayerMarkerCell, kLayerMarkerCell, 0, 0, 0,
                    kLayerMarkerCell);
  }
}

void GLYPHPAINTER::DrawGuides(GEOMCONTEXT& context, CANVAS& canvas, const GUIDESET* guides,
                              const gfx::Pen* pen, const IRECT& rect) {
  if (!glyph || !guides || !(context.flags & viewflags::kGuides)) return;
  LayerStateScope state(canvas);
  canvas.SelectPen(pen ? pen : SharedPen(kLayerGuidePen));
  canvas.SetROP2(gfx::Mix::kNotCopy);
  const gfx::Color paper = pen ? kLayerFontGuidePaper : kLayerGlyphGuidePaper;
  IRECT font;
  context.RectToFont(&font, rect);
  const bool editedSet = guides == editedGuideSet;

  for (int32_t i = 0; i < guides->hguides.count; ++i) {
    if (editedSet && i == editedGuide[0]) continue;
    SHINT value;
    if (!LayerValueAt(context, guides->hguides, guides->masters, i, &value)) continue;
    int32_t yLeft = 0, yRight = 0;
    context.HGuideToScreen(&yLeft, &yRight, value, font);
    LayerLine(canvas, rect.xmin - 1, yLeft, rect.xmax + 1, yRight);
    canvas.SetTextColors(kLayerWhite, paper);
    LayerLabel(canvas, rect.xmin + 1, yLeft - 7, value.position, false);
    const int32_t angle = LayerGuideAngle(value);
    if (angle != 0)
      LayerLabel(canvas, rect.xmax - 1, angle < 0 ? yRight + 2 : yRight - 7, angle, true);
  }

  // The font rectangle's y ends, as the window's top and bottom show them.
  const bool flipped = context.ToScreenY(font.ymax) <= context.ToScreenY(font.ymin);
  for (int32_t i = 0; i < guides->vguides.count; ++i) {
    if (editedSet && i == editedGuide[1]) continue;
    SHINT value;
    if (!LayerValueAt(context, guides->vguides, guides->masters, i, &value)) continue;
    int32_t xLow = 0, xHigh = 0;
    context.VGuideToScreen(&xLow, &xHigh, value, font);
    const int32_t xTop = flipped ? xHigh : xLow, xBottom = flipped ? xLow : xHigh;
    LayerLine(canvas, xTop, rect.ymin, xBottom, rect.ymax);
    canvas.SetTextColors(kLayerWhite, paper);
    LayerLabel(canvas, xTop - 2, rect.ymin + 1, value.position, true);
    const int32_t angle = LayerGuideAngle(value);
    if (angle < 0)
      LayerLabel(canvas, xBottom + 2, rect.ymax - 7, angle, false);
    else if (angle > 0)
      LayerLabel(canvas, xBottom - 2, rect.ymax - 7, angle, true);
  }
}

void GLYPHPAINTER::DrawFontMask(GEOMCONTEXT& context, CANVAS& canvas,
                                const CONTOUR* templateOutline) {
  if (!glyph || !templateOutline || !(context.flags & viewflags::kFontTemplate)) return;
  LayerStateScope state(canvas);
  canvas.SelectPen(SharedPen(kLayerTemplatePen));
  canvas.SetROP2(gfx::Mix::kNotCopy);
  LayerStrokeOutline(context, canvas, *templateOutline);
}

void GLYPHPAINTER::DrawMask(GEOMCONTEXT& context, CANVAS& canvas, bool allNodes) {
  if (!glyph || !glyph->mask || !(context.flags & viewflags::kMask)) return;
  const CONTOUR& mask = *glyph->mask;
  LayerStateScope state(canvas);
  state.OpenBlits();
  canvas.SelectPen(SharedPen(kLayerMaskPen));
  canvas.SelectBrush(gfx::DrawContext::StockBlackBrush());
  canvas.SetROP2(gfx::Mix::kCopy);
  LayerStrokeOutline(context, canvas, mask);

  // Contour starts get their marker and number; with allNodes every node
  // gets the line-node marker too.
  canvas.SetTextColors(kLayerWhite, kLayerMaskPaper);
  gfx::Bitmap* strip = SharedBitmap(kLayerNodeStrip);
  GEOMCONTEXT plain;
  plain.view = context.view;
  const int masters = mask.Masters();
  const NODE* node = mask.NodeCount() > 0 ? mask.GetNode(0) : nullptr;
  int32_t contour = 0;
  for (int32_t i = 0; i < mask.NodeCount(); ++i, node = NextNode(node, masters)) {
    SPOINT at[kMaxNodePoints];
    plain.GetNodePoints(node, at, masters, 0);
    if (node->Kind() == nMOVE) {
      LayerMaskedCell(canvas, strip, at[0].x - 3, at[0].y - 3, kLayerMarkerCell, kLayerMarkerCell,
                      kLayerMaskStartColumn * kLayerMarkerCell, 0,
                      kLayerMaskStartColumn * kLayerMarkerCell, kLayerMarkerCell);
      LayerLabel(canvas, at[0].x + 3, at[0].y + 3, ++contour, false);
    } else if (allNodes) {
      LayerMaskedCell(canvas, strip, at[0].x - 3, at[0].y - 3, kLayerMarkerCell, kLayerMarkerCell,
                      0, 0, 0, kLayerMarkerCell);
    }
  }
}

void GLYPHPAINTER::DrawHints(GEOMCONTEXT& context, CANVAS& canvas, const HINTSET* hints,
                             const gfx::Pen* pen, const IRECT& rect) {
  if (!glyph || !hints || !(context.flags & viewflags::kHints)) return;
  LayerStateScope state(canvas);
  canvas.SelectPen(pen ? pen : SharedPen(kLayerHintPen));
  canvas.SetROP2(gfx::Mix::kCopy);
  const bool editedSet = hints == editedHintSet;
  for (int direction = 1; direction <= 2; ++direction) {
    const EXARRAY<SHINT>& values = hints->Hints(direction);
    for (int32_t i = 0; i < values.count; ++i) {
      if (editedSet && i == editedHint[direction - 1]) continue;
      SHINT value;
      if (!LayerValueAt(context, values, hints->masters, i, &value)) continue;
      LayerDrawHint(context, canvas, value, direction, rect);
    }
  }
}

void GLYPHPAINTER::DrawMasters(GEOMCONTEXT& context, CANVAS& canvas, const uint8_t* masterColors,
                               const GLYPHTABLE* glyphs, double slant) {
  if (!glyph) return;
  // The drag snapshot, through a painter of its own.
  if (glyph->viewOutline && glyph->viewOutline->NodeCount() > 0) {
    GLYPH snapshot(1);
    snapshot.Copy(*glyph->viewOutline);
    GLYPHPAINTER painter;
    painter.glyph = &snapshot;
    painter.masters = 1;
    GEOMCONTEXT plain;
    plain.view = context.view;
    painter.DrawOutline(plain, canvas, SharedPen(kLayerSnapshotPen), nullptr, false, slant);
  }
  // The other masters shown, each in its colour.
  const int32_t shownCount = std::min({masters, glyph->Masters(), int32_t(16)});
  if (masters > 1) {
    for (int32_t m = 0; m < shownCount; ++m) {
      if (m == context.master || !(context.shownMasters & (1u << m))) continue;
      const uint32_t index = masterColors ? masterColors[m] : uint32_t(m);
      const gfx::Pen pen(gfx::Pen::Style::kSolid, 1, MasterColor(index));
      GEOMCONTEXT other;
      other.master = m;
      other.view = context.view;
      DrawOutline(other, canvas, &pen, glyphs, false, slant);
    }
  }
  DrawOutline(context, canvas, nullptr, glyphs, true, slant);
}

void GLYPHPAINTER::DrawAuditMarks(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& /*rect*/) {
  if (!glyph || !glyph->auditFindings || glyph->auditFindings->IsEmpty() ||
      !(context.flags & viewflags::kAuditMarks))
    return;
  LayerStateScope state(canvas);
  state.OpenBlits();
  gfx::Bitmap* marks = SharedBitmap(kLayerAuditMarks);
  for (FA_BASE* finding : *glyph->auditFindings) {
    if (!finding) continue;
    finding->ComputePosition(context, glyph);
    const IPOINT p = finding->GetPosition();
    IPOINT at;
    context.ToScreen(&at, p.x, p.y);
    LayerMaskedCell(canvas, marks, at.x, at.y, kLayerAuditCell, kLayerAuditCell, 0, 0, 0,
                    kLayerAuditCell);
  }
}

void GLYPHPAINTER::DrawCarets(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen,
                              const IRECT& rect) {
  if (!glyph || !glyph->otData || !(context.flags & viewflags::kAnchorsAndCarets)) return;
  const RECORD_ARRAY<OTCOORD>& carets = glyph->otData->carets;
  LayerStateScope state(canvas);
  canvas.SelectPen(pen ? pen : SharedPen(kLayerCaretPen));
  canvas.SetROP2(gfx::Mix::kCopy);
  for (int32_t i = 0; i < carets.Count(); ++i) {
    if (i == currentCaret) continue;
    const int32_t value = carets.data()[i].value;
    const int32_t x = context.ToScreenX(value);
    LayerLine(canvas, x, rect.ymin, x, rect.ymax);
    canvas.SetTextColors(kLayerWhite, kLayerCaretPaper);
    LayerLabel(canvas, x - 2, rect.ymin + 1, value, true);
    LayerLabel(canvas, x + 2, rect.ymin + 1, i + 1, false);
  }
}

void GLYPHPAINTER::DrawAnchors(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& /*rect*/) {
  if (!glyph || !glyph->otData || !(context.flags & viewflags::kAnchorsAndCarets)) return;
  const RECORD_ARRAY<OTANCHOR>& anchors = glyph->otData->anchors;
  LayerStateScope state(canvas);
  state.OpenBlits();
  canvas.SetBkMode(gfx::BkMode::kTransparent);
  canvas.SelectFont(SharedFont(kLayerAnchorFont));
  canvas.SetROP2(gfx::Mix::kNotXor);
  canvas.SelectPen(gfx::DrawContext::StockNullPen());
  canvas.SelectBrush(SharedBrush(kLayerAnchorBrush));
  gfx::Bitmap* marks = SharedBitmap(kLayerAnchorMarks);
  for (int32_t i = 0; i < anchors.Count(); ++i) {
    if (i == currentAnchor) continue;
    const OTANCHOR& anchor = anchors.data()[i];
    IPOINT at;
    context.ToScreen(&at, anchor.x.value, anchor.y.value);
    // The mark value is a 16-bit number; from 255 on the hue stays at its end.
    const double hue = std::min((double(uint16_t(anchor.mark)) + 0.5) / 255.0, 1.0);
    const gfx::Color tint = HLStoRGB(hue, 0.45, 1.0);
    const gfx::Color inks[3] = {tint, kLayerAnchorRing, kLayerAnchorDots};
    for (int cell = 0; cell < 3; ++cell) {
      canvas.SetTextColors(kLayerBlack, kLayerWhite);
      canvas.BlitBitmap(marks, at.x - 5, at.y - 5, kLayerAnchorCell, kLayerAnchorCell,
                        cell * kLayerAnchorCell, 0, gfx::rop::kSrcAnd);
      canvas.SetTextColors(inks[cell], kLayerBlack);
      canvas.BlitBitmap(marks, at.x - 5, at.y - 5, kLayerAnchorCell, kLayerAnchorCell,
                        cell * kLayerAnchorCell, 0, gfx::rop::kSrcPaint);
    }
    // The name in a box of its own below and right of the mark.
    const std::string name = anchor.name;
    gfx::DrawContext* dc = canvas.target();
    const gfx::Size extent = dc ? dc->GetTextExtent(name + " ") : gfx::Size{};
    IRECT box;
    box.Set(at.x + 5, at.y + 5, Clamp32(int64_t(at.x) + 5 + extent.cx),
            Clamp32(int64_t(at.y) + 7 + extent.cy));
    canvas.Rectangle(box);
    canvas.SetTextColors(kLayerAnchorText, kLayerWhite);
    canvas.DrawText(box, name, gfx::text::kSingleLine | gfx::text::kNoClip, true, gfx::rop::kDSxn);
  }
}

void DrawGlyphNoteMark(CANVAS& canvas, const GLYPH* glyph, const IRECT* rect, IPOINT point) {
  if (!glyph || !glyph->HasNote()) return;
  int32_t x = point.x, y = point.y;
  if (rect) {
    if (int64_t(rect->xmax) < int64_t(x) + kLayerNoteCell) x = rect->xmax - kLayerNoteCell;
    if (int64_t(rect->ymax) < int64_t(y) + kLayerNoteCell) y = rect->ymax - kLayerNoteCell;
  }
  LayerStateScope state(canvas);
  LayerMaskedCell(canvas, SharedBitmap(kLayerNoteIcons), x, y, kLayerNoteCell, kLayerNoteCell, 0, 0,
                  0, kLayerNoteCell);
}
