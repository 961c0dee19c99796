#include "views/glyph_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/draw_target.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"

namespace glyph_print_layers_test {

using gfx::Color;
using gfx::Rgb;

constexpr Color kPaper = Rgb(255, 255, 255);
constexpr Color kInk = Rgb(0, 0, 0);

// The page: 600 x 600 device pixels, font (0, 0) at (100, 300), one pixel per
// unit, y upwards.
constexpr int32_t kPageSize = 600, kOriginX = 100, kOriginY = 300;
constexpr int32_t DX(int32_t x) {
  return kOriginX + x;
}
constexpr int32_t DY(int32_t y) {
  return kOriginY - y;
}

// The print frame the metric lines run across.
constexpr int32_t kFrameLeft = 20, kFrameTop = 30, kFrameRight = 580, kFrameBottom = 570;

// Two masters: advances 120 and 160, advance heights 100 and 200; a
// horizontal hint at 40 (master 0) or 60 (master 1), 30 wide, and a vertical
// hint at 250, 20 wide.
constexpr int16_t kAdvance[2] = {120, 160};
constexpr int16_t kAdvanceHeight[2] = {100, 200};
constexpr int16_t kHHint[2] = {40, 60};
constexpr int16_t kHHintWidth = 30;
constexpr int16_t kVHint = 250, kVHintWidth = 20;

// The outline, the same on both masters except node 0, which master 1 has
// 20 units to the right: a move, a cubic with upright handles, a line, an
// off-curve point that the next move closes, then a second contour that
// ends with an off-curve point.
//   0 move (0, 0)             [master 1: (20, 0)]
//   1 curve (300, 0), control points (0, 240) and (300, 240)
//   2 line (300, -100)
//   3 off (150, -200)
//   4 move (400, 0)
//   5 line (400, 200)
//   6 off (480, 100)
std::unique_ptr<GLYPH> MakePrintGlyph() {
  auto glyph = std::make_unique<GLYPH>(2);
  GLYPH& g = *glyph;
  fixtures::AddNode(g, nMOVE, [](int, int m) { return SPOINT(m == 0 ? 0 : 20, 0); });
  fixtures::AddNode(g, nCURVE, [](int k, int) {
    const SPOINT points[3] = {SPOINT(300, 0), SPOINT(0, 240), SPOINT(300, 240)};
    return points[k];
  });
  fixtures::AddNode(g, nLINE, [](int, int) { return SPOINT(300, -100); });
  fixtures::AddNode(g, nOFF, [](int, int) { return SPOINT(150, -200); });
  fixtures::AddNode(g, nMOVE, [](int, int) { return SPOINT(400, 0); });
  fixtures::AddNode(g, nLINE, [](int, int) { return SPOINT(400, 200); });
  fixtures::AddNode(g, nOFF, [](int, int) { return SPOINT(480, 100); });
  for (int m = 0; m < 2; ++m) {
    g.SetWidth(m, kAdvance[m]);
    g.SetHeight(m, kAdvanceHeight[m]);
  }
  g.hints = std::make_unique<HINTSET>(2);
  const SHINT hhint[2] = {SHINT(kHHint[0], kHHintWidth), SHINT(kHHint[1], kHHintWidth)};
  const SHINT vhint[2] = {SHINT(kVHint, kVHintWidth), SHINT(kVHint, kVHintWidth)};
  g.hints->hhints.Append(hhint, 1);
  g.hints->vhints.Append(vhint, 1);
  return glyph;
}

WEIGHTVECTOR Halfway() {
  WEIGHTVECTOR w(2);
  w.x[0] = w.x[1] = w.y[0] = w.y[1] = 0.5;
  return w;
}

class GlyphPrintLayersTest : public ::testing::Test {
 public:
  void SetUp() override {
    canvas.Init();
    view.xOffset = kOriginX;
    view.yOffset = kOriginY;
    view.xScale = 1;
    view.yScale = -1;
    context.view = &view;
    glyph = MakePrintGlyph();
    halfway = Halfway();
    Fresh();
  }
  void TearDown() override {
    canvas.ReleaseWindowDC();
    canvas.Free();
  }

  // A new white page attached to the canvas.
  void Fresh() {
    canvas.ReleaseWindowDC();
    page = std::make_unique<drawtest::Target>(kPageSize, kPageSize);
    canvas.AttachWindowDC(&page->dc);
  }

  GLYPHPAINTER Painter() {
    GLYPHPAINTER painter;
    painter.glyph = glyph.get();
    painter.masters = glyph->Masters();
    return painter;
  }

  void DrawMetrics() {
    GLYPHPAINTER painter = Painter();
    painter.DrawPrintMetrics(context, canvas, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
  }
  void DrawNodes(int32_t size) {
    GLYPHPAINTER painter = Painter();
    painter.DrawPrintNodes(context, canvas, size, nullptr);
  }

  Color At(int32_t x, int32_t y) const { return page->bitmap->GetPixel(x, y); }
  // Pixels of one device row from x1 to x2 (exclusive) that are ink.
  int32_t InkInRow(int32_t y, int32_t x1, int32_t x2) const {
    int32_t n = 0;
    for (int32_t x = x1; x < x2; ++x) n += At(x, y) == kInk;
    return n;
  }
  int32_t InkInColumn(int32_t x, int32_t y1, int32_t y2) const {
    int32_t n = 0;
    for (int32_t y = y1; y < y2; ++y) n += At(x, y) == kInk;
    return n;
  }
  // Whether any pixel of the area (right and bottom exclusive) is not paper.
  bool Marked(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x)
        if (At(x, y) != kPaper) return true;
    return false;
  }
  bool Blank() const {
    const gfx::Rect box = drawtest::InkBox(*page->bitmap, kPaper);
    return box.right <= box.left;
  }

  CANVAS canvas;
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  std::unique_ptr<GLYPH> glyph;
  WEIGHTVECTOR halfway;
  std::unique_ptr<drawtest::Target> page;
};

// ---------------------------------------------------------------------------
// Metric lines and hints.

// A horizontal metric line is two rows of dashes across the frame, a
// vertical one two columns; nothing lies outside the frame.
TEST_F(GlyphPrintLayersTest, MetricLinesAreDoubledDashedLinesAcrossTheFrame) {
  DrawMetrics();
  const int32_t frameWidth = kFrameRight - kFrameLeft, frameHeight = kFrameBottom - kFrameTop;
  for (const int32_t y : {DY(0), DY(0) + 1, DY(kAdvanceHeight[0]), DY(kAdvanceHeight[0]) + 1}) {
    SCOPED_TRACE(y);
    const int32_t ink = InkInRow(y, kFrameLeft, kFrameRight);
    // Dashes of 6 on and 2 off: about three quarters, never solid.
    EXPECT_GT(ink, frameWidth * 6 / 10);
    EXPECT_LT(ink, frameWidth * 9 / 10);
    EXPECT_EQ(At(kFrameLeft - 1, y), kPaper);
    EXPECT_EQ(At(kFrameRight, y), kPaper);
  }
  for (const int32_t x : {DX(0), DX(0) + 1, DX(kAdvance[0]), DX(kAdvance[0]) + 1}) {
    SCOPED_TRACE(x);
    const int32_t ink = InkInColumn(x, kFrameTop, kFrameBottom);
    EXPECT_GT(ink, frameHeight * 6 / 10);
    EXPECT_LT(ink, frameHeight * 9 / 10);
    EXPECT_EQ(At(x, kFrameTop - 1), kPaper);
    EXPECT_EQ(At(x, kFrameBottom), kPaper);
  }
  // No other lines: the rows beside the doubled lines stay clear away from
  // the crossing columns.
  EXPECT_EQ(InkInRow(DY(0) - 1, DX(10), DX(kAdvance[0]) - 10), 0);
  EXPECT_EQ(InkInRow(DY(0) + 2, DX(10), DX(kAdvance[0]) - 10), 0);
  EXPECT_EQ(InkInColumn(DX(0) - 1, DY(0) + 10, kFrameBottom), 0);
  EXPECT_EQ(InkInColumn(DX(0) + 2, DY(0) + 10, kFrameBottom), 0);
}

// Which lines a context prints: the advances of its master or of its blend,
// the advance height only when there is one, hints only with the hint layer.
TEST_F(GlyphPrintLayersTest, MetricsPrintTheAdvancesAndHintsTheContextShows) {
  struct Case {
    const char* name;
    int32_t master;
    bool blend;
    bool noHeight;
    uint32_t flags;
    std::vector<int32_t> advanceColumns;  // font x of advance lines expected
    std::vector<int32_t> heightRows;      // font y of advance-height lines expected
    std::vector<int32_t> hHintRows;       // font y of dotted hint edges expected
    std::vector<int32_t> vHintColumns;    // font x of dotted hint edges expected
  };
  const Case cases[] = {
      {"master 0", 0, false, false, 0, {120}, {100}, {}, {}},
      {"master 1 with hints", 1, false, false, viewflags::kHints, {160}, {200}, {60, 90}, {250, 270}},
      // The blend prints its own advances, not master 0's (or master 1's).
      {"blend", -1, true, false, viewflags::kHints, {140}, {150}, {50, 80}, {250, 270}},
      // The blend without weights falls back to master 0's advances and has
      // no hint values to print.
      {"blend without weights", -1, false, false, viewflags::kHints, {120}, {100}, {}, {}},
      {"no advance height", 0, false, true, viewflags::kHints, {120}, {}, {40, 70}, {250, 270}},
      // A master the glyph lacks prints the baseline and origin only.
      {"missing master", 5, false, false, viewflags::kHints, {}, {}, {}, {}},
  };
  const std::vector<int32_t> allColumns = {120, 140, 160};
  const std::vector<int32_t> allRows = {100, 150, 200};
  const std::vector<int32_t> allHRows = {40, 50, 60, 70, 80, 90};
  const std::vector<int32_t> allVColumns = {250, 270};
  auto contains = [](const std::vector<int32_t>& v, int32_t x) {
    for (int32_t e : v)
      if (e == x) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glyph = MakePrintGlyph();
    if (c.noHeight) glyph->SetHeight(0, 0);
    context.master = c.master;
    context.weights = c.blend ? &halfway : nullptr;
    context.flags = c.flags;
    Fresh();
    DrawMetrics();
    // The baseline and the origin, always.
    EXPECT_GT(InkInRow(DY(0), DX(-60), DX(-10)), 20);
    EXPECT_GT(InkInColumn(DX(0), DY(-10), DY(-60)), 20);
    // Probed away from the crossing lines: advance columns below the
    // baseline, rows left of the origin.
    for (int32_t x : allColumns) {
      SCOPED_TRACE(x);
      const bool ink = InkInColumn(DX(x), DY(-120), DY(-200)) > 40;
      EXPECT_EQ(ink, contains(c.advanceColumns, x));
      EXPECT_EQ(InkInColumn(DX(x) + 1, DY(-120), DY(-200)) > 40, contains(c.advanceColumns, x));
    }
    for (int32_t y : allRows) {
      SCOPED_TRACE(y);
      EXPECT_EQ(InkInRow(DY(y), kFrameLeft, DX(-10)) > 40, contains(c.heightRows, y));
      EXPECT_EQ(InkInRow(DY(y) + 1, kFrameLeft, DX(-10)) > 40, contains(c.heightRows, y));
    }
    // Hint edges are single dotted lines: every other pixel.
    for (int32_t y : allHRows) {
      SCOPED_TRACE(y);
      const int32_t ink = InkInRow(DY(y), kFrameLeft, DX(-10));
      const int32_t span = DX(-10) - kFrameLeft;
      if (contains(c.hHintRows, y)) {
        EXPECT_NEAR(ink, span / 2, 2);
      } else {
        EXPECT_EQ(ink, 0);
      }
    }
    for (int32_t x : allVColumns) {
      SCOPED_TRACE(x);
      const int32_t ink = InkInColumn(DX(x), DY(-120), DY(-200));
      if (contains(c.vHintColumns, x)) {
        EXPECT_NEAR(ink, 40, 2);
      } else {
        EXPECT_EQ(ink, 0);
      }
    }
  }
}

TEST_F(GlyphPrintLayersTest, MetricsLeaveTheCanvasAsTheyFoundIt) {
  const gfx::Pen pen(gfx::Pen::Style::kSolid, 1, kInk);
  canvas.SelectPen(&pen);
  page->dc.SetBkMode(gfx::BkMode::kOpaque);
  page->dc.SetTextColor(Rgb(255, 0, 0));
  const gfx::Brush* brushBefore = page->dc.brush();
  context.flags = viewflags::kHints | viewflags::kNodes | viewflags::kControlVectors |
                  viewflags::kNodePositions;
  DrawMetrics();
  DrawNodes(30);
  EXPECT_EQ(canvas.currentPen(), &pen);
  EXPECT_EQ(canvas.currentFont(), nullptr);
  EXPECT_EQ(page->dc.pen(), &pen);
  EXPECT_EQ(page->dc.bkMode(), gfx::BkMode::kOpaque);
  EXPECT_EQ(page->dc.textColor(), Rgb(255, 0, 0));
  EXPECT_EQ(page->dc.brush(), brushBefore);

  // No glyph, no lines.
  Fresh();
  GLYPHPAINTER empty;
  empty.DrawPrintMetrics(context, canvas, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
  empty.DrawPrintNodes(context, canvas, 30, nullptr);
  EXPECT_TRUE(Blank());
}

// ---------------------------------------------------------------------------
// Nodes, labels and control vectors.

// Device points of the fixture's nodes on master 0.
constexpr int32_t kMoveX = DX(0), kMoveY = DY(0);
constexpr int32_t kOffX = DX(150), kOffY = DY(-200);
constexpr int32_t kHandleX = DX(0), kHandleY = DY(240);

TEST_F(GlyphPrintLayersTest, FlagsDecideMarksLabelsAndControlVectors) {
  constexpr uint32_t kNodes = viewflags::kNodes;
  constexpr uint32_t kVectors = viewflags::kControlVectors;
  constexpr uint32_t kLabels = viewflags::kNodePositions;
  struct Case {
    uint32_t flags;
    bool nodeMarks, handleMarks, vectors, nodeLabels, handleLabels;
  };
  const Case cases[] = {
      {0, false, false, false, false, false},
      {kLabels, false, false, false, false, false},
      {kNodes, true, false, false, false, false},
      {kNodes | kLabels, true, false, false, true, false},
      {kVectors, false, false, true, false, false},
      {kVectors | kLabels, false, false, true, false, false},
      {kNodes | kVectors, true, true, true, false, false},
      {kNodes | kVectors | kLabels, true, true, true, true, true},
  };
  const int32_t size = 30, mark = 10, half = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    context.flags = c.flags;
    Fresh();
    DrawNodes(size);
    if (!c.nodeMarks && !c.vectors) {
      EXPECT_TRUE(Blank());
      continue;
    }
    // The move node's square: its corner is on the frame.
    EXPECT_EQ(At(kMoveX - half, kMoveY - half) == kInk, c.nodeMarks);
    // The off-curve point's circle: the top of its rim, from above where
    // no control line passes.
    EXPECT_EQ(Marked(kOffX - 1, kOffY - half, kOffX + 2, kOffY - half + 2), c.nodeMarks);
    // The handle's circle, above its control line.
    EXPECT_EQ(Marked(kHandleX - 1, kHandleY - half, kHandleX + 2, kHandleY - half + 2),
              c.handleMarks);
    // Labels below and right of their points, one mark size away.
    // (Its left end lies where the closing control line passes.)
    EXPECT_EQ(Marked(kMoveX + mark + 15, kMoveY + mark, kMoveX + mark + 60, kMoveY + mark + 20),
              c.nodeLabels);
    EXPECT_EQ(Marked(kHandleX + mark, kHandleY + mark, kHandleX + mark + 60, kHandleY + mark + 20),
              c.handleLabels);

    // Control vectors: the cubic's handle from its control point to a third
    // of the way from the node, the gap by the node left blank.
    EXPECT_EQ(At(DX(0), DY(160)) == kInk, c.vectors);
    EXPECT_EQ(At(DX(300), DY(160)) == kInk, c.vectors);
    EXPECT_EQ(At(DX(0), DY(40)), kPaper);
    EXPECT_EQ(At(DX(300), DY(40)), kPaper);
    // The quadratic polygon: line node to off-curve point, that point to the
    // start of the contour the next move closes, and the last off-curve
    // point to its contour's start.
    EXPECT_EQ(Marked(DX(225) - 1, DY(-150) - 1, DX(225) + 2, DY(-150) + 2), c.vectors);
    EXPECT_EQ(Marked(DX(75) - 1, DY(-100) - 1, DX(75) + 2, DY(-100) + 2), c.vectors);
    EXPECT_EQ(Marked(DX(440) - 1, DY(50) - 1, DX(440) + 2, DY(50) + 2), c.vectors);
    // Nothing runs from the second contour's line node back to its start.
    EXPECT_FALSE(Marked(DX(400) - 1, DY(100) - 1, DX(400) + 2, DY(100) + 2));
  }
}

// Marks are size / 3 device units, at least 4; the square spans the mark
// size plus one pixel, centred on the node.
TEST_F(GlyphPrintLayersTest, MarkSizeIsAThirdOfTheSizeAndAtLeastFour) {
  struct Case {
    int32_t size;
    int32_t half;
  };
  const Case cases[] = {{-5, 2}, {0, 2}, {6, 2}, {11, 2}, {12, 2}, {21, 3}, {30, 5}};
  glyph = std::make_unique<GLYPH>(1);
  fixtures::AddNode(*glyph, nMOVE, {{0, 0}});
  context.flags = viewflags::kNodes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Fresh();
    DrawNodes(c.size);
    const gfx::Rect box = drawtest::InkBox(*page->bitmap, kPaper);
    EXPECT_EQ(box.left, kMoveX - c.half);
    EXPECT_EQ(box.top, kMoveY - c.half);
    EXPECT_EQ(box.right, kMoveX + c.half + 1);
    EXPECT_EQ(box.bottom, kMoveY + c.half + 1);
    // Hollow: the square's inside is the white brush.
    EXPECT_EQ(At(kMoveX, kMoveY), kPaper);
  }
}

// Pens are size / 20 wide: a handle of size 60 is three pixels wide, of
// size 30 one pixel.
TEST_F(GlyphPrintLayersTest, PenWidthFollowsTheSize) {
  context.flags = viewflags::kControlVectors;
  for (const auto& [size, columns] : {std::pair{30, 1}, std::pair{60, 3}, std::pair{100, 5}}) {
    SCOPED_TRACE(size);
    Fresh();
    DrawNodes(size);
    EXPECT_EQ(InkInRow(DY(160), DX(0) - 10, DX(0) + 10), columns);
  }
}

// A blend's nodes stand where the blend puts them.
TEST_F(GlyphPrintLayersTest, BlendPrintsBlendedNodes) {
  context.flags = viewflags::kNodes;
  context.master = -1;
  context.weights = &halfway;
  DrawNodes(30);
  // Square corners at x 10, not at master 0's x 0 or master 1's x 20.
  EXPECT_EQ(At(DX(10) - 5, kMoveY - 5), kInk);
  EXPECT_EQ(At(DX(10) + 5, kMoveY - 5), kInk);
  EXPECT_EQ(At(DX(0) - 5, kMoveY - 5), kPaper);
  EXPECT_EQ(At(DX(20) + 5, kMoveY - 5), kPaper);
}

// The label is the node's coordinates in a 6-point font on the printer: at
// 300 dots per inch and the size unit the glyph printout derives from its
// 16-point font, exactly what that font size writes there.
TEST_F(GlyphPrintLayersTest, LabelIsTheCoordinatesInASixPointFont) {
  constexpr int kDpi = 300;
  auto pointFont = [](int points) {
    return gfx::Font("Arial", -((points * kDpi + 36) / 72));
  };
  const gfx::Font font16 = pointFont(16);
  const gfx::Font* before = page->dc.SelectFont(&font16);
  const int32_t h16 = page->dc.GetTextExtent("H").cy;
  page->dc.SelectFont(before);
  const int32_t size = (h16 * 10 + 8) / 16;
  const int32_t mark = size / 3;

  glyph = std::make_unique<GLYPH>(1);
  fixtures::AddNode(*glyph, nMOVE, {{-40, 60}});
  context.flags = viewflags::kNodes | viewflags::kNodePositions;
  DrawNodes(size);

  drawtest::Target reference(kPageSize, kPageSize);
  const gfx::Font font6 = pointFont(6);
  reference.dc.SelectFont(&font6);
  reference.dc.SetTextColor(kInk);
  reference.dc.SetBkColor(kPaper);
  reference.dc.SetBkMode(gfx::BkMode::kOpaque);
  const int32_t x = DX(-40) + mark, y = DY(60) + mark;
  reference.dc.TextOut(x, y, "(-40, 60)");
  const gfx::Size extent = reference.dc.GetTextExtent("(-40, 60)");
  ASSERT_GT(extent.cx, 0);
  int32_t differing = 0;
  for (int32_t py = y; py < y + extent.cy; ++py)
    for (int32_t px = x; px < x + extent.cx; ++px)
      differing += At(px, py) != reference.bitmap->GetPixel(px, py);
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(Marked(x, y, x + extent.cx, y + extent.cy));
}

}  // namespace glyph_print_layers_test
