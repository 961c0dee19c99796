// The 3D rotation and the gradient stripes: the rotation's identity, its
// collapse at 90 degrees, the guarded perspective division and the per-master
// centres; the gradient's stripe positions, its refusals and the bound on the
// number of stripes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <string>

#include "geometry/effects.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"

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

}  // namespace
