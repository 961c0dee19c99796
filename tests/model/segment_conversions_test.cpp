/*
 * Checks the edits that turn one outline segment into another kind: line to curve, any non-move
 * node to line, a quadratic run to a curve, and the balancing of a curve's handles. Each test
 * builds a small outline, runs the edit with a context naming a master and collecting a redraw
 * box, and compares the outline as text. An edit returns 1 when it did something and 0 when it
 * refused or changed nothing. Beyond geometry, the tests pin the side effects on a glyph: links
 * and the current node follow renumbering, and stored TrueType data go once they no longer fit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::BuildOutline;
using fixtures::Describe;

// Only the master is set; the redraw box starts out empty, which the refusal tests rely on.
GEOMCONTEXT ContextFor(int master) {
  GEOMCONTEXT context;
  context.master = master;
  return context;
}

// move (0, 0), line (300, 0), line (300, 300): a triangle with straight sides.
void AddTriangle(GLYPH& g, int dx = 0) {
  AddNode(g, nMOVE, {{dx, 0}});
  AddNode(g, nLINE, {{dx + 300, 0}});
  AddNode(g, nLINE, {{dx + 300, 300}});
}

// Gives a glyph something to lose, so a test can see whether an edit drops it. Other tests compare
// these exact bytes and their count, so they must change together.
void GiveTrueTypeState(GLYPH& g) {
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.hintingProgram = {0xB0, 0x01, 0x02};
}

TEST(LineToCurveTest, PlacesHandlesAtTheEditorsFactors) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    const char* expected;  // the outline after converting node 1
  };
  // Describe prints the end point first and the two handles in brackets. The factors are 0.3333
  // and 0.6666: 300 * 0.3333 = 99.99 rounds to 100, while 30000 * 0.3333 is 9999. In the last case
  // the difference is 65535, which does not fit in 16 bits, so it has to be computed in a wider
  // type.
  const Case cases[] = {
      {"third of 300 rounds to 100", 0, 0, 300, 0, "move 0,0 | curve 300,0 (100,0 200,0)"},
      {"backwards rounds the negative way", 300, 0, 0, 0, "move 300,0 | curve 0,0 (200,0 100,0)"},
      // 1/3 and 2/3 would give 10000 and 20000 here.
      {"long line shows the factors", 0, 0, 30000, 0, "move 0,0 | curve 30000,0 (9999,0 19998,0)"},
      {"diagonal from an offset start", 100, -50, 400, 250,
       "move 100,-50 | curve 400,250 (200,50 300,150)"},
      {"full 16-bit span", -32768, 32767, 32767, -32768,
       "move -32768,32767 | curve 32767,-32768 (-10925,10924 10918,-10919)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    AddNode(g, nMOVE, {{c.x0, c.y0}});
    AddNode(g, nLINE, {{c.x1, c.y1}});
    GEOMCONTEXT context = ContextFor(0);
    EXPECT_EQ(g.LineToCurve(&context, 1), 1);
    EXPECT_EQ(Describe(g), c.expected);
    EXPECT_EQ(g.GetNode(1)->header, nCURVE);
  }
}

TEST(LineToCurveTest, OnAMoveNodeMakesTheClosingSegmentExplicit) {
  GLYPH g;
  AddTriangle(g);
  AddTriangle(g, 1000);
  // The move node is selected so that the test can show the inserted curve taking over its
  // selection.
  g.GetNode(0)->header = nMOVE | nSELECTED;
  GEOMCONTEXT context = ContextFor(0);
  ASSERT_EQ(g.LineToCurve(&context, 0), 1);
  // The curve goes after the first contour's last node and before the second
  // contour; the move node is left as it was.
  EXPECT_EQ(Describe(g),
            "move 0,0 | line 300,0 | line 300,300 | curve 0,0 (200,200 100,100)"
            " | move 1000,0 | line 1300,0 | line 1300,300");
  EXPECT_EQ(g.GetNode(0)->header, nMOVE | nSELECTED);
  EXPECT_EQ(g.GetNode(3)->header, nCURVE | nSELECTED);

  // The same on the second contour appends at the end of the outline.
  ASSERT_EQ(g.LineToCurve(&context, 4), 1);
  EXPECT_EQ(g.NodeCount(), 8);
  EXPECT_EQ(Describe(g).substr(Describe(g).rfind('|')), "| curve 1000,0 (1200,200 1100,100)");
}

TEST(LineToCurveTest, KeepsOnlyTheSelectionBit) {
  GLYPH g;
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nLINE | nSELECTED | nSMOOTH, {{300, 0}});
  AddNode(g, nLINE | nFIXED, {{300, 300}});
  GEOMCONTEXT context = ContextFor(0);
  // Converting a line keeps the node count, so index 2 still names the third node afterwards.
  ASSERT_EQ(g.LineToCurve(&context, 1), 1);
  ASSERT_EQ(g.LineToCurve(&context, 2), 1);
  EXPECT_EQ(g.GetNode(1)->header, nCURVE | nSELECTED);
  EXPECT_EQ(g.GetNode(2)->header, nCURVE);
}

TEST(LineToCurveTest, RefusesWhatIsNotAStraightSegment) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, std::pair<int, int>>> nodes;
    int node;
    int master;
  };
  // clang-format off
  const Case cases[] = {
      {"already a curve", {{nMOVE, {0, 0}}, {nCURVE, {300, 0}}}, 1, 0},
      {"zero length", {{nMOVE, {0, 0}}, {nLINE, {0, 0}}}, 1, 0},
      {"closing segment of zero length", {{nMOVE, {0, 0}}, {nLINE, {300, 0}}, {nLINE, {0, 0}}}, 0, 0},
      {"contour of a move alone", {{nMOVE, {0, 0}}}, 0, 0},
      {"off-curve node", {{nMOVE, {0, 0}}, {nOFF, {100, 100}}, {nLINE, {300, 0}}}, 1, 0},
      {"line ending a quadratic run", {{nMOVE, {0, 0}}, {nOFF, {100, 100}}, {nLINE, {300, 0}}}, 2, 0},
      {"closing segment after an off-curve node", {{nMOVE, {0, 0}}, {nLINE, {300, 0}}, {nOFF, {300, 300}}}, 0, 0},
      {"index below range", {{nMOVE, {0, 0}}, {nLINE, {300, 0}}}, -1, 0},
      {"index past the end", {{nMOVE, {0, 0}}, {nLINE, {300, 0}}}, 2, 0},
      {"line without a node before it", {{nLINE, {300, 0}}}, 0, 0},
      {"window on the blend", {{nMOVE, {0, 0}}, {nLINE, {300, 0}}}, 1, -1},
      {"master the glyph lacks", {{nMOVE, {0, 0}}, {nLINE, {300, 0}}}, 1, 1},
  };
  // clang-format on

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    for (const auto& [header, p] : c.nodes) {
      // Curves get handles at their end point; only their kind matters here.
      if (header == nCURVE)
        AddNode(g, header, {p, p, p});
      else
        AddNode(g, header, {p});
    }
    GiveTrueTypeState(g);
    const std::string before = Describe(g);
    GEOMCONTEXT context = ContextFor(c.master);
    EXPECT_EQ(g.LineToCurve(&context, c.node), 0);
    EXPECT_EQ(Describe(g), before);
    EXPECT_NE(g.ttData, nullptr);
    EXPECT_TRUE(context.box.IsEmpty());
  }
}

TEST(SegmentConversionsTest, RunWithoutAWindow) {
  GLYPH g;
  AddTriangle(g);
  AddNode(g, nCURVE, {{0, 0}, {0, 200}, {0, 100}});
  // These two edits rewrite all masters, so they can do without a context. A context that is given
  // must still name an existing master, or they refuse.
  EXPECT_EQ(g.LineToCurve(nullptr, 1), 1);
  EXPECT_EQ(g.NodeToLine(nullptr, 3), 1);
  EXPECT_EQ(Describe(g), "move 0,0 | curve 300,0 (100,0 200,0) | line 300,300 | line 0,0");
  EXPECT_EQ(g.BalanceCurve(nullptr, 1), 0);  // it needs the master to work on
}

TEST(LineToCurveTest, ConvertsEveryMaster) {
  GLYPH g(3);
  // Master m: a line from (0, 10m) to (300 + 30m, 10m); master 2 has no length
  // on the closing segment of a second contour, the others do.
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(0, 10 * m); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(300 + 30 * m, 10 * m); });
  AddNode(g, nMOVE, [](int, int) { return SPOINT(500, 500); });
  AddNode(g, nLINE, [](int, int m) { return m == 2 ? SPOINT(500, 500) : SPOINT(800, 500); });
  // The context names master 2, yet the conversion has to reach masters 0 and 1 as well, since all
  // masters share one node structure.
  GEOMCONTEXT context = ContextFor(2);
  ASSERT_EQ(g.LineToCurve(&context, 1), 1);
  EXPECT_EQ(Describe(g, 0), "move 0,0 | curve 300,0 (100,0 200,0) | move 500,500 | line 800,500");
  EXPECT_EQ(Describe(g, 1),
            "move 0,10 | curve 330,10 (110,10 220,10) | move 500,500 | line 800,500");
  EXPECT_EQ(Describe(g, 2),
            "move 0,20 | curve 360,20 (120,20 240,20) | move 500,500 | line 500,500");
  // Zero length on one master only still converts; that master's handles sit
  // on the point.
  ASSERT_EQ(g.LineToCurve(&context, 2), 1);
  EXPECT_EQ(Describe(g, 0).substr(Describe(g, 0).rfind('|')), "| curve 500,500 (700,500 600,500)");
  EXPECT_EQ(Describe(g, 2).substr(Describe(g, 2).rfind('|')), "| curve 500,500 (500,500 500,500)");
}

TEST(LineToCurveTest, MovingAClosingCurveInRenumbersLaterLinks) {
  GLYPH g;
  AddTriangle(g);
  AddTriangle(g, 1000);
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  // The closing curve becomes node 3. The link (1, 2) lies before it and stays, while (3, 5)
  // becomes (4, 6): the node that was at the insertion index moves too.
  const HLINK links[] = {HLINK(1, 2), HLINK(3, 5)};
  g.hints->hlinks->Append(links, 2);
  GEOMCONTEXT context = ContextFor(0);
  ASSERT_EQ(g.LineToCurve(&context, 0), 1);
  EXPECT_EQ(g.hints->hlinks->data()[0], HLINK(1, 2));
  EXPECT_EQ(g.hints->hlinks->data()[1], HLINK(4, 6));
}

TEST(NodeToLineTest, KeepsTheEndPointsAndDropsEverythingElse) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(0, m); });
  // Point 0 of master m is (300 + m, 7 m); the handles differ per master too.
  AddNode(g, nCURVE | nSELECTED | nSMOOTH,
          [](int k, int m) { return SPOINT::Wrap(300 + m + 1000 * k, 7 * m + 1000 * k); });
  AddNode(g, nOFF | nSELECTED, [](int, int m) { return SPOINT::Wrap(400, 400 + m); });
  AddNode(g, nLINE | nSELECTED | nFIXED, [](int, int) { return SPOINT(0, 400); });
  GEOMCONTEXT context = ContextFor(1);
  // A curve, an off-curve node and a line in turn. Each becomes a line to its own point 0 on both
  // masters and loses all flags, the selection included, whereas LineToCurve keeps the selection.
  for (int i : {1, 2, 3}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.NodeToLine(&context, i), 1);
    EXPECT_EQ(g.GetNode(i)->header, nLINE);
  }
  EXPECT_EQ(Describe(g, 0), "move 0,0 | line 300,0 | line 400,400 | line 0,400");
  EXPECT_EQ(Describe(g, 1), "move 0,1 | line 301,7 | line 400,401 | line 0,400");
  EXPECT_EQ(g.NodeToLine(&context, 0), 0);  // a move node
  EXPECT_EQ(g.NodeToLine(&context, -1), 0);
  EXPECT_EQ(g.NodeToLine(&context, 4), 0);
  context.master = -1;
  EXPECT_EQ(g.NodeToLine(&context, 1), 0);
  // The glyph has masters 0 and 1, so 2 is the first index past the range.
  context.master = 2;
  EXPECT_EQ(g.NodeToLine(&context, 1), 0);
  EXPECT_EQ(g.NodeCount(), 4);
}

// The selection of every node as text: '*' selected, '.' not.
std::string Selection(const CONTOUR& c) {
  std::string s;
  for (int32_t i = 0; i < c.NodeCount(); ++i)
    s += c.GetNode(i)->IsSelected() ? '*' : '.';
  return s;
}

TEST(SegmentConversionsTest, DropTheTrueTypeDataAndKeepTheEditingState) {
  using Edit = int (CONTOUR::*)(GEOMCONTEXT*, int32_t);
  // Pairs each edit with the glyph state expected after it. Every case starts from the same
  // outline, with all eight nodes selected.
  struct Case {
    const char* name;
    Edit edit;
    int node;
    int32_t currentNode;  // afterwards; 6 before
    HLINK link;           // afterwards; (5, 7) before
    bool tableKept;
    const char* selection;
  };
  // Nodes 0-4: move, line, curve, off, line; nodes 5-7: move, line, line.
  const Case cases[] = {
      // The node count stays: so do the current node, the links and the
      // replacement table; only the straightened node loses its selection.
      {"curve to line", &CONTOUR::NodeToLine, 2, 6, HLINK(5, 7), true, "**.*****"},
      {"line to curve", &CONTOUR::LineToCurve, 1, 6, HLINK(5, 7), true, "********"},
      // A curve inserted after node 4: later nodes, and the current node with
      // them, move up by one; the replacement table would name wrong nodes.
      {"closing segment to curve", &CONTOUR::LineToCurve, 0, 7, HLINK(6, 8), false, "*********"},
      // The off-curve node and the line after it become one curve.
      {"quadratic run to curve", &CONTOUR::OffRunToCurve, 3, 5, HLINK(4, 6), false, "***.***"},
  };
  for (const Case& c : cases) {
    // Glyph data must be looked after even when the caller holds only a CONTOUR reference, so each
    // edit runs both ways and must give the same result.
    for (bool throughOutline : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (throughOutline ? ", called on the outline" : ""));
      GLYPH g;
      BuildOutline(g,
                   "M* 0,0; L* 300,0; C* 300,300 300,100 300,200; O* 150,450; L* 0,300;"
                   "M* 1000,0; L* 1300,0; L* 1300,300");
      GiveTrueTypeState(g);
      g.hints = std::make_unique<HINTSET>(1);
      g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
      // Link and current node point into the second contour, behind every edited node, so any
      // insertion or removal has to shift them. Inserting one node gives (6, 8) and 7; merging two
      // nodes into one gives (4, 6) and 5.
      const HLINK link(5, 7);
      g.hints->hlinks->Append(&link, 1);
      const REPLACERECORD record{REPLACERECORD::kPoint, 5};
      g.hints->replaceTable.Append(&record, 1);
      // Set beforehand so that its clearing together with the replacement table can be seen.
      g.flags |= GLYPH::kReplacementDone;
      g.currentNode = 6;
      GEOMCONTEXT context = ContextFor(0);
      CONTOUR& outline = g;
      ASSERT_EQ(
          throughOutline ? (outline.*c.edit)(&context, c.node) : (g.*c.edit)(&context, c.node), 1);
      EXPECT_EQ(g.ttData, nullptr);
      EXPECT_TRUE(g.hintingProgram.empty());
      EXPECT_EQ(g.currentNode, c.currentNode);
      EXPECT_EQ(g.hints->hlinks->data()[0], c.link);
      EXPECT_EQ(g.hints->replaceTable.count, c.tableKept ? 1 : 0);
      // The hint flags follow the table.
      EXPECT_EQ((g.flags & GLYPH::kReplacementDone) != 0, c.tableKept);
      EXPECT_EQ(Selection(g), c.selection);
    }
  }
}

TEST(SegmentConversionsTest, ConvertAPlainOutline) {
  // A mask layer or a work outline has nothing hanging on it.
  CONTOUR c;
  BuildOutline(c, "M 0,0; L 300,0; C 300,300 300,100 300,200; O 150,450; L 0,300");
  GEOMCONTEXT context = ContextFor(0);
  // The order fixes the indices. The closing curve is appended as node 5; merging nodes 3 and 4
  // then puts the fitted curve at 3, with handles (200, 400) and (100, 400), and the closing curve
  // at 4. Balancing moves the fitted handles to (217, 383) and (83, 383).
  EXPECT_EQ(c.NodeToLine(&context, 2), 1);
  EXPECT_EQ(c.LineToCurve(&context, 0), 1);
  EXPECT_EQ(c.OffRunToCurve(&context, 3), 1);
  EXPECT_EQ(c.BalanceCurve(&context, 3), 1);
  EXPECT_EQ(Describe(c),
            "move 0,0 | line 300,0 | line 300,300 | curve 0,300 (217,383 83,383)"
            " | curve 0,0 (0,200 0,100)");
}

TEST(NodeToLineTest, StraighteningALineOnlyClearsItsFlags) {
  GLYPH g;
  AddTriangle(g);
  g.GetNode(1)->header = nLINE | nSELECTED | nSMOOTH;
  GiveTrueTypeState(g);
  g.currentNode = 1;
  GEOMCONTEXT context = ContextFor(0);
  // The result is 1 although the outline keeps its shape, so a return of 1 does not imply that
  // glyph data were dropped.
  ASSERT_EQ(g.NodeToLine(&context, 1), 1);
  EXPECT_EQ(g.GetNode(1)->header, nLINE);
  // No point moved and no node changed kind: nothing of the glyph is dropped.
  EXPECT_NE(g.ttData, nullptr);
  EXPECT_EQ(g.hintingProgram.size(), 3u);
  EXPECT_EQ(g.currentNode, 1);
}

TEST(SegmentConversionsTest, EditsGrowTheRedrawBox) {
  GLYPH g;
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nLINE, {{300, 0}});
  AddNode(g, nLINE, {{300, 300}});
  AddNode(g, nLINE, {{-50, 400}});
  GEOMCONTEXT context = ContextFor(0);
  // A non-empty box to start with shows that these edits extend what is there; BalanceCurve
  // empties it first.
  context.box = SRECT{-10, -10, -5, -5};
  ASSERT_EQ(g.LineToCurve(&context, 2), 1);  // nodes 1 and 2 join the box
  EXPECT_EQ(context.box, (SRECT{-10, -10, 300, 300}));
  ASSERT_EQ(g.NodeToLine(&context, 3), 1);  // nodes 2 and 3
  EXPECT_EQ(context.box, (SRECT{-50, -10, 300, 400}));
  // Both end points already lie inside the box, so it stays the same.
  ASSERT_EQ(g.LineToCurve(&context, 0), 1);  // the closing segment: nodes 3 and 0
  EXPECT_EQ(context.box, (SRECT{-50, -10, 300, 400}));
}

TEST(BalanceCurveTest, MovesHandlesTowardsTheTangentsMeetingPoint) {
  struct Case {
    const char* name;
    std::pair<int, int> start, handle1, handle2, end;
    int result;
    const char* expected;  // node 1 afterwards
  };
  // clang-format off
  const Case cases[] = {
      {"short handles of a quarter arc", {0, 0}, {0, 10}, {90, 100}, {100, 100}, 1,
       "curve 100,100 (0,55 45,100)"},
      {"long handles of a quarter arc", {0, 0}, {0, 90}, {10, 100}, {100, 100}, 1,
       "curve 100,100 (0,55 45,100)"},
      {"handle on its end point: the other handle gives the direction", {0, 0}, {0, 0}, {90, 100}, {100, 100}, 1,
       "curve 100,100 (50,55 94,100)"},
      {"tangents parallel", {0, 0}, {10, 0}, {90, 0}, {100, 0}, 0,
       "curve 100,0 (10,0 90,0)"},
      {"tangents meet behind the start", {0, 0}, {0, -10}, {90, 100}, {100, 100}, 0,
       "curve 100,100 (0,-10 90,100)"},
      {"meeting point too far away", {0, 0}, {1, 100}, {99, 100}, {100, 0}, 0,
       "curve 100,0 (1,100 99,100)"},
      {"handles beyond the 16-bit range are held at its edge", {-32000, 0}, {-16000, 30000}, {16000, 30000}, {32000, 0}, 1,
       "curve 32000,0 (-14337,32767 14337,32767)"},
      {"all four points equal", {5, 5}, {5, 5}, {5, 5}, {5, 5}, 0,
       "curve 5,5 (5,5 5,5)"},
  };
  // clang-format on

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    AddNode(g, nMOVE, {c.start});
    AddNode(g, nCURVE, {c.end, c.handle1, c.handle2});
    GEOMCONTEXT context = ContextFor(0);
    EXPECT_EQ(g.BalanceCurve(&context, 1), c.result);
    // Skips the move node and the "| " after it, leaving only the curve's text.
    EXPECT_EQ(Describe(g).substr(Describe(g).find('|') + 2), c.expected);
  }
}

TEST(BalanceCurveTest, ChangesOnlyTheContextsMasterAndItsStoredTrueTypeData) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int) { return SPOINT(0, 0); });
  // Point 0 is the end point, 1 and 2 are the handles. Both masters start out equal, so any
  // difference afterwards comes from the edit.
  AddNode(g, nCURVE, [](int k, int) {
    return k == 0 ? SPOINT(100, 100) : k == 1 ? SPOINT(0, 10) : SPOINT(90, 100);
  });
  GiveTrueTypeState(g);
  g.currentNode = 1;
  GEOMCONTEXT context = ContextFor(1);
  context.box = SRECT{-500, -500, -400, -400};
  ASSERT_EQ(g.BalanceCurve(&context, 1), 1);
  EXPECT_EQ(Describe(g, 0), "move 0,0 | curve 100,100 (0,10 90,100)");
  EXPECT_EQ(Describe(g, 1), "move 0,0 | curve 100,100 (0,55 45,100)");
  // Points moved, the node structure did not: the stored glyph data go, the
  // hinting program and the current node stay.
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{0xB0, 0x01, 0x02}));
  EXPECT_EQ(g.currentNode, 1);
  // The box was emptied first and holds only the curve.
  EXPECT_EQ(context.box, (SRECT{0, 0, 100, 100}));

  // Balanced already: the curve comes out unchanged, and nothing is dropped.
  GiveTrueTypeState(g);
  // Zero also means that nothing moved, not only that the node was refused. Dropping the stored
  // data here would lose them for no change.
  EXPECT_EQ(g.BalanceCurve(&context, 1), 0);
  EXPECT_EQ(Describe(g, 1), "move 0,0 | curve 100,100 (0,55 45,100)");
  EXPECT_NE(g.ttData, nullptr);
}

TEST(BalanceCurveTest, RefusesNodesThatAreNotCurves) {
  GLYPH g;
  AddTriangle(g);
  AddNode(g, nCURVE, {{0, 0}, {0, 10}, {0, 20}});
  GiveTrueTypeState(g);
  const std::string before = Describe(g);
  GEOMCONTEXT context = ContextFor(0);
  // Below range, the move, a line, and one past the last node; node 3 is the only curve.
  for (int i : {-1, 0, 1, 4})
    EXPECT_EQ(g.BalanceCurve(&context, i), 0) << i;
  context.master = -1;
  EXPECT_EQ(g.BalanceCurve(&context, 3), 0);
  context.master = 1;
  EXPECT_EQ(g.BalanceCurve(&context, 3), 0);
  EXPECT_EQ(Describe(g), before);
  EXPECT_NE(g.ttData, nullptr);

  GLYPH leading;  // a curve with no node before it
  // Without a node before it the curve has no start point and thus no first tangent.
  AddNode(leading, nCURVE, {{0, 0}, {0, 10}, {0, 20}});
  context.master = 0;
  EXPECT_EQ(leading.BalanceCurve(&context, 0), 0);
}

}  // namespace

namespace {

TEST(OffRunToCurveTest, RunsBecomeFittedCurves) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, std::pair<int, int>>> nodes;
    int32_t node;
    const char* expected;
  };
  // One off-curve point Q gives handles two thirds of the way from each end to Q: from (100, 0)
  // towards (150, 50) that is (133, 33). With two off-curve points the handles go 4/3 of the way
  // instead: (10, 20) gives (13, 27), and the cubic still passes close to the implied middle point
  // (20, 20).
  const Case cases[] = {
      {"one off-curve point converts exactly",
       {{nMOVE, {0, 0}}, {nLINE, {100, 0}}, {nOFF, {150, 50}}, {nLINE, {100, 100}}, {nLINE, {0, 100}}},
       2,
       "move 0,0 | line 100,0 | curve 100,100 (133,33 133,67) | line 0,100"},
      {"a run closing on the contour's start keeps the move",
       {{nMOVE, {0, 0}}, {nLINE, {100, 0}}, {nOFF, {100, 100}}},
       2,
       "move 0,0 | line 100,0 | curve 0,0 (100,67 67,67)"},
      {"two off-curve points in one cubic",
       {{nMOVE, {0, 0}}, {nOFF, {10, 20}}, {nOFF, {30, 20}}, {nLINE, {40, 0}}},
       2,
       "move 0,0 | curve 40,0 (13,27 27,27)"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    for (const auto& [kind, p] : c.nodes) AddNode(g, kind, {p});
    g.ttData = std::make_unique<TTGLYPHDATA>();
    g.hintingProgram = {1, 2};
    GEOMCONTEXT context = ContextFor(0);
    // The index may name any off-curve node of the run; the last case passes the second one and
    // the whole run is converted.
    EXPECT_EQ(g.OffRunToCurve(&context, c.node), 1) << c.name;
    EXPECT_EQ(Describe(g), c.expected) << c.name;
    EXPECT_EQ(g.ttData, nullptr) << c.name;
  }

  GLYPH line;
  AddNode(line, nMOVE, {{0, 0}});
  AddNode(line, nLINE, {{10, 0}});
  GEOMCONTEXT context = ContextFor(0);
  EXPECT_EQ(line.OffRunToCurve(&context, 1), 0);  // not off-curve
  EXPECT_EQ(line.OffRunToCurve(&context, 7), 0);
  GEOMCONTEXT blend = ContextFor(-1);
  EXPECT_EQ(line.OffRunToCurve(&blend, 1), 0);
}

}  // namespace
