// The effect actions (bold, college, shadow, 3D extrusion, 3D rotation,
// gradient): their texts, descriptions and panels, their refusals, bold's
// offset and size, and a failing overlap engine that must leave the glyph as
// it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "geometry/actions_effects.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "support/action_host_fake.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::BuildOutline;
using fixtures::DescribeAll;

// Checks six effect actions by feeding them parameter texts, panel values or direct field changes
// and comparing what they write back or do to small glyphs. MakeEffect gives a fresh action
// without a host, so one loop can cover several effects, and it returns null for an id it does not
// know. Apply takes a master index, with -1 for all masters, and returns 1 when the effect was
// done and 0 when it was refused. Glyphs are compared through their DescribeAll text or their
// bounding box, the text being taken before the call where a refusal must leave nothing changed.
std::unique_ptr<ACTION_BASE> MakeEffect(int32_t id) {
  switch (id) {
    case action_id::kBold:
      return std::make_unique<ACTION_BOLD>(nullptr);
    case action_id::kCollege:
      return std::make_unique<ACTION_COLLEGE>(nullptr);
    case action_id::kShadow:
      return std::make_unique<ACTION_SHADOW>(nullptr);
    case action_id::k3D:
      return std::make_unique<ACTION_3D>(nullptr);
    case action_id::k3DRotate:
      return std::make_unique<ACTION_3DROTATE>(nullptr);
    case action_id::kGradient:
      return std::make_unique<ACTION_GRADIENT>(nullptr);
    default:
      return nullptr;
  }
}

// Each id here needs its case in MakeEffect, because the refusal loop dereferences the result
// without a null check.
const int32_t kEffectIds[] = {action_id::kBold, action_id::kCollege,  action_id::kShadow,
                              action_id::k3D,   action_id::k3DRotate, action_id::kGradient};

// A counterclockwise rectangle; master m is widened by m * grow.
void AddRect(GLYPH& g, int x0, int y0, int x1, int y1, int grow = 0) {
  // The inner lambda captures by value because AddNode calls it after the parameters of this one
  // are gone. With x0 = 0, x1 = 100 and grow = 200, master 0 spans 0..100 and master 1 spans
  // 0..300.
  auto at = [&](int x, int y, int dx) {
    return [=](int, int m) { return SPOINT::Wrap(x + m * dx, y); };
  };
  // Four nodes and no closing line back to the start. Tests count on this: two rectangles make 8
  // nodes, and a second contour begins at node 4.
  AddNode(g, nMOVE, at(x0, y0, 0));
  AddNode(g, nLINE, at(x1, y0, grow));
  AddNode(g, nLINE, at(x1, y1, grow));
  AddNode(g, nLINE, at(x0, y1, 0));
}

SRECT Box(const GLYPH& g, int m) {
  SRECT box;
  g.GetBoundingRect(m, &box, nullptr, 0.0);
  return box;
}

// ---- identity, texts and descriptions ----

TEST(EffectActionTable, GroupsPanelsAndDefaultDescriptions) {
  // The gradient's band comes from the fit preferences at their defaults.
  if (g_Options) {
    // Other preferences would change the expected "[-400, 1000]", so the test stops here instead
    // of reporting a misleading text mismatch. Without an options object the same band is
    // expected.
    ASSERT_EQ(g_Options->FitAscender, 1000);
    ASSERT_EQ(g_Options->FitDescender, -400);
  }
  struct Case {
    int32_t id;
    int32_t dialog;
    const char* shortName;
    const char* description;
    const char* params;
  };
  // Descriptions and parameter texts may use different units: the rotation shows 30.00 degrees but
  // writes pi / 6 = 0.523599 radians. The gradient describes its stripe count first but writes the
  // band first.
  const Case cases[] = {
      {action_id::kBold, 536, "Bold/Outline", "Bold (20, 20) K", "20 20 1 0 0"},
      {action_id::kCollege, 543, "College", "College D:10 O:10", "10 10"},
      {action_id::kShadow, 541, "Shadow", "Shadow (50, -50) 10", "50 -50 10"},
      {action_id::k3D, 541, "3D Extrusion", "3D Extrude (50, -50) 10", "50 -50 10"},
      {action_id::k3DRotate, 540, "3D Rotate", "3D Rotate (30.00, 30.00)", "0.523599 0.523599"},
      {action_id::kGradient, 545, "Gradient", "Gradient 40 [-400, 1000] O:10 B-T",
       "-400 1000 40 0 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortName);
    auto a = MakeEffect(c.id);
    EXPECT_EQ(a->id, c.id);
    EXPECT_EQ(a->group, action_group::kEffects);
    EXPECT_EQ(a->dialogId, c.dialog);
    EXPECT_EQ(a->shortName, c.shortName);
    EXPECT_EQ(a->GetDescription(), c.description);
    EXPECT_EQ(a->FormatParams(), c.params);
  }
}

TEST(EffectActionTable, DescriptionsFollowTheFlags) {
  ACTION_BOLD bold(nullptr);
  // The outline choice replaces the word "Bold", clearing keepSize drops the K and rounding adds
  // the R, while a negative weight keeps its sign.
  bold.makeOutline = 1;
  bold.keepSize = 0;
  bold.roundCorners = 1;
  bold.weightH = -5;
  EXPECT_EQ(bold.GetDescription(), "Outline (-5, 20) R");
  ACTION_GRADIENT gradient(nullptr);
  gradient.direction = 1;
  // Stored descriptions read "T-B" for direction 1.
  EXPECT_EQ(gradient.GetDescription(), "Gradient 40 [-400, 1000] O:10 T-B");
}

TEST(EffectActionTexts, ReadBackInTheirOrderAndRefuseWhatTheyCannotHold) {
  {
    SCOPED_TRACE("college");
    ACTION_COLLEGE a(nullptr);
    a.ParseParams("12 8");
    EXPECT_EQ(a.distance, 12);
    EXPECT_EQ(a.weight, 8);
    // Reals are cut toward zero, not rounded: 10.9 becomes 10 and -2.5 becomes -2.
    a.ParseParams("10.9 -2.5");
    EXPECT_EQ(a.distance, 10);
    EXPECT_EQ(a.weight, -2);
    a.ParseParams("7");  // both required
    EXPECT_EQ(a.distance, 10);
  }
  {
    SCOPED_TRACE("gradient: fromY, toY, stripes, direction, weight");
    ACTION_GRADIENT a(nullptr);
    a.ParseParams("10 900 7 1 3");
    EXPECT_EQ(a.fromY, 10);
    EXPECT_EQ(a.toY, 900);
    EXPECT_EQ(a.stripes, 7);
    EXPECT_EQ(a.direction, 1);
    EXPECT_EQ(a.weight, 3);
    EXPECT_EQ(a.FormatParams(), "10 900 7 1 3");
    // A direction outside 0..1, a value that is no number and a missing fifth value each refuse
    // the whole text. The valid values in front of the bad one must not be stored either, so all
    // five have to be checked before the first is assigned.
    for (const char* refused : {"0 700 5 2 10", "0 700 5 -1 10", "0 nan 5 0 10", "0 700 5 0"}) {
      a.ParseParams(refused);
      EXPECT_EQ(a.FormatParams(), "10 900 7 1 3") << refused;
    }
  }
  {
    SCOPED_TRACE("shadow and 3D clamp to their 16-bit vector");
    for (int32_t id : {action_id::kShadow, action_id::k3D}) {
      auto a = MakeEffect(id);
      // Only the vector has 16-bit limits; the third value is merely truncated, 5.7 to 5. A finite
      // value out of range is clamped, but an infinite one refuses the text.
      a->ParseParams("40000 -40000 5.7");
      EXPECT_EQ(a->FormatParams(), "32767 -32768 5");
      a->ParseParams("1 2 inf");
      EXPECT_EQ(a->FormatParams(), "32767 -32768 5");
    }
  }
  {
    SCOPED_TRACE("bold: all five, the outline choice 0 or 1");
    ACTION_BOLD a(nullptr);
    a.ParseParams("30.5 -12 0 1 1");
    EXPECT_EQ(a.FormatParams(), "30 -12 0 1 1");
    // Both texts carry a vertical weight of 12, so accepting either would turn the stored -12 into
    // 12 and fail the one check that follows them.
    a.ParseParams("30 12 0 1 2");
    a.ParseParams("30 12 0 1");
    EXPECT_EQ(a.FormatParams(), "30 -12 0 1 1");
  }
  {
    SCOPED_TRACE("3D rotation: radians, and a program step looks from 1000");
    ACTION_3DROTATE a(nullptr);
    // The viewing distance is not part of the text. It starts at a value other than 1000 so that
    // the reset made by ParseParams can be seen.
    a.distance = 5.0;
    a.ParseParams("0.5 -0.25");
    EXPECT_DOUBLE_EQ(a.angleY, 0.5);
    EXPECT_DOUBLE_EQ(a.angleZ, -0.25);
    EXPECT_EQ(a.distance, 1000.0);
    EXPECT_EQ(a.FormatParams(), "0.500000 -0.250000");
  }
}

TEST(EffectActionPanels, TheRotationPanelShowsDegreesAndTheOthersTheirFields) {
  fixtures::FakeActionHost host;
  {
    ACTION_3DROTATE a(&host);
    // The test owns this panel: it deletes it and clears the pointer before the action goes out of
    // scope, so the action's destructor never meets a dangling pointer.
    a.panel = new fixtures::FakeActionPanel(&host);
    a.ParamsToDialog();
    EXPECT_NEAR(a.panel->Real(1462), 30.0, 1e-9);
    EXPECT_NEAR(a.panel->Real(1463), 30.0, 1e-9);
    a.panel->SetReal(1462, 90.0);
    a.panel->SetReal(1463, -45.0);
    a.DialogToParams();
    EXPECT_DOUBLE_EQ(a.angleY, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(a.angleZ, -std::numbers::pi / 4);
    // A value that is no number leaves the angle from the previous reading, pi / 2, in place.
    a.panel->SetReal(1462, std::nan(""));
    a.DialogToParams();
    EXPECT_DOUBLE_EQ(a.angleY, std::numbers::pi / 2);
    delete a.panel;
    a.panel = nullptr;
  }
  {
    ACTION_GRADIENT a(&host);
    a.panel = new fixtures::FakeActionPanel(&host);
    // The controls are set without a ParamsToDialog call first. Weight is not among them, so the
    // 10 at the end of the text is still the default.
    a.panel->SetInt(1477, 1);
    a.panel->SetInt(1475, 5);
    a.panel->SetInt(1476, 600);
    a.panel->SetInt(1479, 12);
    a.DialogToParams();
    EXPECT_EQ(a.FormatParams(), "5 600 12 1 10");
    a.panel->SetInt(1477, -1);  // no radio button chosen keeps the direction
    a.DialogToParams();
    EXPECT_EQ(a.direction, 1);
    delete a.panel;
    a.panel = nullptr;
  }
  {
    ACTION_BOLD a(&host);
    a.panel = new fixtures::FakeActionPanel(&host);
    a.ParamsToDialog();
    EXPECT_EQ(a.panel->Int(1448), 20);
    EXPECT_EQ(a.panel->Int(1450), 1);
    a.panel->SetInt(1446, 1);
    // Clamping gives 32767; a plain conversion to 16 bits would wrap 70000 to 4464.
    a.panel->SetInt(1449, 70000);
    a.DialogToParams();
    EXPECT_EQ(a.makeOutline, 1);
    EXPECT_EQ(a.weightV, 32767);
    delete a.panel;
    a.panel = nullptr;
  }
}

// ---- refusals ----

TEST(EffectActionApply, NullGlyphAndMissingMastersAreRefused) {
  FONT font(0);
  for (int32_t id : kEffectIds) {
    SCOPED_TRACE(id);
    auto a = MakeEffect(id);
    EXPECT_EQ(a->Apply(nullptr, &font, -1), 0);
    EXPECT_EQ(a->Apply(nullptr, &font, 0), 0);
    // With one master only index 0 and the all-masters value -1 are valid, so 1 lies just past the
    // end and -2 just below the range.
    GLYPH g(1);
    AddRect(g, 0, 0, 100, 100);
    const std::string before = DescribeAll(g);
    EXPECT_EQ(a->Apply(&g, &font, 1), 0);
    EXPECT_EQ(a->Apply(&g, &font, -2), 0);
    EXPECT_EQ(DescribeAll(g), before);
  }
  ACTION_BOLD bold(nullptr);
  // A single move node encloses no area, so bold has nothing to offset and returns 0.
  GLYPH lone(1);
  AddNode(lone, nMOVE, {{0, 0}});
  EXPECT_EQ(bold.Apply(&lone, &font, 0), 0);
}

// A grid of crossing bars: more crossings than the overlap engine takes for
// its size, so every operation on it fails.
std::unique_ptr<GLYPH> GridGlyph() {
  auto g = std::make_unique<GLYPH>(1);
  auto bar = [&](int x0, int y0, int x1, int y1) {
    AddNode(*g, nMOVE, {{x0, y0}});
    AddNode(*g, nLINE, {{x1, y0}});
    AddNode(*g, nLINE, {{x1, y1}});
    AddNode(*g, nLINE, {{x0, y1}});
  };
  // Each of the 100 horizontal bars crosses each of the 100 vertical ones, and each such pair
  // crosses at four points: 40,000 crossings from only 800 nodes.
  for (int i = 0; i < 100; ++i) {
    bar(-5, 10 * i, 1005, 10 * i + 5);
    bar(10 * i + 3, -5, 10 * i + 8, 1005);
  }
  // This link gives the failure tests something that an incomplete undo would lose; LinksOf(g, 1)
  // reads it back.
  fixtures::AddLink(*g, 1, HLINK(0, 2));
  return g;
}

TEST(EffectActionApply, AnEngineFailureLeavesTheGlyphAsItWas) {
  FONT font(0);
  std::unique_ptr<GLYPH> g = GridGlyph();
  const std::string before = DescribeAll(*g);
  ACTION_GRADIENT a(nullptr);
  // The band covers nearly the whole grid, so the cut cannot avoid the crossings that make the
  // engine fail.
  a.fromY = 0;
  a.toY = 1000;
  a.stripes = 3;
  EXPECT_EQ(a.Apply(g.get(), &font, 0), 0);
  EXPECT_EQ(DescribeAll(*g), before);
  // The link is still a link: the hint it became for the effect is undone.
  const std::vector<HLINK> links = fixtures::LinksOf(*g, 1);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(g->hints->hhints.count, 0);
}

TEST(EffectActionApply, TheGradientCutsTheChosenMasterIntoEveryMaster) {
  FONT font(0);
  GLYPH g(2);
  // Master 0 is 100 wide and master 1 is 400, so the two can be told apart. A right edge of 400 in
  // both shows that the result of master 1 replaced the outline of master 0.
  AddRect(g, 0, -1000, 100, 2000, 300);
  ACTION_GRADIENT a(nullptr);
  a.fromY = 0;
  a.toY = 700;
  a.stripes = 1;
  EXPECT_EQ(a.Apply(&g, &font, 1), 1);
  // One stripe leaves two pieces of four nodes. The rectangle reaches beyond the band at both
  // ends, so the outer box keeps its full height of -1000..2000.
  EXPECT_EQ(g.NodeCount(), 8);
  for (int m = 0; m < 2; ++m)
    EXPECT_EQ(Box(g, m), (SRECT{0, -1000, 400, 2000})) << m;
}

// ---- bold ----

std::unique_ptr<GLYPH> Square() {
  auto g = std::make_unique<GLYPH>(1);
  AddRect(*g, 100, 0, 500, 600);
  return g;
}

TEST(EffectActionBold, OffsetsOutwardAndKeepSizeScalesBackBySevenTenthsOfTheEm) {
  FONT font(0);
  font.info.upm = 1000;
  ACTION_BOLD plain(nullptr);
  // Without keepSize the weight of 20 is simply added on each side: 100 - 20 = 80 on the left and
  // 600 + 20 = 620 at the top.
  plain.keepSize = 0;
  auto wide = Square();
  EXPECT_EQ(plain.Apply(wide.get(), &font, -1), 1);
  const SRECT grown = Box(*wide, 0);
  EXPECT_EQ(grown, (SRECT{80, -20, 520, 620}));

  ACTION_BOLD kept(nullptr);  // keepSize, weights 20
  // Here k is 0.7 x 1000 = 700. The right edge goes 520 + 20 = 540, then x 700/740 to about 511. A
  // letter 700 high would return to 700, but this one of 600 ends near 605, since the scale
  // follows the em and not the glyph's own height.
  auto g = Square();
  EXPECT_EQ(kept.Apply(g.get(), &font, -1), 1);
  // Shifted by the weights, then scaled by k / (k + 2 * weightV) = 700 / 740.
  const double s = 700.0 / 740.0;
  const SRECT box = Box(*g, 0);
  EXPECT_NEAR(box.xMin, (80 + 20) * s, 1.0);
  EXPECT_NEAR(box.yMin, 0.0, 1.0);
  EXPECT_NEAR(box.xMax, (520 + 20) * s, 1.0);
  EXPECT_NEAR(box.yMax, (620 + 20) * s, 1.0);
}

TEST(EffectActionBold, AVerticalWeightThatEatsTheEmSkipsTheScale) {
  FONT font(0);
  font.info.upm = 1000;
  // With k = 700 the divisor k + 2 * weightV is 0 at -350 and -100 at -400, so scaling would
  // divide by zero or turn the glyph over. The shift is skipped along with the scale, hence the
  // exact match with the plain result.
  for (int16_t weightV : {int16_t(-350), int16_t(-400), int16_t(-32768)}) {
    SCOPED_TRACE(weightV);
    ACTION_BOLD plain(nullptr);
    plain.keepSize = 0;
    plain.weightV = weightV;
    auto unscaled = Square();
    plain.Apply(unscaled.get(), &font, 0);
    ACTION_BOLD kept(nullptr);
    kept.weightV = weightV;
    auto g = Square();
    EXPECT_EQ(kept.Apply(g.get(), &font, 0), 1);
    EXPECT_EQ(DescribeAll(*g), DescribeAll(*unscaled));
  }
}

TEST(EffectActionBold, OnMasterOneEveryMasterHoldsMasterOnesOffset) {
  FONT font(0);
  GLYPH g(2);
  AddRect(g, 0, 0, 100, 100, 200);  // master 1 spans 0..300
  ACTION_BOLD a(nullptr);
  a.keepSize = 0;
  // Master 1 spans 0..300, so its offset reaches 320. Had master 0 kept its own outline, its box
  // would end at 120.
  EXPECT_EQ(a.Apply(&g, &font, 1), 1);
  for (int m = 0; m < 2; ++m)
    EXPECT_EQ(Box(g, m), (SRECT{-20, -20, 320, 120})) << m;
}

TEST(EffectActionBold, OutlineVersionHoldsTheReversedLetterInsideItsOffset) {
  FONT font(0);
  GLYPH g(2);
  AddRect(g, 0, 0, 100, 100, 200);
  ACTION_BOLD a(nullptr);
  a.keepSize = 0;
  a.makeOutline = 1;
  EXPECT_EQ(a.Apply(&g, &font, 1), 1);
  // Node 4 is read below as the start of the second contour, so it has to exist.
  ASSERT_GT(g.NodeCount(), 4);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(Box(g, m), (SRECT{-20, -20, 320, 120})) << m;
    // The letter of master 1 comes first, running clockwise now.
    EXPECT_EQ(g.IsContourClockwise(0, m), 1) << m;
    // The offset contour keeps the counterclockwise direction. Opposite directions are what make
    // the letter a hole under the nonzero fill rule.
    EXPECT_EQ(g.IsContourClockwise(4, m), 0) << m;
  }
}

}  // namespace

namespace {

// A band and a stripe count of two billion from a program text: only the
// stripes that cross the letter are cut, so the work stays bounded.
TEST(EffectActionGradient, AHugeBandFromATextCutsOnlyAcrossTheLetter) {
  FONT font(0);
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 100);
  ACTION_GRADIENT a(nullptr);
  // The band is 4,000,000,000 units high, more than a signed 32-bit difference can hold. That is
  // two units per stripe, so about 50 of the two billion stripes reach the 100-unit letter.
  a.ParseParams("-2000000000 2000000000 2000000000 0 10");
  // If the parser had reduced the count, the call below would finish quickly and prove nothing.
  ASSERT_EQ(a.stripes, 2000000000);
  EXPECT_EQ(a.Apply(&g, &font, 0), 1);  // must finish in bounded time and memory
}

// An engine failure gives back everything the preparation dropped.
TEST(EffectActions, EngineFailureRestoresTrueTypeDataAndLinksForEveryDirectedEffect) {
  FONT font(0);
  for (int32_t id :
       {action_id::kCollege, action_id::kShadow, action_id::k3D, action_id::kGradient}) {
    SCOPED_TRACE(id);
    std::unique_ptr<GLYPH> g = GridGlyph();
    // The TrueType data and the hinting program are checked separately from the outline text,
    // since both can be lost while the outline stays the same.
    g->ttData = std::make_unique<TTGLYPHDATA>();
    g->hintingProgram = {1, 2, 3};
    const std::string before = DescribeAll(*g);
    auto a = MakeEffect(id);
    // Only the gradient gets its own text, which puts its band over the grid; the others fail with
    // their default values.
    if (id == action_id::kGradient) a->ParseParams("0 1000 3 0 10");
    EXPECT_EQ(a->Apply(g.get(), &font, 0), 0);
    EXPECT_EQ(DescribeAll(*g), before);
    EXPECT_NE(g->ttData, nullptr);
    EXPECT_EQ(g->hintingProgram.size(), 3u);
    EXPECT_EQ(fixtures::LinksOf(*g, 1).size(), 1u);
  }
}

}  // namespace

namespace {

// Extreme texts on a glyph that fills most of the plane, on every master.
TEST(EffectActions, ExtremeTextsApplyWithoutFault) {
  struct Case {
    int32_t id;
    const char* text;
  };
  // The values sit at the edges of the fields: -2147483648 has no positive counterpart in 32 bits,
  // and a vertical weight of -349 leaves a divisor of 700 - 698 = 2, which makes keepSize scale by
  // 350.
  const Case cases[] = {
      {action_id::kBold, "32767 32767 1 1 0"},
      {action_id::kBold, "-32768 -32768 1 0 1"},
      {action_id::kBold, "32767 -349 1 0 0"},
      {action_id::kCollege, "2147483647 2147483647"},
      {action_id::kCollege, "-2147483648 -2147483648"},
      {action_id::kCollege, "-2147483648 2147483647"},
      {action_id::kShadow, "32767 -32768 2147483647"},
      {action_id::kShadow, "32767 -32768 -2147483648"},
      {action_id::k3D, "32767 -32768 2147483647"},
      {action_id::k3D, "-32768 32767 -2147483648"},
      {action_id::k3DRotate, "1e30 -1e30"},
      {action_id::k3DRotate, "1.5707963 3.14159265"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + ": " + c.text);
    FONT font(0);
    font.info.upm = 1000;
    GLYPH g(2);
    // The corners fit 16 bits, but the width and height of 60000 do not, so sizes have to be
    // computed in a wider type.
    AddRect(g, -30000, -30000, 30000, 30000);
    AddRect(g, 0, 0, 300, 700, 200);
    auto a = MakeEffect(c.id);
    a->ParseParams(c.text);
    const int r = a->Apply(&g, &font, -1);
    // Either answer is accepted, because an extreme value may be refused. What matters is that the
    // call returns and the glyph reports no error.
    EXPECT_TRUE(r == 0 || r == 1);
    EXPECT_EQ(g.Error(), 0);
  }
}

}  // namespace

namespace {
// keepSize on two masters moves and scales the anchor once.
TEST(EffectActionBold, KeepSizeMovesAndScalesSharedPartsOnce) {
  FONT font(0);
  font.info.upm = 1000;
  GLYPH g(2);
  AddRect(g, 100, 0, 500, 600, 100);
  fixtures::AddAnchor(g, "top", 370,
                      740);  // (370 + 20) x 700/740 = 368.9; (740 + 20) x 700/740 = 718.9
  ACTION_BOLD a(nullptr);
  // A second pass for the second master would take y from 719 to about 699. The x value hardly
  // moves on a second pass, so y is the check that catches it.
  ASSERT_EQ(a.Apply(&g, &font, -1), 1);
  const OTANCHOR& anchor = g.otData->anchors.data()[0];
  EXPECT_NEAR(anchor.x.value, 369, 1);
  EXPECT_NEAR(anchor.y.value, 719, 1);
}
}  // namespace

namespace {
// A clockwise letter is turned for the effect and the result turned back: the
// same shape as from the counter-clockwise letter, every contour reversed.
TEST(EffectActions, AClockwiseLetterGivesTheSameShapeReversed) {
  for (int32_t id : {action_id::kCollege, action_id::kShadow, action_id::k3D}) {
    SCOPED_TRACE(id);
    FONT font(0);
    GLYPH ccw(1), cw(1);
    AddRect(ccw, 100, 0, 500, 600);
    AddRect(cw, 100, 0, 500, 600);
    cw.ReverseAll();
    ASSERT_EQ(MakeEffect(id)->Apply(&ccw, &font, 0), 1);
    ASSERT_EQ(MakeEffect(id)->Apply(&cw, &font, 0), 1);
    EXPECT_EQ(Box(cw, 0), Box(ccw, 0));
    ASSERT_EQ(cw.NodeCount(), ccw.NodeCount());
    // The expected outline is the counterclockwise result reversed as a whole. Comparing
    // descriptions also fixes the order and starting node of each contour, which equal boxes would
    // not.
    GLYPH turned(1);
    turned.Assign(ccw);
    turned.ReverseAll();
    EXPECT_EQ(DescribeAll(cw), DescribeAll(turned));
  }
}
}  // namespace

namespace {
// A font without units per em has no size to return to.
TEST(EffectActionBold, ZeroUnitsPerEmDoesNotCollapseTheGlyph) {
  FONT font(0);
  font.info.upm = 0;
  auto g = Square();
  ACTION_BOLD a(nullptr);
  ASSERT_EQ(a.Apply(g.get(), &font, 0), 1);
  // Seven tenths of zero makes the scale 0 / (0 + 40) = 0, which would shrink the letter to a
  // point. Left unscaled, it is 440 wide.
  const SRECT box = Box(*g, 0);
  EXPECT_GT(box.xMax - box.xMin, 100) << DescribeAll(*g);
}
}  // namespace
