/*
 * Runs the outline audit on small hand-built contours and checks which faults it reports, on which
 * node and at which parameter t. A test adds nodes, picks checks with a bit mask and passes both
 * to Audit, which gives AuditOutline a fresh sink and returns the findings in the order they came.
 * The FontAuditGlyph tests go through AuditGlyph instead, which fills a list of finding objects
 * that FindAuditMark can then search by screen point. Node indices count from the start of the
 * outline, moves and off-curve points included, so a node inserted into a test outline shifts the
 * expected indices behind it.
 */
#include "geometry/font_audit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/audit_findings_fix.h"
#include "model/audit_findings.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

struct Hit {
  AuditKind kind;
  int32_t node;
  double t;
};

// Keeps findings unfiltered and in call order, because the tests compare them by index.
class Recorder : public AUDIT_SINK {
 public:
  void Found(AuditKind kind, int32_t node, double t) override { hits.push_back({kind, node, t}); }
  std::vector<Hit> hits;
};

std::vector<Hit> Audit(const CONTOUR& c, uint32_t checks, int32_t master = 0) {
  Recorder r;
  // A failed status is recorded without stopping, since gtest's ASSERT macros cannot be used in a
  // function that returns a value. Masters that are expected to be refused have to call
  // AuditOutline directly, as MasterChoice does.
  EXPECT_EQ(AuditOutline(&r, master, &c, checks), 1);
  return r.hits;
}

// A contour of one move and the given lines.
void Polyline(CONTOUR& c, std::initializer_list<std::pair<int, int>> points) {
  bool first = true;
  for (auto p : points) {
    // No line back to the start is added, so the closing line stays implied unless the caller
    // repeats the first point. On an outline that already has nodes this appends a further
    // contour.
    AddNode(c, first ? nMOVE : nLINE, {p});
    first = false;
  }
}

// One line from the origin to (x, y); an empty expected list means that the line must pass without
// a finding.
struct LineCase {
  const char* name;
  int x, y;
  std::vector<AuditKind> expected;
};

TEST(FontAudit, SemiHorizontalAndVerticalLinesByRatioAboveThirty) {
  const LineCase cases[] = {
      {"400_7_is_semi_horizontal", 400, 7, {AuditKind::kDirectionH}},
      {"400_0_is_exactly_horizontal", 400, 0, {}},
      {"310_10_ratio_31_is_semi_horizontal", 310, 10, {AuditKind::kDirectionH}},
      {"300_10_ratio_30_is_not", 300, 10, {}},
      {"7_300_is_semi_vertical", 7, 300, {AuditKind::kDirectionV}},
      {"short_line_is_not_measured", 8, 0, {}},
  };
  for (const LineCase& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c;
    // The implied closing line runs back along the same slope, yet one finding at most is
    // expected, on the drawn line. For (400, 7) the ratio is about 57, for (300, 10) it is exactly
    // 30, which does not count as above the limit.
    Polyline(c, {{0, 0}, {k.x, k.y}});
    const auto hits = Audit(c, kAuditDirection);
    // The sizes are asserted first, so that the loop below cannot index past the expected list.
    ASSERT_EQ(hits.size(), k.expected.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(hits[i].kind, k.expected[i]);
      EXPECT_EQ(hits[i].node, 1);
      EXPECT_EQ(hits[i].t, 0.5);
    }
  }
}

TEST(FontAudit, CollinearLinesByIntegerCrossRule) {
  // 2 * |100 * 1| = 200 < 201: collinear; with (200, 2) 400 is not below 202.
  CONTOUR near;
  // The joined vectors are (100, 0) and (100, 1), whose cross product is 100. The last point (200,
  // 300) gives the contour sharp corners elsewhere, so that node 1 is the one place to report.
  Polyline(near, {{0, 0}, {100, 0}, {200, 1}, {200, 300}});
  auto hits = Audit(near, kAuditCollinear);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, AuditKind::kTwoVectors);
  EXPECT_EQ(hits[0].node, 1);
  EXPECT_EQ(hits[0].t, 0.5);

  CONTOUR bent;
  Polyline(bent, {{0, 0}, {100, 0}, {200, 2}, {200, 300}});
  EXPECT_TRUE(Audit(bent, kAuditCollinear).empty());

  // The implied closing line continues the last line.
  CONTOUR closing;
  Polyline(closing, {{0, 0}, {100, 100}, {200, 0}, {100, 0}});
  hits = Audit(closing, kAuditCollinear);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, AuditKind::kTwoVectors);
  // Node 3 runs from (200, 0) to (100, 0) and the closing line goes on to (0, 0). The closing line
  // has no node of its own, and the finding sits on the earlier of the two lines, as in the first
  // case.
  EXPECT_EQ(hits[0].node, 3);
}

TEST(FontAudit, AlmostSmoothConnectionBelowThreeDegrees) {
  const struct {
    const char* name;
    int handleY;
    bool found;
  } cases[] = {{"turn_2_3_degrees_found", 2, true}, {"turn_4_6_degrees_not", 4, false}, {"exactly_smooth_not", 0, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c;
    AddNode(c, nMOVE, {{0, 0}});
    AddNode(c, nLINE, {{100, 0}});
    // A curve node lists its end point first, then its two handles. The line arrives along (100,
    // 0) and the curve leaves along (50, handleY), so the turn is atan(2 / 50) = 2.3 degrees or
    // atan(4 / 50) = 4.6 degrees.
    AddNode(c, nCURVE, {{300, 100}, {150, k.handleY}, {250, 100}});
    const auto hits = Audit(c, kAuditSmooth);
    ASSERT_EQ(hits.size(), k.found ? 1u : 0u);
    if (k.found) {
      EXPECT_EQ(hits[0].kind, AuditKind::kNotSmooth);
      EXPECT_EQ(hits[0].node, 1);
      // The fault belongs to the join, so it is placed at the end of the incoming line.
      EXPECT_EQ(hits[0].t, 1.0);
    }
  }
}

TEST(FontAudit, LastLineBackOnStartCouldBeClosePath) {
  CONTOUR c;
  Polyline(c, {{0, 0}, {100, 0}, {100, 100}, {0, 0}});
  auto hits = Audit(c, kAuditClosePath);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, AuditKind::kClosePath);
  EXPECT_EQ(hits[0].node, 3);
  EXPECT_EQ(hits[0].t, 0.7);
}

TEST(FontAudit, EmptyElements) {
  // A move alone: the finding sits on the move that follows it.
  CONTOUR moves;
  AddNode(moves, nMOVE, {{10, 10}});
  // Appended to the same contour object, so this move becomes node 1.
  Polyline(moves, {{0, 0}, {100, 0}, {100, 100}});
  auto hits = Audit(moves, kAuditEmpty);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, AuditKind::kEmptyMove);
  EXPECT_EQ(hits[0].node, 1);
  EXPECT_EQ(hits[0].t, 0);

  CONTOUR elements;
  AddNode(elements, nMOVE, {{0, 0}});
  AddNode(elements, nLINE, {{100, 0}});
  AddNode(elements, nLINE, {{100, 0}});
  // The end point and both handles all lie on the current point (100, 0), which makes the curve
  // empty.
  AddNode(elements, nCURVE, {{100, 0}, {100, 0}, {100, 0}});
  AddNode(elements, nLINE, {{0, 100}});
  hits = Audit(elements, kAuditEmpty);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].kind, AuditKind::kEmptyLine);
  EXPECT_EQ(hits[0].node, 2);
  EXPECT_EQ(hits[1].kind, AuditKind::kEmptyCurve);
  EXPECT_EQ(hits[1].node, 3);
}

TEST(FontAudit, FlatCurve) {
  CONTOUR c;
  AddNode(c, nMOVE, {{0, 0}});
  // Both handles lie on the chord from (0, 0) to (300, 0); in the round curve below they stand 150
  // units off it.
  AddNode(c, nCURVE, {{300, 0}, {100, 0}, {200, 0}});
  auto hits = Audit(c, kAuditFlatCurve);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, AuditKind::kStraightCurve);
  EXPECT_EQ(hits[0].node, 1);
  EXPECT_EQ(hits[0].t, 0.5);

  CONTOUR round;
  AddNode(round, nMOVE, {{0, 0}});
  AddNode(round, nCURVE, {{300, 0}, {0, 150}, {300, 150}});
  EXPECT_TRUE(Audit(round, kAuditFlatCurve).empty());
}

TEST(FontAudit, SingleInflectionReportedOnlyNearButNotAtTheEnds) {
  // x = 0 and the inflection lies at -b2 / 600 with handles (100, 100), (200, 200 + b2).
  const struct {
    const char* name;
    int b2;
    bool found;
    // Where the inflection lies, compared only in the case that is reported.
    double t;
  } cases[] = {{"at_0_5_is_fine", -300, false, 0.5},
               {"at_0_05_is_weak", -30, true, 0.05},
               {"at_0_02_is_too_close_to_the_end", -12, false, 0.02}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c;
    // For b2 = -30 the curve is (0, 0), (100, 100), (200, 170), (300, 810). Its x is 300 t and its
    // second derivative in y is 6 (600 t - 30), which is zero at t = 0.05.
    AddNode(c, nMOVE, {{0, 0}});
    // p3 = E3 + 3 p2 - 3 p1 with E3 = (0, 600).
    AddNode(c, nCURVE, {{300, 600 + 3 * (200 + k.b2) - 300}, {100, 100}, {200, 200 + k.b2}});
    const auto hits = Audit(c, kAuditInflections);
    ASSERT_EQ(hits.size(), k.found ? 1u : 0u);
    if (k.found) {
      EXPECT_EQ(hits[0].kind, AuditKind::kWeakInflection);
      EXPECT_NEAR(hits[0].t, k.t, 1e-9);
    }
  }
}

TEST(FontAudit, ExtremumInsideCurveReportedOnce) {
  const struct {
    const char* name;
    std::pair<int, int> p1, p2, p3;
    AuditKind kind;
    double t;
  } cases[] = {
      {"x_extremum_at_0_5", {100, 100}, {100, 200}, {0, 300}, AuditKind::kExtrema, 0.5},
      // x' = 600 (t - 0.95)(t - 2): one extremum at 0.95.
      {"x_extremum_at_0_95_is_weak", {380, 100}, {465, 200}, {455, 300}, AuditKind::kWeakExtrema, 0.95},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c;
    AddNode(c, nMOVE, {{0, 0}});
    AddNode(c, nCURVE, {k.p3, k.p1, k.p2});
    // Both checks run together, so a single finding also shows that an extremum is not reported as
    // normal and weak at once. In both cases y is 300 t and adds no extremum of its own.
    const auto hits = Audit(c, kAuditExtrema | kAuditWeakExtrema);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].kind, k.kind);
    EXPECT_EQ(hits[0].node, 1);
    EXPECT_NEAR(hits[0].t, k.t, 1e-6);
  }
}

// A glyph with a bit of everything.
void Faulty(CONTOUR& c) {
  // Resulting nodes: 0 a lone move, 1 the next move, 2 the semi-horizontal line, 3 and 4 the other
  // lines with the last one back on the start, 5 a move, 6 a flat curve, 7 an empty curve.
  // FillsTheListWithFindingsAndEmptiesItFirst relies on these indices.
  AddNode(c, nMOVE, {{5, 5}});
  Polyline(c, {{0, 0}, {400, 7}, {400, 300}, {0, 0}});
  AddNode(c, nMOVE, {{500, 0}});
  AddNode(c, nCURVE, {{800, 0}, {600, 0}, {700, 0}});
  AddNode(c, nCURVE, {{800, 0}, {800, 0}, {800, 0}});
}

TEST(FontAudit, NoChecksNoFindings) {
  CONTOUR c;
  Faulty(c);
  // Shows that the outline does have faults, so the empty result below comes from the mask.
  EXPECT_FALSE(Audit(c, 0xFFFFFFFF).empty());
  EXPECT_TRUE(Audit(c, 0).empty());
}

TEST(FontAudit, MasterChoice) {
  // Master 1 has the semi-horizontal line, master 0 an exact one.
  CONTOUR c(2);
  AddNode(c, nMOVE, {{0, 0}});
  // The second callback argument is the master, so this one node holds a different end point on
  // each master.
  AddNode(c, nLINE, [](int, int m) { return SPOINT::Wrap(400, m == 1 ? 7 : 0); });
  EXPECT_TRUE(Audit(c, kAuditDirection, 0).empty());
  EXPECT_EQ(Audit(c, kAuditDirection, 1).size(), 1u);
  // A blended view measures master 0.
  EXPECT_TRUE(Audit(c, kAuditDirection, -1).empty());
  // The contour has masters 0 and 1, and -1 stands for the blend; anything outside that range must
  // return 0 and report nothing.
  for (int32_t m : {2, 16, -2}) {
    Recorder r;
    EXPECT_EQ(AuditOutline(&r, m, &c, 0xFFFFFFFF), 0) << m;
    EXPECT_TRUE(r.hits.empty());
  }
}

TEST(FontAudit, QuadraticRunsKeepNodeIndices) {
  // Off-curve runs consume their nodes: the line after the run is node 5 and
  // its semi-vertical fault is reported there.
  CONTOUR c;
  // Nodes 1 to 3 form the quadratic run ending at (300, 0). Node 4 is exactly vertical, and node 5
  // moves by (7, 300), a ratio of about 43.
  AddNode(c, nMOVE, {{0, 0}});
  AddNode(c, nOFF, {{100, 100}});
  AddNode(c, nOFF, {{200, 100}});
  AddNode(c, nLINE, {{300, 0}});
  AddNode(c, nLINE, {{300, 300}});
  AddNode(c, nLINE, {{307, 600}});
  const auto hits = Audit(c, kAuditDirection);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, AuditKind::kDirectionV);
  EXPECT_EQ(hits[0].node, 5);
}

TEST(FontAuditGlyph, FillsTheListWithFindingsAndEmptiesItFirst) {
  GLYPH g;
  Faulty(g);
  OWNEDARRAY list;
  list.Append(new FA_CUSP);  // a stale finding from an earlier audit
  ASSERT_EQ(AuditGlyph(&list, 0, &g, kAuditDirection | kAuditEmpty), 1);
  // A kept stale finding would make this 4. The flat curve on node 6 is absent because its check
  // is not in the mask, and the findings come in node order rather than grouped by kind.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(0)->name, 45004);  // the empty move, on the move after it
  EXPECT_EQ(list.At(0)->node, 1);
  EXPECT_EQ(list.At(1)->name, 45014);  // semi-horizontal (400, 7)
  EXPECT_EQ(list.At(1)->node, 2);
  EXPECT_EQ(list.At(1)->t, 0.5);
  EXPECT_EQ(list.At(2)->name, 45002);  // the empty curve
  EXPECT_EQ(list.At(2)->node, 7);

  // A master the glyph lacks empties the list.
  EXPECT_EQ(AuditGlyph(&list, 1, &g, 0xFFFFFFFF), 0);
  EXPECT_EQ(list.Count(), 0);
}

TEST(FontAuditGlyph, MarksAreFoundOnlyWhenShown) {
  GLYPH g;
  Polyline(g, {{0, 0}, {400, 7}, {400, 300}});
  OWNEDARRAY list;
  ASSERT_EQ(AuditGlyph(&list, 0, &g, kAuditDirection), 1);
  ASSERT_EQ(list.Count(), 1);
  // Without a view mapping screen points are font points; the mark is drawn
  // 7 pixels right of and above its position (200, 3).
  GEOMCONTEXT context;
  const SPOINT overMark{207, 10};
  // This call must come before the flag is set: it shows that a hidden mark is neither hit nor
  // given a position.
  EXPECT_EQ(FindAuditMark(list, context, &g, overMark), -1);
  EXPECT_EQ(list.At(0)->GetPosition(), (IPOINT{0, 0}));  // hidden: nothing computed
  context.flags |= GEOMCONTEXT::kShowAuditMarks;
  EXPECT_EQ(FindAuditMark(list, context, &g, overMark), 0);
  // The lookup itself filled in the position: half of (400, 7) is (200, 3.5), held as (200, 3).
  EXPECT_EQ(list.At(0)->GetPosition(), (IPOINT{200, 3}));
}

}  // namespace
