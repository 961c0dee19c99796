// The envelope and random actions: the shapes and the envelope a force makes
// of them, what the two do to small glyphs, their repeatable random numbers,
// huge forces and percents from program texts, and their texts, descriptions
// and panels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/actions_distort.h"
#include "geometry/actions_effects.h"
#include "geometry/envelope_warp.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/action_host_fake.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;
using fixtures::DescribeAll;

// The generator's clock, set by the tests that need a run to repeat.
int64_t fixedSeconds = 0;
int64_t FixedClock() {
  return fixedSeconds;
}

class DistortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixedSeconds = 1700000000;
    distort_random::SetClock(FixedClock);
  }
  void TearDown() override { distort_random::SetClock(nullptr); }
};

std::unique_ptr<GLYPH> Glyph(const std::string& outline, int masters = 1) {
  auto g = std::make_unique<GLYPH>(masters);
  BuildOutline(*g, outline);
  return g;
}

// A 600 by 700 box: the rectangle of the worked shape-3 example.
const char* const kBox = "M 0,0; L 0,700; L 600,700; L 600,0";

SRECT BoxOf(const GLYPH& g, int m = 0) {
  SRECT box;
  g.GetBoundingRect(m, &box, nullptr, 0.0);
  return box;
}

// ---- the shapes ----

TEST_F(DistortTest, ShapeThreeMovesPointOneAsWorkedOut) {
  const IRECT rect{0, 0, 600, 700};
  IPOINT plain[24], moved[24];
  InitEnvelopePoints(0, 0, 600, 700, plain);
  ASSERT_TRUE(MakeShapeEnvelope(rect, 3, 100, false, moved));
  EXPECT_EQ(moved[1].x - plain[1].x, -19);
  EXPECT_EQ(moved[1].y - plain[1].y, -78);
  // Force 0 leaves every shape's points where the rectangle puts them.
  for (int shape = 0; shape < kEnvelopeShapes; ++shape) {
    ASSERT_TRUE(MakeShapeEnvelope(rect, shape, 0, false, moved));
    for (int i = 0; i < 24; ++i)
      EXPECT_EQ(moved[i], plain[i]) << shape << " point " << i;
  }
}

TEST_F(DistortTest, ShapesOneAndTwoMirrorEachOtherAndAllShapesBendAlike) {
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(ENVELOPE_SHAPES[2][i], -ENVELOPE_SHAPES[1][i]) << i;
    EXPECT_EQ(ENVELOPE_SHAPES[2][24 + i], ENVELOPE_SHAPES[1][24 + i]) << i;
  }
  // Every shape is a distortion of the same order as the two given ones:
  // its largest move between a sixth and a third of the half extent. A
  // corner belongs to two curves of the envelope and is moved by both.
  for (int shape = 0; shape < kEnvelopeShapes; ++shape) {
    double largest = 0;
    for (int i = 0; i < 48; ++i) {
      const double f = std::fabs(ENVELOPE_SHAPES[shape][i]);
      largest = std::max(largest, i % 6 == 0 ? 2 * f : f);
    }
    EXPECT_GE(largest, 0.16) << shape;
    EXPECT_LE(largest, 0.34) << shape;
  }
}

TEST_F(DistortTest, ShapeOutsideTheTableMakesNoEnvelope) {
  IPOINT points[24] = {};
  for (int32_t shape : {-1, 8, 1 << 30}) {
    EXPECT_FALSE(MakeShapeEnvelope(IRECT{0, 0, 600, 700}, shape, 100, false, points));
    for (const IPOINT& p : points)
      EXPECT_EQ(p, (IPOINT{0, 0}));
  }
}

// What each shape does to a 600 by 700 box at force 100, as its box shows:
// half extents 300 and 350.
TEST_F(DistortTest, EachShapeBendsTheBoxItsWay) {
  struct Case {
    int shape;
    SRECT box;
  };
  const Case cases[] = {
      {0, {0, 0, 600, 788}},      // arch: top rises 0.25 x 350
      {1, {0, 0, 690, 700}},      // lean right: top moves 0.3 x 300
      {2, {-90, 0, 600, 700}},    // lean left
      {5, {-60, -70, 660, 770}},  // bulge: 0.2 of each half extent
      {6, {0, 0, 600, 700}},      // pinch: only the corners reach the box
      {7, {0, 0, 600, 700}},      // perspective: the bottom corners stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    auto g = Glyph(kBox);
    ACTION_ENVELOPE a(nullptr);
    a.envelopeShape = c.shape;
    ASSERT_EQ(a.Apply(g.get(), nullptr, -1), 1);
    const SRECT box = BoxOf(*g);
    EXPECT_NEAR(box.xMin, c.box.xMin, 3);
    EXPECT_NEAR(box.yMin, c.box.yMin, 3);
    EXPECT_NEAR(box.xMax, c.box.xMax, 3);
    EXPECT_NEAR(box.yMax, c.box.yMax, 3);
  }
}

// ---- envelope ----

TEST_F(DistortTest, EnvelopeAtForceZeroKeepsTheOutline) {
  auto g = Glyph(kBox);
  ACTION_ENVELOPE a(nullptr);
  a.ParseParams("3 0 0");
  ASSERT_EQ(a.Apply(g.get(), nullptr, 0), 1);
  const SRECT box = BoxOf(*g);
  EXPECT_EQ(box, (SRECT{0, 0, 600, 700}));
  for (int i = 0; i < g->NodeCount(); ++i) {
    const SPOINT p = g->GetNode(i)->Point(0, 0, 1);
    EXPECT_TRUE(p.x == 0 || p.x == 600 || p.y == 0 || p.y == 700) << Describe(*g);
  }
}

TEST_F(DistortTest, EnvelopeWarpsTheGivenMasterIntoEveryMaster) {
  // Master 1 is twice as wide: the result must carry its shape, not master 0's.
  auto g = std::make_unique<GLYPH>(2);
  fixtures::AddNode(*g, nMOVE, [](int, int) { return SPOINT(0, 0); });
  fixtures::AddNode(*g, nLINE, [](int, int) { return SPOINT(0, 700); });
  fixtures::AddNode(*g, nLINE, [](int, int m) { return SPOINT(int16_t(600 * (m + 1)), 700); });
  fixtures::AddNode(*g, nLINE, [](int, int m) { return SPOINT(int16_t(600 * (m + 1)), 0); });
  ACTION_ENVELOPE a(nullptr);
  a.envelopeShape = 5;  // bulge: 0.2 of 600 sideways on each side
  ASSERT_EQ(a.Apply(g.get(), nullptr, 1), 1);
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    const SRECT box = BoxOf(*g, m);
    EXPECT_NEAR(box.xMin, -120, 3);
    EXPECT_NEAR(box.xMax, 1320, 3);
    EXPECT_NEAR(box.yMax, 770, 3);
  }
}

TEST_F(DistortTest, EnvelopeRefusesWhatItCannotWarp) {
  ACTION_ENVELOPE a(nullptr);
  EXPECT_EQ(a.Apply(nullptr, nullptr, -1), 0);
  auto g = Glyph(kBox);
  const std::string before = DescribeAll(*g);
  for (int master : {1, -2, 16})
    EXPECT_EQ(a.Apply(g.get(), nullptr, master), 0) << master;
  // A shape set directly on the field, past the table.
  a.envelopeShape = 8;
  EXPECT_EQ(a.Apply(g.get(), nullptr, 0), 0);
  EXPECT_EQ(DescribeAll(*g), before);
  // An empty glyph has nothing to warp, which is no refusal.
  GLYPH empty;
  a.envelopeShape = 0;
  EXPECT_EQ(a.Apply(&empty, nullptr, -1), 1);
  EXPECT_EQ(empty.NodeCount(), 0);
}

TEST_F(DistortTest, EnvelopeTurnsLinksIntoHints) {
  auto g = Glyph(kBox);
  // Nodes 0 and 1 (y 0 and 700) make a link across the box's height.
  fixtures::AddLink(*g, 2, HLINK(0, 1));
  ACTION_ENVELOPE a(nullptr);
  ASSERT_EQ(a.Apply(g.get(), nullptr, 0), 1);
  EXPECT_TRUE(fixtures::LinksOf(*g, 2).empty());
  ASSERT_NE(g->hints, nullptr);
  EXPECT_EQ(g->hints->vhints.Count(), 1);
}

TEST_F(DistortTest, RandomizedEnvelopeRepeatsUnderTheSameClock) {
  auto first = Glyph(kBox), second = Glyph(kBox), plain = Glyph(kBox);
  {
    ACTION_ENVELOPE a(nullptr);
    a.ParseParams("5 100 1");
    ASSERT_EQ(a.Apply(first.get(), nullptr, 0), 1);
  }
  {
    ACTION_ENVELOPE a(nullptr);  // seeds again from the same second
    a.ParseParams("5 100 1");
    ASSERT_EQ(a.Apply(second.get(), nullptr, 0), 1);
  }
  ACTION_ENVELOPE a(nullptr);
  a.ParseParams("5 100 0");
  ASSERT_EQ(a.Apply(plain.get(), nullptr, 0), 1);
  EXPECT_EQ(Describe(*first), Describe(*second));
  EXPECT_NE(Describe(*first), Describe(*plain));
}

TEST_F(DistortTest, HugeForcesHoldTheEnvelopeToSixteenBits) {
  const IRECT rect{-32768, -32768, 32767, 32767};
  IPOINT points[24];
  for (int32_t force : {2000000000, -2000000000, INT32_MAX, INT32_MIN}) {
    for (int shape = 0; shape < kEnvelopeShapes; ++shape) {
      for (bool randomize : {false, true}) {
        ASSERT_TRUE(MakeShapeEnvelope(rect, shape, force, randomize, points));
        for (const IPOINT& p : points) {
          EXPECT_GE(p.x, -32768);
          EXPECT_LE(p.x, 32767);
          EXPECT_GE(p.y, -32768);
          EXPECT_LE(p.y, 32767);
        }
      }
    }
  }
  // Shape 3's point 1 is pushed left and down past the edge of the range,
  // and stops there instead of wrapping round to the far side.
  ASSERT_TRUE(MakeShapeEnvelope(IRECT{0, 0, 600, 700}, 3, 2000000000, false, points));
  EXPECT_EQ(points[1], (IPOINT{-32768, -32768}));
  ASSERT_TRUE(MakeShapeEnvelope(IRECT{0, 0, 600, 700}, 3, -2000000000, false, points));
  EXPECT_EQ(points[1], (IPOINT{32767, 32767}));
  // The whole action, on a glyph, at such a force.
  for (int shape = 0; shape < kEnvelopeShapes; ++shape) {
    auto g = Glyph("M -30000,-30000; C 30000,30000 -30000,30000 30000,-30000; L 0,32000");
    ACTION_ENVELOPE a(nullptr);
    a.ParseParams((std::to_string(shape) + " 2000000000 1").c_str());
    EXPECT_EQ(a.Apply(g.get(), nullptr, -1), 1);
  }
}

// ---- random ----

TEST_F(DistortTest, RandomMovesWithinTheSegmentShare) {
  // Segments of length 1000 at 5%: every point moves at most 50 each way.
  auto g = Glyph("M 0,0; L 0,1000; L 1000,1000; L 1000,0");
  std::vector<SPOINT> before;
  for (int i = 0; i < 4; ++i)
    before.push_back(g->GetNode(i)->Point(0, 0, 1));
  ACTION_RANDOM a(nullptr);
  ASSERT_EQ(a.Apply(g.get(), nullptr, -1), 1);
  bool moved = false;
  for (int i = 0; i < 4; ++i) {
    const SPOINT p = g->GetNode(i)->Point(0, 0, 1);
    EXPECT_LE(std::abs(p.x - before[size_t(i)].x), 50) << i;
    EXPECT_LE(std::abs(p.y - before[size_t(i)].y), 50) << i;
    moved = moved || !(p == before[size_t(i)]);
  }
  EXPECT_TRUE(moved);
}

TEST_F(DistortTest, RandomLeavesANodeOnItsPredecessorInPlace) {
  // Node 2 sits on node 1; the move node sits on the contour's last node,
  // which is its predecessor around the loop.
  auto g = Glyph("M 100,100; L 600,100; L 600,100; L 600,600; L 100,100");
  ACTION_RANDOM a(nullptr);
  a.ParseParams("50 50");
  ASSERT_EQ(a.Apply(g.get(), nullptr, 0), 1);
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1), SPOINT(100, 100));
  EXPECT_EQ(g->GetNode(2)->Point(0, 0, 1), SPOINT(600, 100));
}

TEST_F(DistortTest, RandomAtZeroPercentOnlyDropsTheTrueTypeData) {
  auto g = Glyph("M 0,0; C 300,300 100,0 200,300; L 0,500");
  g->ttData = std::make_unique<TTGLYPHDATA>();
  g->hintingProgram = {1, 2, 3};
  const std::string before = DescribeAll(*g);
  ACTION_RANDOM a(nullptr);
  a.ParseParams("0 0");
  ASSERT_EQ(a.Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(DescribeAll(*g), before);
  EXPECT_EQ(g->ttData, nullptr);
  EXPECT_TRUE(g->hintingProgram.empty());
}

TEST_F(DistortTest, RandomRepeatsWithinASecondAndNotAcross) {
  const char* outline = "M 0,0; C 300,300 100,0 200,300; L 0,500; L 400,900";
  auto first = Glyph(outline, 2), second = Glyph(outline, 2), later = Glyph(outline, 2);
  ACTION_RANDOM a(nullptr);
  a.ParseParams("20 20");
  ASSERT_EQ(a.Apply(first.get(), nullptr, -1), 1);
  ASSERT_EQ(a.Apply(second.get(), nullptr, -1), 1);
  fixedSeconds += 1;
  ASSERT_EQ(a.Apply(later.get(), nullptr, -1), 1);
  EXPECT_EQ(DescribeAll(*first), DescribeAll(*second));
  EXPECT_NE(DescribeAll(*first), DescribeAll(*later));
}

TEST_F(DistortTest, RandomOnOneMasterLeavesTheOthers) {
  const char* outline = "M 0,0; L 0,1000; L 1000,1000; L 1000,0";
  auto g = Glyph(outline, 2);
  ACTION_RANDOM a(nullptr);
  a.ParseParams("20 20");
  ASSERT_EQ(a.Apply(g.get(), nullptr, 1), 1);
  auto plain = Glyph(outline, 2);
  EXPECT_EQ(Describe(*g, 0), Describe(*plain, 0));
  EXPECT_NE(Describe(*g, 1), Describe(*plain, 1));
}

TEST_F(DistortTest, RandomRefusesANullGlyphAndAMasterItLacks) {
  ACTION_RANDOM a(nullptr);
  EXPECT_EQ(a.Apply(nullptr, nullptr, -1), 0);
  auto g = Glyph(kBox);
  g->ttData = std::make_unique<TTGLYPHDATA>();
  const std::string before = DescribeAll(*g);
  for (int master : {1, -2, 16})
    EXPECT_EQ(a.Apply(g.get(), nullptr, master), 0) << master;
  EXPECT_EQ(DescribeAll(*g), before);
  EXPECT_NE(g->ttData, nullptr);
}

TEST_F(DistortTest, HugePercentsClampInsteadOfWrapping) {
  // Segments of 30000 units at 32767%: each offset runs to millions, so
  // every coordinate ends at one edge of the range. Wrapped, they would
  // scatter anywhere.
  auto g = Glyph("M -15000,-15000; L 15000,-15000; L 15000,15000; C -15000,15000 0,0 0,0");
  ACTION_RANDOM a(nullptr);
  a.ParseParams("32767 -32768");
  ASSERT_EQ(a.Apply(g.get(), nullptr, -1), 1);
  for (int i = 0; i < g->NodeCount(); ++i) {
    const NODE* n = g->GetNode(i);
    for (int k = 0; k < n->PointCount(); ++k) {
      const SPOINT p = n->Point(k, 0, 1);
      EXPECT_TRUE(p.x == -32768 || p.x == 32767) << i << "," << k << ": " << p.x;
      EXPECT_TRUE(p.y == -32768 || p.y == 32767) << i << "," << k << ": " << p.y;
    }
  }
}

// ---- texts, descriptions and panels ----

TEST_F(DistortTest, ParametersReadTheirFormsAndRefuseTheRest) {
  struct Case {
    bool envelope;
    const char* text;
    const char* after;  // FormatParams afterwards, from the defaults
  };
  const Case cases[] = {
      {true, "3 50 1", "3 50 1"},
      {true, " 7.9 10.5 -2.5", "7 10 -2"},
      {true, "1 1e12 0", "1 2147483647 0"},
      {true, "0 -1e12 0", "0 -2147483648 0"},
      // A shape past the table refuses the whole text.
      {true, "8 50 1", "0 100 0"},
      {true, "-1 50 1", "0 100 0"},
      {true, "1e9 50 1", "0 100 0"},
      // All three are required; numbers must be finite.
      {true, "3 50", "0 100 0"},
      {true, "nan 50 1", "0 100 0"},
      {true, "3 inf 1", "0 100 0"},
      {true, "", "0 100 0"},
      {false, "10 20", "10 20"},
      {false, "10.9 -2.5", "10 -2"},
      {false, "1e9 -1e9", "32767 -32768"},
      {false, "10", "5 5"},
      {false, "10 nan", "5 5"},
      {false, "abc def", "5 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<ACTION_BASE> a;
    if (c.envelope)
      a = std::make_unique<ACTION_ENVELOPE>(nullptr);
    else
      a = std::make_unique<ACTION_RANDOM>(nullptr);
    a->ParseParams(c.text);
    EXPECT_EQ(a->FormatParams(), c.after);
    // What is written reads back the same.
    const std::string written = a->FormatParams();
    a->ParseParams("1 2 0");
    a->ParseParams(written.c_str());
    EXPECT_EQ(a->FormatParams(), written);
  }
}

TEST_F(DistortTest, NamesAndDescriptions) {
  ACTION_ENVELOPE envelope(nullptr);
  ACTION_RANDOM random(nullptr);
  EXPECT_EQ(envelope.id, action_id::kEnvelope);
  EXPECT_EQ(envelope.dialogId, 551);
  EXPECT_EQ(envelope.group, action_group::kEffects);
  EXPECT_EQ(envelope.shortName, "Envelope");
  EXPECT_EQ(random.id, action_id::kRandom);
  EXPECT_EQ(random.dialogId, 564);
  EXPECT_EQ(random.longName, "Random move of nodes");
  EXPECT_EQ(envelope.GetDescription(), "Envelope 0 F:100");
  EXPECT_EQ(random.GetDescription(), "Random [5% 5%]");
  envelope.ParseParams("6 250 1");
  random.ParseParams("-3 40");
  EXPECT_EQ(envelope.GetDescription(), "Envelope 6 F:250 R");
  EXPECT_EQ(random.GetDescription(), "Random [-3% 40%]");
}

TEST_F(DistortTest, EnvelopePanelExchange) {
  fixtures::FakeActionHost host;
  ACTION_ENVELOPE a(&host);
  a.ParseParams("5 80 1");
  a.panel = host.CreatePanel(551);
  a.ParamsToDialog();
  EXPECT_EQ(a.panel->Int(1518), 5);
  EXPECT_EQ(a.panel->Int(1500), 80);
  EXPECT_EQ(a.panel->Int(1499), 1);
  auto* panel = host.lastPanel;
  panel->controlInts = {{1518, 2}, {1500, 150}, {1499, 0}};
  EXPECT_EQ(a.GetDescription(), "Envelope 2 F:150");
  // No shape chosen (-1) or one the list cannot hold keeps the shape.
  for (int32_t shape : {-1, 8}) {
    panel->controlInts[1518] = shape;
    EXPECT_EQ(a.GetDescription(), "Envelope 2 F:150");
  }
}

TEST_F(DistortTest, RandomPanelExchange) {
  fixtures::FakeActionHost host;
  ACTION_RANDOM a(&host);
  a.panel = host.CreatePanel(564);
  a.ParamsToDialog();
  EXPECT_EQ(a.panel->Int(1419), 5);
  EXPECT_EQ(a.panel->Int(1420), 5);
  EXPECT_EQ(a.panel->Int(1421), 1);  // proportional exactly when equal
  a.ParseParams("7 9");
  a.ParamsToDialog();
  EXPECT_EQ(a.panel->Int(1421), 0);
  auto* panel = host.lastPanel;
  panel->controlInts = {{1419, 12}, {1420, 30}, {1421, 0}};
  EXPECT_EQ(a.GetDescription(), "Random [12% 30%]");
  panel->controlInts[1421] = 1;
  EXPECT_EQ(a.GetDescription(), "Random [12% 12%]");
  panel->controlInts = {{1419, 100000}, {1420, -100000}, {1421, 0}};
  EXPECT_EQ(a.GetDescription(), "Random [32767% -32768%]");
}

}  // namespace

namespace {

// The two shapes whose factors are given, factor by factor.
TEST(EnvelopeShapes, ShapesThreeAndFourHoldTheirGivenFactors) {
  double x3[24] = {}, y3[24] = {}, x4[24] = {}, y4[24] = {};
  x3[1] = x3[17] = -0.0647249;
  for (int i : {4, 5, 13, 14})
    x3[i] = 0.00323625;
  y3[1] = y3[2] = -0.221607;
  y3[4] = y3[5] = 0.199446;
  y3[13] = y3[14] = 0.227147;
  y3[16] = y3[17] = -0.229917;
  x4[7] = x4[8] = -0.252427;
  for (int i : {10, 11, 19, 20})
    x4[i] = 0.268608;
  x4[22] = x4[23] = -0.255663;
  for (int i : {7, 8, 22, 23})
    y4[i] = -0.00277008;
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(ENVELOPE_SHAPES[3][i], x3[i]) << "shape 3 x, point " << i;
    EXPECT_EQ(ENVELOPE_SHAPES[3][24 + i], y3[i]) << "shape 3 y, point " << i;
    EXPECT_EQ(ENVELOPE_SHAPES[4][i], x4[i]) << "shape 4 x, point " << i;
    EXPECT_EQ(ENVELOPE_SHAPES[4][24 + i], y4[i]) << "shape 4 y, point " << i;
  }
  // Point 5 of shape 3 on the 600 x 700 box: ceil(0.00323625 x 300 - 0.5) = 1.
  IPOINT plain[24], moved[24];
  InitEnvelopePoints(0, 0, 600, 700, plain);
  ASSERT_TRUE(MakeShapeEnvelope(IRECT{0, 0, 600, 700}, 3, 100, false, moved));
  EXPECT_EQ(moved[5].x - plain[5].x, 1);
}

}  // namespace
