/*
 * Checks how an OLGLYPH gathers drawing calls into contours of links and later plays them back to
 * a path visitor. Drawing happens between Begin and End; the links are read and sent once End has
 * run. Links hold doubled coordinates, so a point drawn at 10,0 is stored as 20,0: the Links
 * helper shows the stored form, while a PathRecorder shows what is sent. The later tests build
 * links by hand and check what a whole link, or a piece of one, sends. Expected texts are exact,
 * so a change in rounding or call order shows up here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/overlap.h"
#include "support/overlap_fixtures.h"

namespace {

using fixtures::JoinCalls;
using fixtures::PathRecorder;

std::string P(const IPOINT& p) {
  return PathRecorder::P(p);
}

// The links of a glyph, one string per contour: "line 0,0 20,0 | curve ...".
std::vector<std::string> Links(const OLGLYPH& glyph) {
  std::vector<std::string> contours;
  for (const OLGLYPH::CONTOUR_RECORD* c = glyph.contours; c; c = c->next) {
    std::string text;
    for (const LINK* link = c->first; link; link = link->next) {
      if (!text.empty()) text += " | ";
      // The casts pick the text for each concrete link type. A link of some other type would add
      // no text, so the comparison with the expected string would fail rather than pass unnoticed.
      if (auto* v = dynamic_cast<const VECTORLINK*>(link)) {
        text += "line " + P(v->p0) + " " + P(v->p1);
      } else if (auto* k = dynamic_cast<const CURVELINK*>(link)) {
        text += "curve " + P(k->p0) + " " + P(k->p1) + " " + P(k->p2) + " " + P(k->p3);
      } else if (auto* q = dynamic_cast<const SPLINELINK*>(link)) {
        text += "quad " + P(q->p0) + " " + P(q->p1) + " " + P(q->p2) +
                " last=" + std::to_string(q->flag);
      }
      // Links chain end to start, and the last one returns to the first.
      const LINK* following = link->next ? link->next : c->first;
      // For a contour of one link, both sides are that same link, so it passes only if the link
      // closes on itself. EXPECT is needed here because gtest's fatal ASSERT macros cannot be used
      // in a function that returns a value.
      EXPECT_EQ(*link->EndPoint(), *following->StartPoint()) << text;
    }
    contours.push_back(text);
  }
  return contours;
}

TEST(OlglyphTest, CollectsContoursOfLinksAndSendsThemBack) {
  struct Case {
    const char* name;
    // MoveTo, LineTo, LineSegment and CurveTo take font units, but QuadTo, AddLine and the start
    // field take coordinates that are already doubled. A new case that mixes them up is off by a
    // factor of two.
    std::function<void(OLGLYPH&)> draw;  // between Begin and End
    std::vector<std::string> links;      // doubled
    const char* output;                  // Output's calls between Begin and End
  };
  const Case cases[] = {
      {"triangle: the closing link comes from ClosePath and is not sent",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         g.LineTo({10, 0});
         g.LineTo({0, 10});
         g.ClosePath();
       },
       {"line 0,0 20,0 | line 20,0 0,20 | line 0,20 0,0"},
       "MoveTo 0,0; LineSegment 0,0 10,0; LineSegment 10,0 0,10; ClosePath"},
      {"repeated points add no zero-length links",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         g.LineTo({0, 0});
         g.LineTo({10, 0});
         g.LineTo({10, 0});
         // The segment's own start equals the current point, so no joining line is added before
         // it.
         g.LineSegment(VECTOR{{10, 0}, {10, 10}});
         // This line already returns to the start, so ClosePath finds no gap and there are three
         // links, not four. Playback still leaves the last one to ClosePath: being last is what
         // counts, not which call added it.
         g.LineTo({0, 0});
         g.ClosePath();
       },
       {"line 0,0 20,0 | line 20,0 20,20 | line 20,20 0,0"},
       "MoveTo 0,0; LineSegment 0,0 10,0; LineSegment 10,0 10,10; ClosePath"},
      {"a lone move leaves no contour",
       [](OLGLYPH& g) {
         g.MoveTo({5, 5});
         g.ClosePath();
       },
       {},
       ""},
      {"a contour without links is taken over by the next move",
       [](OLGLYPH& g) {
         g.MoveTo({5, 5});
         // Closing here must not leave a trace of 5,5: a leftover would show as an extra contour
         // or as a wrong start for the first line below.
         g.ClosePath();
         g.MoveTo({0, 0});
         g.LineTo({10, 0});
         g.LineTo({10, 10});
         g.ClosePath();
       },
       {"line 0,0 20,0 | line 20,0 20,20 | line 20,20 0,0"},
       "MoveTo 0,0; LineSegment 0,0 10,0; LineSegment 10,0 10,10; ClosePath"},
      {"a trailing move is dropped",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         g.LineTo({10, 0});
         g.LineTo({0, 10});
         g.ClosePath();
         g.MoveTo({50, 50});
       },
       {"line 0,0 20,0 | line 20,0 0,20 | line 0,20 0,0"},
       "MoveTo 0,0; LineSegment 0,0 10,0; LineSegment 10,0 0,10; ClosePath"},
      {"a cubic on one line becomes a line to its end",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         // All four points have y = 0, so the curve covers the same ground as a line from 0,0 to
         // 30,0, stored as 0,0 to 60,0. The control points are discarded.
         g.CurveTo(CURVE({0, 0}, {10, 0}, {20, 0}, {30, 0}));
         g.LineTo({30, 10});
         g.ClosePath();
       },
       {"line 0,0 60,0 | line 60,0 60,20 | line 60,20 0,0"},
       "MoveTo 0,0; LineSegment 0,0 30,0; LineSegment 30,0 30,10; ClosePath"},
      {"a flat cubic back to its start adds nothing",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         g.LineTo({10, 0});
         // Flattening gives a line from 10,0 to 10,0, which is then dropped like a repeated point,
         // although the control points reach out to 20 and -5.
         g.CurveTo(CURVE({10, 0}, {20, 0}, {-5, 0}, {10, 0}));
         g.LineTo({0, 10});
         g.ClosePath();
       },
       {"line 0,0 20,0 | line 20,0 0,20 | line 0,20 0,0"},
       "MoveTo 0,0; LineSegment 0,0 10,0; LineSegment 10,0 0,10; ClosePath"},
      {"a curve is kept doubled, a gap before it becomes a line",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         // The current point is 0,0 but the curve starts at 5,0, so a line across the gap comes
         // first. Without it the links would not chain end to start.
         g.CurveTo(CURVE({5, 0}, {5, 10}, {15, 10}, {15, 0}));
         g.ClosePath();
       },
       {"line 0,0 10,0 | curve 10,0 10,20 30,20 30,0 | line 30,0 0,0"},
       "MoveTo 0,0; LineSegment 0,0 5,0; CurveTo 5,0 5,10 15,10 15,0; ClosePath"},
      {"a flat quadratic becomes a line",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         // These points are already doubled, so the end 3,3 is stored as given. On output it is
         // halved to 1,1, both as the end of this line and as the start of the next, so the sent
         // path stays joined.
         g.QuadTo(SHORTSPLINE({0, 0}, {2, 2}, {3, 3}), 1);
         g.LineTo({0, 5});
         g.ClosePath();
       },
       {"line 0,0 3,3 | line 3,3 0,10 | line 0,10 0,0"},
       "MoveTo 0,0; LineSegment 0,0 1,1; LineSegment 1,1 0,5; ClosePath"},
      {"a tiny quadratic becomes a line",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         // Not flat, but small: the ends are 3 apart and the control point is at most 2 from
         // either end along each axis. The next two cases each go one unit beyond one of these
         // sizes and stay quadratics.
         g.QuadTo(SHORTSPLINE({0, 0}, {2, 2}, {3, 0}), 1);
         g.LineTo({0, 5});
         g.ClosePath();
       },
       {"line 0,0 3,0 | line 3,0 0,10 | line 0,10 0,0"},
       "MoveTo 0,0; LineSegment 0,0 1,0; LineSegment 1,0 0,5; ClosePath"},
      {"a quadratic whose control point is 3 away from both ends stays, doubled, with its flag",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         // The quadratic is sent with its end at 2,0, still doubled, while the line after it
         // starts at 1,0. Both are the same point in different units.
         g.QuadTo(SHORTSPLINE({0, 0}, {1, 3}, {2, 0}), 0);
         g.LineTo({0, 5});
         g.ClosePath();
       },
       {"quad 0,0 1,3 2,0 last=0 | line 2,0 0,10 | line 0,10 0,0"},
       "MoveTo 0,0; QuadTo 0,0 1,3 2,0 last=0; LineSegment 1,0 0,5; ClosePath"},
      {"a quadratic whose ends lie 4 apart stays, after a line across the gap",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         g.QuadTo(SHORTSPLINE({2, 0}, {3, 1}, {6, 0}), 1);
         g.LineTo({0, 5});
         g.ClosePath();
       },
       {"line 0,0 2,0 | quad 2,0 3,1 6,0 last=1 | line 6,0 0,10 | line 0,10 0,0"},
       "MoveTo 0,0; LineSegment 0,0 1,0; QuadTo 2,0 3,1 6,0 last=1; LineSegment 3,0 0,5; "
       "ClosePath"},
      {"an odd doubled start is halved towards zero",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         // MoveTo doubles what it is given and so yields even values only; setting start directly
         // is how this case gets an odd one. Halving drops the fraction on both sides of zero: 7
         // gives 3 and -7 gives -3, where rounding down would give -4.
         g.start = {7, -7};
         g.AddLine({21, -7});
         g.AddLine({21, 9});
         g.ClosePath();
       },
       {"line 7,-7 21,-7 | line 21,-7 21,9 | line 21,9 7,-7"},
       "MoveTo 3,-3; LineSegment 3,-3 10,-3; LineSegment 10,-3 10,4; ClosePath"},
      {"contours come back in the order drawn, an open end closed",
       [](OLGLYPH& g) {
         g.MoveTo({0, 0});
         g.LineTo({10, 0});
         g.LineTo({0, 10});
         g.ClosePath();
         g.MoveTo({20, 0});
         g.CurveTo(CURVE({20, 0}, {30, 0}, {30, 10}, {20, 10}));
         g.ClosePath();
         g.MoveTo({-5, -5});
         // Two points are enough for a contour: the line out is followed by a closing line back
         // over the same ground, and only the first is sent as a segment.
         g.LineTo({-1, -5});
         g.ClosePath();
       },
       {"line 0,0 20,0 | line 20,0 0,20 | line 0,20 0,0",
        "curve 40,0 60,0 60,20 40,20 | line 40,20 40,0",
        "line -10,-10 -2,-10 | line -2,-10 -10,-10"},
       "MoveTo 0,0; LineSegment 0,0 10,0; LineSegment 10,0 0,10; ClosePath; "
       "MoveTo 20,0; CurveTo 20,0 30,0 30,10 20,10; ClosePath; "
       "MoveTo -5,-5; LineSegment -5,-5 -1,-5; ClosePath"},
  };
  for (const Case& c : cases) {
    // Declared before the glyph, which is given its address, so that it is destroyed after the
    // glyph. Each case gets a fresh pair and cannot see links from an earlier one.
    MEMPOOL arena;
    OLGLYPH glyph(&arena);
    glyph.Begin();
    c.draw(glyph);
    glyph.End();
    EXPECT_EQ(Links(glyph), c.links) << c.name;
    PathRecorder out;
    glyph.Output(out);
    // The separator is added only when there is output, so a glyph without contours is expected to
    // give exactly "Begin; End".
    const std::string expected =
        std::string("Begin; ") + c.output + (*c.output ? "; " : "") + "End";
    EXPECT_EQ(JoinCalls(out.calls), expected) << c.name;
    // A glyph can be sent again: output does not consume it.
    PathRecorder again;
    glyph.Output(again);
    EXPECT_EQ(again.calls, out.calls) << c.name;
  }
}

TEST(OlglyphTest, BeginForgetsEarlierContours) {
  MEMPOOL arena;
  OLGLYPH glyph(&arena);
  glyph.Begin();
  glyph.MoveTo({0, 0});
  glyph.LineTo({10, 0});
  glyph.LineTo({0, 10});
  glyph.ClosePath();
  glyph.End();
  // Without contours at this point, the check after the second Begin would pass without proving
  // anything.
  ASSERT_NE(glyph.contours, nullptr);
  glyph.Begin();
  glyph.End();
  EXPECT_EQ(glyph.contours, nullptr);
  PathRecorder out;
  glyph.Output(out);
  EXPECT_EQ(JoinCalls(out.calls), "Begin; End");
}

// Links sent whole: lines and cubics go back to font units, halved towards
// zero; quadratics stay doubled, as the path visitors carry them.
TEST(OlglyphTest, LinksSendThemselvesHalvedExceptQuadratics) {
  VECTORLINK following;
  following.p0 = {7, -9};
  following.p1 = {0, 0};

  VECTORLINK line;
  line.p0 = {-3, 5};
  line.p1 = {7, -9};
  line.next = &following;
  // Same points as the line above, but with no successor. A line at the end of its contour sends
  // nothing, because ClosePath draws it.
  VECTORLINK last = line;
  last.next = nullptr;
  CURVELINK curve;
  curve.p0 = {-3, -5};
  curve.p1 = {7, 9};
  curve.p2 = {-11, 13};
  curve.p3 = {15, -1};
  SPLINELINK quad;
  quad.p0 = {-3, -5};
  quad.p1 = {7, 9};
  quad.p2 = {-11, 13};
  quad.flag = 1;

  const struct {
    const char* name;
    const LINK& link;
    std::vector<std::string> calls;
  } cases[] = {
      {"line with a successor", line, {"LineSegment -1,2 3,-4"}},
      {"line ending its contour", last, {}},
      {"cubic", curve, {"CurveTo -1,-2 3,4 -5,6 7,0"}},
      {"quadratic", quad, {"QuadTo -3,-5 7,9 -11,13 last=1"}},
  };
  for (const auto& c : cases) {
    PathRecorder out;
    c.link.Output(out);
    EXPECT_EQ(out.calls, c.calls) << c.name;
  }
  // EndPoint gives the stored, doubled point, so 15,-1 comes back whole although Output sends it
  // as 7,0.
  EXPECT_EQ(*curve.EndPoint(), (IPOINT{15, -1}));
  EXPECT_EQ(*quad.EndPoint(), (IPOINT{-11, 13}));
  EXPECT_EQ(*line.EndPoint(), (IPOINT{7, -9}));
}

// A piece's part of its link ends exactly at the piece's (possibly odd) end
// points; a piece that runs from the higher parameter to the lower sends the
// part in reverse.
TEST(OlglyphTest, PiecesSendTheirPartOfTheLink) {
  VECTORLINK line;
  line.p0 = {-40, -40};
  line.p1 = {40, 40};
  CURVELINK curve;  // doubled; its point at t = 0.5 is (-10, 15)
  curve.p0 = {0, 0};
  curve.p1 = {0, 20};
  curve.p2 = {-20, 20};
  curve.p3 = {-20, 0};
  SPLINELINK quad;  // its point at t = 0.5 is (20, 20)
  quad.p0 = {0, 0};
  quad.p1 = {20, 40};
  quad.p2 = {40, 0};
  quad.flag = 1;

  // The end points are passed separately from the parameters because they may differ from the
  // exact point on the curve: the cubic at t = 0.5 is at -10,15, yet its piece starts at -11,15.
  // There the exact split puts the nearer control point at -15,15; it moves by the same -1 to
  // -16,15 and is sent as -8,7.
  auto piece = [](const LINK& link, IPOINT start, IPOINT end, double t0, double t1) {
    OLEDGE e{};
    e.x0 = start.x;
    e.y0 = start.y;
    e.x1 = end.x;
    e.y1 = end.y;
    // A t0 above t1 means the piece runs against its link. The end points are given in the piece's
    // own direction, so they swap along with the parameters.
    e.t0 = t0;
    e.t1 = t1;
    // The edge's link field is a pointer to non-const, while the helper takes a const reference.
    // The links above are themselves non-const objects.
    e.link = const_cast<LINK*>(&link);
    return e;
  };
  const struct {
    const char* name;
    OLEDGE piece;
    const char* call;
  } cases[] = {
      {"line part, halved towards zero", piece(line, {-3, -3}, {7, 7}, 0, 1),
       "LineSegment -1,-1 3,3"},
      {"whole cubic", piece(curve, {0, 0}, {-20, 0}, 0, 1), "CurveTo 0,0 0,10 -10,10 -10,0"},
      {"second half of the cubic from an odd crossing", piece(curve, {-11, 15}, {-20, 0}, 0.5, 1),
       "CurveTo -5,7 -8,7 -10,5 -10,0"},
      {"the same half run backwards", piece(curve, {-20, 0}, {-11, 15}, 1, 0.5),
       "CurveTo -10,0 -10,5 -8,7 -5,7"},
      {"first half of the quadratic, kept doubled, to an odd crossing",
       piece(quad, {0, 0}, {21, 19}, 0, 0.5), "QuadTo 0,0 10,20 21,19 last=1"},
      {"the same half run backwards", piece(quad, {21, 19}, {0, 0}, 0.5, 0),
       "QuadTo 21,19 10,20 0,0 last=1"},
      {"middle of the quadratic", piece(quad, {10, 15}, {30, 15}, 0.25, 0.75),
       "QuadTo 10,15 20,25 30,15 last=1"},
  };
  for (const auto& c : cases) {
    PathRecorder out;
    // The link supplies the full shape and the piece the range and ends, so both are needed. For
    // the quadratic from 0.25 to 0.75 they give ends 10,15 and 30,15 with control point 20,25.
    c.piece.link->OutputPiece(out, c.piece);
    EXPECT_EQ(out.calls, std::vector<std::string>{c.call}) << c.name;
  }
}

}  // namespace
