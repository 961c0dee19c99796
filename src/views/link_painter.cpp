// The link layer of the glyph view, the link drawing that the link and edit
// tools reuse while they drag, and the XOR highlights of the glyph's selected
// element.
//
// Choices the callers rely on:
// - Per-master values (link hints, hints, guides) are read for the context
//   through GEOMCONTEXT::PickValue: the master's value, or the blend by the
//   weights when the context shows the blend (master -1). A context without a
//   value to show (the blend without weights, a master the values lack) draws
//   nothing, as does an index outside its list.
// - Node positions are read the same way (GEOMCONTEXT::GetNodeIPoints), so a
//   link's arc and a node's highlight follow the blend too.
// - Every operation saves the canvas state first and restores it last, so the
//   highlights are drawn and erased by the same call.
#include "views/glyph_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/viewtransform.h"
#include "views/canvas.h"
#include "views/draw_resources.h"
#include "views/shared_drawing.h"

namespace {

// Resource numbers of the shared drawing set.
constexpr int kLinkLayerPen = 1;
constexpr int kLinkArcPen = 7;
constexpr int kLinkGhostArrowPen = 15;
constexpr int kHighlightBandBrush = 8;

constexpr int kHorizontal = 1;
constexpr int kVertical = 2;

// Selected-element kinds of GLYPH::selectedKind.
constexpr int kSelectedNode = 1;
constexpr int kSelectedHGuide = 2;
constexpr int kSelectedVGuide = 3;
constexpr int kSelectedHHint = 4;
constexpr int kSelectedVHint = 5;
constexpr int kSelectedHLink = 12;
constexpr int kSelectedVLink = 13;
constexpr int kSelectedPoint = 17;
constexpr int kSelectedSegment = 18;
constexpr int kSelectedAnchor = 19;

constexpr int32_t kNodeDiscRadius = 7;
constexpr int32_t kPointDiscRadius = 4;
constexpr int32_t kGhostArrowInset = 5;
constexpr int32_t kGhostArrowHead = 5;
// The two strokes across a selected segment: their distance either side of
// its middle and their half length, in pixels.
constexpr double kSegmentStrokeOffset = 2;
constexpr double kSegmentStrokeHalf = 7;

constexpr uint32_t kRightAligned = 1;
constexpr uint32_t kLabelRop = gfx::rop::kDSxn;

constexpr gfx::Color kLinkInk = gfx::Rgb(255, 0, 255);
constexpr gfx::Color kLinkLabelPaper = gfx::Rgb(0, 128, 128);
constexpr gfx::Color kWhiteInk = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kBlackInk = gfx::Rgb(0, 0, 0);

gfx::Color SharedGrey() {
  return g_DrawResources ? g_DrawResources->greyColor : gfx::Rgb(0x3F, 0x3F, 0x3F);
}

int32_t Offset(int32_t v, int64_t d) {
  return Clamp32(int64_t(v) + d);
}

// Whether the context has a value to show from per-master values of
// `masters` masters (what PickValue writes).
bool ContextShowsValue(const GEOMCONTEXT& context, int masters) {
  if (context.master == -1) return context.weights != nullptr;
  return context.master >= 0 && context.master < masters;
}

// The value of slot `index` of a per-master array for the context; false
// for an index outside the array or nothing to show.
bool PickSlotValue(const GEOMCONTEXT& context, const EXARRAY<SHINT>& values, int masters,
                   int32_t index, SHINT* out) {
  if (index < 0 || index >= values.Count() || values.width < masters) return false;
  if (!ContextShowsValue(context, masters)) return false;
  context.PickValue(out, values.data() + int64_t(index) * values.width, masters);
  return true;
}

// A link's hint value for the context, from its nodes on every master.
bool PickLinkValue(const GEOMCONTEXT& context, const GLYPH& glyph, const HLINK& link, int direction,
                   SHINT* out) {
  const int masters = std::min(glyph.Masters(), kMaxMasters);
  SHINT perMaster[kMaxMasters];
  if (!link.ToHint(&glyph, perMaster, direction)) return false;
  if (!ContextShowsValue(context, masters)) return false;
  context.PickValue(out, perMaster, masters);
  return true;
}

// The window position of a node's own point for the context; false for a
// node that does not exist, has no point, or no point to show.
bool NodeWindowPoint(const GEOMCONTEXT& context, const GLYPH& glyph, int32_t index, IPOINT* out) {
  if (index < 0 || index >= glyph.NodeCount()) return false;
  const NODE* node = glyph.GetNode(index);
  if (node->PointCount() == 0 || !ContextShowsValue(context, glyph.Masters())) return false;
  IPOINT points[kMaxNodePoints];
  context.GetNodeIPoints(node, points, glyph.Masters(), 0);
  *out = points[0];
  return true;
}

const HLINK* LinkAt(const GLYPH* glyph, int direction, int32_t index) {
  if (!glyph || !glyph->hints) return nullptr;
  const EXARRAY<HLINK>* links = glyph->hints->Links(direction);
  if (!links || index < 0 || index >= links->Count()) return nullptr;
  return links->data() + index;
}

// The window rectangle's edges in font units, whichever way the view maps y:
// xmin at its left, xmax at its right, ymin at its bottom, ymax at its top.
IRECT WindowInFontUnits(const GEOMCONTEXT& context, const IRECT& rect) {
  IRECT font;
  if (context.view) {
    font.xmin = context.view->ToFontX(rect.xmin);
    font.xmax = context.view->ToFontX(rect.xmax);
    font.ymin = context.view->ToFontY(rect.ymax);
    font.ymax = context.view->ToFontY(rect.ymin);
  } else {
    font.xmin = rect.xmin;
    font.xmax = rect.xmax;
    font.ymin = rect.ymax;
    font.ymax = rect.ymin;
  }
  return font;
}

void StrokeLine(CANVAS& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Links

// The link layer's frame: every horizontal link but the one being edited,
// then every vertical one, each handed to drawOne(link, direction).
template <typename DrawOne>
static void DrawShownLinks(const GLYPHPAINTER& painter, const GEOMCONTEXT& context, CANVAS& canvas,
                           DrawOne drawOne) {
  if (!painter.glyph || !painter.glyph->hints) return;
  if (!(context.flags & viewflags::kHints) || (context.flags & viewflags::kHideLinks)) return;
  canvas.SaveDC();
  canvas.SelectPen(SharedPen(kLinkLayerPen));
  canvas.SetROP2(gfx::Mix::kNotXor);
  for (int direction : {kHorizontal, kVertical}) {
    const EXARRAY<HLINK>* links = painter.glyph->hints->Links(direction);
    if (!links) continue;
    const int32_t edited = direction == kHorizontal ? painter.editedHLink : painter.editedVLink;
    for (int32_t i = 0; i < links->Count(); ++i)
      if (i != edited) drawOne(links->data()[i], direction);
  }
  canvas.RestoreDC();
}

void GLYPHPAINTER::DrawLinks(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect) {
  DrawShownLinks(*this, context, canvas, [&](const HLINK& link, int direction) {
    DrawLink(context, canvas, link, direction, rect);
  });
}

void GLYPHPAINTER::DrawLink(GEOMCONTEXT& context, CANVAS& canvas, const HLINK& link, int direction,
                            const IRECT& rect) {
  if (!glyph) return;
  SHINT value;
  if (!PickLinkValue(context, *glyph, link, direction, &value)) return;
  DrawLinkHint(context, canvas, value, direction, rect, link.node2 < 0, -1, gfx::rop::kNotPatCopy);
  IPOINT p1, p2;
  if (link.node2 >= 0 && NodeWindowPoint(context, *glyph, link.node1, &p1) &&
      NodeWindowPoint(context, *glyph, link.node2, &p2))
    DrawLinkArc(context, canvas, p1, p2, direction);
}

void GLYPHPAINTER::DrawLinkHint(GEOMCONTEXT& context, CANVAS& canvas, SHINT value, int direction,
                                const IRECT& rect, bool ghost, int edges, uint32_t rop) {
  int32_t e1 = 0, e2 = 0;
  if (direction != kHorizontal && direction != kVertical) return;
  context.HintToScreen(value, &e1, &e2, direction);
  // A top ghost's real edge is its second: the arrow starts at the node.
  if (value.width == SHINT::kTopGhost) std::swap(e1, e2);
  const int32_t lo = std::min(e1, e2), hi = std::max(e1, e2);
  canvas.SaveDC();
  canvas.SetTextColors(kLinkInk, SharedGrey());
  if (direction == kHorizontal) {
    canvas.SetBkColor(kBlackInk);
    const int32_t x1 = Offset(rect.xmin, -2), x2 = Offset(rect.xmax, 2);
    if (edges != 1) canvas.DottedHLine(x1, x2, e1, rop);
    if (edges != 0 && e2 != e1) canvas.DottedHLine(x1, x2, e2, rop);
    canvas.SetTextColors(kWhiteInk, kLinkLabelPaper);
    if (ghost) {
      canvas.SelectPen(SharedPen(kLinkGhostArrowPen));
      canvas.SetROP2(gfx::Mix::kNotXor);
      const int32_t x = Offset(rect.xmax, -kGhostArrowInset);
      canvas.MoveTo(x, e1);
      canvas.LineToWithArrow(x, e2, kGhostArrowHead);
    } else {
      canvas.DrawSmallNumber(Offset(rect.xmax, -1), Offset(lo, 2), value.width, kRightAligned,
                             kLabelRop);
    }
    canvas.DrawSmallNumber(Offset(rect.xmin, 1), Offset(hi, -7), value.position, 0, kLabelRop);
  } else {
    const int32_t y1 = Offset(rect.ymin, -2), y2 = Offset(rect.ymax, 2);
    if (edges != 1) canvas.DottedVLine(y1, y2, e1, rop);
    if (edges != 0 && e2 != e1) canvas.DottedVLine(y1, y2, e2, rop);
    canvas.SetTextColors(kWhiteInk, kLinkLabelPaper);
    canvas.DrawSmallNumber(Offset(lo, 2), Offset(rect.ymax, -6), value.width, 0, kLabelRop);
    canvas.DrawSmallNumber(Offset(hi, -2), Offset(rect.ymin, 1), value.position, kRightAligned,
                           kLabelRop);
  }
  canvas.RestoreDC();
}

void GLYPHPAINTER::DrawLinkArc(GEOMCONTEXT& context, CANVAS& canvas, IPOINT p1, IPOINT p2,
                               int direction) {
  (void)context;
  canvas.SaveDC();
  canvas.SelectPen(SharedPen(kLinkArcPen));
  canvas.SetROP2(gfx::Mix::kNotXor);
  canvas.MoveTo(p1.x, p1.y);
  if (direction == kHorizontal) {
    const int64_t d = (int64_t(p2.y) - p1.y) / 2;
    canvas.CurveTo(p1.x, Offset(p1.y, d), p2.x, Offset(p2.y, -d), p2.x, p2.y);
  } else {
    const int64_t d = (int64_t(p2.x) - p1.x) / 2;
    canvas.CurveTo(Offset(p1.x, d), p1.y, Offset(p2.x, -d), p2.y, p2.x, p2.y);
  }
  canvas.RestoreDC();
}

void GLYPHPAINTER::DrawLinksAt(GEOMCONTEXT& context, CANVAS& canvas, const SPOINT* nodePoints,
                               const IRECT& rect) {
  if (!nodePoints) return;
  DrawShownLinks(*this, context, canvas, [&](const HLINK& link, int direction) {
    DrawLinkAt(context, canvas, link, nodePoints, direction, rect);
  });
}

void GLYPHPAINTER::DrawLinkAt(GEOMCONTEXT& context, CANVAS& canvas, const HLINK& link,
                              const SPOINT* nodePoints, int direction, const IRECT& rect) {
  if (!glyph || !nodePoints) return;
  // The array holds one point per node of the glyph.
  const int32_t nodes = glyph->NodeCount();
  if (link.node1 >= nodes || link.node2 >= nodes) return;
  SHINT value;
  if (!link.ToHintFromPoints(nodePoints, &value, direction)) return;
  DrawLinkHint(context, canvas, value, direction, rect, link.node2 < 0, -1, gfx::rop::kPatInvert);
  if (link.node1 < 0 || link.node2 < 0) return;
  IPOINT p1, p2;
  const SPOINT a = nodePoints[link.node1], b = nodePoints[link.node2];
  context.ToScreen(&p1, a.x, a.y);
  context.ToScreen(&p2, b.x, b.y);
  DrawLinkArc(context, canvas, p1, p2, direction);
}

// ---------------------------------------------------------------------------
// Highlights

void GLYPHPAINTER::DrawHintBand(GEOMCONTEXT& context, CANVAS& canvas, int direction, int32_t edge1,
                                int32_t edge2, const IRECT& rect) {
  (void)context;
  const int32_t lo = std::min(edge1, edge2);
  const int32_t hi = Offset(std::max(edge1, edge2), 1);
  canvas.SaveDC();
  canvas.SelectBrush(SharedBrush(kHighlightBandBrush));
  canvas.SelectPen(SharedPen(kLinkArcPen));
  canvas.SetTextColors(kBlackInk, kWhiteInk);
  canvas.SetBkMode(gfx::BkMode::kTransparent);
  canvas.SetROP2(gfx::Mix::kXor);
  IRECT band;
  if (direction == kHorizontal) {
    canvas.HLine(rect.xmin, rect.xmax, Offset(lo, -1));
    canvas.HLine(rect.xmin, rect.xmax, hi);
    band.Set(Offset(rect.xmin, -1), Offset(lo, 1), Offset(rect.xmax, 1), hi);
  } else {
    canvas.VLine(rect.ymax, rect.ymin, Offset(lo, -1));
    canvas.VLine(rect.ymax, rect.ymin, hi);
    band.Set(Offset(lo, 1), Offset(rect.ymin, -1), hi, Offset(rect.ymax, 1));
  }
  canvas.SelectPen(gfx::DrawContext::StockNullPen());
  canvas.Rectangle(band);
  canvas.RestoreDC();
}

void GLYPHPAINTER::MarkNode(GEOMCONTEXT& context, CANVAS& canvas, int32_t index) {
  IPOINT at;
  if (!glyph || !NodeWindowPoint(context, *glyph, index, &at)) return;
  canvas.DrawXorDisc(at.x, at.y, kNodeDiscRadius);
}

void GLYPHPAINTER::MarkHint(GEOMCONTEXT& context, CANVAS& canvas, int32_t index, int direction,
                            const IRECT& rect) {
  if (!glyph || !glyph->hints || (direction != kHorizontal && direction != kVertical)) return;
  const HINTSET& hints = *glyph->hints;
  SHINT value;
  if (!PickSlotValue(context, hints.Hints(direction), hints.masters, index, &value)) return;
  int32_t e1 = 0, e2 = 0;
  context.HintToScreen(value, &e1, &e2, direction);
  DrawHintBand(context, canvas, direction, e1, e2, rect);
}

void GLYPHPAINTER::MarkGuide(GEOMCONTEXT& context, CANVAS& canvas, int32_t index, int direction,
                             const IRECT& rect) {
  if (!glyph || !glyph->guides || (direction != kHorizontal && direction != kVertical)) return;
  const GUIDESET& guides = *glyph->guides;
  SHINT value;
  const EXARRAY<SHINT>& values = direction == kHorizontal ? guides.hguides : guides.vguides;
  if (!PickSlotValue(context, values, guides.masters, index, &value)) return;
  const IRECT font = WindowInFontUnits(context, rect);
  canvas.SaveDC();
  canvas.SelectPen(SharedPen(kLinkArcPen));
  canvas.SetROP2(gfx::Mix::kXor);
  int32_t a = 0, b = 0;
  if (direction == kHorizontal) {
    // a at the window's left, b at its right.
    context.HGuideToScreen(&a, &b, value, font);
    for (int side : {1, -1})
      StrokeLine(canvas, rect.xmin, Offset(a, side), rect.xmax, Offset(b, side));
  } else {
    // a at the window's bottom, b at its top.
    context.VGuideToScreen(&a, &b, value, font);
    for (int side : {1, -1})
      StrokeLine(canvas, Offset(a, side), rect.ymax, Offset(b, side), rect.ymin);
  }
  canvas.RestoreDC();
}

void GLYPHPAINTER::MarkLink(GEOMCONTEXT& context, CANVAS& canvas, int32_t index, int direction,
                            const IRECT& rect) {
  const HLINK* link = LinkAt(glyph, direction, index);
  SHINT value;
  if (!link || (direction != kHorizontal && direction != kVertical) ||
      !PickLinkValue(context, *glyph, *link, direction, &value))
    return;
  int32_t e1 = 0, e2 = 0;
  context.HintToScreen(value, &e1, &e2, direction);
  DrawHintBand(context, canvas, direction, e1, e2, rect);
}

void GLYPHPAINTER::MarkAnchor(GEOMCONTEXT& context, CANVAS& canvas, int32_t index) {
  if (!glyph || !glyph->otData || index < 0 || index >= glyph->otData->anchors.Count()) return;
  const OTANCHOR& anchor = glyph->otData->anchors.data()[index];
  IPOINT at;
  context.ToScreen(&at, anchor.x.value, anchor.y.value);
  canvas.DrawXorDisc(at.x, at.y, kNodeDiscRadius);
}

void GLYPHPAINTER::DrawCurrentElement(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect) {
  if (!glyph) return;
  const int32_t index = glyph->selectedElement;
  const int32_t part = glyph->selectedPart;
  switch (glyph->selectedKind) {
    case kSelectedNode:
      MarkNode(context, canvas, index);
      break;
    case kSelectedHGuide:
    case kSelectedVGuide:
      MarkGuide(context, canvas, index, glyph->selectedKind - kSelectedHGuide + 1, rect);
      break;
    case kSelectedHHint:
    case kSelectedVHint:
      MarkHint(context, canvas, index, glyph->selectedKind - kSelectedHHint + 1, rect);
      break;
    case kSelectedHLink:
    case kSelectedVLink:
      MarkLink(context, canvas, index, glyph->selectedKind - kSelectedHLink + 1, rect);
      break;
    case kSelectedPoint: {
      if (index < 0 || index >= glyph->NodeCount() || glyph->GetNode(index)->PointCount() == 0 ||
          !ContextShowsValue(context, glyph->Masters()))
        return;
      const IPOINT font = glyph->GetSegment(context, index, part, 1.0);
      IPOINT at;
      context.ToScreen(&at, font.x, font.y);
      canvas.DrawXorDisc(at.x, at.y, kPointDiscRadius);
      break;
    }
    case kSelectedSegment: {
      if (index < 0 || index >= glyph->NodeCount() || glyph->GetNode(index)->PointCount() == 0 ||
          !ContextShowsValue(context, glyph->Masters()))
        return;
      DPOINT normal;
      const IPOINT font = glyph->GetSegment(context, index, part, 0.5, &normal);
      IPOINT middle;
      context.ToScreen(&middle, font.x, font.y);
      // The unit tangent in font units is (-normal.y, normal.x); the window's
      // y runs downwards.
      const double dx = -normal.y, dy = -normal.x;
      const double nx = -dy, ny = dx;
      canvas.SaveDC();
      canvas.SelectPen(SharedPen(kLinkArcPen));
      canvas.SetROP2(gfx::Mix::kXor);
      for (double along : {kSegmentStrokeOffset, -kSegmentStrokeOffset}) {
        const double cx = middle.x + along * dx, cy = middle.y + along * dy;
        StrokeLine(canvas, RoundHalfDown(cx - kSegmentStrokeHalf * nx),
                   RoundHalfDown(cy - kSegmentStrokeHalf * ny),
                   RoundHalfDown(cx + kSegmentStrokeHalf * nx),
                   RoundHalfDown(cy + kSegmentStrokeHalf * ny));
      }
      canvas.RestoreDC();
      break;
    }
    case kSelectedAnchor:
      MarkAnchor(context, canvas, index);
      break;
    default:
      break;
  }
}
