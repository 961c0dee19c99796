#include "views/glyph_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/weightvector.h"
#include "views/canvas.h"
#include "views/control_vectors.h"

// The layers of a printed glyph. A printer has no marker bitmaps, so the
// metric lines, hints, nodes and control vectors are drawn with one-pixel
// dashed and dotted pens, squares, circles and text, in pens and a font made
// for the call and deleted before it returns. Choices the callers rely on:
// - The advances are those the context shows: its master's, or for the blend
//   the blend of every master's by the weights (master 0's without weights);
//   a master the glyph lacks prints no advance lines. A blend must print the
//   advances its outline has, not master -1 clamped to some master.
// - The label font is 6 points on the printer. A canvas does not know its
//   device's resolution, but the size unit does: the print job makes it
//   10/16 of the 16-point font's "H" extent on the same device, so 6 points
//   is 6/16 of the 16-point size, measured through the device's own fonts.
namespace glyph_print_layers_detail {

constexpr gfx::Color kPrintBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kPrintWhite = gfx::Rgb(255, 255, 255);
constexpr int32_t kPrintMinMark = 4;
constexpr int32_t kPrintPenDivisor = 20;
constexpr int32_t kPrintMarkDivisor = 3;
// The face asked for; the platform's font substitution picks what it has.
constexpr const char* kPrintLabelFace = "Arial";
constexpr int32_t kPrintProbeHeight = 100;

int PrintKind(uint16_t header) {
  return header & 0xFF;
}

int32_t PrintClamp(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void PrintLine(CANVAS& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

void PrintLine(CANVAS& canvas, IPOINT from, IPOINT to) {
  PrintLine(canvas, from.x, from.y, to.x, to.y);
}

// Saves the canvas state and gives it back on leaving, so that the pens and
// the font made for the call are deselected before they are deleted.
class PrintStateScope {
 public:
  explicit PrintStateScope(CANVAS& canvas) : canvas_(canvas) { canvas_.SaveDC(); }
  ~PrintStateScope() { canvas_.RestoreDC(); }
  PrintStateScope(const PrintStateScope&) = delete;
  PrintStateScope& operator=(const PrintStateScope&) = delete;

 private:
  CANVAS& canvas_;
};

// Hint `index` of a per-master list for the context; false when the context
// has no value to show (the blend without weights, a master the set lacks).
bool PrintHintAt(const GEOMCONTEXT& context, const EXARRAY<SHINT>& values, int32_t masters,
                 int32_t index, SHINT* out) {
  const int32_t slotMasters = std::min<int32_t>(masters, values.width);
  if (index < 0 || index >= values.count || slotMasters <= 0) return false;
  if (context.master == -1 ? !context.weights
                           : (context.master < 0 || context.master >= slotMasters))
    return false;
  context.PickValue(out, values.data() + int64_t(index) * values.width, slotMasters);
  return true;
}

// One node as the printer shows it: its header, its points in device units
// and in font units of the context's master or blend (no slant).
struct PrintNode {
  uint16_t header = 0;
  IPOINT device[3];
  SPOINT font[3];
};

std::vector<PrintNode> PrintMapOutline(const GLYPH& glyph, const GEOMCONTEXT& context) {
  std::vector<PrintNode> nodes(size_t(std::max(glyph.NodeCount(), 0)));
  GEOMCONTEXT fontUnits = context;
  fontUnits.view = nullptr;
  const int masters = glyph.Masters();
  const NODE* node = nodes.empty() ? nullptr : glyph.GetNode(0);
  for (PrintNode& shown : nodes) {
    IPOINT device[kMaxNodePoints];
    SPOINT font[kMaxNodePoints];
    const int count = std::min(node->PointCount(), 3);
    shown.header = node->header;
    context.GetNodeIPoints(node, device, masters, 0);
    fontUnits.GetNodePoints(node, font, masters, 0);
    for (int k = 0; k < count; ++k) {
      shown.device[k] = device[k];
      shown.font[k] = font[k];
    }
    node = NextNode(node, masters);
  }
  return nodes;
}

// The pixel height of a 6-point label font on the canvas's device (see the
// choices above): 6/16 of the 16-point size, which is 16/10 of `size` in
// "H" extents, turned into a font height through the ratio of a probe font.
int32_t PrintLabelHeight(gfx::DrawContext& dc, int32_t size) {
  const gfx::Font probe(kPrintLabelFace, -kPrintProbeHeight);
  const gfx::Font* before = dc.SelectFont(&probe);
  const int32_t extent = dc.GetTextExtent("H").cy;
  dc.SelectFont(before);
  if (extent <= 0) return 1;
  const double pixels = 0.6 * double(size) * kPrintProbeHeight / extent;
  return int32_t(std::clamp(std::lround(pixels), 1L, 10000L));
}

void PrintLabel(CANVAS& canvas, int32_t x, int32_t y, SPOINT font) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", int(font.x), int(font.y));
  if (gfx::DrawContext* dc = canvas.target()) dc->TextOut(x, y, text);
}

}  // namespace glyph_print_layers_detail

void GLYPHPAINTER::DrawPrintMetrics(GEOMCONTEXT& context, CANVAS& canvas, int32_t left, int32_t top,
                                    int32_t right, int32_t bottom) {
  using namespace glyph_print_layers_detail;
  if (!glyph || !canvas.target()) return;
  const gfx::Pen dashed(gfx::Pen::Style::kDash, 1, kPrintBlack);
  const gfx::Pen dotted(gfx::Pen::Style::kDot, 1, kPrintBlack);
  PrintStateScope state(canvas);
  canvas.SetROP2(gfx::Mix::kCopy);
  canvas.SetBkMode(gfx::BkMode::kTransparent);

  // Each metric line is doubled one device pixel over, so that it stays
  // visible at printer resolutions.
  auto horizontal = [&](int32_t y) {
    PrintLine(canvas, left, y, right, y);
    PrintLine(canvas, left, PrintClamp(int64_t(y) + 1), right, PrintClamp(int64_t(y) + 1));
  };
  auto vertical = [&](int32_t x) {
    PrintLine(canvas, x, top, x, bottom);
    PrintLine(canvas, PrintClamp(int64_t(x) + 1), top, PrintClamp(int64_t(x) + 1), bottom);
  };
  canvas.SelectPen(&dashed);
  int32_t width = 0, height = 0;
  const bool shown = ShownAdvances(context, *glyph, &width, &height);
  horizontal(context.ToScreenY(0));
  if (shown && height != 0) horizontal(context.ToScreenY(height));
  vertical(context.ToScreenX(0));
  if (shown) vertical(context.ToScreenX(width));

  const HINTSET* hints = glyph->hints.get();
  if (!hints || !(context.flags & viewflags::kHints)) return;
  canvas.SelectPen(&dotted);
  for (int direction = 1; direction <= 2; ++direction) {
    const EXARRAY<SHINT>& values = hints->Hints(direction);
    for (int32_t i = 0; i < values.count; ++i) {
      SHINT value;
      if (!PrintHintAt(context, values, hints->masters, i, &value)) continue;
      int32_t e1 = 0, e2 = 0;
      context.HintToScreen(value, &e1, &e2, direction);
      for (const int32_t edge : {e1, e2}) {
        if (direction == 1)
          PrintLine(canvas, left, edge, right, edge);
        else
          PrintLine(canvas, edge, top, edge, bottom);
      }
    }
  }
}

void GLYPHPAINTER::DrawPrintNodes(
    GEOMCONTEXT& context, CANVAS& canvas, int32_t size,
    const GLYPHTABLE* /*glyphs: components carry no nodes to print*/) {
  using namespace glyph_print_layers_detail;
  gfx::DrawContext* dc = canvas.target();
  const uint32_t flags = context.flags;
  if (!glyph || !dc || !(flags & (viewflags::kNodes | viewflags::kControlVectors))) return;
  size = std::max(size, int32_t(0));
  const gfx::Pen markPen(gfx::Pen::Style::kSolid, size / kPrintPenDivisor, kPrintBlack);
  const gfx::Pen vectorPen(gfx::Pen::Style::kSolid, size / kPrintPenDivisor, kPrintBlack);
  const gfx::Font labelFont(kPrintLabelFace, -PrintLabelHeight(*dc, size));
  const int32_t mark = std::max(size / kPrintMarkDivisor, kPrintMinMark);

  PrintStateScope state(canvas);
  canvas.SetROP2(gfx::Mix::kCopy);
  canvas.SelectBrush(gfx::DrawContext::StockWhiteBrush());
  canvas.SetTextColors(kPrintBlack, kPrintWhite);
  canvas.SetBkMode(gfx::BkMode::kOpaque);
  canvas.SelectFont(&labelFont);

  const std::vector<PrintNode> nodes = PrintMapOutline(*glyph, context);
  const bool labels = (flags & viewflags::kNodePositions) != 0;
  const bool vectors = (flags & viewflags::kControlVectors) != 0;
  auto label = [&](IPOINT at, SPOINT font) {
    if (labels)
      PrintLabel(canvas, PrintClamp(int64_t(at.x) + mark), PrintClamp(int64_t(at.y) + mark), font);
  };

  if (flags & viewflags::kNodes) {
    canvas.SelectPen(&markPen);
    for (const PrintNode& node : nodes) {
      const int kind = PrintKind(node.header);
      canvas.DrawPointMark(node.device[0].x, node.device[0].y, mark, kind != nOFF);
      label(node.device[0], node.font[0]);
      if (kind == nCURVE && vectors) {
        for (int k = 1; k <= 2; ++k) {
          canvas.DrawPointMark(node.device[k].x, node.device[k].y, mark, false);
          label(node.device[k], node.font[k]);
        }
      }
    }
  }

  if (!vectors) return;
  // The same vectors as the view's.
  canvas.SelectPen(&vectorPen);
  control_vectors::Walk(
      nodes.size(), [&](size_t i) { return PrintKind(nodes[i].header); },
      [&](size_t i, int k) { return nodes[i].device[k]; },
      [&](IPOINT from, IPOINT to) { PrintLine(canvas, from, to); });
}
