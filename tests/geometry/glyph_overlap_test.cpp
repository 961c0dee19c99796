#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/glyph_overlap.h"
#include "geometry/overlap_codes.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/font_outlines.h"
#include "support/freetype_raster.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;
using fixtures::DescribeAll;

// Two squares overlapping in a third of their size, both counter-clockwise.
const std::string kSquareA = "M 0,0; L 100,0; L 100,100; L 0,100";
const std::string kSquareB = "M 50,50; L 150,50; L 150,150; L 50,150";
const std::string kBothSquares = kSquareA + "; " + kSquareB;
const std::string kMerged =
    "move 0,0 | line 100,0 | line 100,50 | line 150,50 | line 150,150 | line 50,150 | line 50,100 "
    "| "
    "line 0,100";
const std::string kCommon = "move 50,50 | line 100,50 | line 100,100 | line 50,100";
const std::string kCommonReversed = "move 50,100 | line 100,100 | line 100,50 | line 50,50";
// The first square less the second: its start point was cut away, so the
// contour starts where the cut begins.
const std::string kCornerCut =
    "move 50,50 | line 50,100 | line 0,100 | line 0,0 | line 100,0 | line 100,50";

enum class Operation {
  kMerge,
  kIntersect,
  kDeleteIntersection,
  kSubtractOutline,
  kSubtractContour
};

const char* Name(Operation op) {
  switch (op) {
    case Operation::kMerge:
      return "MergeContours";
    case Operation::kIntersect:
      return "GetIntersection";
    case Operation::kDeleteIntersection:
      return "DeleteIntersection";
    case Operation::kSubtractOutline:
      return "SubtractOutline";
    case Operation::kSubtractContour:
      return "SubtractContour";
  }
  return "";
}

// One of the three glyph operations on master m.
int RunGlyphOperation(Operation op, GLYPH& g, int32_t m) {
  switch (op) {
    case Operation::kMerge:
      return MergeContours(g, m, 0);
    case Operation::kIntersect:
      return GetIntersection(g, m);
    default:
      return DeleteIntersection(g, m);
  }
}

std::vector<uint8_t> NodeBytes(const CONTOUR& c) {
  return std::vector<uint8_t>(c.Data(), c.Data() + c.UsedBytes());
}

std::vector<SHINT> HintValues(const HINTSET& h, int direction) {
  const EXARRAY<SHINT>& hints = h.Hints(direction);
  return std::vector<SHINT>(hints.data(), hints.data() + int64_t(hints.Count()) * h.masters);
}

std::vector<HLINK> LinkList(const HINTSET& h, int direction) {
  const EXARRAY<HLINK>* links = h.Links(direction);
  if (!links) return {};
  return std::vector<HLINK>(links->data(), links->data() + links->Count());
}

TEST(GlyphOverlapTest, GlyphOperationsOnOneMaster) {
  struct Case {
    const char* meaning;
    Operation op;
    std::string input;
    int32_t master;
    std::string expected;
  };
  const Case cases[] = {
      {"two squares merge into one contour around both", Operation::kMerge, kBothSquares, 0,
       kMerged},
      {"two squares intersect in their common square", Operation::kIntersect, kBothSquares, 0,
       kCommon},
      {"deleting the intersection leaves the outline with the common square as a reversed hole",
       Operation::kDeleteIntersection, kBothSquares, 0, kMerged + " | " + kCommonReversed},
      {"a square with a hole, nothing overlapping, keeps its shape", Operation::kMerge,
       "M 0,0; L 100,0; L 100,100; L 0,100; M 20,20; L 20,80; L 80,80; L 80,20", 0,
       "move 0,0 | line 100,0 | line 100,100 | line 0,100 | move 20,20 | line 20,80 | line 80,80 | "
       "line 80,20"},
      {"a curve that crosses nothing comes out unchanged", Operation::kMerge,
       "M 0,0; L 100,0; C 0,100 100,60 40,100", 0,
       "move 0,0 | line 100,0 | curve 0,100 (100,60 40,100)"},
      {"contours apart have no intersection", Operation::kIntersect,
       "M 0,0; L 10,0; L 10,10; M 50,0; L 60,0; L 60,10", 0, ""},
      {"deleting the intersection of contours apart keeps them", Operation::kDeleteIntersection,
       "M 0,0; L 10,0; L 10,10; M 50,0; L 60,0; L 60,10", 0,
       "move 0,0 | line 10,0 | line 10,10 | move 50,0 | line 60,0 | line 60,10"},
      {"an empty glyph stays empty", Operation::kMerge, "", 0, ""},
      {"an empty glyph has nothing to intersect", Operation::kIntersect, "", 0, ""},
      {"a master the glyph lacks changes nothing", Operation::kMerge, kBothSquares, 1,
       "move 0,0 | line 100,0 | line 100,100 | line 0,100 | move 50,50 | line 150,50 | line "
       "150,150 | "
       "line 50,150"},
      {"the blend is not worked on", Operation::kIntersect, kBothSquares, -1,
       "move 0,0 | line 100,0 | line 100,100 | line 0,100 | move 50,50 | line 150,50 | line "
       "150,150 | "
       "line 50,150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    GLYPH g;
    BuildOutline(g, c.input);
    EXPECT_EQ(RunGlyphOperation(c.op, g, c.master), 0);
    EXPECT_EQ(Describe(g), c.expected);
    EXPECT_EQ(g.Error(), 0);
  }
}

// A two-master glyph whose squares overlap on master 1 only, with a hint that
// differs between the masters.
std::unique_ptr<GLYPH> TwoMasterSquares() {
  auto g = std::make_unique<GLYPH>(2);
  const int corners[8][2] = {{0, 0},   {100, 0},  {100, 100}, {0, 100},
                             {50, 50}, {150, 50}, {150, 150}, {50, 150}};
  for (int i = 0; i < 8; ++i) {
    // Master 0 moves the second square clear of the first.
    fixtures::AddNode(*g, i % 4 ? nLINE : nMOVE, [&](int, int m) {
      const int shift = (m == 0 && i >= 4) ? 200 : 0;
      return SPOINT::Wrap(corners[i][0] + shift, corners[i][1]);
    });
  }
  g->hints = std::make_unique<HINTSET>(2);
  const SHINT values[2] = {SHINT(10, 30), SHINT(40, 70)};
  g->hints->hhints.Append(values, 1);
  return g;
}

TEST(GlyphOverlapTest, OnTheSecondMasterEveryMasterTakesItsResultHintsIncluded) {
  const struct {
    Operation op;
    std::string expected;
  } cases[] = {
      {Operation::kMerge, kMerged},
      {Operation::kIntersect, kCommon},
      {Operation::kDeleteIntersection, kMerged + " | " + kCommonReversed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.op));
    std::unique_ptr<GLYPH> g = TwoMasterSquares();
    ASSERT_EQ(RunGlyphOperation(c.op, *g, 1), 0);
    EXPECT_EQ(DescribeAll(*g), "2 masters\n" + c.expected + "\n" + c.expected);
    EXPECT_EQ(HintValues(*g->hints, 1), (std::vector<SHINT>{SHINT(40, 70), SHINT(40, 70)}));
  }
}

// The value a link stands for, one per master.
std::vector<SHINT> LinkValues(const GLYPH& g, const HLINK& link, int direction) {
  std::vector<SHINT> values(size_t(g.Masters()));
  EXPECT_EQ(link.ToHint(&g, values.data(), direction), 1);
  return values;
}

void AddLink(HINTSET& h, int direction, const HLINK& link) {
  std::unique_ptr<EXARRAY<HLINK>>& slot = direction == 1 ? h.hlinks : h.vlinks;
  if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
  slot->Append(&link, 1);
}

// Gives the glyph what names its nodes by index or hangs on its structure.
void AttachNodeReferences(GLYPH& g) {
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.hintingProgram = {1, 2, 3};
  const REPLACERECORD record{REPLACERECORD::kPoint, 0};
  g.hints->replaceTable.Append(&record, 1);
  g.currentNode = 5;
}

// The small square that the subtractions cut away.
const std::string kSmallSquare = "M 120,20; L 140,20; L 140,40; L 120,40";

int RunOperation(Operation op, GLYPH& g, int32_t m, const CONTOUR& other, int32_t node) {
  switch (op) {
    case Operation::kSubtractOutline:
      return SubtractOutline(g, other, m);
    case Operation::kSubtractContour:
      return SubtractContour(g, node, m);
    default:
      return RunGlyphOperation(op, g, m);
  }
}

// While the mask is swapped in, the operations work on the mask; the hints
// and the TrueType data belong to the glyph's own outline and stay.
TEST(GlyphOverlapTest, OnASwappedInMaskTheGlyphsHintsStay) {
  for (Operation op : {Operation::kMerge, Operation::kDeleteIntersection}) {
    SCOPED_TRACE(Name(op));
    std::unique_ptr<GLYPH> g = fixtures::GlyphWithSwappedMask(2, 2);
    const std::vector<SHINT> hints = HintValues(*g->hints, 2);
    ASSERT_EQ(RunGlyphOperation(op, *g, 1), 0);
    EXPECT_EQ(Describe(*g, 0), Describe(*g, 1));
    EXPECT_EQ(HintValues(*g->hints, 2), hints);
    EXPECT_TRUE(g->ttData);
  }
}

// The new structure drops what named the old nodes, and the links come back
// on the nodes found at their positions.
TEST(GlyphOverlapTest, ASuccessfulRunDropsWhatNamesTheOldNodesAndKeepsLinks) {
  CONTOUR smallSquare;
  BuildOutline(smallSquare, kSmallSquare);
  for (Operation op : {Operation::kMerge, Operation::kIntersect, Operation::kDeleteIntersection,
                       Operation::kSubtractOutline, Operation::kSubtractContour}) {
    SCOPED_TRACE(Name(op));
    GLYPH g;
    // The small square comes first, so that the squares' nodes are renumbered.
    BuildOutline(g, kSmallSquare + "; " + kBothSquares);
    g.hints = std::make_unique<HINTSET>(1);
    // Across the first square, bottom to top and left to right; on the
    // intersection, across the second square's corner and the first's top.
    const bool onCommon = op == Operation::kIntersect;
    AddLink(*g.hints, 1, onCommon ? HLINK(8, 6) : HLINK(4, 7));
    AddLink(*g.hints, 2, onCommon ? HLINK(8, 5) : HLINK(4, 5));
    const std::vector<SHINT> horizontal = LinkValues(g, g.hints->hlinks->data()[0], 1);
    const std::vector<SHINT> vertical = LinkValues(g, g.hints->vlinks->data()[0], 2);
    AttachNodeReferences(g);

    ASSERT_EQ(RunOperation(op, g, 0, smallSquare, 0), 0);
    EXPECT_FALSE(g.ttData);
    EXPECT_TRUE(g.hintingProgram.empty());
    EXPECT_EQ(g.hints->replaceTable.Count(), 0);
    EXPECT_EQ(g.currentNode, -1);
    // Every link found its nodes again: none was left behind as a hint.
    EXPECT_EQ(g.hints->hhints.Count() + g.hints->vhints.Count(), 0);
    ASSERT_EQ(LinkList(*g.hints, 1).size(), 1u);
    ASSERT_EQ(LinkList(*g.hints, 2).size(), 1u);
    EXPECT_EQ(LinkValues(g, g.hints->hlinks->data()[0], 1), horizontal);
    EXPECT_EQ(LinkValues(g, g.hints->vlinks->data()[0], 2), vertical);
  }
}

// A glyph handed over as a plain outline is still kept consistent as a glyph.
TEST(GlyphOverlapTest, AGlyphHeldAsAnOutlineIsTreatedAsAGlyph) {
  GLYPH g;
  BuildOutline(g, kSmallSquare + "; " + kSquareA);
  g.hints = std::make_unique<HINTSET>(1);
  AddLink(*g.hints, 1, HLINK(4, 7));
  AttachNodeReferences(g);
  CONTOUR& outline = g;
  CONTOUR other;
  BuildOutline(other, kSmallSquare);
  ASSERT_EQ(SubtractOutline(outline, other, 0), 0);
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,0 | line 100,100 | line 0,100");
  EXPECT_FALSE(g.ttData);
  EXPECT_EQ(g.currentNode, -1);
  ASSERT_EQ(LinkList(*g.hints, 1).size(), 1u);
  EXPECT_EQ(LinkList(*g.hints, 1)[0], HLINK(0, 3));
}

TEST(GlyphOverlapTest, SubtractionsOfOutlinesAndContours) {
  struct Case {
    const char* meaning;
    std::string input;
    const char* other;  // subtract this outline; null: the contour holding `node`
    int32_t node;
    std::string expected;
  };
  const Case cases[] = {
      {"a contour inside another cuts a hole of its shape",
       "M 0,0; L 100,0; L 100,100; L 0,100; M 20,20; L 40,20; L 40,40; L 20,40", nullptr, 6,
       "move 0,0 | line 100,0 | line 100,100 | line 0,100 | move 20,20 | line 20,40 | line 40,40 | "
       "line 40,20"},
      {"a contour that touches nothing disappears", kSquareA + "; M 200,0; L 210,0; L 210,10",
       nullptr, 4, "move 0,0 | line 100,0 | line 100,100 | line 0,100"},
      {"the only contour disappears", kSquareA, nullptr, 2, ""},
      {"a contour across another cuts its part away", kBothSquares, nullptr, 5, kCornerCut},
      {"a missing node changes nothing", kBothSquares, nullptr, 8,
       "move 0,0 | line 100,0 | line 100,100 | line 0,100 | move 50,50 | line 150,50 | line "
       "150,150 | "
       "line 50,150"},
      {"an outline across cuts its part away", kSquareA, "M 50,50; L 150,50; L 150,150; L 50,150",
       0, kCornerCut},
      {"an outline covering everything leaves nothing", kSquareA,
       "M -10,-10; L 110,-10; L 110,110; L -10,110", 0, ""},
      {"an empty outline takes nothing away but the overlaps", kBothSquares, "", 0, kMerged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    CONTOUR outline;
    BuildOutline(outline, c.input);
    int code;
    if (c.other) {
      CONTOUR other;
      BuildOutline(other, c.other);
      code = SubtractOutline(outline, other, 0);
    } else {
      code = SubtractContour(outline, c.node, 0);
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Describe(outline), c.expected);
    EXPECT_EQ(outline.Error(), 0);
  }
}

// A grid of 100 bars each way crosses too often for the engine's work bounds,
// on every master; a small square lies apart from it.
std::unique_ptr<GLYPH> GridGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  auto bar = [&](int x0, int y0, int x1, int y1) {
    fixtures::AddNode(*g, nMOVE, [&](int, int) { return SPOINT::Wrap(x0, y0); });
    fixtures::AddNode(*g, nLINE, [&](int, int) { return SPOINT::Wrap(x1, y0); });
    fixtures::AddNode(*g, nLINE, [&](int, int) { return SPOINT::Wrap(x1, y1); });
    fixtures::AddNode(*g, nLINE, [&](int, int) { return SPOINT::Wrap(x0, y1); });
  };
  for (int i = 0; i < 100; ++i) {
    bar(-5, 10 * i, 1005, 10 * i + 5);
    bar(10 * i + 3, -5, 10 * i + 8, 1005);
  }
  bar(2000, 2000, 2010, 2010);
  g->hints = std::make_unique<HINTSET>(2);
  const SHINT values[2] = {SHINT(10, 30), SHINT(40, 70)};
  g->hints->hhints.Append(values, 1);
  g->hints->vhints.Append(values, 1);
  AddLink(*g->hints, 1, HLINK(0, 2));
  AttachNodeReferences(*g);
  return g;
}

TEST(GlyphOverlapTest, AnEngineFailureIsReturnedAndChangesNothing) {
  CONTOUR other;
  BuildOutline(other, "M 2000,2000; L 2005,2000; L 2005,2005");
  for (Operation op : {Operation::kMerge, Operation::kIntersect, Operation::kDeleteIntersection,
                       Operation::kSubtractOutline, Operation::kSubtractContour}) {
    SCOPED_TRACE(Name(op));
    std::unique_ptr<GLYPH> g = GridGlyph();
    const std::vector<uint8_t> nodes = NodeBytes(*g);
    const std::vector<SHINT> hhints = HintValues(*g->hints, 1), vhints = HintValues(*g->hints, 2);
    // Master 1, whose hints would be spread over master 0; the contour cut
    // is the small square, the last one.
    EXPECT_EQ(RunOperation(op, *g, 1, other, g->NodeCount() - 1), kOutlineTooComplex);
    EXPECT_EQ(NodeBytes(*g), nodes);
    EXPECT_EQ(g->Error(), 0);
    EXPECT_EQ(HintValues(*g->hints, 1), hhints);
    EXPECT_EQ(HintValues(*g->hints, 2), vhints);
    EXPECT_EQ(LinkList(*g->hints, 1), std::vector<HLINK>{HLINK(0, 2)});
    EXPECT_FALSE(g->hints->vlinks);
    EXPECT_EQ(g->hints->expandDepth, 0);
    EXPECT_TRUE(g->ttData);
    EXPECT_EQ(g->hintingProgram, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(g->hints->replaceTable.Count(), 1);
    EXPECT_EQ(g->currentNode, 5);
  }
}

// ---------------------------------------------------------------------------
// Raster checks: results drawn by FreeType's monochrome rasteriser (pixel
// centres decide, non-zero rule) against references drawn from the input.

// Pixels of 4 font units, two pixels of margin around a box.
struct PixelGrid {
  static constexpr int kShift = 2;
  int32_t x0 = 0, y0 = 0;
  int width = 0, height = 0;

  static PixelGrid Around(const SRECT& box) {
    PixelGrid grid;
    grid.x0 = box.xMin - (2 << kShift);
    grid.y0 = box.yMin - (2 << kShift);
    grid.width = ((box.xMax - grid.x0) >> kShift) + 4;
    grid.height = ((box.yMax - grid.y0) >> kShift) + 4;
    return grid;
  }
  // 26.6 pixel coordinates, exact. Moved by half a font unit, so that no
  // pixel centre lies on a whole unit: an edge of the input through centres
  // would count in every contour drawn alone that has it, so that two
  // contours meeting there would seem to overlap.
  FT_Vector At(SPOINT p) const {
    constexpr FT_Pos kHalfUnit = 32 >> kShift;
    return FT_Vector{((FT_Pos(p.x) - x0) * 64 >> kShift) + kHalfUnit,
                     ((FT_Pos(p.y) - y0) * 64 >> kShift) + kHalfUnit};
  }
};

// Master 0 of an outline as FreeType's points, one vector of them per contour.
struct FtContour {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
};

std::vector<FtContour> ToFreeType(const CONTOUR& outline, const PixelGrid& grid) {
  std::vector<FtContour> contours;
  for (int32_t i = 0; i < outline.NodeCount(); ++i) {
    const NODE* node = outline.GetNode(i);
    if (node->Kind() == nMOVE || contours.empty()) contours.emplace_back();
    auto add = [&](int k, char tag) {
      contours.back().points.push_back(grid.At(node->Point(k, 0, outline.Masters())));
      contours.back().tags.push_back(tag);
    };
    if (node->Kind() == nCURVE) {
      add(1, FT_CURVE_TAG_CUBIC);
      add(2, FT_CURVE_TAG_CUBIC);
    }
    add(0, node->Kind() == nOFF ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_ON);
  }
  return contours;
}

// One byte per pixel, 1 inside, row 0 at the top.
std::vector<uint8_t> Draw(FT_Library library, const std::vector<FtContour>& contours,
                          const PixelGrid& grid) {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;
  for (const FtContour& c : contours) {
    points.insert(points.end(), c.points.begin(), c.points.end());
    tags.insert(tags.end(), c.tags.begin(), c.tags.end());
    ends.push_back(short(points.size() - 1));
  }
  const int pitch = (grid.width + 7) / 8;
  std::vector<uint8_t> bits(size_t(pitch) * size_t(grid.height), 0);
  FT_Bitmap target{};
  target.rows = unsigned(grid.height);
  target.width = unsigned(grid.width);
  target.pitch = pitch;
  target.buffer = bits.data();
  target.pixel_mode = FT_PIXEL_MODE_MONO;
  target.num_grays = 2;
  EXPECT_EQ(fixtures::DrawFreeTypeOutline(library, points, tags, ends, false, target), 0);
  std::vector<uint8_t> pixels(size_t(grid.width) * size_t(grid.height), 0);
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x)
      pixels[size_t(y) * size_t(grid.width) + size_t(x)] =
          (bits[size_t(y * pitch + x / 8)] >> (7 - x % 8)) & 1;
  return pixels;
}

// Twice the signed area of a contour's polygon of points: its direction.
int64_t DoubledArea(const FtContour& c) {
  int64_t area = 0;
  for (size_t k = 0; k < c.points.size(); ++k) {
    const FT_Vector& a = c.points[k];
    const FT_Vector& b = c.points[(k + 1) % c.points.size()];
    area += int64_t(a.x) * b.y - int64_t(b.x) * a.y;
  }
  return area;
}

// The winding number of the input at every pixel: each contour drawn alone,
// counted +1 or -1 by its direction.
std::vector<int> Windings(FT_Library library, const CONTOUR& outline, const PixelGrid& grid) {
  std::vector<int> winding(size_t(grid.width) * size_t(grid.height), 0);
  for (const FtContour& c : ToFreeType(outline, grid)) {
    const int sign = DoubledArea(c) < 0 ? -1 : 1;
    const std::vector<uint8_t> inside = Draw(library, {c}, grid);
    for (size_t p = 0; p < inside.size(); ++p)
      winding[p] += sign * inside[p];
  }
  return winding;
}

// Pixels where the drawing differs from the reference, except those beside
// an edge of the input (a neighbour, diagonals included, has another winding
// number): rounding crossings to font units may move an edge there, also
// where the two sides of it are alike in the reference (two edges of the input
// within a pixel of each other).
int CountDifferencesAwayFromEdges(const std::vector<uint8_t>& drawn,
                                  const std::vector<uint8_t>& reference,
                                  const std::vector<int>& winding, const PixelGrid& grid) {
  int count = 0;
  for (int y = 1; y + 1 < grid.height; ++y) {
    for (int x = 1; x + 1 < grid.width; ++x) {
      const size_t p = size_t(y) * size_t(grid.width) + size_t(x);
      if (drawn[p] == reference[p]) continue;
      bool nearEdge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          nearEdge |= winding[size_t(y + dy) * size_t(grid.width) + size_t(x + dx)] != winding[p];
      if (!nearEdge) ++count;
    }
  }
  return count;
}

// Real glyphs united with a copy of themselves moved by less than a stem, so
// that curves cross curves all over them.
TEST(GlyphOverlapTest, ResultsCoverWhatTheInputCoversAsOftenAsEachOperationKeeps) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> libraryOwner(library,
                                                                               FT_Done_FreeType);
  const struct {
    Operation op;
    bool (*keeps)(int winding);  // the pixels the result covers
  } operations[] = {
      {Operation::kMerge, [](int w) { return w != 0; }},
      {Operation::kIntersect, [](int w) { return w > 1 || w < -1; }},
      {Operation::kDeleteIntersection, [](int w) { return w == 1 || w == -1; }},
  };
  // Cubic curves, and quadratic runs.
  const struct {
    const char* path;
    const char* package;
    std::string characters;
  } fonts[] = {
      {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "fonts-urw-base35", "OBSage8&"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core", "OSag&"},
  };
  for (const auto& f : fonts) {
    fixtures::FontFace font(f.path);
    ASSERT_TRUE(font.get()) << f.package << " is installed by dev.sh";
    for (char code : f.characters) {
      const std::unique_ptr<GLYPH> glyph = fixtures::LoadFontGlyph(font.get(), code);
      ASSERT_TRUE(glyph) << code;
      GLYPH input;
      input.Copy(*glyph);
      CONTOUR shifted;
      shifted.Copy(*glyph);
      shifted.Shift(0, SPOINT(37, 23), 0, -1);
      input.AppendNodes(shifted, 0, shifted.NodeCount());
      SRECT box;
      input.GetBoundingBox(&box, 0);
      const PixelGrid grid = PixelGrid::Around(box);
      const std::vector<int> winding = Windings(library, input, grid);

      for (const auto& o : operations) {
        SCOPED_TRACE(std::string(1, code) + " " + Name(o.op));
        GLYPH result;
        result.Copy(input);
        ASSERT_EQ(RunGlyphOperation(o.op, result, 0), 0);
        std::vector<uint8_t> reference(winding.size());
        int covered = 0;
        for (size_t p = 0; p < winding.size(); ++p)
          covered += reference[p] = o.keeps(winding[p]);
        ASSERT_GT(covered, 100);
        const std::vector<uint8_t> drawn = Draw(library, ToFreeType(result, grid), grid);
        EXPECT_EQ(CountDifferencesAwayFromEdges(drawn, reference, winding, grid), 0);
      }
    }
  }
}

}  // namespace
