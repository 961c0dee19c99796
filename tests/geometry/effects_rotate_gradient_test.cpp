// The 3D rotation and the gradient stripes: the rotation's identity, its
// collapse at 90 degrees, the guarded perspective division and the per-master
// centres; the gradient's stripe positions, its refusals and the bound on the
// number of stripes.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "geometry/effects.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"
#include "support/outline_raster.h"

namespace {

using fixtures::AddNode;
using fixtures::BuildOutline;
using fixtures::DescribeAll;

// A rectangle on every master, counterclockwise; master m spans x0 + m * dxPerMaster.
void AddRect(GLYPH& g, int x0, int y0, int x1, int y1, int dxPerMaster = 0) {
  auto at = [&](int x, int y) {
    return [=](int, int m) { return SPOINT::Wrap(x + m * dxPerMaster, y); };
  };
  AddNode(g, nMOVE, at(x0, y0));
  AddNode(g, nLINE, at(x1, y0));
  AddNode(g, nLINE, at(x1, y1));
  AddNode(g, nLINE, at(x0, y1));
}

// The heights the outline's points take on master m.
std::set<int> Heights(const CONTOUR& c, int m) {
  std::set<int> ys;
  for (int i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    for (int k = 0; k < n->PointCount(); ++k)
      ys.insert(n->Point(k, m, c.Masters()).y);
  }
  return ys;
}

std::set<int> Xs(const CONTOUR& c, int m) {
  std::set<int> xs;
  for (int i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    for (int k = 0; k < n->PointCount(); ++k)
      xs.insert(n->Point(k, m, c.Masters()).x);
  }
  return xs;
}

constexpr double kRightAngle = std::numbers::pi / 2;

// ---- 3D rotation ----

TEST(Effect3DRotate, NoTurnLeavesEveryPointAndATurnOfNinetyDegreesCollapsesOnTheCentreLine) {
  GLYPH g(1);
  BuildOutline(g, "M 0,0; L 100,0; C 100,200 120,50 110,150; L 0,200");
  const std::string before = DescribeAll(g);

  EFFECT_3DROTATE still;
  EXPECT_EQ(still.Apply(&g, nullptr, -1), 0);
  EXPECT_EQ(DescribeAll(g), before);

  GLYPH flat(1);
  BuildOutline(flat, "M 0,0; L 120,0; L 100,200; L 0,200");
  EFFECT_3DROTATE turn;
  turn.angleY = kRightAngle;
  EXPECT_EQ(turn.Apply(&flat, nullptr, 0), 0);
  // The box spans 0..120: every point lands on x = 60, heights unchanged.
  EXPECT_EQ(Xs(flat, 0), std::set<int>{60});
  EXPECT_EQ(Heights(flat, 0), (std::set<int>{0, 200}));
}

TEST(Effect3DRotate, APointAtTheEyeStaysAndFarPointsClampToSixteenBits) {
  // angleZ 90 degrees puts the point's height into its depth: Z1 = 100 for
  // (30, 100) about the origin.
  struct Case {
    const char* name;
    double distance;
    SPOINT expected;
  };
  const Case cases[] = {
      {"divisor exactly 0", -100.0, SPOINT(30, 100)},
      {"divisor within the epsilon", -100.0 + 1e-12, SPOINT(30, 100)},
      {"distance not a number", std::nan(""), SPOINT(30, 100)},
      {"divisor 0.01 throws x far left", -99.99, SPOINT(-32768, 0)},
      {"divisor -0.01 throws x far right", -100.01, SPOINT(32767, 0)},
      {"ordinary distance", 100.0, SPOINT(15, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EFFECT_3DROTATE e;
    e.angleZ = kRightAngle;
    e.distance = c.distance;
    SPOINT p(30, 100);
    e.RotatePoint(&p);
    EXPECT_EQ(p, c.expected);
  }
}

TEST(Effect3DRotate, OneMasterOrEachAboutItsOwnCentre) {
  auto make = [] {
    auto g = std::make_unique<GLYPH>(2);
    AddRect(*g, 0, 0, 100, 200, 1000);  // master 1 spans 1000..1100
    return g;
  };
  EFFECT_3DROTATE turn;
  turn.angleY = kRightAngle;
  {
    SCOPED_TRACE("master 1 only");
    auto g = make();
    const std::string master0 = fixtures::Describe(*g, 0);
    turn.Apply(g.get(), nullptr, 1);
    EXPECT_EQ(fixtures::Describe(*g, 0), master0);
    EXPECT_EQ(Xs(*g, 1), std::set<int>{1050});
  }
  {
    SCOPED_TRACE("every master");
    auto g = make();
    turn.Apply(g.get(), nullptr, -1);
    EXPECT_EQ(Xs(*g, 0), std::set<int>{50});
    EXPECT_EQ(Xs(*g, 1), std::set<int>{1050});
  }
  {
    SCOPED_TRACE("a master the glyph lacks");
    auto g = make();
    const std::string before = DescribeAll(*g);
    turn.Apply(g.get(), nullptr, 2);
    EXPECT_EQ(DescribeAll(*g), before);
  }
}

// ---- gradient ----

TEST(EffectGradient, StripesSitInTheirSlotsThickeningAsTheDirectionSays) {
  struct Case {
    const char* name;
    int32_t fromY, toY, stripes, direction;
    std::set<int> heights;  // of the pieces left of the tall bar
  };
  const Case cases[] = {
      {"one stripe over 0..700", 0, 700, 1, 0, {-1000, 175, 525, 2000}},
      {"one stripe, direction 1", 0, 700, 1, 1, {-1000, 175, 525, 2000}},
      {"three stripes thickening upward",
       0,
       960,
       3,
       0,
       {-1000, 120, 200, 400, 560, 680, 920, 2000}},
      {"three stripes thickening downward",
       0,
       960,
       3,
       1,
       {-1000, 40, 280, 400, 560, 760, 840, 2000}},
      {"a huge count gives one stripe per unit", 0, 3, 2147483647, 0, {-1000, 0, 3, 2000}},
  };
  FONT font(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    AddRect(g, 0, -1000, 100, 2000);
    EFFECT_GRADIENT e;
    e.fromY = c.fromY;
    e.toY = c.toY;
    e.stripes = c.stripes;
    e.direction = c.direction;
    EXPECT_EQ(e.Apply(&g, &font, -1), 0);
    EXPECT_EQ(Heights(g, 0), c.heights);
    // The stripes run past the glyph's box: no sliver is left at the sides.
    EXPECT_EQ(Xs(g, 0), (std::set<int>{0, 100}));
  }
}

TEST(EffectGradient, NoContextOrNoStripesChangesNothing) {
  struct Case {
    const char* name;
    bool context;
    int32_t fromY, toY, stripes;
  };
  const Case cases[] = {
      {"no context", false, 0, 700, 3},
      {"zero stripes", true, 0, 700, 0},
      {"negative stripes", true, 0, 700, -5},
      {"an empty band", true, 300, 300, 40},
  };
  FONT font(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    AddRect(g, 0, -1000, 100, 2000);
    const std::string before = DescribeAll(g);
    EFFECT_GRADIENT e;
    e.fromY = c.fromY;
    e.toY = c.toY;
    e.stripes = c.stripes;
    EXPECT_EQ(e.Apply(&g, c.context ? &font : nullptr, 0), 0);
    EXPECT_EQ(DescribeAll(g), before);
  }
  EFFECT_GRADIENT e;
  EXPECT_EQ(e.Apply(nullptr, &font, 0), 0);
}

TEST(EffectGradient, EveryMasterTakesTheCutOfTheChosenMaster) {
  FONT font(0);
  GLYPH g(2);
  AddRect(g, 0, -1000, 100, 2000, 500);  // master 1 spans 500..600
  EFFECT_GRADIENT e;
  e.fromY = 0;
  e.toY = 700;
  e.stripes = 1;
  EXPECT_EQ(e.Apply(&g, &font, 1), 0);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(Xs(g, m), (std::set<int>{500, 600})) << m;
    EXPECT_EQ(Heights(g, m), (std::set<int>{-1000, 175, 525, 2000})) << m;
  }
}

TEST(EffectGradient, DefaultsComeFromTheFitPreferences) {
  EFFECT_GRADIENT e;
  EXPECT_EQ(e.fromY, -400);
  EXPECT_EQ(e.toY, 1000);
  EXPECT_EQ(e.stripes, 40);
  EXPECT_EQ(e.direction, 0);
  EXPECT_EQ(e.weight, 10);
}

// ---- the gradient as FreeType's rasteriser draws it ----

// An "H" as one counterclockwise contour: legs 0..100 and 300..400, bar at
// 300..400, 700 high.
std::unique_ptr<GLYPH> LetterH() {
  auto g = std::make_unique<GLYPH>(1);
  BuildOutline(*g,
               "M 0,0; L 100,0; L 100,300; L 300,300; L 300,0; L 400,0; L 400,700; L 300,700; "
               "L 300,400; L 100,400; L 100,700; L 0,700");
  return g;
}

// An "O" with round bowls: outer 0..400 x 0..700 counterclockwise, counter
// 100..300 x 100..600 clockwise, each of four quarter curves (a curve's end
// point comes first).
std::unique_ptr<GLYPH> LetterO() {
  auto g = std::make_unique<GLYPH>(1);
  BuildOutline(*g,
               "M 200,0; C 400,350 310,0 400,157; C 200,700 400,543 310,700; "
               "C 0,350 90,700 0,543; C 200,0 0,157 90,0; "
               "M 200,100; C 100,350 145,100 100,212; C 200,600 100,488 145,600; "
               "C 300,350 255,600 300,488; C 200,100 300,212 255,100");
  return g;
}

struct Band {
  double bottom, top;
};

// Where the stripes go: the span from fromY to toY in `count` equal slots,
// stripe k centred in slot k and (k + 1) / (count + 1) of it high, so that the
// stripes thicken upward; direction 1 turns the thickening downward.
std::vector<Band> StripeBands(int32_t fromY, int32_t toY, int32_t count, int32_t direction) {
  const double slot = double(toY - fromY) / count;
  std::vector<Band> bands;
  for (int k = 0; k < count; ++k) {
    double share = double(k + 1) / (count + 1);
    if (direction == 1) share = 1.0 - share;
    const double centre = fromY + (k + 0.5) * slot;
    bands.push_back({centre - share * slot / 2, centre + share * slot / 2});
  }
  return bands;
}

TEST(EffectGradientRaster, WhiteRowsFallInTheStripesAndTheRestOfTheLetterStaysBlack) {
  struct Case {
    const char* name;
    int32_t fromY, toY, stripes, direction;
  };
  const Case cases[] = {
      {"four stripes thickening upward", 0, 700, 4, 0},
      {"four stripes thickening downward", 0, 700, 4, 1},
      {"stripes past the letter's foot and head", -200, 900, 5, 0},
      {"the defaults: forty stripes from descender to ascender", -400, 1000, 40, 0},
  };
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  fixtures::RasterFrame frame;
  frame.x0 = -50;
  frame.y0 = -50;
  frame.width = 500;
  frame.height = 800;
  FONT font(0);
  for (auto* make : {&LetterH, &LetterO}) {
    for (const Case& c : cases) {
      auto g = make();
      SCOPED_TRACE(std::string(make == &LetterH ? "H: " : "O: ") + c.name);
      const fixtures::MonoRaster before = fixtures::RenderOutline(library, *g, frame);
      EFFECT_GRADIENT e;
      e.fromY = c.fromY;
      e.toY = c.toY;
      e.stripes = c.stripes;
      e.direction = c.direction;
      ASSERT_EQ(e.Apply(g.get(), &font, 0), 0);
      const fixtures::MonoRaster after = fixtures::RenderOutline(library, *g, frame);
      ASSERT_GT(after.Count(), 0);
      ASSERT_LT(after.Count(), before.Count());

      const std::vector<Band> bands = StripeBands(c.fromY, c.toY, c.stripes, c.direction);
      int64_t inkInStripes = 0, letterLost = 0, inkAdded = 0, whiteRows = 0;
      std::string first;
      for (int py = 0; py < frame.height; ++py) {
        // Pixel row py covers font units y .. y + 1.
        const double centre = frame.height - 1 - py + frame.y0 + 0.5;
        bool nearEdge = false, inStripe = false;
        for (const Band& b : bands) {
          nearEdge |= std::fabs(centre - b.bottom) <= 1.5 || std::fabs(centre - b.top) <= 1.5;
          inStripe |= centre > b.bottom && centre < b.top;
        }
        if (nearEdge) continue;
        bool rowHadLetter = false, rowWhite = true;
        for (int px = 0; px < frame.width; ++px) {
          const bool was = before.At(px, py), is = after.At(px, py);
          rowHadLetter |= was;
          rowWhite &= !is;
          // Cut curves end on whole units: their edges may move by a pixel.
          const bool lost = !inStripe && was && !is && !after.NearSet(px, py);
          const bool added = !inStripe && !was && is && !before.NearSet(px, py);
          if ((inStripe && is) || lost || added) {
            if (first.empty())
              first = "first at unit (" + std::to_string(px + frame.x0) + ", " +
                      std::to_string(int(std::floor(centre))) + ")";
          }
          inkInStripes += inStripe && is;
          letterLost += lost;
          inkAdded += added;
        }
        whiteRows += inStripe && rowHadLetter && rowWhite;
      }
      EXPECT_EQ(inkInStripes, 0) << first;
      EXPECT_EQ(letterLost, 0) << first;
      EXPECT_EQ(inkAdded, 0) << first;
      // Every stripe over the letter more than three units high clears at least a row.
      int64_t wide = 0;
      for (const Band& b : bands)
        wide += b.top - b.bottom > 3.0 && b.top > 1.0 && b.bottom < 699.0;
      EXPECT_GE(whiteRows, wide);
    }
  }
  FT_Done_FreeType(library);
}

}  // namespace
