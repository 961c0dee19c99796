/*
 * Checks how a glyph works with its mask, a second outline held in g.mask: exchanging the two,
 * copying the mask into one master, and setting the flag bits that tell how far the two agree. A
 * test builds both outlines node by node, calls a GLYPH method and compares the text from Describe
 * or DescribeAll with the expected one. maskWidth has to be set before MaskToMaster, which hands
 * it to the master as its width. The refusal and comparison tests run tables of cases and build a
 * fresh glyph for each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;
using fixtures::DescribeAll;

// The two bits that CompareWithMask decides; the tests treat all other flag bits as foreign to it.
constexpr uint32_t kBothBits = GLYPH::kMaskSameStructure | GLYPH::kMaskSameStarts;

// Outline and mask differ in master count (2 and 1) as well as in nodes, so a swap that exchanged
// only the nodes would show in the descriptions.
TEST(GlyphMaskTest, SwapMaskTwiceIsTheIdentity) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 * m, 0); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(100 + 10 * m, 5); });
  g.mask = std::make_unique<CONTOUR>(1);
  AddNode(*g.mask, nMOVE, {{1, 2}});
  AddNode(*g.mask, nCURVE, {{3, 4}, {5, 6}, {7, 8}});
  AddNode(*g.mask, nLINE, {{9, 9}});
  const std::string outline = DescribeAll(g);
  const std::string mask = DescribeAll(*g.mask);
  const uint32_t flags = g.flags;

  g.SwapMask();
  EXPECT_EQ(DescribeAll(g), mask);
  EXPECT_EQ(DescribeAll(*g.mask), outline);
  EXPECT_EQ(g.maskSwapped, 1);
  g.SwapMask();
  EXPECT_EQ(DescribeAll(g), outline);
  EXPECT_EQ(DescribeAll(*g.mask), mask);
  EXPECT_EQ(g.maskSwapped, 0);
  EXPECT_EQ(g.flags, flags);
}

TEST(GlyphMaskTest, SwapMaskWithoutAMask) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 * m, 0); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(100 + 10 * m, 5); });
  const std::string outline = DescribeAll(g);
  g.SwapMask();
  EXPECT_EQ(g.NodeCount(), 0);
  // The emptied outline keeps its two masters, which lets the node added below take a point for
  // each of them.
  EXPECT_EQ(g.Masters(), 2);
  // This check is fatal because the next line dereferences the mask, which SwapMask had to create.
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(DescribeAll(*g.mask), outline);
  EXPECT_EQ(g.maskSwapped, 1);
  AddNode(g, nMOVE,
          [](int, int m) { return SPOINT::Wrap(m, m); });  // the emptied outline is usable
  EXPECT_EQ(Describe(g, 1), "move 1,1");
}

TEST(GlyphMaskTest, MaskToMasterLineBecomesCurve) {
  // Master 1 takes a mask curve whose control polygon runs 100, 300, 100; on
  // master 0 the line from (10, 10) to (610, 260) becomes a curve with its
  // control points a fifth of the way in from each end.
  GLYPH g(2);
  // Master 1 starts with unrelated coordinates, so any point not taken from the mask would show.
  AddNode(g, nMOVE, [](int, int m) { return m == 0 ? SPOINT(10, 10) : SPOINT(-7, -7); });
  AddNode(g, nLINE, [](int, int m) { return m == 0 ? SPOINT(610, 260) : SPOINT(99, 99); });
  g.SetWidth(0, 500);
  g.SetWidth(1, 600);
  g.mask = std::make_unique<CONTOUR>(1);
  AddNode(*g.mask, nMOVE, {{0, 0}});
  // The end point is listed first, then the two control points. The polygon is 100 + 300 + 100 =
  // 500 long, so the share at each end is 100 / 500 = 0.2; on master 0 the first control point
  // gets x = 10 + 0.2 * 600 = 130 and y = 10 + 0.2 * 250 = 60.
  AddNode(*g.mask, nCURVE, {{300, 0}, {0, 100}, {300, 100}});
  g.maskWidth = 640;
  g.MaskToMaster(1);
  EXPECT_EQ(Describe(g, 1), "move 0,0 | curve 300,0 (0,100 300,100)");
  EXPECT_EQ(Describe(g, 0), "move 10,10 | curve 610,260 (130,60 490,210)");
  EXPECT_EQ(g.Width(0), 500);
  EXPECT_EQ(g.Width(1), 640);

  // A mask curve collapsed onto its start has no proportions: thirds.
  GLYPH h(2);
  AddNode(h, nMOVE, {{0, 0}});
  AddNode(h, nLINE, {{300, 600}});
  h.mask = std::make_unique<CONTOUR>(1);
  AddNode(*h.mask, nMOVE, {{50, 50}});
  AddNode(*h.mask, nCURVE, {{50, 50}, {50, 50}, {50, 50}});
  h.MaskToMaster(0);
  EXPECT_EQ(Describe(h, 0), "move 50,50 | curve 50,50 (50,50 50,50)");
  // A third of the way from (0, 0) to (300, 600) is (100, 200), and two thirds is (200, 400).
  EXPECT_EQ(Describe(h, 1), "move 0,0 | curve 300,600 (100,200 200,400)");
}

TEST(GlyphMaskTest, MaskToMasterCurveBecomesLine) {
  // The control points go to 0.3333 and 0.6666 of the mask's straight
  // segment, which over 30000 units is not a third.
  GLYPH g(2);
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nCURVE, {{300, 0}, {0, 100}, {300, 100}});
  g.mask = std::make_unique<CONTOUR>(1);
  AddNode(*g.mask, nMOVE, {{-15000, 0}});
  AddNode(*g.mask, nLINE, {{15000, 300}});
  g.maskWidth = 100000;  // does not fit a width: saturates
  g.MaskToMaster(0);
  // The node stays a curve because master 1 still needs its control points. In x, -15000 + 0.3333
  // * 30000 = -5001 and -15000 + 0.6666 * 30000 = 4998; in y, 99.99 and 199.98 round to 100 and
  // 200.
  EXPECT_EQ(Describe(g, 0), "move -15000,0 | curve 15000,300 (-5001,100 4998,200)");
  EXPECT_EQ(Describe(g, 1), "move 0,0 | curve 300,0 (0,100 300,100)");
  EXPECT_EQ(g.Width(0), 32767);
}

TEST(GlyphMaskTest, MaskToMasterRefusals) {
  struct Case {
    const char* name;
    int32_t master;
    void (*mask)(CONTOUR&);
  };
  const Case cases[] = {
      {"a different node count", 0,
       [](CONTOUR& m) {
         AddNode(m, nMOVE, {{1, 1}});
       }},
      {"a contour starting elsewhere", 0,
       [](CONTOUR& m) {
         AddNode(m, nMOVE, {{1, 1}});
         // The node count matches the outline's here; only the second node's type differs, a move
         // where the outline has a line.
         AddNode(m, nMOVE, {{2, 2}});
       }},
      {"a master past the glyph's", 2,
       [](CONTOUR& m) {
         // This mask fits the outline, so the master index alone must cause the refusal.
         AddNode(m, nMOVE, {{1, 1}});
         AddNode(m, nLINE, {{2, 2}});
       }},
      {"a negative master", -1,
       [](CONTOUR& m) {
         AddNode(m, nMOVE, {{1, 1}});
         AddNode(m, nLINE, {{2, 2}});
       }},
  };
  for (const Case& c : cases) {
    GLYPH g(2);
    AddNode(g, nMOVE, {{0, 0}});
    AddNode(g, nLINE, {{300, 0}});
    g.SetWidth(0, 500);
    g.SetWidth(1, 600);
    const std::string before = DescribeAll(g);
    g.mask = std::make_unique<CONTOUR>(1);
    c.mask(*g.mask);
    // Differs from both widths set above, so a refusal that still copied the width would be
    // noticed.
    g.maskWidth = 77;
    g.MaskToMaster(c.master);
    EXPECT_EQ(DescribeAll(g), before) << c.name;
    EXPECT_EQ(g.Width(0), 500) << c.name;
    EXPECT_EQ(g.Width(1), 600) << c.name;
  }
}

TEST(GlyphMaskTest, MaskToMasterOnOneMaster) {
  GLYPH g(1);
  AddNode(g, nMOVE, {{0, 0}});
  g.MaskToMaster(0);  // no mask
  EXPECT_EQ(Describe(g), "move 0,0");

  // Whatever the mask's nodes, it replaces the outline; the index is not used.
  g.mask = std::make_unique<CONTOUR>(2);
  // The two mask masters differ by one unit in x; the expected 5,5 shows that the mask's master 0
  // is the one copied.
  AddNode(*g.mask, nMOVE, [](int, int m) { return SPOINT::Wrap(5 + m, 5); });
  AddNode(*g.mask, nOFF, [](int, int m) { return SPOINT::Wrap(6 + m, 6); });
  g.maskWidth = 321;
  g.MaskToMaster(7);
  EXPECT_EQ(DescribeAll(g), "1 masters\nmove 5,5 | off 6,6");
  EXPECT_EQ(g.Width(0), 321);
}

TEST(GlyphMaskTest, CompareWithMask) {
  struct Case {
    const char* name;
    void (*outline)(CONTOUR&);
    void (*mask)(CONTOUR&);  // null: no mask
    uint32_t expected;
  };
  // The common outline starts at the lower left corner of its box and has a curve as its third
  // node.
  auto square = [](CONTOUR& c) {
    AddNode(c, nMOVE, {{0, 0}});
    AddNode(c, nLINE, {{100, 0}});
    AddNode(c, nCURVE, {{100, 100}, {120, 30}, {120, 70}});
    AddNode(c, nLINE, {{0, 100}});
  };
  const Case cases[] = {
      {"same structure, inner points moved", square,
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{1000, 1000}});
         AddNode(c, nLINE, {{1400, 1010}});
         AddNode(c, nCURVE, {{1380, 1200}, {1500, 1000}, {1450, 1100}});
         AddNode(c, nLINE, {{1000, 1200}});
       },
       kBothBits},
      {"start moved across its box", square,
       [](CONTOUR& c) {
         // The third node is a line where the outline has a curve, and the structure still counts
         // as the same. The start lies at the right edge instead of the left, which clears only
         // the second bit.
         AddNode(c, nMOVE, {{100, 0}});
         AddNode(c, nLINE, {{0, 0}});
         AddNode(c, nLINE, {{0, 100}});
         AddNode(c, nLINE, {{100, 100}});
       },
       GLYPH::kMaskSameStructure},
      {"a different node count", square,
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
       },
       0},
      {"no mask", square, nullptr, 0},
      {"both hairlines",
       [](CONTOUR& c) {
         // Both boxes have no width, so the start's place across them cannot be found by dividing;
         // it must count as equal.
         AddNode(c, nMOVE, {{50, 0}});
         AddNode(c, nLINE, {{50, 300}});
       },
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{70, 0}});
         AddNode(c, nLINE, {{70, 100}});
       },
       kBothBits},
      {"a flat hairline against a box, start at 0 %",
       [](CONTOUR& c) {
         // The box has no height, and the start then counts as 0 % up. That agrees with a mask
         // starting at the bottom of its box, but not with one starting at the top, as in the next
         // case.
         AddNode(c, nMOVE, {{0, 40}});
         AddNode(c, nLINE, {{300, 40}});
       },
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nLINE, {{300, 300}});
       },
       kBothBits},
      {"a flat hairline against a box, start at 100 %",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 40}});
         AddNode(c, nLINE, {{300, 40}});
       },
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 300}});
         AddNode(c, nLINE, {{300, 0}});
       },
       GLYPH::kMaskSameStructure},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    c.outline(g);
    if (c.mask) {
      g.mask = std::make_unique<CONTOUR>(1);
      c.mask(*g.mask);
    }
    g.flags |= kBothBits;  // stale bits must not survive
    const uint32_t others = g.flags & ~kBothBits;
    g.CompareWithMask();
    EXPECT_EQ(g.flags & kBothBits, c.expected) << c.name;
    EXPECT_EQ(g.flags & ~kBothBits, others) << c.name;
  }
}

}  // namespace
