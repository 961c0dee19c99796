#include "model/autohint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/glyph.h"
#include "model/program_options.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

using Hints = std::vector<std::pair<int, int>>;

// Hints of one direction on one master as (position, width) pairs.
Hints HintsOf(const GLYPH& g, int direction, int m = 0) {
  Hints out;
  if (!g.hints) return out;
  const EXARRAY<SHINT>& list = g.hints->Hints(direction);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const SHINT& v = list.data()[i * g.hints->masters + m];
    out.emplace_back(v.position, v.width);
  }
  return out;
}

std::vector<std::pair<int, int>> LinkNodes(const GLYPH& g, int direction) {
  std::vector<std::pair<int, int>> out;
  for (const HLINK& l : fixtures::LinksOf(g, direction))
    out.emplace_back(l.node1, l.node2);
  return out;
}

std::vector<REPLACERECORD> TableOf(const GLYPH& g) {
  std::vector<REPLACERECORD> out;
  if (g.hints) out.assign(g.hints->replaceTable.begin(), g.hints->replaceTable.end());
  return out;
}

// A closed polygon of line nodes, in the order given.
void AddPolygon(CONTOUR& c, const std::vector<std::pair<int, int>>& points) {
  AddNode(c, nMOVE, {points[0]});
  for (size_t i = 1; i < points.size(); ++i)
    AddNode(c, nLINE, {points[i]});
}

// Counter-clockwise box, the direction the autohinter takes as it is.
void AddBox(CONTOUR& c, int x0, int y0, int x1, int y1) {
  AddPolygon(c, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

void Autohint(GLYPH& g, const std::vector<int16_t>& zones = {}, int32_t upm = 1000) {
  g.Autohint(0, zones.data(), int32_t(zones.size() / 2), upm);
}

class AutohintTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = *g_Options; }
  void TearDown() override { *g_Options = saved_; }

 private:
  PROGRAM_OPTIONS saved_;
};

TEST_F(AutohintTest, TallBoxGetsItsStemAndBothGhosts) {
  GLYPH g;
  AddBox(g, 0, 0, 100, 700);
  Autohint(g);
  EXPECT_EQ(HintsOf(g, 2), (Hints{{0, 100}}));
  // 700 is too wide for a horizontal stem; the flat bottom and top get ghosts.
  EXPECT_EQ(HintsOf(g, 1), (Hints{{21, -21}, {700, -20}}));
  EXPECT_TRUE(g.hints->replaceTable.IsEmpty());

  // A second run finds only what the glyph already has.
  Autohint(g);
  EXPECT_EQ(HintsOf(g, 2), (Hints{{0, 100}}));
  EXPECT_EQ(HintsOf(g, 1), (Hints{{21, -21}, {700, -20}}));
}

TEST_F(AutohintTest, StemWidthAndRatioLimits) {
  struct Case {
    const char* name;
    int width;
    int height;
    double ratio;
    Hints vertical;
  };
  const Case cases[] = {
      {"19 apart is too narrow", 19, 300, 2.0, {}},
      {"20 apart is a stem", 20, 300, 2.0, {{0, 20}}},
      {"200 apart is a stem", 200, 300, 2.0, {{0, 200}}},
      {"201 apart is too wide", 201, 300, 2.0, {}},
      {"150 over edges of 70 exceeds ratio 1", 150, 70, 1.0, {}},
      {"150 over edges of 76 is within ratio 1", 150, 76, 1.0, {{0, 150}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->AutohintingVRatio = c.ratio;
    GLYPH g;
    AddBox(g, 0, 0, c.width, c.height);
    Autohint(g);
    EXPECT_EQ(HintsOf(g, 2), c.vertical);
  }
}

TEST_F(AutohintTest, NearbySegmentsOfOneDirectionMergeIntoOneEdge) {
  // The left side steps in by `offset` halfway up; both halves run down.
  struct Case {
    const char* name;
    int offset;
    int32_t upm;
    Hints vertical;
  };
  const Case cases[] = {
      {"5 apart merge", 5, 1000, {{5, 95}}},
      {"6 apart stay apart", 6, 1000, {{0, 100}, {6, 94}}},
      {"tolerance grows with the em", 6, 2048, {{6, 94}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 400}, {c.offset, 400}, {c.offset, 200}, {0, 200}});
    Autohint(g, {}, c.upm);
    EXPECT_EQ(HintsOf(g, 2), c.vertical);
  }
}

TEST_F(AutohintTest, CurveHandlesCountAsTangentsOfTheirLength) {
  // The right side is one straight cubic whose handles of length h stand for
  // edges reaching 1.3 h from each end; together they must reach 70.
  struct Case {
    const char* name;
    int handle;
    Hints vertical;
  };
  const Case cases[] = {
      {"two tangents of 34 are too short", 26, {}},
      {"two tangents of 35 make an edge", 27, {{0, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    AddNode(g, nMOVE, {{0, 0}});
    AddNode(g, nLINE, {{100, 0}});
    AddNode(g, nCURVE, {{100, 700}, {100, c.handle}, {100, 700 - c.handle}});
    AddNode(g, nLINE, {{0, 700}});
    Autohint(g);
    EXPECT_EQ(HintsOf(g, 2), c.vertical);
  }
}

TEST_F(AutohintTest, NodeLimit) {
  // A box whose left side is cut into many short segments of one edge.
  struct Case {
    const char* name;
    int32_t nodes;
    bool hinted;
  };
  const Case cases[] = {{"1000 nodes are hinted", 1000, true},
                        {"1001 are left alone", 1001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    AddBox(g, 0, 0, 100, 1500);
    for (int32_t j = 1; j <= c.nodes - 4; ++j)
      AddNode(g, nLINE, {{0, 1500 - j}});
    ASSERT_EQ(g.NodeCount(), c.nodes);
    const std::string before = fixtures::Describe(g);
    Autohint(g);
    EXPECT_EQ(fixtures::Describe(g), before);
    if (c.hinted) {
      EXPECT_EQ(HintsOf(g, 2), (Hints{{0, 100}}));
      EXPECT_EQ(HintsOf(g, 1), (Hints{{21, -21}, {1500, -20}}));
    } else {
      EXPECT_EQ(g.hints, nullptr);
    }
  }
}

TEST_F(AutohintTest, GhostsFollowTheZonesAndSkipKnownEdges) {
  // A step: the ledge at y = 350 is flat but neither bottom nor top.
  auto step = [](GLYPH& g) {
    AddPolygon(g, {{0, 0}, {300, 0}, {300, 350}, {150, 350}, {150, 700}, {0, 700}});
  };
  const Hints plain = {{21, -21}, {700, -20}};
  struct Case {
    const char* name;
    int32_t zoneCount;
    int32_t zoneAt;
    int16_t height;
    Hints horizontal;
  };
  const Case cases[] = {
      {"no zones", 0, 0, 0, plain},
      {"bottom zone gives -21 above the ledge", 1, 0, 20, {{21, -21}, {371, -21}, {700, -20}}},
      {"top zone gives -20 on the ledge", 1, 0, -20, {{21, -21}, {350, -20}, {700, -20}}},
      {"28th zone is taken", 28, 27, 20, {{21, -21}, {371, -21}, {700, -20}}},
      {"zones beyond 28 are cut", 30, 29, 20, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zones that meet nothing of the glyph, but one.
    std::vector<int16_t> zones(size_t(2 * c.zoneCount), 0);
    for (int32_t z = 0; z < c.zoneCount; ++z) {
      zones[size_t(2 * z)] = int16_t(-900 + z);
      zones[size_t(2 * z + 1)] = 1;
    }
    if (c.zoneCount) {
      zones[size_t(2 * c.zoneAt)] = 350;
      zones[size_t(2 * c.zoneAt + 1)] = c.height;
    }
    GLYPH g;
    step(g);
    g.Autohint(0, zones.data(), c.zoneCount, 1000);
    EXPECT_EQ(HintsOf(g, 1), c.horizontal);
  }
}

TEST_F(AutohintTest, EveryKnownHintSuppressesAGhostHoweverManyThereAre) {
  // More existing hints than the first guess of the known list's size; the
  // last one sits on the box's bottom, so the bottom gets no ghost.
  GLYPH g;
  AddBox(g, 0, 0, 100, 700);
  g.hints = std::make_unique<HINTSET>(1);
  for (int k = 0; k < 1100; ++k) {
    const SHINT v(int16_t(k == 1099 ? -50 : 1000 + k), 50);
    g.hints->hhints.Append(&v, 1);
  }
  Autohint(g);
  const Hints h = HintsOf(g, 1);
  ASSERT_EQ(h.size(), 1101u);
  EXPECT_EQ(h.back(), std::make_pair(700, -20));
}

TEST_F(AutohintTest, LinkEdgesCountAsKnown) {
  GLYPH g;
  AddBox(g, 0, 0, 100, 700);
  // A bottom ghost link on node 0: y = 0 is an edge already.
  fixtures::AddLink(g, 1, HLINK{0, HLINK::kBottomGhost});
  Autohint(g);
  EXPECT_EQ(HintsOf(g, 1), (Hints{{700, -20}}));
}

TEST_F(AutohintTest, RemoveHintsOptionClearsHintsButKeepsLinks) {
  g_Options->AutohintingRemoveHints = 1;
  GLYPH g;
  AddBox(g, 0, 0, 100, 700);
  g.hints = std::make_unique<HINTSET>(1);
  const SHINT old(300, 40);
  g.hints->vhints.Append(&old, 1);
  fixtures::AddLink(g, 2, HLINK{1, 2});
  Autohint(g);
  EXPECT_EQ(HintsOf(g, 2), (Hints{{0, 100}}));
  EXPECT_EQ(LinkNodes(g, 2), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(AutohintTest, StemsOfEveryMasterComeFromTheEdgeNodes) {
  GLYPH g(2);
  auto add = [&](uint16_t kind, int x0, int y, int x1) {
    AddNode(g, kind, [&](int, int m) { return SPOINT::Wrap(m ? x1 : x0, y); });
  };
  add(nMOVE, 0, 0, 0);
  add(nLINE, 100, 0, 180);
  add(nLINE, 100, 700, 180);
  add(nLINE, 0, 700, 0);
  Autohint(g);
  EXPECT_EQ(HintsOf(g, 2, 0), (Hints{{0, 100}}));
  EXPECT_EQ(HintsOf(g, 2, 1), (Hints{{0, 180}}));
  EXPECT_EQ(HintsOf(g, 1, 1), (Hints{{21, -21}, {700, -20}}));
}

TEST_F(AutohintTest, ConvertedOrReversedOutlineComesBackWithWhatNamesItsNodes) {
  struct Case {
    const char* name;
    std::function<void(GLYPH&)> build;
    Hints vertical;
  };
  // Two bars whose stems overlap across x, one above the other, so that the
  // glyph needs a replacement program; a link on the last node.
  const Case cases[] = {
      {"quadratic right side",
       [](GLYPH& g) {
         AddNode(g, nMOVE, {{0, 0}});
         AddNode(g, nLINE, {{100, 0}});
         AddNode(g, nOFF, {{100, 200}});
         AddNode(g, nOFF, {{100, 500}});
         AddNode(g, nLINE, {{100, 700}});
         AddNode(g, nLINE, {{0, 700}});
         AddBox(g, 50, 800, 150, 900);
       },
       {{0, 100}, {50, 100}}},
      {"clockwise, both bars in one contour",
       [](GLYPH& g) {
         AddPolygon(g, {{100, 0},
                        {0, 0},
                        {0, 300},
                        {50, 400},
                        {50, 700},
                        {150, 700},
                        {150, 400},
                        {100, 300}});
       },
       {{0, 100}, {50, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    c.build(g);
    const int32_t last = g.NodeCount() - 1;
    fixtures::AddLink(g, 1, HLINK{last, HLINK::kTopGhost});
    g.ttData = std::make_unique<TTGLYPHDATA>();
    g.ttData->advance_width = 321;
    g.hintingProgram = {0xB0, 0x01};
    const std::string before = fixtures::Describe(g);

    Autohint(g);
    EXPECT_EQ(fixtures::Describe(g), before);
    EXPECT_EQ(HintsOf(g, 2), c.vertical);
    EXPECT_EQ(LinkNodes(g, 1), (std::vector<std::pair<int, int>>{{last, HLINK::kTopGhost}}));
    EXPECT_EQ(g.ttData ? g.ttData->advance_width : 0, 321);
    EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{0xB0, 0x01}));

    // The program is the one the glyph's own outline gives.
    const std::vector<REPLACERECORD> table = TableOf(g);
    EXPECT_FALSE(table.empty());
    for (const REPLACERECORD& r : table)
      if (r.type == REPLACERECORD::kPoint) EXPECT_LT(std::abs(r.index), g.NodeCount());
    GLYPH fresh(g);
    fresh.hints->ClearReplaceTable();
    fresh.AutoReplace();
    EXPECT_EQ(TableOf(fresh), table);
  }
}

}  // namespace
