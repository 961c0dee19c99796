#include "views/glyph_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using gfx::Bitmap;
using gfx::Color;
using gfx::Rgb;

constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kGreen = Rgb(0, 255, 0);
constexpr Color kGrey = Rgb(128, 128, 128);
constexpr Color kTeal = Rgb(0, 128, 128);

// The window: 200 x 180 pixels, font (0, 0) at (20, 150), one pixel per unit, y up.
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 180;
constexpr int32_t kOriginX = 20;
constexpr int32_t kOriginY = 150;

// Per-master values of the fixture: {master 0, master 1}.
struct LinkPainterPair {
  int16_t m0;
  int16_t m1;
};

// A two-master glyph: a closed contour of four nodes
//   0 (20, 0)   1 (100, 0) / (110, 0)   2 (100, 60) / (110, 80)   3 (20, 100) / (20, 110)
// a horizontal link 0-2 (y 0..60 / 0..80), a top-ghost link on node 3, a
// vertical link 0-1 (x 20..100 / 20..110), one hint and one guide per
// direction and an anchor at (60, 40).
std::unique_ptr<GLYPH> LinkPainterGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  auto add = [&](uint16_t kind, SPOINT a, SPOINT b) {
    fixtures::AddNode(*g, kind, [&](int, int m) { return m == 0 ? a : b; });
  };
  add(nMOVE, SPOINT(20, 0), SPOINT(20, 0));
  add(nLINE, SPOINT(100, 0), SPOINT(110, 0));
  add(nLINE, SPOINT(100, 60), SPOINT(110, 80));
  add(nLINE, SPOINT(20, 100), SPOINT(20, 110));

  g->hints = std::make_unique<HINTSET>(2);
  const SHINT hhint[2] = {SHINT(20, 30), SHINT(40, 30)};
  const SHINT vhint[2] = {SHINT(40, 20), SHINT(60, 20)};
  g->hints->hhints.Append(hhint, 1);
  g->hints->vhints.Append(vhint, 1);
  g->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK hlinks[2] = {HLINK(0, 2), HLINK(3, HLINK::kTopGhost)};
  g->hints->hlinks->Append(hlinks, 2);
  g->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK vlink(0, 1);
  g->hints->vlinks->Append(&vlink, 1);

  g->guides = std::make_unique<GUIDESET>(2);
  const SHINT hguide[2] = {SHINT(40, 0), SHINT(60, 0)};
  const SHINT vguide[2] = {SHINT(50, 0), SHINT(70, 0)};
  g->guides->hguides.Append(hguide, 1);
  g->guides->vguides.Append(vguide, 1);

  g->otData = std::make_unique<OTGLYPHINFO>();
  g->otData->anchors[0].x.value = 60;
  g->otData->anchors[0].y.value = 40;
  return g;
}

class LinkPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousResources_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    bitmap_ = Bitmap::Create(kWidth, kHeight, 32);
    dc_.SelectBitmap(bitmap_.get());
    Whiten();
    canvas.Init();
    canvas.AttachWindowDC(&dc_);
    view.xScale = 1;
    view.yScale = -1;
    view.xOffset = kOriginX;
    view.yOffset = kOriginY;
    context.view = &view;
    context.flags = viewflags::kHints;
    weights.x[0] = weights.x[1] = weights.y[0] = weights.y[1] = 0.5;
    glyph = LinkPainterGlyph();
    painter.glyph = glyph.get();
    painter.masters = 2;
  }
  void TearDown() override {
    canvas.ReleaseWindowDC();
    canvas.Free();
    g_DrawResources = previousResources_;
  }

  void Whiten() {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        bitmap_->SetPixel(x, y, kWhite);
  }

  // The window pixel of a font point.
  static IPOINT Screen(int32_t x, int32_t y) { return IPOINT{kOriginX + x, kOriginY - y}; }
  Color At(int32_t x, int32_t y) const { return bitmap_->GetPixel(x, y); }
  // The window's bytes, compared whole or pixel by pixel.
  std::vector<uint8_t> Pixels() const {
    return std::vector<uint8_t>(bitmap_->bits(), bitmap_->bits() + bitmap_->byteCount());
  }
  bool ChangedAt(const std::vector<uint8_t>& before, IPOINT p) const {
    const size_t at = size_t(p.y) * size_t(bitmap_->bytesPerRow()) + size_t(p.x) * 4;
    return !std::equal(before.begin() + ptrdiff_t(at), before.begin() + ptrdiff_t(at + 4),
                       bitmap_->bits() + at);
  }
  // Rows (or columns) in which every pixel differs from `before`: the lines
  // drawn right across the window, which a hatched band never gives.
  std::vector<int32_t> FullLines(const std::vector<uint8_t>& before, bool rows) const {
    std::vector<int32_t> lines;
    for (int32_t a = 0; a < (rows ? kHeight : kWidth); ++a) {
      bool full = true;
      for (int32_t b = 0; full && b < (rows ? kWidth : kHeight); ++b)
        full = rows ? ChangedAt(before, {b, a}) : ChangedAt(before, {a, b});
      if (full) lines.push_back(a);
    }
    return lines;
  }
  bool AnyIn(const IRECT& r, Color color) const {
    for (int32_t y = r.ymin; y < r.ymax; ++y)
      for (int32_t x = r.xmin; x < r.xmax; ++x)
        if (At(x, y) == color) return true;
    return false;
  }
  bool Near(IPOINT p, Color color) const {
    return AnyIn(IRECT{p.x - 1, p.y - 1, p.x + 2, p.y + 2}, color);
  }

  CANVAS canvas;
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  WEIGHTVECTOR weights{2};
  std::unique_ptr<GLYPH> glyph;
  GLYPHPAINTER painter;
  const IRECT rect{0, 0, kWidth, kHeight};

 private:
  DRAWRESOURCES* previousResources_ = nullptr;
  std::unique_ptr<DRAWRESOURCES> resources_;
  std::unique_ptr<Bitmap> bitmap_;
  gfx::DrawContext dc_;
};

// Master 0: the ordinary link's edges lie at window y 150 and 90, its arc runs
// from (40, 150) to (120, 90) through (80, 120); the ghost link's edges lie at
// y 50 (its node) and 29 (21 units above), its arrow on x = right - 5.
TEST_F(LinkPainterTest, LinkLayerShowsEdgesLabelsArcsAndGhostArrows) {
  struct Case {
    const char* name;
    int32_t edited;  // the horizontal link a tool is editing
    bool ordinary;   // the link 0-2: edges, width label and arc
    bool ghost;      // the ghost link: arrow, no width label
  };
  const Case cases[] = {
      {"both links", -1, true, true},
      {"the ordinary link being edited", 0, false, true},
      {"the ghost link being edited", 1, true, false},
  };
  const IRECT ordinaryWidthLabel{kWidth - 11, 92, kWidth - 1, 97};
  const IRECT ghostWidthLabel{kWidth - 11, 31, kWidth - 1, 36};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Whiten();
    painter.editedHLink = c.edited;
    painter.DrawLinks(context, canvas, rect);
    EXPECT_EQ(c.ordinary, Near({80, 120}, kGrey)) << "arc";
    EXPECT_EQ(c.ordinary, AnyIn(ordinaryWidthLabel, kTeal)) << "width label";
    EXPECT_EQ(c.ordinary, AnyIn({125, 90, 190, 91}, kGreen)) << "second edge";
    // The arrow's shaft from the node's edge toward the ghost, and its head
    // near the ghost's edge; no width label where it would stand.
    for (int32_t y : {48, 40, 32})
      EXPECT_EQ(c.ghost, At(kWidth - 5, y) == kGreen) << "arrow at y " << y;
    EXPECT_EQ(c.ghost, At(kWidth - 6, 33) == kGreen && At(kWidth - 4, 33) == kGreen)
        << "arrow head";
    EXPECT_FALSE(AnyIn(ghostWidthLabel, kTeal));
    // The vertical link 0-1 is drawn in every case: its edges at x 40 and 120.
    EXPECT_TRUE(AnyIn({40, 0, 41, kHeight}, kGreen));
    EXPECT_TRUE(AnyIn({120, 0, 121, kHeight}, kGreen));
  }
  Whiten();
  // No arc for a ghost at all: with the ordinary link left out nothing grey is drawn.
  painter.editedHLink = 0;
  painter.DrawLinks(context, canvas, rect);
  // (The vertical link's arc runs along row 150.)
  EXPECT_FALSE(AnyIn({0, 0, kWidth, 149}, kGrey));
}

TEST_F(LinkPainterTest, LinkLayerNeedsHintsShownAndLinksNotHidden) {
  const std::vector<uint8_t> blank = Pixels();
  for (uint32_t flags : {0u, viewflags::kHints | viewflags::kHideLinks}) {
    context.flags = flags;
    painter.DrawLinks(context, canvas, rect);
    EXPECT_EQ(Pixels(), blank) << std::hex << flags;
  }
}

// The tools' form: node positions come from the array (node 2 moved to
// (100, 30), node 3 to (20, 70)), drawn so that a second drawing erases it.
TEST_F(LinkPainterTest, LinksAtTakeNodePositionsFromTheArray) {
  const SPOINT moved[4] = {SPOINT(20, 0), SPOINT(100, 0), SPOINT(100, 30), SPOINT(20, 70)};
  const std::vector<uint8_t> blank = Pixels();
  painter.DrawLinksAt(context, canvas, moved, rect);
  EXPECT_TRUE(AnyIn({0, 120, kWidth, 121}, kGreen)) << "moved edge of the link 0-2";
  EXPECT_FALSE(AnyIn({125, 90, 190, 91}, kGreen)) << "the glyph's own edge";
  // The ghost's arrow from its moved node (y 80) toward 21 units above (y 59).
  EXPECT_EQ(At(kWidth - 5, 70), kGreen);
  EXPECT_NE(At(kWidth - 5, 40), kGreen);
  // The arc from (40, 150) to (120, 120) passes (80, 135).
  EXPECT_TRUE(Near({80, 135}, kGrey));
  painter.DrawLinksAt(context, canvas, moved, rect);
  EXPECT_EQ(Pixels(), blank);

  // A link naming a node beyond the array's glyph draws nothing.
  glyph->hints->hlinks->data()[0] = HLINK(0, 9);
  glyph->hints->hlinks->data()[1] = HLINK(9, HLINK::kTopGhost);
  glyph->hints->vlinks.reset();
  painter.DrawLinksAt(context, canvas, moved, rect);
  EXPECT_EQ(Pixels(), blank);
}

// Every highlight, drawn once, changes the pixel it must (and leaves one it
// must not); drawn again, it restores the picture. Other kinds and indexes
// outside their lists draw nothing.
TEST_F(LinkPainterTest, CurrentElementHighlightsAreUndoneByDrawingThemAgain) {
  struct Case {
    int kind;
    int32_t index;
    int16_t part;
    bool draws;
    IPOINT changed;  // when it draws
    IPOINT kept;     // stays as it was
  };
  const Case cases[] = {
      {1, 2, 0, true, Screen(100, 66), Screen(100, 69)},   // disc of radius 7 on node 2
      {17, 2, 0, true, Screen(100, 63), Screen(100, 66)},  // disc of radius 4
      {18, 1, 0, true, Screen(62, 0), Screen(60, 0)},      // strokes across the middle of 0-1
      {2, 0, 0, true, Screen(0, 39), Screen(0, 40)},       // lines either side of y 40
      {3, 0, 0, true, Screen(51, 20), Screen(50, 20)},     // lines either side of x 50
      {4, 0, 0, true, Screen(0, 51), Screen(0, 60)},       // band of the hint 20..50
      {5, 0, 0, true, Screen(39, 10), Screen(30, 10)},     // band of the hint 40..60
      {12, 0, 0, true, Screen(0, 61), Screen(0, 70)},      // band of the link 0..60
      {12, 1, 0, true, Screen(0, 122), Screen(0, 130)},    // band of the ghost 100..121
      {13, 0, 0, true, Screen(19, 10), Screen(10, 10)},    // band of the link 20..100
      {19, 0, 0, true, Screen(60, 40), Screen(60, 48)},    // disc on the anchor
      {0, 0, 0, false, {}, {}},
      {6, 0, 0, false, {}, {}},
      {14, 0, 0, false, {}, {}},
      {20, 0, 0, false, {}, {}},
  };
  const std::vector<uint8_t> blank = Pixels();
  for (const Case& c : cases) {
    for (int32_t index : {c.index, int32_t(-1), int32_t(9)}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + " index " + std::to_string(index));
      glyph->selectedKind = int16_t(c.kind);
      glyph->selectedElement = index;
      glyph->selectedPart = c.part;
      painter.DrawCurrentElement(context, canvas, rect);
      if (c.draws && index == c.index) {
        EXPECT_TRUE(ChangedAt(blank, c.changed));
        EXPECT_FALSE(ChangedAt(blank, c.kept));
      } else {
        EXPECT_EQ(Pixels(), blank);
      }
      painter.DrawCurrentElement(context, canvas, rect);
      EXPECT_EQ(Pixels(), blank);
    }
  }
}

// The highlights read the context's master, or the blend of both (weights
// 0.5 each) when it shows the blend; the blend without weights shows nothing.
TEST_F(LinkPainterTest, HighlightsOfABlendUseBlendedValues) {
  struct Case {
    int kind;
    int32_t master;
    bool withWeights;
    std::vector<int32_t> rows;  // window rows drawn right across
  };
  // Guide y 40 / 60 / 50; hint 20..50 / 40..70 / 30..60; link 0..60 / 0..80 / 0..70.
  const Case cases[] = {
      {2, 0, false, {109, 111}}, {2, 1, false, {89, 91}},   {2, -1, true, {99, 101}},
      {4, 0, false, {99, 131}},  {4, 1, false, {79, 111}},  {4, -1, true, {89, 121}},
      {12, 0, false, {89, 151}}, {12, 1, false, {69, 151}}, {12, -1, true, {79, 151}},
      {2, -1, false, {}},        {4, -1, false, {}},        {12, -1, false, {}},
      {4, 2, false, {}},
  };
  const std::vector<uint8_t> blank = Pixels();
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " master " + std::to_string(c.master));
    context.master = c.master;
    context.weights = c.withWeights ? &weights : nullptr;
    glyph->selectedKind = int16_t(c.kind);
    glyph->selectedElement = 0;
    painter.DrawCurrentElement(context, canvas, rect);
    EXPECT_EQ(FullLines(blank, true), c.rows);
    if (c.rows.empty()) {
      EXPECT_EQ(Pixels(), blank);
    }
    painter.DrawCurrentElement(context, canvas, rect);
  }
  // The node follows the blend too: node 2 lies at (105, 70).
  context.master = -1;
  context.weights = &weights;
  glyph->selectedKind = 1;
  glyph->selectedElement = 2;
  painter.DrawCurrentElement(context, canvas, rect);
  EXPECT_TRUE(ChangedAt(blank, Screen(105, 76)));
  EXPECT_FALSE(ChangedAt(blank, Screen(100, 60)));
}

}  // namespace
