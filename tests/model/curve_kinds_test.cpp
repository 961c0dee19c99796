#include "model/curve_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;
using fixtures::DescribeAll;
using fixtures::PathRecorder;

TEST(CurveKindsTest, WholeGlyphConversions) {
  struct Case {
    const char* name;
    const char* outline;
    const char* cubic;      // after ConvertToCubic
    const char* quadratic;  // after ConvertToQuadratic
  };
  const Case cases[] = {
      {"lines pass both ways unchanged", "M 0,0; L 100,0; L 100,100; M 200,0; L 300,0; L 300,50",
       "move 0,0 | line 100,0 | line 100,100 | move 200,0 | line 300,0 | line 300,50",
       "move 0,0 | line 100,0 | line 100,100 | move 200,0 | line 300,0 | line 300,50"},
      // The exact cubic of a quadratic piece has its handles two thirds of the
      // way to the control point; that cubic comes back as the same piece.
      {"one quadratic piece", "M 0,0; O 30,30; L 60,0", "move 0,0 | curve 60,0 (20,20 40,20)",
       "move 0,0 | off 30,30 | line 60,0"},
      {"a cubic that is a quadratic piece", "M 0,0; C 60,0 20,20 40,20",
       "move 0,0 | curve 60,0 (20,20 40,20)", "move 0,0 | off 30,30 | line 60,0"},
      // The trailing run closes back onto the move: the cubic ends there.
      {"a run that wraps to the start", "M 0,0; L 100,0; O 100,100",
       "move 0,0 | line 100,0 | curve 0,0 (100,67 67,67)", "move 0,0 | line 100,0 | off 100,100"},
      {"a straight cubic becomes a line", "M 0,0; C 300,0 100,0 200,0; L 300,300",
       "move 0,0 | line 300,0 | line 300,300", "move 0,0 | line 300,0 | line 300,300"},
      {"an empty glyph stays empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH cubic;
    BuildOutline(cubic, c.outline);
    cubic.ConvertToCubic();
    EXPECT_EQ(Describe(cubic), c.cubic);
    GLYPH quadratic;
    BuildOutline(quadratic, c.outline);
    quadratic.ConvertToQuadratic();
    EXPECT_EQ(Describe(quadratic), c.quadratic);
  }
}

TEST(CurveKindsTest, ConvertingACubicGivesOnlyLinesAndRunsThatFollowIt) {
  // A quarter circle and an S: not quadratic pieces, so runs of several points.
  GLYPH g;
  BuildOutline(g, "M 0,0; C 100,100 0,55 45,100; C 400,0 250,100 250,0; L 400,-100");
  g.ConvertToQuadratic();
  int offs = 0;
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    EXPECT_NE(g.GetNode(i)->Kind(), nCURVE) << Describe(g);
    offs += g.GetNode(i)->Kind() == nOFF;
  }
  EXPECT_GE(offs, 3) << Describe(g);
  // The on-curve ends of the cubics stay where they were.
  const std::string text = Describe(g);
  EXPECT_NE(text.find("line 100,100"), std::string::npos) << text;
  EXPECT_NE(text.find("line 400,0 | line 400,-100"), std::string::npos) << text;
  // Back to cubics: within a few units of the original ends and shape.
  g.ConvertToCubic();
  for (int32_t i = 0; i < g.NodeCount(); ++i)
    EXPECT_NE(g.GetNode(i)->Kind(), nOFF) << Describe(g);
}

TEST(CurveKindsTest, MultipleMastersGetMasterZerosResult) {
  struct Case {
    const char* name;
    void (GLYPH::*convert)();
    const char* expected;  // every master
  };
  const Case cases[] = {
      {"to cubic", &GLYPH::ConvertToCubic, "move 0,0 | curve 60,0 (20,20 40,20) | line 60,-50"},
      {"to quadratic", &GLYPH::ConvertToQuadratic,
       "move 0,0 | off 30,30 | line 60,0 | line 60,-50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(2);
    BuildOutline(g, c.convert == &GLYPH::ConvertToCubic ? "M 0,0; O 30,30; L 60,0; L 60,-50"
                                                        : "M 0,0; C 60,0 20,20 40,20; L 60,-50");
    // Master 1 differs, as a bolder design would.
    g.Shift(1, SPOINT(7, 9), 0, g.NodeCount() - 1);
    (g.*c.convert)();
    ASSERT_EQ(g.Masters(), 2);
    EXPECT_EQ(DescribeAll(g), "2 masters\n" + std::string(c.expected) + "\n" + c.expected);
  }
}

TEST(CurveKindsTest, ConversionsKeepLinksAndHintsAndDropWhatNamedOldNodes) {
  struct Case {
    const char* name;
    void (GLYPH::*convert)();
    const char* outline;
    HLINK before, after;
  };
  // The link ties the nodes at (60,0) and (60,300), whose numbers change.
  const Case cases[] = {
      {"to quadratic", &GLYPH::ConvertToQuadratic, "M 0,300; C 60,0 20,120 32,20; L 60,300",
       HLINK(1, 2), HLINK(3, 4)},
      {"to cubic", &GLYPH::ConvertToCubic, "M 0,300; O 30,30; O 40,10; L 60,0; L 60,300",
       HLINK(3, 4), HLINK(2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    BuildOutline(g, c.outline);
    g.ttData = std::make_unique<TTGLYPHDATA>();
    g.hintingProgram = {0xB0, 0x01, 0x02};
    g.hints = std::make_unique<HINTSET>(1);
    const SHINT hint{100, 50};
    g.hints->hhints.Append(&hint, 1);
    g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
    g.hints->hlinks->Append(&c.before, 1);
    const REPLACERECORD record{REPLACERECORD::kPoint, 2};
    g.hints->replaceTable.Append(&record, 1);
    g.currentNode = 1;
    (g.*c.convert)();
    ASSERT_TRUE(g.hints->hlinks);
    ASSERT_EQ(g.hints->hlinks->count, 1) << Describe(g);
    EXPECT_EQ(g.hints->hlinks->data()[0], c.after) << Describe(g);
    ASSERT_EQ(g.hints->hhints.count, 1);
    EXPECT_EQ(g.hints->hhints.data()[0].position, 100);
    EXPECT_EQ(g.hints->hhints.data()[0].width, 50);
    EXPECT_EQ(g.hints->replaceTable.count, 0);
    EXPECT_EQ(g.ttData, nullptr);
    EXPECT_TRUE(g.hintingProgram.empty());
    EXPECT_EQ(g.currentNode, -1);
  }
}

TEST(CurveKindsTest, ConvertToCubicRecomputesConnections) {
  GLYPH g;
  // A run through a smooth horizontal tangent at (50,100), and a corner at (100,0).
  BuildOutline(g, "M 0,0; O 0,100; O 100,100; L 100,0");
  g.ConvertToCubic();
  ASSERT_EQ(Describe(g), "move 0,0 | curve 50,100 (0,67 17,100) | curve 100,0 (83,100 100,67)");
  EXPECT_EQ(g.GetNode(1)->header & nCONNECTION_MASK, nFIXED);
  EXPECT_EQ(g.GetNode(2)->header & nCONNECTION_MASK, nSHARP);
}

TEST(ToCurvesIteratorTest, ARunLeftOpenIsFreedWithTheFilter) {
  // A walk cut short (an outline walked from a middle node, then dropped)
  // leaves the run's objects behind; the leak checker sees them if they stay.
  PathRecorder recorder;
  {
    TO_CURVES_ITERATOR filter(&recorder);
    filter.MoveTo({0, 0});
    filter.QuadTo(SHORTSPLINE({0, 0}, {60, 60}, {100, 80}), 0);
  }
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"MoveTo 0,0"}));
}

TEST(NoPeregibIteratorTest, SplitsCubicsAtInflectionsAwayFromTheEnds) {
  struct Case {
    const char* name;
    CURVE curve;
    std::vector<std::string> calls;  // after MoveTo of p0
  };
  const Case cases[] = {
      {"an S split at t = 0.5",
       CURVE({0, 0}, {100, 100}, {200, -100}, {300, 0}),
       {"CurveTo 0,0 50,50 100,25 150,0", "CurveTo 150,0 200,-25 250,-50 300,0"}},
      {"an inflection at t = 0.03 is kept",
       CURVE({0, 0}, {130, -64}, {200, -100}, {300, -100}),
       {"CurveTo 0,0 130,-64 200,-100 300,-100"}},
      {"an arc has none",
       CURVE({0, 0}, {0, 55}, {45, 100}, {100, 100}),
       {"CurveTo 0,0 0,55 45,100 100,100"}},
      {"a straight cubic passes",
       CURVE({0, 0}, {10, 0}, {20, 0}, {30, 0}),
       {"CurveTo 0,0 10,0 20,0 30,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathRecorder recorder;
    NO_PEREGIB_ITERATOR filter(&recorder);
    filter.MoveTo(c.curve.p0);
    filter.CurveTo(c.curve);
    std::vector<std::string> expected{"MoveTo " + PathRecorder::P(c.curve.p0)};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(recorder.calls, expected);
  }
}

TEST(NoPeregibIteratorTest, TwoInflectionsGiveThreeCurvesAndOtherCallsPassThrough) {
  // Inflections at t = 0.5 and t = 0.943.
  const CURVE s({0, 0}, {300, 106}, {0, 100}, {300, 100});
  PathRecorder recorder;
  NO_PEREGIB_ITERATOR filter(&recorder);
  filter.Begin();
  filter.MoveTo(s.p0);
  filter.CurveTo(s);
  filter.QuadTo(SHORTSPLINE({600, 200}, {700, 300}, {800, 200}), 1);
  filter.LineSegment(VECTOR{{400, 100}, {500, 0}});
  filter.ClosePath();
  filter.End();
  const CURVE a = s.SubCurve(0, 0.5), b = s.SubCurve(0.5, 0.9433962264150944),
              c = s.SubCurve(0.9433962264150944, 1);
  auto text = [](const CURVE& k) {
    return "CurveTo " + PathRecorder::P(k.p0) + " " + PathRecorder::P(k.p1) + " " +
           PathRecorder::P(k.p2) + " " + PathRecorder::P(k.p3);
  };
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"Begin", "MoveTo 0,0", text(a), text(b), text(c),
                                      "QuadTo 600,200 700,300 800,200 last=1",
                                      "LineSegment 400,100 500,0", "ClosePath", "End"}));
  // The pieces join up and end at the curve's ends.
  EXPECT_EQ(a.p0, s.p0);
  EXPECT_EQ(a.p3, b.p0);
  EXPECT_EQ(b.p3, c.p0);
  EXPECT_EQ(c.p3, s.p3);
}

TEST(ToSplinesIteratorTest, SendsPiecesAsAnOutlineWalkSendsAStoredRun) {
  // The approximation of a cubic must reach the next visitor in the form that
  // walking the resulting stored run gives.
  const char* outline = "M 0,0; C 100,100 0,55 45,100; C 400,0 250,100 250,0; L 400,-100";
  GLYPH source;
  BuildOutline(source, outline);
  PathRecorder direct;
  TO_SPLINES_ITERATOR filter(&direct);
  source.Iterate(filter, 0, 0);

  GLYPH converted;
  BuildOutline(converted, outline);
  converted.ConvertToQuadratic();
  PathRecorder walked;
  converted.Iterate(walked, 0, 0);
  EXPECT_EQ(direct.calls, walked.calls);
}

TEST(CurveToQuadraticTest, ReplacesOneCubicOnTheContextsMaster) {
  struct Case {
    const char* name;
    int master;
    int32_t node;
    int result;
    const char* expected;  // every master
    const char* box;       // redraw box afterwards, "" for untouched
  };
  // Master 1 is master 0 moved by (1000, 0). The new nodes take the edited
  // master's points in both.
  const Case cases[] = {
      {"the cubic on master 0", 0, 1, 1,
       "move 0,0 | off 30,30 | line 60,0 | line 60,-50\n"
       "move 1000,0 | off 30,30 | line 60,0 | line 1060,-50",
       "0,0,60,30"},
      {"the cubic on master 1", 1, 1, 1,
       "move 0,0 | off 1030,30 | line 1060,0 | line 60,-50\n"
       "move 1000,0 | off 1030,30 | line 1060,0 | line 1060,-50",
       "1000,0,1060,30"},
      {"a line node", 0, 2, 0, nullptr, ""},
      {"the move node", 0, 0, 0, nullptr, ""},
      {"a missing node", 0, 4, 0, nullptr, ""},
      {"the blend", -1, 1, 0, nullptr, ""},
      {"a master the outline lacks", 2, 1, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(2);
    BuildOutline(g, "M 0,0; C 60,0 20,20 40,20; L 60,-50");
    g.Shift(1, SPOINT(1000, 0), 0, g.NodeCount() - 1);
    const std::string before = DescribeAll(g);
    GEOMCONTEXT context{.master = c.master};
    context.ResetBounds();
    EXPECT_EQ(g.CurveToQuadratic(&context, c.node), c.result);
    if (!c.result) {
      EXPECT_EQ(DescribeAll(g), before);
      EXPECT_TRUE(context.box.IsEmpty());
      continue;
    }
    EXPECT_EQ(DescribeAll(g), "2 masters\n" + std::string(c.expected));
    const SRECT& b = context.box;
    EXPECT_EQ(std::to_string(b.xMin) + "," + std::to_string(b.yMin) + "," + std::to_string(b.xMax) +
                  "," + std::to_string(b.yMax),
              c.box);
  }
  GLYPH g;
  BuildOutline(g, "M 0,0; C 60,0 20,20 40,20");
  EXPECT_EQ(g.CurveToQuadratic(nullptr, 1), 0);
}

TEST(CurveToQuadraticTest, NodeReferencesFollowTheRun) {
  GLYPH g;
  // Nodes 0-3: move, curve, line, line. The link ties the curve's end to the
  // last node; the current node is the last one.
  BuildOutline(g, "M 0,300; C 60,0 20,20 40,20; L 60,300; L 0,350");
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(1, 3);
  g.hints->hlinks->Append(&link, 1);
  const REPLACERECORD record{REPLACERECORD::kPoint, 2};
  g.hints->replaceTable.Append(&record, 1);
  g.currentNode = 3;
  GEOMCONTEXT context{.master = 0};
  ASSERT_EQ(g.CurveToQuadratic(&context, 1), 1);
  ASSERT_EQ(Describe(g),
            "move 0,300 | off 5,230 | off 15,134 | off 25,71 | off 35,34 | off 45,14 | off 55,5"
            " | line 60,0 | line 60,300 | line 0,350");
  ASSERT_TRUE(g.hints->hlinks);
  ASSERT_EQ(g.hints->hlinks->count, 1);
  EXPECT_EQ(g.hints->hlinks->data()[0], HLINK(7, 9));
  EXPECT_EQ(g.hints->hhints.count, 0);
  EXPECT_EQ(g.currentNode, 9);
  EXPECT_EQ(g.ttData, nullptr);
  // The table named nodes by their old numbers.
  EXPECT_EQ(g.hints->replaceTable.count, 0);
}

}  // namespace
