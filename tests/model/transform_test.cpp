/*
 * Checks how geometry operations change a GLYPH: the bare point mappings, Shift, the whole-master
 * Scale, Rotate, Slant and Transform, and the calls that act on selected points. Most tests build
 * a glyph with MakeGlyph or by hand, run an operation on one master, then read back the outline
 * and the data attached to it. Because anchors, carets, image box and mask exist once for all
 * masters while hints, guides, metrics and kerning have values per master, the checks cover both
 * what must follow and what must stay. Expected numbers are chosen so that a different rounding,
 * clamping or wrapping rule gives a different result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;

// Points at master 0 of record i; a further [m] then selects the master, so m must stay below the
// master count the set was built with.
SHINT* Slot(EXARRAY<SHINT>& values, int32_t i) {
  return &values[i];
}

// The kerning values form rows of one value per master. With a width of 2, pair 1 of master 0 is
// element 1 * 2 + 0 = 2. The pair argument is the position in the order of insertion, not the
// glyph number given to SetKerningPair.
int16_t Kerning(const GLYPH& g, int32_t pair, int m) {
  return g.kerningValues->data()[pair * g.kerningValues->width + m];
}

// A glyph of n masters with one of everything the transformations carry
// along. Master m's values are the master-0 values plus 1000 * m where a
// master differs, so that an untouched master is recognisable.
std::unique_ptr<GLYPH> MakeGlyph(int n) {
  auto g = std::make_unique<GLYPH>(n);
  // Builds the callback AddNode uses to ask for a point's position in master m. Only x depends on
  // the master, so y values are equal across masters.
  auto at = [](int x, int y) {
    return [x, y](int, int m) { return SPOINT::Wrap(x + 1000 * m, y); };
  };
  AddNode(*g, nMOVE, at(100, 50));
  AddNode(*g, nLINE, at(300, 700));
  for (int m = 0; m < n; ++m) {
    g->SetWidth(m, int16_t(600 + 1000 * m));
    g->SetHeight(m, 1000);
  }
  // Hint and guide sets are sized for the same n masters as the glyph, which the Slot(...)[m]
  // writes below depend on.
  g->hints = std::make_unique<HINTSET>(n);
  g->guides = std::make_unique<GUIDESET>(n);
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  (*g->components)[0].index = 3;
  for (int m = 0; m < n; ++m) {
    Slot(g->hints->hhints, 0)[m] = SHINT(50, 30);
    // This ghost hint has a negative width, which lets the scaling test show that such widths get
    // no special treatment.
    Slot(g->hints->hhints, 1)[m] = SHINT(700, SHINT::kBottomGhost);
    Slot(g->hints->vhints, 0)[m] = SHINT(int16_t(100 + 1000 * m), 40);
    Slot(g->guides->hguides, 0)[m] = SHINT(700, 0);
    Slot(g->guides->vguides, 0)[m] = SHINT(int16_t(300 + 1000 * m), 0);
    (*g->components)[0].delta[m] = SPOINT(10, 20);
  }
  g->otData = std::make_unique<OTGLYPHINFO>();
  // The anchor lies exactly on node 1 of master 0, so a test can tell whether it still sits on the
  // outline after an operation.
  g->otData->anchors[0].x.value = 300;
  g->otData->anchors[0].y.value = 700;
  g->otData->carets[0].value = 250;
  // One call gives the pair the same value in each master: the Shift test reads -51 back from all
  // four.
  g->SetKerningPair(7, -51, 0, 1, 0);
  g->SetKerningPair(8, 7, 0, 1, 0);
  g->imageBox = SRECT{0, 0, 100, 100};
  // The mask has two masters whatever n is, and both start at (10, 10). That lets a test see that
  // Shift moves only the mask's first master.
  g->mask = std::make_unique<CONTOUR>(2);
  AddNode(*g->mask, nMOVE, {{10, 10}});
  g->ttData = std::make_unique<TTGLYPHDATA>();
  // Three bytes, so a size of 3 later means the program was kept and an empty vector means it was
  // dropped.
  g->hintingProgram = {1, 2, 3};
  return g;
}

// ---- point mappings ----

struct MappingCase {
  const char* name;
  GLYPH::POINTMAPPING f;
  SPOINT p;
  // The meaning depends on the mapping: x and y factors for ScalePoint, sine and cosine for
  // RotatePoint, x-by-y and y-by-x slopes for SlantPoint. MovePoint ignores both.
  double a, b;
  // The fixed point of the mapping, except for MovePoint, which adds it as the offset.
  SPOINT centre;
  SPOINT expected;
};

// Each mapping has its own arithmetic. Scale and rotate round to nearest with halves going down,
// slant truncates toward zero, and all three clamp to 16 bits, while move wraps. Swapping one rule
// for another would shift points by a unit or throw them across the plane.
TEST(TransformTest, PointMappingsRoundTruncateClampAndWrap) {
  // Scaling -5 by 0.5 gives -2.5, hence -3. Slanting (5, -3) by 0.5 gives 5 - 1.5 = 3.5, hence 3;
  // truncating the product first would give 4. Scale takes the distance from the centre in full,
  // so 32000 - (-32000) stays 64000. Rotate narrows it first: 30000 - (-30000) = 60000 becomes
  // -5536, and adding the centre gives -35536, clamped to -32768.
  const MappingCase cases[] = {
      {"scale half goes down", GLYPH::ScalePoint, {5, 0}, 0.5, 1, {0, 0}, {2, 0}},
      {"scale negative half goes down", GLYPH::ScalePoint, {-5, 0}, 0.5, 1, {0, 0}, {-3, 0}},
      {"scale rounds up above the half", GLYPH::ScalePoint, {13, 13}, 0.2, 0.2, {0, 0}, {3, 3}},
      {"scale about a centre", GLYPH::ScalePoint, {15, 5}, 0.5, 0.5, {10, 10}, {12, 7}},
      {"scale clamps both ends", GLYPH::ScalePoint, {30000, -30000}, 2, 2, {0, 0}, {32767, -32768}},
      {"scale measures from a far centre",
       GLYPH::ScalePoint,
       {32000, 0},
       2,
       1,
       {-32000, 0},
       {32767, 0}},
      {"rotate quarter turn counter-clockwise",
       GLYPH::RotatePoint,
       {110, 100},
       1,
       0,
       {100, 100},
       {100, 110}},
      {"rotate halves go down", GLYPH::RotatePoint, {1, 0}, 0.5, 0.5, {0, 0}, {0, 0}},
      {"rotate negative halves go down", GLYPH::RotatePoint, {-1, 0}, 0.5, 0.5, {0, 0}, {-1, -1}},
      {"rotate half turn clamps", GLYPH::RotatePoint, {-32768, 0}, 0, -1, {0, 0}, {32767, 0}},
      {"rotate differences are 16-bit",
       GLYPH::RotatePoint,
       {30000, 0},
       0,
       1,
       {-30000, 0},
       {-32768, 0}},
      {"slant truncates toward zero", GLYPH::SlantPoint, {0, 3}, 0.5, 0, {0, 0}, {1, 3}},
      {"slant truncates negative toward zero",
       GLYPH::SlantPoint,
       {0, -3},
       0.5,
       0,
       {0, 0},
       {-1, -3}},
      {"slant truncates the sum", GLYPH::SlantPoint, {5, -3}, 0.5, 0, {0, 0}, {3, -3}},
      {"slant y by x about a centre", GLYPH::SlantPoint, {13, 4}, 0, -0.5, {10, 0}, {13, 2}},
      {"slant clamps", GLYPH::SlantPoint, {32000, 32000}, 1, -2, {0, 0}, {32767, -32000}},
      {"slant by no number keeps the point",
       GLYPH::SlantPoint,
       {7, 9},
       std::numeric_limits<double>::quiet_NaN(),
       0,
       {0, 0},
       {7, 9}},
      {"move adds the offset", GLYPH::MovePoint, {10, 20}, 99, 99, {5, -5}, {15, 15}},
      {"move wraps", GLYPH::MovePoint, {32767, -32768}, 0, 0, {1, -1}, {-32768, 32767}},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.f(c.p, c.a, c.b, c.centre), c.expected);
  }
}

// ---- GLYPH::Shift ----

TEST(TransformTest, ShiftOnOneMasterMovesSharedDataOnce) {
  // Four masters with only one shifted: shared data must move by one offset, not by none and not
  // once per master.
  auto g = MakeGlyph(4);
  const SPOINT offset(10, 20);
  g->Shift(2, &offset, 0);

  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    // Only master 2 takes the offset; the factor 0 turns the same expectations into checks that
    // the others stayed put.
    const int moved = m == 2 ? 1 : 0;
    EXPECT_EQ(g->GetNode(1)->Point(0, m, 4),
              SPOINT(int16_t(300 + 1000 * m + 10 * moved), int16_t(700 + 20 * moved)));
    // A horizontal hint follows only the y part of the offset and a vertical one only the x part;
    // widths are unaffected.
    EXPECT_EQ(Slot(g->hints->hhints, 0)[m], SHINT(int16_t(50 + 20 * moved), 30));
    EXPECT_EQ(Slot(g->hints->vhints, 0)[m], SHINT(int16_t(100 + 1000 * m + 10 * moved), 40));
    EXPECT_EQ(Slot(g->guides->hguides, 0)[m].position, 700 + 20 * moved);
    EXPECT_EQ(Slot(g->guides->vguides, 0)[m].position, 300 + 1000 * m + 10 * moved);
    EXPECT_EQ((*g->components)[0].delta[m],
              SPOINT(int16_t(10 + 10 * moved), int16_t(20 + 20 * moved)));
    // Metrics and kerning never move.
    EXPECT_EQ(g->Width(m), 600 + 1000 * m);
    EXPECT_EQ(Kerning(*g, 0, m), -51);
  }
  EXPECT_EQ(g->otData->anchors[0].x.value, 310);
  EXPECT_EQ(g->otData->anchors[0].y.value, 720);
  EXPECT_EQ(g->otData->carets[0].value, 260);
  EXPECT_EQ(g->imageBox, (SRECT{10, 20, 110, 120}));
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2), SPOINT(20, 30));
  // The mask moves in its own master 0 even though the glyph was shifted in master 2; its second
  // master stays.
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 1, 2), SPOINT(10, 10));
  // A shift keeps the TrueType data and the hinting program, unlike Scale, Rotate and Slant
  // without the keep flag.
  EXPECT_TRUE(g->ttData);
  EXPECT_FALSE(g->hintingProgram.empty());
}

TEST(TransformTest, ShiftOnAllMastersAndItsOptions) {
  auto g = MakeGlyph(2);
  const SPOINT offset(-5, 0);
  // An empty box must remain the empty value instead of having the offset added to its
  // coordinates.
  g->imageBox.MakeEmpty();
  // Master -1 means all masters here, whereas Scale rejects it.
  g->Shift(-1, &offset, GLYPH::kShiftKeepMask);
  EXPECT_EQ(Describe(*g, 0), "move 95,50 | line 295,700");
  EXPECT_EQ(Describe(*g, 1), "move 1095,50 | line 1295,700");
  EXPECT_EQ(Slot(g->hints->vhints, 0)[1].position, 1095);
  EXPECT_EQ(Slot(g->hints->hhints, 0)[1].position, 50);
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2), SPOINT(10, 10));
  EXPECT_EQ(g->imageBox, SRECT().MakeEmpty());

  // A master the glyph lacks moves nothing, not even what all masters share.
  g->Shift(2, &offset, 0);
  // A null offset is accepted and does nothing.
  g->Shift(0, nullptr, 0);
  EXPECT_EQ(Describe(*g, 0), "move 95,50 | line 295,700");
  // 300 - 5 from the first shift alone; if either later call had touched shared data this would
  // differ.
  EXPECT_EQ(g->otData->anchors[0].x.value, 295);
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2), SPOINT(10, 10));
}

// A slanted guide stores where it crosses its axis, so moving it along the other axis changes that
// crossing too. For a horizontal guide the new position is position + dy - round(dx * width /
// 10000), with halves rounded down; a vertical guide swaps dx and dy.
TEST(TransformTest, ShiftSlidesSlantedGuidesAlongThemselves) {
  struct Case {
    const char* name;
    SPOINT offset;
    bool horizontal;
    // For a guide, width holds the slope in ten-thousandths, so 10000 is 45 degrees and 0 is a
    // straight guide.
    SHINT guide;
    int16_t expected;
  };
  const Case cases[] = {
      {"horizontal 45 degrees moved right", {5, 0}, true, {100, 10000}, 95},
      {"horizontal 45 degrees moved up", {0, 5}, true, {100, 10000}, 105},
      {"horizontal slanted moved both ways",
       {7, 4},
       true,
       {100, 5000},
       101},  // 100 + 4 - round(3.5)
      {"horizontal negative half rounds down",
       {5, 0},
       true,
       {100, -5000},
       103},  // 100 - round(-2.5)
      {"vertical slanted moved up", {0, 10}, false, {200, 5000}, 195},
      {"vertical moved right", {10, 0}, false, {200, 5000}, 210},
      {"straight guide moved across", {0, 9}, false, {200, 0}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new glyph per case, so each offset applies to the original guide position.
    GLYPH g(1);
    g.guides = std::make_unique<GUIDESET>(1);
    Slot(c.horizontal ? g.guides->hguides : g.guides->vguides, 0)[0] = c.guide;
    g.Shift(0, &c.offset, 0);
    const SHINT after = Slot(c.horizontal ? g.guides->hguides : g.guides->vguides, 0)[0];
    EXPECT_EQ(after.position, c.expected);
    // Shifting moves the guide without turning it, so its slope must survive.
    EXPECT_EQ(after.width, c.guide.width);
  }
}

TEST(TransformTest, ShiftClampsAtTheEdgesButTheMaskWraps) {
  // Everything starts within 100 units of a 16-bit limit on at least one side, so the offset of
  // (100, -100) pushes it over.
  GLYPH g(1);
  AddNode(g, nMOVE, {{32700, -32700}});
  g.hints = std::make_unique<HINTSET>(1);
  Slot(g.hints->vhints, 0)[0] = SHINT(32700, 50);
  g.guides = std::make_unique<GUIDESET>(1);
  Slot(g.guides->hguides, 0)[0] = SHINT(-32700, 0);
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].x.value = 32700;
  g.otData->carets[0].value = 32700;
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  (*g.components)[0].delta[0] = SPOINT(32700, -32700);
  g.imageBox = SRECT{32000, -32700, 32700, 0};
  g.mask = std::make_unique<CONTOUR>(1);
  AddNode(*g.mask, nMOVE, {{32700, 0}});

  const SPOINT offset(100, -100);
  g.Shift(0, &offset, 0);
  EXPECT_EQ(Describe(g), "move 32767,-32768");
  EXPECT_EQ(Slot(g.hints->vhints, 0)[0], SHINT(32767, 50));
  EXPECT_EQ(Slot(g.guides->hguides, 0)[0].position, -32768);
  EXPECT_EQ(g.otData->anchors[0].x.value, 32767);
  EXPECT_EQ(g.otData->carets[0].value, 32767);
  EXPECT_EQ((*g.components)[0].delta[0], SPOINT(32767, -32768));
  EXPECT_EQ(g.imageBox, (SRECT{32100, -32768, 32767, -100}));
  // The mask uses wrapping addition: 32700 + 100 = 32800, and 32800 - 65536 = -32736.
  EXPECT_EQ(Describe(*g.mask), "move -32736,-100");
}

// ---- GLYPH::Transform and its entry points ----

TEST(TransformTest, ScaleWithMetricsActsAboutTheOrigin) {
  auto g = MakeGlyph(2);
  // Doubling about x = 500 maps x to 2x - 500, which puts the origin at -500. With
  // kTransformMetrics the result is then shifted by +500, so it equals a scaling about the origin:
  // node 0 goes 100, -300, 200.
  const double scale[2] = {2, 2};
  const SPOINT centre(500, 0);
  g->Scale(0, scale, &centre,
           GLYPH::kTransformHints | GLYPH::kTransformMetrics | GLYPH::kTransformGuides);

  EXPECT_EQ(Describe(*g, 0), "move 200,100 | line 600,1400");
  EXPECT_EQ(g->Width(0), 1200);
  EXPECT_EQ(g->Height(0), 2000);
  EXPECT_EQ(Kerning(*g, 0, 0), -102);
  EXPECT_EQ(Kerning(*g, 1, 0), 14);
  // The anchor sat on node 1 and still does; the caret scales with the advance.
  EXPECT_EQ(g->otData->anchors[0].x.value, 600);
  EXPECT_EQ(g->otData->anchors[0].y.value, 1400);
  EXPECT_EQ(g->otData->carets[0].value, 500);
  EXPECT_EQ(Slot(g->hints->hhints, 0)[0], SHINT(100, 60));
  // Ghost widths are scaled like any other width.
  EXPECT_EQ(Slot(g->hints->hhints, 1)[0], SHINT(1400, -40));
  EXPECT_EQ(Slot(g->hints->vhints, 0)[0], SHINT(200, 80));
  EXPECT_EQ(Slot(g->guides->hguides, 0)[0].position, 1400);
  EXPECT_EQ(Slot(g->guides->vguides, 0)[0].position, 600);
  EXPECT_EQ((*g->components)[0].delta[0], SPOINT(20, 40));
  // The shift back moves the unscaled image box and mask by the origin's image.
  EXPECT_EQ(g->imageBox, (SRECT{500, 0, 600, 100}));
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2), SPOINT(510, 10));
  // Without kKeepTrueTypeData, both the TrueType data and the hinting program are dropped, as they
  // no longer fit the outline.
  EXPECT_FALSE(g->ttData);
  EXPECT_TRUE(g->hintingProgram.empty());

  // The other master is untouched.
  EXPECT_EQ(Describe(*g, 1), "move 1100,50 | line 1300,700");
  EXPECT_EQ(g->Width(1), 1600);
  EXPECT_EQ(Kerning(*g, 0, 1), -51);
  EXPECT_EQ(Slot(g->hints->vhints, 0)[1], SHINT(1100, 40));
  EXPECT_EQ(Slot(g->guides->vguides, 0)[1].position, 1300);
  EXPECT_EQ((*g->components)[0].delta[1], SPOINT(10, 20));
}

TEST(TransformTest, TransformWithoutOptionsMapsOnlyOutlineAndComponents) {
  auto g = MakeGlyph(1);
  const double scale[2] = {2, 2};
  const SPOINT centre(500, 0);
  // Without kTransformMetrics there is no shift back, so the outline stays scaled about x = 500.
  g->Scale(0, scale, &centre, GLYPH::kKeepTrueTypeData);

  EXPECT_EQ(Describe(*g), "move -300,100 | line 100,1400");
  // A component offset is mapped like a point: 500 + 2 * (10 - 500) = -480.
  EXPECT_EQ((*g->components)[0].delta[0], SPOINT(-480, 40));
  EXPECT_EQ(g->Width(0), 600);
  EXPECT_EQ(Kerning(*g, 0, 0), -51);
  EXPECT_EQ(g->otData->anchors[0].x.value, 300);
  EXPECT_EQ(g->otData->carets[0].value, 250);
  EXPECT_EQ(Slot(g->hints->hhints, 0)[0], SHINT(50, 30));
  EXPECT_EQ(Slot(g->guides->vguides, 0)[0].position, 300);
  EXPECT_EQ(g->imageBox, (SRECT{0, 0, 100, 100}));
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2), SPOINT(10, 10));
  EXPECT_TRUE(g->ttData);
  EXPECT_EQ(g->hintingProgram.size(), 3u);
}

TEST(TransformTest, HintsAndGuidesFollowAboutTheCentre) {
  auto g = MakeGlyph(1);
  // A horizontal mirror about x = 200: vertical hints flip (negative width),
  // horizontal ones keep their place, vertical guides mirror.
  const double scale[2] = {-1, 1};
  const SPOINT centre(200, 0);
  g->Scale(0, scale, &centre, GLYPH::kTransformHints | GLYPH::kTransformGuides);
  // The edges 100 and 140 map to 300 and 260. The position follows the first edge, so the width
  // turns negative rather than the edges being swapped.
  EXPECT_EQ(Slot(g->hints->vhints, 0)[0], SHINT(300, -40));
  EXPECT_EQ(Slot(g->hints->hhints, 0)[0], SHINT(50, 30));
  EXPECT_EQ(Slot(g->guides->vguides, 0)[0].position, 100);
  EXPECT_EQ(Slot(g->guides->hguides, 0)[0].position, 700);
  EXPECT_EQ(Describe(*g), "move 300,50 | line 100,700");
}

TEST(TransformTest, EntryPointsDropTrueTypeDataUnlessKept) {
  struct Case {
    const char* name;
    // The three entry points share one signature, so a single member pointer type can drive them
    // all.
    void (GLYPH::*op)(int, const double*, const SPOINT*, int);
    int flags;
    bool kept;
  };
  const Case cases[] = {
      {"scale", &GLYPH::Scale, 0, false},
      {"rotate", &GLYPH::Rotate, 0, false},
      {"slant", &GLYPH::Slant, 0, false},
      {"scale keeping", &GLYPH::Scale, GLYPH::kKeepTrueTypeData, true},
      {"rotate keeping", &GLYPH::Rotate, GLYPH::kKeepTrueTypeData, true},
      {"slant keeping", &GLYPH::Slant, GLYPH::kKeepTrueTypeData, true},
  };
  // One pair serves all three operations because only the fate of the hinting data is checked, not
  // the resulting points.
  const double params[2] = {0, 1};
  const SPOINT centre(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = MakeGlyph(1);
    (g.get()->*c.op)(0, params, &centre, c.flags);
    // The TrueType data and the hinting program must share the same fate: both kept or both gone.
    EXPECT_EQ(g->ttData != nullptr, c.kept);
    EXPECT_EQ(!g->hintingProgram.empty(), c.kept);
  }
}

// Arguments must be checked before any data is altered or dropped, so a rejected call leaves even
// the TrueType data in place.
TEST(TransformTest, BadArgumentsChangeNothing) {
  auto g = MakeGlyph(2);
  const double params[2] = {2, 2};
  const SPOINT centre(0, 0);
  // Valid masters are 0 and 1, so 2 is the first one out of range.
  g->Scale(2, params, &centre, GLYPH::kTransformMetrics);
  g->Scale(-1, params, &centre, GLYPH::kTransformMetrics);
  g->Scale(0, nullptr, &centre, GLYPH::kTransformMetrics);
  g->Scale(0, params, nullptr, GLYPH::kTransformMetrics);
  // Transform takes the mapping as an argument, and a null one is rejected like the other null
  // pointers.
  g->Transform(0, nullptr, params, &centre, GLYPH::kTransformMetrics);
  EXPECT_EQ(Describe(*g, 0), "move 100,50 | line 300,700");
  EXPECT_EQ(g->Width(0), 600);
  EXPECT_EQ(g->otData->anchors[0].x.value, 300);
  EXPECT_TRUE(g->ttData);
  EXPECT_FALSE(g->hintingProgram.empty());
}

TEST(TransformTest, TransformClampsValuesThatLeave16Bits) {
  GLYPH g(1);
  AddNode(g, nMOVE, {{20000, -20000}});
  g.SetWidth(0, 20000);
  g.SetHeight(0, -20000);
  g.hints = std::make_unique<HINTSET>(1);
  // The edges are -16000 and 16000. Doubled, each still fits in 16 bits, but their distance of
  // 64000 does not, so only the width clamps.
  Slot(g.hints->hhints, 0)[0] = SHINT(-16000, 32000);
  g.guides = std::make_unique<GUIDESET>(1);
  Slot(g.guides->hguides, 0)[0] = SHINT(20000, 0);
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].x.value = 20000;
  g.otData->carets[0].value = -20000;
  g.SetKerningPair(1, 20000, 0, 1, 0);
  g.SetKerningPair(2, -20000, 0, 1, 0);

  const double scale[2] = {2, 2};
  const SPOINT origin(0, 0);
  g.Scale(0, scale, &origin,
          GLYPH::kTransformHints | GLYPH::kTransformMetrics | GLYPH::kTransformGuides);
  EXPECT_EQ(Describe(g), "move 32767,-32768");
  EXPECT_EQ(g.Width(0), 32767);
  EXPECT_EQ(g.Height(0), -32768);
  EXPECT_EQ(Slot(g.hints->hhints, 0)[0], SHINT(-32000, 32767));  // edges -32000 and 32000
  EXPECT_EQ(Slot(g.guides->hguides, 0)[0].position, 32767);
  EXPECT_EQ(g.otData->anchors[0].x.value, 32767);
  EXPECT_EQ(g.otData->carets[0].value, -32768);
  EXPECT_EQ(Kerning(g, 0, 0), 32767);
  EXPECT_EQ(Kerning(g, 1, 0), -32768);
}

// The shift back must be held in more than 16 bits, and clamping must wait until it has been
// added. An offset cut to 32767 would leave the first node at 299 and the mask at 32667.
TEST(TransformTest, ShiftBackByTheFullImageOfTheOrigin) {
  // Scaling by 3 about x = 16384 takes the origin to -32768, so the shift
  // back is +32768, one more than a 16-bit offset holds.
  GLYPH g(1);
  AddNode(g, nMOVE, {{100, 0}});
  AddNode(g, nLINE, {{11000, 0}});
  g.SetWidth(0, 100);
  g.mask = std::make_unique<CONTOUR>(1);
  AddNode(*g.mask, nMOVE, {{-100, 0}});
  const double scale[2] = {3, 1};
  const SPOINT centre(16384, 0);
  g.Scale(0, scale, &centre, GLYPH::kTransformMetrics);
  // Node 0 goes to 16384 + 3 * (100 - 16384) = -32468, and adding 32768 gives 300. Node 1 goes to
  // 232 and then to 33000.
  EXPECT_EQ(Describe(g), "move 300,0 | line 32767,0");  // 33000 clamped
  EXPECT_EQ(g.Width(0), 300);
  EXPECT_EQ(Describe(*g.mask), "move 32668,0");
}

// ---- GLYPH::TransformPoints ----

GLYPH ThreeCurves() {
  GLYPH g(1);
  AddNode(g, nMOVE, {{0, 0}});
  // Points are given as end point, handle leaving the previous node, then handle arriving at this
  // one. The x values are all different and y is 0, so a moved point shows up by its y alone.
  AddNode(g, nCURVE, {{30, 0}, {10, 0}, {20, 0}});
  AddNode(g, nCURVE, {{60, 0}, {40, 0}, {50, 0}});
  AddNode(g, nCURVE, {{90, 0}, {70, 0}, {80, 0}});
  return g;
}

// Selecting a node moves its end point, its own arriving handle and the leaving handle stored in
// the next node. Selecting node 2 therefore moves 60, 50 and 70 but leaves its first handle, 40,
// which belongs to node 1.
TEST(TransformTest, TransformPointsCarriesTheHandlesThatTouchSelectedNodes) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    int all;
    const char* expected;
  };
  // The rows with neighbouring nodes selected and with all set also guard against a point being
  // moved twice, which would show as y = 10.
  const Case cases[] = {
      {"one curve node between unselected ones",
       {2},
       0,
       "move 0,0 | curve 30,0 (10,0 20,0) | curve 60,5 (40,0 50,5) | curve 90,0 (70,5 80,0)"},
      {"a move node carries the next leaving handle",
       {0},
       0,
       "move 0,5 | curve 30,0 (10,5 20,0) | curve 60,0 (40,0 50,0) | curve 90,0 (70,0 80,0)"},
      {"the last node has no next neighbour",
       {3},
       0,
       "move 0,0 | curve 30,0 (10,0 20,0) | curve 60,0 (40,0 50,0) | curve 90,5 (70,0 80,5)"},
      {"both ends selected move the curve whole",
       {1, 2},
       0,
       "move 0,0 | curve 30,5 (10,0 20,5) | curve 60,5 (40,5 50,5) | curve 90,0 (70,5 80,0)"},
      {"all moves every point once",
       {},
       1,
       "move 0,5 | curve 30,5 (10,5 20,5) | curve 60,5 (40,5 50,5) | curve 90,5 (70,5 80,5)"},
      {"no selection moves nothing",
       {},
       0,
       "move 0,0 | curve 30,0 (10,0 20,0) | curve 60,0 (40,0 50,0) | curve 90,0 (70,0 80,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g = ThreeCurves();
    for (int i : c.selected)
      g.GetNode(i)->header |= nSELECTED;
    // With no context the move applies to the glyph's only master. The offset travels in the
    // centre argument, and the two factors are unused by a move.
    g.MovePoints(nullptr, 0, 0, SPOINT(0, 5), c.all);
    EXPECT_EQ(Describe(g), c.expected);
  }
}

TEST(TransformTest, TransformPointsOnTheContextsMasterWithRedrawBox) {
  GLYPH g(2);
  // The masters differ in x, so the result shows which of them was scaled.
  AddNode(g, nMOVE, [](int, int m) { return SPOINT(int16_t(10 * m), 0); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT(int16_t(100 + 10 * m), 100); });
  g.GetNode(1)->header |= nSELECTED;
  GEOMCONTEXT context;
  context.master = 1;
  context.box = SRECT{-500, -500, 500, 500};  // a stale box is emptied first
  g.ScalePoints(&context, 2, 2, SPOINT(0, 0), 0);
  EXPECT_EQ(Describe(g, 0), "move 0,0 | line 100,100");
  EXPECT_EQ(Describe(g, 1), "move 10,0 | line 220,200");
  // The box covers the moved point before and after, (110, 100) and (220, 200), so a redraw can
  // erase the old position as well. The unselected node at (10, 0) adds nothing.
  EXPECT_EQ(context.box, (SRECT{110, 100, 220, 200}));
}

TEST(TransformTest, TransformPointsDropsOnlyTheStoredGlyphData) {
  auto g = MakeGlyph(1);
  g->GetNode(1)->header |= nSELECTED;
  // Sine 1 and cosine 0 turn (300, 700) by a quarter counter-clockwise to (-700, 300).
  g->RotatePoints(nullptr, 1, 0, SPOINT(0, 0), 0);
  EXPECT_EQ(Describe(*g), "move 100,50 | line -700,300");
  EXPECT_FALSE(g->ttData);
  // Unlike the whole-master operations, which drop both, a change to selected points leaves the
  // hinting program alone.
  EXPECT_EQ(g->hintingProgram.size(), 3u);
  // Nothing else follows the selected points.
  EXPECT_EQ(g->otData->anchors[0].x.value, 300);
  EXPECT_EQ(Slot(g->hints->hhints, 0)[0], SHINT(50, 30));
}

TEST(TransformTest, TransformPointsOnTheBlendOrAMissingMasterDoesNothing) {
  // -1 stands for the blend here, not for all masters as in Shift, and 2 is one past the last
  // master.
  for (int master : {-1, 2}) {
    SCOPED_TRACE(master);
    auto g = MakeGlyph(2);
    GEOMCONTEXT context;
    context.master = master;
    context.box = SRECT{1, 2, 3, 4};
    // The last argument asks for all points, so an empty selection cannot be the reason that
    // nothing moves.
    g->SlantPoints(&context, 1, 1, SPOINT(0, 0), 1);
    EXPECT_EQ(Describe(*g, 0), "move 100,50 | line 300,700");
    EXPECT_EQ(Describe(*g, 1), "move 1100,50 | line 1300,700");
    EXPECT_TRUE(g->ttData);
    EXPECT_EQ(g->hintingProgram.size(), 3u);
    // The call must return before it empties the box, so the caller's old value survives.
    EXPECT_EQ(context.box, (SRECT{1, 2, 3, 4}));
  }
}

}  // namespace
