#include "views/glyph_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "views/canvas.h"
#include "views/control_vectors.h"
#include "views/draw_resources.h"
#include "views/shared_drawing.h"

// Choices the callers rely on:
// - The stride of the per-master points is the glyph's own master count, so a
//   painter whose `masters` disagrees with its glyph still reads whole nodes.
// - Connection marks are placed from the slanted font points, so that they
//   sit on the nodes the slanted outline shows; labels and the coincidence of
//   nodes use the glyph's unslanted coordinates.
// - A cubic after an off-curve point drops that point (the curve starts where
//   the pen is), so a stale off-curve point never bends a later segment.
// - A node range that starts right after an off-curve point starts at that
//   quadratic piece's start, with the point pending, so its first segment is
//   the curve the outline shows rather than the control leg.
namespace {

// Resource numbers of the shared drawing set.
constexpr int kOutlinePen = 0;
constexpr int kControlPen = 1;
constexpr int kSelectedPen = 2;
constexpr int kArrowPen = 7;
constexpr int kComponentPen = 12;
constexpr int kNodeRangePen = 16;
constexpr int kMarkerStrip = 0;
constexpr int kPointMarksBitmap = 1;
constexpr int kNumberFont = 1;
constexpr int kLabelFont = 3;

// The marker strip: 7 x 7 cells by column, an image row, a mask row and the
// image row of a node coincident with the one before it; the second marker
// set lies 21 rows further down.
constexpr int32_t kCell = 7;
constexpr int32_t kControlColumn = 3;
constexpr int32_t kSmoothMarkColumn = 5;
constexpr int32_t kCornerMarkColumn = 6;
constexpr int32_t kSelectedForm = 8;
constexpr int32_t kImageRow = 0;
constexpr int32_t kMaskRow = 7;
constexpr int32_t kCoincidentRow = 14;
constexpr int32_t kSecondSet = 21;
constexpr int32_t kFixedDotX = 35;
constexpr int32_t kFixedDotY = 7;
constexpr int32_t kSelectedDotX = 12;  // in the small point marks

constexpr int32_t kMaxTick = 7;
constexpr int32_t kCurveArrow = 8;
constexpr int32_t kDirectionMarkMinSpan = 32;
constexpr int32_t kDirectionArrow = 8;
constexpr int32_t kDirectionArrowHead = 5;
constexpr double kCurrentVectorPart = 0.3;

constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kLabelInk = gfx::Rgb(48, 48, 48);
constexpr gfx::Color kLabelPaper = gfx::Rgb(240, 240, 240);
constexpr gfx::Color kDirectionInk = gfx::Rgb(128, 128, 192);
constexpr gfx::Color kContourNumberPaper = gfx::Rgb(255, 255, 128);
constexpr gfx::Color kNodeNumberPaper = gfx::Rgb(230, 255, 255);

constexpr uint32_t kCentredLine = gfx::text::kCenter | gfx::text::kVCenter | gfx::text::kSingleLine;

int Kind(uint16_t header) {
  return header & 0xFF;
}
bool IsSelected(uint16_t header) {
  return (header & nSELECTED) != 0;
}

// One node of an outline as a window shows it: its header, its points mapped
// to window pixels (slanted), its points in font units (unslanted, for labels
// and coincidence) and slanted (for connection marks). Point 0 is the node's
// own point; a cubic's control points follow.
struct ShownNode {
  uint16_t header = 0;
  SPOINT screen[3];
  SPOINT font[3];
  SPOINT slanted[3];
};

void CopyPoints(const SPOINT* all, int count, SPOINT out[3]) {
  for (int k = 0; k < 3; ++k)
    out[k] = k < count ? all[k] : SPOINT();
}

// The whole outline mapped once per drawing.
std::vector<ShownNode> MapOutline(const GLYPH& glyph, const GEOMCONTEXT& context, double slant) {
  std::vector<ShownNode> nodes(size_t(std::max(glyph.NodeCount(), 0)));
  GEOMCONTEXT font = context;
  font.view = nullptr;
  const int masters = glyph.Masters();
  const NODE* node = nodes.empty() ? nullptr : glyph.GetNode(0);
  for (ShownNode& shown : nodes) {
    SPOINT all[kMaxNodePoints];
    const int count = node->PointCount();
    shown.header = node->header;
    context.GetNodePoints(node, all, masters, slant);
    CopyPoints(all, count, shown.screen);
    font.GetNodePoints(node, all, masters, 0);
    CopyPoints(all, count, shown.font);
    if (slant != 0) {
      font.GetNodePoints(node, all, masters, slant);
      CopyPoints(all, count, shown.slanted);
    } else {
      std::copy(shown.font, shown.font + 3, shown.slanted);
    }
    node = NextNode(node, masters);
  }
  return nodes;
}

IPOINT ToI(SPOINT p) {
  return IPOINT{p.x, p.y};
}

void Line(CANVAS& canvas, IPOINT from, IPOINT to) {
  canvas.MoveTo(from.x, from.y);
  canvas.LineTo(to.x, to.y);
}

// The rounded midpoint of two window points: the on-curve point implied
// between two consecutive off-curve points.
IPOINT Midpoint(IPOINT a, IPOINT b) {
  return IPOINT{RoundHalfDown((double(a.x) + b.x) / 2), RoundHalfDown((double(a.y) + b.y) / 2)};
}

// Column c of the marker strip at p: the mask with kSrcAnd, then the image
// with kSrcPaint.
void DrawNodeMarker(CANVAS& canvas, SPOINT p, int32_t column, int32_t imageRow, int32_t maskRow) {
  gfx::Bitmap* strip = SharedBitmap(kMarkerStrip);
  const int32_t x = p.x - 3, y = p.y - 3;
  canvas.BlitBitmap(strip, x, y, kCell, kCell, column * kCell, maskRow, gfx::rop::kSrcAnd);
  canvas.BlitBitmap(strip, x, y, kCell, kCell, column * kCell, imageRow, gfx::rop::kSrcPaint);
}

int32_t MarkerSetOffset() {
  return g_Options && g_Options->EditBitmapStyle ? kSecondSet : 0;
}

// One end of a cubic segment's connection mark: the tick from the end point
// perpendicular to its control vector, away from the other control point,
// then the dot of a fixed node and the smooth or corner cell at the tick's end.
void DrawConnectionEnd(const GEOMCONTEXT& context, CANVAS& canvas, SPOINT end, SPOINT control,
                       SPOINT otherControl, uint16_t header) {
  const int32_t dx = int32_t(end.x) - control.x, dy = int32_t(end.y) - control.y;
  const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
  double tickX = 0, tickY = 0;
  if (length > 0) {
    const int64_t ox = int64_t(otherControl.x) - control.x,
                  oy = int64_t(otherControl.y) - control.y;
    const int64_t cross = int64_t(dx) * oy - int64_t(dy) * ox;
    const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    // A mirrored view would otherwise turn the tick's length negative.
    const double pixels =
        std::trunc(std::min(length * std::fabs(context.view->xScale), double(kMaxTick)));
    tickX = pixels * side * dy / length;
    tickY = pixels * side * -dx / length;
  }
  SPOINT at;
  context.ToScreenPacked(&at, end);
  // Font y grows upwards, window y downwards.
  const IPOINT tip{at.x + RoundHalfDown(tickX), at.y + RoundHalfDown(-tickY)};
  Line(canvas, ToI(at), tip);
  gfx::Bitmap* strip = SharedBitmap(kMarkerStrip);
  if (header & 0x2000)
    canvas.BlitBitmap(strip, tip.x - 1, tip.y - 1, 3, 3, kFixedDotX, kFixedDotY,
                      gfx::rop::kSrcCopy);
  const int32_t column = (header & nSMOOTH) ? kSmoothMarkColumn : kCornerMarkColumn;
  canvas.BlitBitmap(strip, tip.x - 3, tip.y - 3, kCell, kCell, column * kCell, kImageRow,
                    gfx::rop::kDSxn);
}

// The points of the cubic segment that ends at node i (i > 0): start, first
// control point, second control point, end, slanted font units.
void SegmentPoints(const std::vector<ShownNode>& nodes, size_t i, SPOINT out[4]) {
  out[0] = nodes[i - 1].slanted[0];
  out[1] = nodes[i].slanted[1];
  out[2] = nodes[i].slanted[2];
  out[3] = nodes[i].slanted[0];
}

// The point that lies `part` of the way from an on-curve point toward its
// control point; a control vector is drawn from the control point to it.
IPOINT PartWay(SPOINT on, SPOINT control, double part) {
  return IPOINT{on.x + RoundHalfDown(part * (int32_t(control.x) - on.x)),
                on.y + RoundHalfDown(part * (int32_t(control.y) - on.y))};
}

// The direction mark at the move node `start`: a short anti-aliased stem
// beside the start point and an arrow along the contour's first direction.
// Only contours more than 32 pixels each way get one.
void DrawDirectionMark(CANVAS& canvas, const std::vector<ShownNode>& nodes, size_t start) {
  if (start + 1 >= nodes.size() || Kind(nodes[start + 1].header) == nMOVE) return;
  SRECT box = SRECT().MakeEmpty();
  for (size_t j = start + 1; j < nodes.size() && Kind(nodes[j].header) != nMOVE; ++j)
    if (Kind(nodes[j].header) != nOFF) box.IncludePoint(nodes[j].screen[0]);
  if (box.IsEmpty()) return;
  if (int32_t(box.xMax) - box.xMin <= kDirectionMarkMinSpan ||
      int32_t(box.yMax) - box.yMin <= kDirectionMarkMinSpan)
    return;
  const ShownNode& next = nodes[start + 1];
  const SPOINT toward = Kind(next.header) == nCURVE ? next.screen[1] : next.screen[0];
  const SPOINT from = nodes[start].screen[0];
  const DPOINT u = NormalizeVector(IPOINT{int32_t(toward.x) - from.x, int32_t(toward.y) - from.y});
  const int32_t x = from.x, y = from.y;
  const IPOINT a{x - RoundHalfDown(2 * u.y), y + RoundHalfDown(2 * u.x)};
  const IPOINT b{x - RoundHalfDown(5 * u.y), y + RoundHalfDown(5 * u.x)};
  canvas.SmoothLine(a.x, a.y, b.x, b.y, kDirectionInk);
  canvas.MoveTo(b.x, b.y);
  canvas.SmoothArrowTo(b.x + RoundHalfDown(kDirectionArrow * u.x),
                       b.y + RoundHalfDown(kDirectionArrow * u.y), kDirectionArrowHead,
                       kDirectionInk);
}

// Text centred in a box under a window point: "w" wide plus a margin, from
// 4 to 18 pixels below the point.
void DrawTextUnder(CANVAS& canvas, int32_t x, int32_t y, const std::string& text) {
  const gfx::DrawContext* target = canvas.target();
  const int32_t w = target ? target->GetTextExtent(text).cx : 0;
  IRECT box;
  box.xmin = Clamp32(int64_t(x) - w / 2 - 2);
  box.ymin = Clamp32(int64_t(y) + 4);
  box.xmax = Clamp32(int64_t(x) + w / 2 + 6);
  box.ymax = Clamp32(int64_t(y) + 18);
  canvas.DrawText(box, text, kCentredLine, false, 0);
}

// Quadratic strokes of a path: an off-curve point stays pending until the
// next point tells where its piece ends.
struct PendingOff {
  bool pending = false;
  IPOINT point;
};

}  // namespace

int32_t NodeMarkerCell(uint16_t kind) {
  switch (kind & 0xFF) {
    case nCURVE:
      return 2 * kCell;
    case nMOVE:
      return 1 * kCell;
    case nOFF:
      return 4 * kCell;
    default:
      return 0;
  }
}

void GLYPHPAINTER::DrawOutline(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen,
                               const GLYPHTABLE* glyphs, bool drawCurrent, double slant) {
  if (!glyph) return;
  const uint32_t flags = context.flags;
  canvas.SaveDC();

  // Components, each as a glyph of its own in the component pen; their own
  // components are never drawn.
  if (glyph->components && glyphs && !(flags & viewflags::kNoComponents)) {
    GEOMCONTEXT placed;
    placed.master = context.master;
    placed.weights = context.weights;
    placed.view = context.view;
    placed.gridX = placed.gridY = 100;
    const gfx::Pen* componentPen = pen ? pen : SharedPen(kComponentPen);
    for (int32_t c = 0; c < glyph->components->count; ++c) {
      std::unique_ptr<GLYPH> built = glyph->components->data()[c].MakeGlyph(glyphs);
      if (!built) continue;
      GLYPHPAINTER painter;
      painter.glyph = built.get();
      painter.masters = std::max(built->Masters(), 1);
      painter.DrawOutline(placed, canvas, componentPen, nullptr, false, 0);
    }
  }
  if (flags & viewflags::kComponentsOnly) {
    canvas.RestoreDC();
    return;
  }
  canvas.OpenBlitDC();

  // The outline pen. In preview a master is shown by its fill alone; a blend
  // keeps its outline.
  const gfx::Pen* outlinePen = pen;
  if (!outlinePen) {
    outlinePen = SharedPen(kOutlinePen);
    if (flags & viewflags::kPreview) {
      const int32_t m =
          context.master >= 0 && context.master < glyph->Masters() ? context.master : 0;
      if (!context.weights || context.weights->x[m] == 1.0)
        outlinePen = gfx::DrawContext::StockNullPen();
    }
  }

  const std::vector<ShownNode> nodes = MapOutline(*glyph, context, slant);
  const size_t n = nodes.size();
  auto kindAt = [&](size_t i) { return Kind(nodes[i].header); };

  // Connection marks at both ends of every cubic segment; a start that is a
  // cubic's end gets its mark with its own segment.
  if (flags & viewflags::kConnections) {
    for (size_t i = 1; i < n; ++i) {
      if (kindAt(i) != nCURVE) continue;
      SPOINT segment[4];
      SegmentPoints(nodes, i, segment);
      DrawConnectionMark(context, canvas, segment, nodes[i - 1].header, nodes[i].header);
    }
  }

  // Control vectors in not-XOR: a cubic's two handles without the third next
  // to their nodes, and the whole control polygon of quadratic runs.
  if (flags & viewflags::kControlVectors) {
    canvas.SelectPen(SharedPen(kControlPen));
    canvas.SetROP2(gfx::Mix::kNotXor);
    control_vectors::Walk(
        n, kindAt, [&](size_t i, int k) { return ToI(nodes[i].screen[k]); },
        [&](IPOINT from, IPOINT to) { Line(canvas, from, to); });
  }
  canvas.SetROP2(gfx::Mix::kCopy);

  // The current node: its connection mark and control vectors when the layers
  // do not show them already, and its position.
  const int32_t current = glyph->currentNode;
  const int32_t part = glyph->currentPoint;
  const bool hasCurrent = drawCurrent && current >= 0 && size_t(current) < n;
  if (hasCurrent) {
    const size_t c = size_t(current);
    const ShownNode& node = nodes[c];
    const bool isCurve = kindAt(c) == nCURVE && c > 0;
    const ShownNode* next = c + 1 < n ? &nodes[c + 1] : nullptr;
    const bool nextIsCurve = next && Kind(next->header) == nCURVE;
    if (!(flags & viewflags::kConnections) && part != 3) {
      SPOINT segment[4];
      if (isCurve) {
        SegmentPoints(nodes, c, segment);
        DrawConnectionMark(context, canvas, segment, nCURVE, node.header);
      } else if (nextIsCurve) {
        SegmentPoints(nodes, c + 1, segment);
        DrawConnectionMark(context, canvas, segment, node.header, 0);
      }
    }
    if (!(flags & viewflags::kControlVectors)) {
      canvas.SelectPen(SharedPen(kControlPen));
      if (part == 3) {
        if (isCurve) {
          Line(canvas, ToI(node.screen[1]),
               PartWay(nodes[c - 1].screen[0], node.screen[1], kCurrentVectorPart));
          Line(canvas, ToI(node.screen[2]),
               PartWay(node.screen[0], node.screen[2], kCurrentVectorPart));
        }
      } else {
        if (isCurve)
          Line(canvas, ToI(node.screen[2]),
               PartWay(node.screen[0], node.screen[2], kCurrentVectorPart));
        if (nextIsCurve)
          Line(canvas, ToI(next->screen[1]),
               PartWay(node.screen[0], next->screen[1], kCurrentVectorPart));
      }
    }
    const bool labelled =
        part == 0 && (flags & viewflags::kNodes) && (flags & viewflags::kNodePositions);
    if (g_Options && g_Options->EditShowPosition && part != 3 && !labelled) {
      // Kind 1 is the handle leaving the node (the next cubic's first control
      // point), kind 2 the one arriving at it.
      if (part == 1) {
        if (nextIsCurve) DrawPointLabel(context, canvas, next->font[1], kLabelInk, current);
      } else if (part == 2) {
        if (isCurve) DrawPointLabel(context, canvas, node.font[2], kLabelInk, current);
      } else {
        DrawPointLabel(context, canvas, node.font[0], kLabelInk, current);
      }
    }
  }

  // Strokes.
  const bool showSelection = (flags & viewflags::kSelection) != 0;
  const bool showDirections = (flags & viewflags::kDirections) != 0;
  const gfx::Pen* selectedPen = SharedPen(kSelectedPen);
  const gfx::Pen* activePen = nullptr;
  bool anyPen = false;
  auto usePen = [&](bool selected) {
    const gfx::Pen* wanted = selected ? selectedPen : outlinePen;
    // Selecting the same pen again would restart a dotted pen's pattern.
    if (anyPen && wanted == activePen) return;
    canvas.SelectPen(wanted);
    activePen = wanted;
    anyPen = true;
  };
  auto bothSelected = [&](size_t a, size_t b) {
    return showSelection && IsSelected(nodes[a].header) && IsSelected(nodes[b].header);
  };
  PendingOff off;
  IPOINT start{};
  size_t contourFirst = 0;
  auto closeContour = [&](size_t last) {
    usePen(bothSelected(last, contourFirst));
    if (off.pending) {
      const IPOINT from = canvas.current();
      canvas.QuadTo(off.point.x, off.point.y, start.x, start.y);
      if (showDirections) {
        canvas.MoveTo(from.x, from.y);
        canvas.ArrowOnQuad(off.point.x, off.point.y, start.x, start.y, kCurveArrow, true);
      }
      off.pending = false;
    } else if (!(flags & viewflags::kOpenContours)) {
      canvas.ClosePath(showDirections, false, -1);
    }
  };
  if (n > 0) {
    start = ToI(nodes[0].screen[0]);
    canvas.BeginPath(start.x, start.y);
    canvas.MoveTo(start.x, start.y);
  }
  for (size_t i = 0; i < n; ++i) {
    const IPOINT p = ToI(nodes[i].screen[0]);
    switch (kindAt(i)) {
      case nMOVE:
        if (i > 0) closeContour(i - 1);
        if (showDirections) DrawDirectionMark(canvas, nodes, i);
        start = p;
        contourFirst = i;
        off.pending = false;
        canvas.BeginPath(p.x, p.y);
        canvas.MoveTo(p.x, p.y);
        break;
      case nLINE:
        usePen(i > 0 && bothSelected(i, i - 1));
        if (off.pending)
          canvas.QuadTo(off.point.x, off.point.y, p.x, p.y);
        else
          canvas.LineTo(p.x, p.y);
        off.pending = false;
        break;
      case nCURVE: {
        usePen(i > 0 && bothSelected(i, i - 1));
        const IPOINT c1 = ToI(nodes[i].screen[1]), c2 = ToI(nodes[i].screen[2]);
        if (off.pending) {
          // A quadratic run ends at the implied point halfway to the first control.
          const IPOINT mid = Midpoint(off.point, c1);
          canvas.QuadTo(off.point.x, off.point.y, mid.x, mid.y);
        }
        canvas.CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        off.pending = false;
        break;
      }
      case nOFF:
        if (off.pending) {
          usePen(i > 0 && bothSelected(i, i - 1));
          const IPOINT mid = Midpoint(off.point, p);
          canvas.QuadTo(off.point.x, off.point.y, mid.x, mid.y);
        }
        off.pending = true;
        off.point = p;
        break;
      default:
        break;
    }
  }
  if (n > 0) closeContour(n - 1);

  // Dots on the selected nodes when the node markers are off; not for the
  // outlines drawn in a pen of their own (other masters, components).
  if (!(flags & viewflags::kNodes) && !pen) {
    gfx::Bitmap* marks = SharedBitmap(kPointMarksBitmap);
    for (const ShownNode& node : nodes)
      if (IsSelected(node.header))
        canvas.BlitBitmap(marks, node.screen[0].x - 1, node.screen[0].y - 1, 3, 3, kSelectedDotX, 0,
                          gfx::rop::kSrcCopy);
  }

  const int32_t set = MarkerSetOffset();
  if (flags & viewflags::kNodes) {
    SPOINT previousFont(0, 0);
    for (size_t i = 0; i < n; ++i) {
      const ShownNode& node = nodes[i];
      if (kindAt(i) == nCURVE && (flags & viewflags::kControlVectors)) {
        const int32_t column =
            kControlColumn + (i > 0 && bothSelected(i, i - 1) ? kSelectedForm : 0);
        DrawNodeMarker(canvas, node.screen[1], column, kImageRow + set, kMaskRow + set);
        DrawNodeMarker(canvas, node.screen[2], column, kImageRow + set, kMaskRow + set);
      }
      int32_t column = NodeMarkerCell(node.header) / kCell;
      if (showSelection && IsSelected(node.header)) column += kSelectedForm;
      const bool coincident = node.font[0] == previousFont;
      previousFont = node.font[0];
      DrawNodeMarker(canvas, node.screen[0], column,
                     (coincident ? kCoincidentRow : kImageRow) + set, kMaskRow + set);
    }
    if (flags & viewflags::kNodePositions) {
      for (size_t i = 0; i < n; ++i) {
        const ShownNode& node = nodes[i];
        DrawPointLabel(context, canvas, node.font[0], kLabelInk, int32_t(i));
        if (kindAt(i) == nCURVE && (flags & viewflags::kControlVectors)) {
          DrawPointLabel(context, canvas, node.font[1], kLabelInk, int32_t(i));
          DrawPointLabel(context, canvas, node.font[2], kLabelInk, int32_t(i));
        }
      }
    }
  }

  // The current node's markers, and the handles that belong to it.
  if (hasCurrent) {
    const size_t c = size_t(current);
    const ShownNode& node = nodes[c];
    if (!(flags & viewflags::kNodes)) {
      DrawNodeMarker(canvas, node.screen[0], NodeMarkerCell(node.header) / kCell, kImageRow + set,
                     kMaskRow + set);
      if (part == 3) {
        // Before a contour's first node comes its last one.
        const int32_t first = glyph->ContourStart(current);
        const size_t before = int32_t(c) == first ? size_t(glyph->ContourEnd(current)) : c - 1;
        DrawNodeMarker(canvas, nodes[before].screen[0],
                       NodeMarkerCell(nodes[before].header) / kCell, kImageRow + set,
                       kMaskRow + set);
      }
    }
    if (kindAt(c) == nCURVE) {
      DrawNodeMarker(canvas, node.screen[2], kControlColumn, kImageRow + set, kMaskRow + set);
      if (part == 3)
        DrawNodeMarker(canvas, node.screen[1], kControlColumn, kImageRow + set, kMaskRow + set);
    }
    if (part != 3 && c + 1 < n && kindAt(c + 1) == nCURVE)
      DrawNodeMarker(canvas, nodes[c + 1].screen[1], kControlColumn, kImageRow + set,
                     kMaskRow + set);
  }

  canvas.CloseBlitDC();
  canvas.RestoreDC();
}

void GLYPHPAINTER::DrawConnectionMark(GEOMCONTEXT& context, CANVAS& canvas, const SPOINT* points,
                                      uint16_t previousHeader, uint16_t header) {
  if (!glyph || !points || !context.view) return;
  canvas.SelectPen(SharedPen(kControlPen));
  // points: the segment's start P, its control points C1 and C2, its end N.
  if (Kind(header) == nCURVE)
    DrawConnectionEnd(context, canvas, points[3], points[2], points[1], header);
  if (Kind(previousHeader) != nCURVE)
    DrawConnectionEnd(context, canvas, points[0], points[1], points[2], previousHeader);
}

void GLYPHPAINTER::DrawDirections(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen) {
  if (!glyph) return;
  const std::vector<ShownNode> nodes = MapOutline(*glyph, context, 0);
  if (nodes.empty()) return;
  canvas.SaveDC();
  canvas.SelectPen(pen ? pen : SharedPen(kArrowPen));
  PendingOff off;
  IPOINT start = ToI(nodes[0].screen[0]);
  canvas.BeginPath(start.x, start.y);
  canvas.MoveTo(start.x, start.y);
  auto closingArrow = [&]() {
    if (canvas.segments() < 1) return;
    if (off.pending)
      canvas.ArrowOnQuad(off.point.x, off.point.y, start.x, start.y, kCurveArrow, false);
    else
      canvas.ArrowOnLine(start.x, start.y, kCurveArrow, false);
    off.pending = false;
  };
  for (size_t i = 0; i < nodes.size(); ++i) {
    const IPOINT p = ToI(nodes[i].screen[0]);
    switch (Kind(nodes[i].header)) {
      case nMOVE:
        if (i > 0) closingArrow();
        off.pending = false;
        start = p;
        canvas.BeginPath(p.x, p.y);
        canvas.MoveTo(p.x, p.y);
        break;
      case nLINE:
        if (off.pending)
          canvas.ArrowOnQuad(off.point.x, off.point.y, p.x, p.y, kCurveArrow, false);
        else
          canvas.ArrowOnLine(p.x, p.y, kCurveArrow, false);
        off.pending = false;
        break;
      case nCURVE: {
        const IPOINT c1 = ToI(nodes[i].screen[1]), c2 = ToI(nodes[i].screen[2]);
        if (off.pending) {
          const IPOINT mid = Midpoint(off.point, c1);
          canvas.ArrowOnQuad(off.point.x, off.point.y, mid.x, mid.y, kCurveArrow, false);
        }
        canvas.ArrowOnCurve(c1.x, c1.y, c2.x, c2.y, p.x, p.y, kCurveArrow, false);
        off.pending = false;
        break;
      }
      case nOFF:
        if (off.pending) {
          const IPOINT mid = Midpoint(off.point, p);
          canvas.ArrowOnQuad(off.point.x, off.point.y, mid.x, mid.y, kCurveArrow, false);
        }
        off.pending = true;
        off.point = p;
        break;
      default:
        break;
    }
  }
  closingArrow();
  canvas.RestoreDC();
}

void GLYPHPAINTER::DrawNodeRange(GEOMCONTEXT& context, CANVAS& canvas, int32_t first, int32_t last,
                                 int32_t dx, int32_t dy, const gfx::Pen* pen) {
  if (!glyph) return;
  const int32_t count = glyph->NodeCount();
  last = std::min(last, count - 1);
  if (first < 0 || last < first) return;
  const std::vector<ShownNode> nodes = MapOutline(*glyph, context, 0);
  auto at = [&](int32_t i) {
    const SPOINT p = nodes[size_t(i)].screen[0];
    return IPOINT{Clamp32(int64_t(p.x) + dx), Clamp32(int64_t(p.y) + dy)};
  };
  auto controlAt = [&](int32_t i, int k) {
    const SPOINT p = nodes[size_t(i)].screen[k];
    return IPOINT{Clamp32(int64_t(p.x) + dx), Clamp32(int64_t(p.y) + dy)};
  };
  auto kindAt = [&](int32_t i) { return Kind(nodes[size_t(i)].header); };
  const bool arrows = (context.flags & viewflags::kDirections) != 0;

  canvas.SaveDC();
  canvas.SelectPen(pen ? pen : SharedPen(kNodeRangePen));
  PendingOff off;
  IPOINT start = at(glyph->ContourStart(first));
  if (kindAt(first) != nMOVE) {
    // Start where the segment ending at `first` starts, so that it is drawn
    // whole; a close later goes back to the contour's first point.
    IPOINT from = first > 0 ? at(first - 1) : at(first);
    if (first > 0 && kindAt(first - 1) == nOFF) {
      off.pending = true;
      off.point = at(first - 1);
      if (first > 1)
        from = kindAt(first - 2) == nOFF ? Midpoint(at(first - 2), off.point) : at(first - 2);
    }
    canvas.BeginPath(start.x, start.y);
    canvas.MoveTo(from.x, from.y);
  }
  auto close = [&]() {
    if (off.pending) {
      const IPOINT from = canvas.current();
      canvas.QuadTo(off.point.x, off.point.y, start.x, start.y);
      if (arrows) {
        canvas.MoveTo(from.x, from.y);
        canvas.ArrowOnQuad(off.point.x, off.point.y, start.x, start.y, kCurveArrow, false);
      }
      off.pending = false;
    } else {
      canvas.ClosePath(arrows, true, -1);
    }
  };
  for (int32_t i = first; i <= last; ++i) {
    const IPOINT p = at(i);
    switch (kindAt(i)) {
      case nMOVE:
        if (i > first) close();
        start = p;
        off.pending = false;
        canvas.BeginPath(p.x, p.y);
        canvas.MoveTo(p.x, p.y);
        break;
      case nLINE:
        if (off.pending)
          canvas.QuadTo(off.point.x, off.point.y, p.x, p.y);
        else
          canvas.LineTo(p.x, p.y);
        off.pending = false;
        break;
      case nCURVE: {
        const IPOINT c1 = controlAt(i, 1), c2 = controlAt(i, 2);
        if (off.pending) {
          const IPOINT mid = Midpoint(off.point, c1);
          canvas.QuadTo(off.point.x, off.point.y, mid.x, mid.y);
        }
        canvas.CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        off.pending = false;
        break;
      }
      case nOFF:
        if (off.pending) {
          const IPOINT mid = Midpoint(off.point, p);
          canvas.QuadTo(off.point.x, off.point.y, mid.x, mid.y);
        }
        off.pending = true;
        off.point = p;
        break;
      default:
        break;
    }
  }
  if (last == count - 1 || kindAt(last + 1) == nMOVE) close();
  canvas.RestoreDC();
}

void GLYPHPAINTER::DrawContourNumbers(GEOMCONTEXT& context, CANVAS& canvas, uint32_t flags) {
  if (!glyph) return;
  const std::vector<ShownNode> nodes = MapOutline(*glyph, context, 0);
  canvas.SaveDC();
  canvas.SelectBrush(gfx::DrawContext::StockNullBrush());
  canvas.SetBkMode(gfx::BkMode::kOpaque);

  canvas.SelectPen(SharedPen(kSelectedPen));
  for (const ShownNode& node : nodes) {
    if (Kind(node.header) != nMOVE) continue;
    const int32_t x = node.screen[0].x, y = node.screen[0].y;
    IRECT circle;
    circle.Set(x - 4, y - 4, x + 5, y + 5);
    canvas.Ellipse(circle);
  }

  canvas.SelectPen(SharedPen(kArrowPen));
  canvas.SelectFont(SharedFont(kNumberFont));
  canvas.SetTextColors(kBlack, kContourNumberPaper);
  int contour = 0;
  for (const ShownNode& node : nodes) {
    if (Kind(node.header) != nMOVE) continue;
    const int32_t x = node.screen[0].x, y = node.screen[0].y;
    canvas.MoveTo(x + 4, y - 4);
    canvas.LineTo(x + 8, y - 8);
    IRECT box;
    box.xmin = x + 8;
    box.ymin = y - 18;
    box.xmax = x + 23;
    box.ymax = y - 8;
    canvas.DrawText(box, " " + std::to_string(++contour) + " ", kCentredLine, false, 0);
  }

  if (flags & 1) {
    canvas.SelectFont(SharedFont(kLabelFont));
    canvas.SetTextColors(kBlack, kNodeNumberPaper);
    for (size_t i = 0; i < nodes.size(); ++i)
      DrawTextUnder(canvas, nodes[i].screen[0].x, nodes[i].screen[0].y,
                    " " + std::to_string(i) + " ");
  }
  canvas.RestoreDC();
}

void GLYPHPAINTER::DrawPointLabel(GEOMCONTEXT& context, CANVAS& canvas, SPOINT point,
                                  gfx::Color textColor, int32_t nodeIndex) {
  (void)nodeIndex;  // carried for the callers; the label shows only the position
  if (!glyph) return;
  SPOINT at;
  context.ToScreenPacked(&at, point);
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", int(point.x), int(point.y));
  canvas.SaveDC();
  canvas.SelectFont(SharedFont(kLabelFont));
  canvas.SetTextColors(textColor, kLabelPaper);
  canvas.SetBkMode(gfx::BkMode::kOpaque);
  DrawTextUnder(canvas, at.x, at.y, text);
  canvas.RestoreDC();
}
