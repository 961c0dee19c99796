// The geometric actions (shift, mirror, scale, rotate, slant): their texts,
// descriptions and panels, what they do to small glyphs, and a whole Type 1
// font that must come back unchanged after transformations that cancel out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "geometry/actions.h"
#include "geometry/actions_geometric.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "support/action_host_fake.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

// Creates shift, mirror, scale, rotate and slant actions through the CreateAction factory and
// checks them from their texts to their effect on glyphs. Most tests put values in with
// ParseParams and read them back with FormatParams or GetDescription. The panel tests instead
// write into the controls of a fake panel opened by ShowOptions, and the action takes those values
// over when asked for its description. The apply tests compare coordinates worked out by hand,
// including parts shared by all masters that must move only once. The last test runs an installed
// font through steps that cancel out and expects each outline back.
std::unique_ptr<ACTION_BASE> Make(int32_t id, ACTION_HOST* host = nullptr) {
  return std::unique_ptr<ACTION_BASE>(CreateAction(id, host));
}

// The cast is unchecked, so T has to be the class that CreateAction builds for this id. The smart
// pointer takes over the object.
template <typename T>
std::unique_ptr<T> MakeAs(int32_t id, ACTION_HOST* host = nullptr) {
  return std::unique_ptr<T>(static_cast<T*>(CreateAction(id, host)));
}

// A node needs the glyph's master count to find a point, so it is taken from the same glyph here.
// The caller must pass a valid node and master.
SPOINT PointOf(const GLYPH& g, int node, int m = 0, int k = 0) {
  return g.GetNode(node)->Point(k, m, g.Masters());
}

// ---- identity, texts and descriptions ----

TEST(GeometricActionTable, IdsGroupsPanelsAndDefaultDescriptions) {
  struct Case {
    int32_t id;
    int32_t dialog;
    const char* shortName;
    const char* longName;
    const char* description;
  };
  // The degree sign is written as its two UTF-8 bytes. The space after \xB0 also ends the escape:
  // without it the C of "CW" would be read as another hex digit.
  const Case cases[] = {
      {action_id::kShift, 532, "Shift", "Shift glyph", "Shift (0, 0)"},
      {action_id::kMirror, 542, "Mirror", "Mirror transformation", "Mirror [H]"},
      {action_id::kScale, 529, "Scale", "Scale glyph", "Scale (80.00, 100.00) HZ"},
      {action_id::kRotate, 296, "Rotate", "Rotate glyph", "Rotate (15.00\xC2\xB0 CW) Z"},
      {action_id::kSlant, 530, "Slant", "Slant glyph", "Slant (12.00\xC2\xB0 R)Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortName);
    auto a = Make(c.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, c.id);
    EXPECT_EQ(a->group, action_group::kContour);
    EXPECT_EQ(a->dialogId, c.dialog);
    EXPECT_EQ(a->shortName, c.shortName);
    EXPECT_EQ(a->longName, c.longName);
    EXPECT_EQ(a->GetDescription(), c.description);
  }
}

TEST(GeometricActionTable, DescriptionsOfOtherValues) {
  struct Case {
    int32_t id;
    const char* params;
    const char* description;
  };
  // The final letter names the centre: Z for mode 0, C for 1 and A for 2, while mode 3 of the
  // rotation prints its coordinates. An H before it in the scale text means that hints are scaled
  // too. Factors are stored as fractions and shown as percentages, 0.5 as 50.00.
  const Case cases[] = {
      {action_id::kShift, "10 -3 1", "Shift (10, -3) M"},
      {action_id::kMirror, "0 0", "Mirror"},
      {action_id::kMirror, "0 1", "Mirror [V]"},
      {action_id::kMirror, "1 1", "Mirror [HV]"},
      {action_id::kScale, "0.5 1.25 0 1", "Scale (50.00, 125.00)C"},
      {action_id::kScale, "2 2 1 2", "Scale (200.00, 200.00) HA"},
      {action_id::kRotate, "90 0 1 0 0", "Rotate (90.00\xC2\xB0 CCW) C"},
      {action_id::kRotate, "45 1 3 250 300", "Rotate (45.00\xC2\xB0 CW) [250, 300]"},
      {action_id::kSlant, "10 1 2", "Slant (10.00\xC2\xB0 L)A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    auto a = Make(c.id);
    a->ParseParams(c.params);
    EXPECT_EQ(a->GetDescription(), c.description);
  }
}

// Each case: the text the action held before, the text read, and what
// FormatParams gives afterwards.
TEST(GeometricActionText, ParseAcceptsTheFormsAndRefusesTheRest) {
  struct Case {
    int32_t id;
    const char* before;
    const char* text;
    const char* after;
  };
  // An out-of-range finite number is clamped to its field: 1e10 becomes 32767 as a shift but
  // 2147483647 as the mask flag, which is wider. Numbers that are not finite refuse the whole
  // text, as does a scale factor of 1e39, which exceeds the largest float. A refused text leaves
  // all the old values, not only the one at fault.
  const Case cases[] = {
      // Shift: three numbers, or two with the mask flag cleared; reals are
      // truncated toward zero and clamped to the fields.
      {action_id::kShift, "0 0 0", "10 20 1", "10 20 1"},
      {action_id::kShift, "5 5 1", "10 20", "10 20 0"},
      {action_id::kShift, "0 0 0", "10.7 -3.2", "10 -3 0"},
      {action_id::kShift, "0 0 0", "1e10 -40000 7", "32767 -32768 7"},
      {action_id::kShift, "0 0 0", "1 2 1e10", "1 2 2147483647"},
      {action_id::kShift, "5 6 1", "nan 20 1", "5 6 1"},
      {action_id::kShift, "5 6 1", "10 inf", "5 6 1"},
      {action_id::kShift, "5 6 1", "10 20 nan", "5 6 1"},
      // A third word that is no number leaves the shorter form, as the
      // pattern reads it; a refused number (above) does not.
      {action_id::kShift, "5 6 1", "10 20 junk", "10 20 0"},
      {action_id::kShift, "5 6 1", "10", "5 6 1"},
      {action_id::kShift, "5 6 1", "abc", "5 6 1"},
      {action_id::kShift, "5 6 1", "", "5 6 1"},
      // Mirror: two integers, both required.
      {action_id::kMirror, "1 0", "0 1", "0 1"},
      {action_id::kMirror, "1 0", "1", "1 0"},
      {action_id::kMirror, "1 0", "99999999999 -5", "2147483647 -5"},
      // Scale: four values, or three with the centre at the origin; the
      // centre mode lies in 0..2.
      {action_id::kScale, "0.8 1 1 0", "0.50 0.50 1 1", "0.50 0.50 1 1"},
      {action_id::kScale, "0.8 1 1 2", "0.50 0.50 1", "0.50 0.50 1 0"},
      {action_id::kScale, "0.8 1 1 2", "0.50 0.50 1 3", "0.80 1.00 1 2"},
      {action_id::kScale, "0.8 1 1 2", "0.50 0.50 1 -1", "0.80 1.00 1 2"},
      {action_id::kScale, "0.8 1 1 2", "nan 0.50 1 1", "0.80 1.00 1 2"},
      {action_id::kScale, "0.8 1 1 2", "0.50 1e39 1 1", "0.80 1.00 1 2"},
      {action_id::kScale, "0.8 1 1 2", "0.50 0.50", "0.80 1.00 1 2"},
      // Rotate: all five values; the centre mode lies in 0..3, the centre is
      // clamped to 16 bits.
      {action_id::kRotate, "15 1 0 0 0", "30.5 0 3 250 300", "30.50 0 3 250 300"},
      {action_id::kRotate, "15 1 0 0 0", "30 1 3 -40000 99999", "30.00 1 3 -32768 32767"},
      {action_id::kRotate, "15 1 0 0 0", "30 1 4 0 0", "15.00 1 0 0 0"},
      {action_id::kRotate, "15 1 0 0 0", "30 1 0 0", "15.00 1 0 0 0"},
      {action_id::kRotate, "15 1 0 0 0", "inf 1 0 0 0", "15.00 1 0 0 0"},
      // Slant: three values, or two with the centre at the origin.
      {action_id::kSlant, "12 0 1", "20 1 2", "20.00 1 2"},
      {action_id::kSlant, "12 0 1", "20 1", "20.00 1 0"},
      {action_id::kSlant, "12 0 1", "20 1 3", "12.00 0 1"},
      {action_id::kSlant, "12 0 1", "20 1 ;", "20.00 1 0"},
      {action_id::kSlant, "12 0 1", "nan 1 2", "12.00 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
    auto a = Make(c.id);
    // The first text has to be acceptable itself. It sets values that differ from the outcome of a
    // wrong reading, so a refusal can be told from a partial change.
    a->ParseParams(c.before);
    a->ParseParams(c.text);
    EXPECT_EQ(a->FormatParams(), c.after);
  }
}

TEST(GeometricActionText, NonDefaultValuesSurviveAWriteAndRead) {
  auto shift = MakeAs<ACTION_SHIFT>(action_id::kShift);
  shift->dx = -32768;
  shift->dy = 417;
  shift->shiftMask = 1;
  auto mirror = MakeAs<ACTION_MIRROR>(action_id::kMirror);
  mirror->mirrorH = 0;
  mirror->mirrorV = 1;
  auto scale = MakeAs<ACTION_SCALE>(action_id::kScale);
  // The chosen factors and angles have at most two decimals, which is what the text keeps, so
  // writing loses nothing.
  scale->scaleX = 1.25;
  scale->scaleY = 0.33;
  scale->scaleHints = 0;
  scale->centreMode = 2;
  auto rotate = MakeAs<ACTION_ROTATE>(action_id::kRotate);
  // Angles are held in radians, while texts, descriptions and panels use degrees.
  rotate->angle = 123.45 * kDegreesToRadians;
  rotate->clockwise = 0;
  rotate->centreMode = 3;
  rotate->centreX = 250;
  rotate->centreY = 300;
  auto slant = MakeAs<ACTION_SLANT>(action_id::kSlant);
  slant->angle = -7.5 * kDegreesToRadians;
  slant->toLeft = 1;
  slant->centreMode = 1;

  const ACTION_BASE* written[] = {shift.get(), mirror.get(), scale.get(), rotate.get(),
                                  slant.get()};
  for (const ACTION_BASE* w : written) {
    auto* source = const_cast<ACTION_BASE*>(w);
    const std::string text = source->FormatParams();
    SCOPED_TRACE(text);
    auto read = Make(source->id);
    read->ParseParams(text.c_str());
    // Writing, reading and writing again must give the same text. The description is compared as
    // well, because it is built separately from the same fields.
    EXPECT_EQ(read->FormatParams(), text);
    EXPECT_EQ(read->GetDescription(), source->GetDescription());
  }
  // The exact centre comes back as integers, not only as text.
  auto read = MakeAs<ACTION_ROTATE>(action_id::kRotate);
  read->ParseParams(rotate->FormatParams().c_str());
  EXPECT_EQ(read->centreX, 250);
  EXPECT_EQ(read->centreY, 300);
  EXPECT_EQ(read->centreMode, 3);
  EXPECT_NEAR(read->angle, rotate->angle, 1e-6);
}

TEST(GeometricActionText, RotateWritesTheCentreOnlyForTheExactPosition) {
  auto rotate = MakeAs<ACTION_ROTATE>(action_id::kRotate);
  rotate->centreX = 250;
  rotate->centreY = 300;
  // In mode 1 the stored 250 and 300 are unused and written as zeros. They cannot be left out,
  // because reading a rotation requires all five values.
  rotate->centreMode = 1;
  EXPECT_EQ(rotate->FormatParams(), "15.00 1 1 0 0");
}

// ---- panels ----

TEST(GeometricActionPanel, ShiftAndMirrorExchangeTheirControls) {
  // The host is declared before the actions that point to it, so it is destroyed after them.
  fixtures::FakeActionHost host;
  auto shift = MakeAs<ACTION_SHIFT>(action_id::kShift, &host);
  shift->dx = 12;
  shift->dy = -7;
  shift->ShowOptions();
  // The panel pointer is good only while the options are shown, so it is fetched again after each
  // ShowOptions.
  fixtures::FakeActionPanel* panel = host.lastPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->controlInts[1434], 12);
  EXPECT_EQ(panel->controlInts[1435], -7);
  EXPECT_EQ(panel->controlInts[1836], 0);
  // What is typed beyond 16 bits is held at the limit.
  panel->controlInts[1434] = 70000;
  panel->controlInts[1435] = -3;
  panel->controlInts[1836] = 1;
  // Asking for the description while the panel is open first reads the controls into the fields.
  // That is why no explicit transfer is needed here, and why the clamped 32767 is still in dx
  // after the panel is hidden.
  EXPECT_EQ(shift->GetDescription(), "Shift (32767, -3) M");
  shift->HideOptions();
  EXPECT_EQ(shift->dx, 32767);

  auto mirror = MakeAs<ACTION_MIRROR>(action_id::kMirror, &host);
  mirror->ShowOptions();
  panel = host.lastPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->controlInts[1466], 1);
  EXPECT_EQ(panel->controlInts[1465], 0);
  // Control 1466 holds the horizontal flip and 1465 the vertical one, so swapping the two values
  // must change [H] to [V].
  panel->controlInts[1466] = 0;
  panel->controlInts[1465] = 1;
  EXPECT_EQ(mirror->GetDescription(), "Mirror [V]");
  mirror->HideOptions();
}

TEST(GeometricActionPanel, ScaleShowsPercentAndFollowsTheProportionalCheck) {
  fixtures::FakeActionHost host;
  auto scale = MakeAs<ACTION_SCALE>(action_id::kScale, &host);
  scale->ShowOptions();
  fixtures::FakeActionPanel* panel = host.lastPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_DOUBLE_EQ(panel->controlReals[1419], 80.0);
  EXPECT_DOUBLE_EQ(panel->controlReals[1420], 100.0);
  // The default factors differ, 80 against 100, so the proportional check opens cleared.
  EXPECT_EQ(panel->controlInts[1421], 0);
  EXPECT_EQ(panel->controlInts[1422], 1);
  EXPECT_EQ(panel->controlInts[1424], 1);
  EXPECT_EQ(panel->controlInts[1415], 0);

  // Proportional: the vertical factor is the horizontal one, whatever the
  // vertical edit holds.
  panel->controlReals[1419] = 50.0;
  panel->controlReals[1420] = 77.0;
  panel->controlInts[1421] = 1;
  panel->controlInts[1422] = 0;
  panel->controlInts[1415] = 1;
  EXPECT_EQ(scale->GetDescription(), "Scale (50.00, 50.00)C");
  // The vertical edit still holds 77, and clearing the proportional check makes that value count
  // again.
  panel->controlInts[1421] = 0;
  panel->controlInts[1424] = 0;
  // A combo box with nothing chosen keeps the centre mode.
  panel->controlInts[1415] = -1;
  EXPECT_EQ(scale->GetDescription(), "Scale (50.00, 77.00)C");
  EXPECT_EQ(scale->scaleMetrics, 0);
  // The scale has centre modes 0 to 2 only, so 3 is ignored like an empty choice and the C stays.
  panel->controlInts[1415] = 3;
  EXPECT_EQ(scale->GetDescription(), "Scale (50.00, 77.00)C");
  scale->HideOptions();

  // Equal factors open with the proportional check set.
  scale->scaleY = scale->scaleX;
  scale->ShowOptions();
  ASSERT_NE(host.lastPanel, nullptr);
  EXPECT_EQ(host.lastPanel->controlInts[1421], 1);
  scale->HideOptions();
}

TEST(GeometricActionPanel, RotateAndSlantShowDegreesAndTheirRadioGroups) {
  fixtures::FakeActionHost host;
  auto rotate = MakeAs<ACTION_ROTATE>(action_id::kRotate, &host);
  rotate->ShowOptions();
  fixtures::FakeActionPanel* panel = host.lastPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_NEAR(panel->controlReals[1411], 15.0, 1e-9);
  EXPECT_EQ(panel->controlInts[1412], 0);  // "Clockwise" is the group's first button
  EXPECT_EQ(panel->controlInts[1414], 0);

  panel->controlReals[1411] = 90.0;
  // The button index runs opposite to the field: button 0 is clockwise and stored as 1, button 1
  // is counterclockwise and stored as 0.
  panel->controlInts[1412] = 1;
  panel->controlInts[1414] = 3;
  // Control numbers are local to a panel. Here 1415 is the x of the exact centre, while on the
  // scale and slant panels it is the choice of centre.
  panel->controlInts[1415] = 250;
  panel->controlInts[1416] = -99999;
  EXPECT_EQ(rotate->GetDescription(), "Rotate (90.00\xC2\xB0 CCW) [250, -32768]");
  EXPECT_NEAR(rotate->angle, M_PI / 2, 1e-12);
  EXPECT_EQ(rotate->clockwise, 0);
  // No button chosen and an unknown centre keep what was there.
  panel->controlInts[1412] = -1;
  // The rotation has centre modes 0 to 3, so 4 is the first value it must ignore.
  panel->controlInts[1414] = 4;
  EXPECT_EQ(rotate->GetDescription(), "Rotate (90.00\xC2\xB0 CCW) [250, -32768]");
  rotate->HideOptions();

  auto slant = MakeAs<ACTION_SLANT>(action_id::kSlant, &host);
  slant->ShowOptions();
  panel = host.lastPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_NEAR(panel->controlReals[1424], 12.0, 1e-9);
  EXPECT_EQ(panel->controlInts[1426], 0);
  // Number 1424 is the slant angle here, though the scale panel uses it for its metrics check.
  panel->controlReals[1424] = 20.0;
  panel->controlInts[1426] = 1;
  panel->controlInts[1415] = 2;
  EXPECT_EQ(slant->GetDescription(), "Slant (20.00\xC2\xB0 L)A");
  panel->controlInts[1426] = -1;
  panel->controlInts[1415] = -1;
  EXPECT_EQ(slant->GetDescription(), "Slant (20.00\xC2\xB0 L)A");
  slant->HideOptions();
  // Each panel opened above was hidden again, and the count shows that none was left behind.
  EXPECT_EQ(host.livePanels, 0);
}

// ---- applying ----

TEST(GeometricActionApply, NullGlyphIsRefused) {
  // The loop relies on the ids from kShift to kSlant being consecutive and all known to the
  // factory, since the result is dereferenced unchecked.
  for (int32_t id = action_id::kShift; id <= action_id::kSlant; ++id) {
    auto a = Make(id);
    EXPECT_EQ(a->Apply(nullptr, nullptr, -1), 0) << id;
    EXPECT_EQ(a->Apply(nullptr, nullptr, 0), 0) << id;
  }
}

TEST(GeometricActionApply, RotateAndSlantMovePointsAsExpected) {
  GLYPH g(1);
  fixtures::BuildOutline(g, "M 100,0; L 0,700");

  auto rotate = MakeAs<ACTION_ROTATE>(action_id::kRotate);
  // A clockwise quarter turn about the origin maps (x, y) to (y, -x), so (100, 0) goes to (0,
  // -100) and (0, 700) to (700, 0).
  rotate->ParseParams("90 1 0 0 0");
  ASSERT_EQ(rotate->Apply(&g, nullptr, 0), 1);
  EXPECT_EQ(PointOf(g, 0), SPOINT(0, -100));
  EXPECT_EQ(PointOf(g, 1), SPOINT(700, 0));

  GLYPH s(1);
  fixtures::BuildOutline(s, "M 0,700; L 0,0");
  auto slant = MakeAs<ACTION_SLANT>(action_id::kSlant);
  ASSERT_EQ(slant->Apply(&s, nullptr, -1), 1);
  // 700 x sin 12 degrees is 145.54; the model truncates it.
  EXPECT_EQ(PointOf(s, 0), SPOINT(145, 700));
  EXPECT_EQ(PointOf(s, 1), SPOINT(0, 0));
  // Slanting back to the left gives 145 - 145.54 = -0.54, which is cut toward zero and lands on 0;
  // rounding down would leave -1.
  slant->ParseParams("12 1 0");
  ASSERT_EQ(slant->Apply(&s, nullptr, 0), 1);
  EXPECT_EQ(PointOf(s, 0), SPOINT(0, 700));
}

TEST(GeometricActionApply, AllMastersEachAroundTheCentreOfItsOwnBox) {
  GLYPH g(2);
  fixtures::AddNode(g, nMOVE, [](int, int m) { return m == 0 ? SPOINT(0, 0) : SPOINT(200, 100); });
  fixtures::AddNode(g, nLINE,
                    [](int, int m) { return m == 0 ? SPOINT(100, 40) : SPOINT(400, 300); });
  auto scale = MakeAs<ACTION_SCALE>(action_id::kScale);
  // Master 0 has its centre at (50, 20), so x = 0 moves to 50 - 25 = 25. Master 1 has its centre
  // at (300, 200), so x = 200 moves to 300 - 50 = 250. One common centre could not give both
  // results.
  scale->ParseParams("0.5 0.5 1 1");
  // Scaled metrics put the origin's image back at the origin, which would
  // hide the centre.
  scale->scaleMetrics = 0;
  ASSERT_EQ(scale->Apply(&g, nullptr, -1), 1);
  EXPECT_EQ(fixtures::DescribeAll(g),
            "2 masters\nmove 25,10 | line 75,30\nmove 250,150 | line 350,250");
  // One master only leaves the other.
  scale->ParseParams("2 2 1 0");
  ASSERT_EQ(scale->Apply(&g, nullptr, 1), 1);
  EXPECT_EQ(fixtures::DescribeAll(g),
            "2 masters\nmove 25,10 | line 75,30\nmove 500,300 | line 700,500");
}

TEST(GeometricActionApply, ReferenceAnchorCentreAndItsAbsence) {
  auto scale = MakeAs<ACTION_SCALE>(action_id::kScale);
  scale->ParseParams("2 2 0 2");
  scale->scaleMetrics = 0;

  GLYPH anchored(1);
  fixtures::BuildOutline(anchored, "M 110,10");
  fixtures::AddAnchor(anchored, "top", 500, 500);
  // The reference anchor is added second so that taking simply the first anchor would fail. Around
  // (100, 0), the point (110, 10) doubles its distance and comes to (120, 20).
  fixtures::AddAnchor(anchored, "Zero", 100, 0);
  ASSERT_EQ(scale->Apply(&anchored, nullptr, 0), 1);
  EXPECT_EQ(PointOf(anchored, 0), SPOINT(120, 20));

  // Without a reference anchor the centre is the origin.
  GLYPH plain(1);
  fixtures::BuildOutline(plain, "M 110,10");
  fixtures::AddAnchor(plain, "top", 500, 500);
  ASSERT_EQ(scale->Apply(&plain, nullptr, 0), 1);
  EXPECT_EQ(PointOf(plain, 0), SPOINT(220, 20));

  auto rotate = MakeAs<ACTION_ROTATE>(action_id::kRotate);
  // The same fallback for a glyph with no anchors at all: the turn goes around the origin.
  rotate->ParseParams("90 1 2 0 0");
  GLYPH bare(1);
  fixtures::BuildOutline(bare, "M 100,0");
  ASSERT_EQ(rotate->Apply(&bare, nullptr, 0), 1);
  EXPECT_EQ(PointOf(bare, 0), SPOINT(0, -100));

  // The exact position of mode 3.
  rotate->ParseParams("90 1 3 250 300");
  GLYPH exact(1);
  fixtures::BuildOutline(exact, "M 350,300");
  ASSERT_EQ(rotate->Apply(&exact, nullptr, 0), 1);
  EXPECT_EQ(PointOf(exact, 0), SPOINT(250, 200));
}

TEST(GeometricActionApply, MirrorFlipsWithinItsBoxEvenNearTheLimits) {
  auto mirror = MakeAs<ACTION_MIRROR>(action_id::kMirror);
  mirror->ParseParams("1 1");
  struct Case {
    const char* outline;
    const char* flipped;
  };
  // A flipped coordinate is twice the centre minus the old one. For -101..0 the centre is -51, so
  // -101 becomes -102 + 101 = -1 and 0 becomes -102; a centre of -50 would give 1 and -100. In the
  // second case the x sides add up to 50000, which needs more than 16 bits.
  const Case cases[] = {
      {"M 0,0; L 100,40", "move 100,40 | line 0,0"},
      // The sums of the box's sides exceed 16 bits.
      {"M 20000,30000; L 30000,32000", "move 30000,32000 | line 20000,30000"},
      {"M -30000,-32000; L -20000,-30000", "move -20000,-30000 | line -30000,-32000"},
      // An odd negative sum: the centre is rounded down (-51), not toward zero.
      {"M -101,0; L 0,10", "move -1,10 | line -102,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outline);
    GLYPH g(1);
    fixtures::BuildOutline(g, c.outline);
    ASSERT_EQ(mirror->Apply(&g, nullptr, -1), 1);
    EXPECT_EQ(fixtures::Describe(g), c.flipped);
  }

  // A glyph without an outline flips around the origin: its component moves
  // to the other side of it.
  GLYPH composite(1);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.index = 3;
  component.delta[0] = SPOINT(100, 50);
  composite.components->Append(&component, 1);
  // Only the horizontal flip is set, so the x offset changes sign and the y offset of 50 has to
  // stay.
  mirror->ParseParams("1 0");
  ASSERT_EQ(mirror->Apply(&composite, nullptr, 0), 1);
  EXPECT_EQ(composite.components->data()[0].delta[0], SPOINT(-100, 50));
}

TEST(GeometricActionApply, ShiftOverAllMastersMovesSharedPartsOnce) {
  GLYPH g(2);
  fixtures::BuildOutline(g, "M 0,0; L 100,0");
  fixtures::AddAnchor(g, "top", 50, 700);
  auto shift = MakeAs<ACTION_SHIFT>(action_id::kShift);
  // Both masters move by (10, -20), but the anchor belongs to the glyph as a whole. Moving it once
  // per master would put it at (70, 660) instead of (60, 680).
  shift->ParseParams("10 -20 1");
  ASSERT_EQ(shift->Apply(&g, nullptr, -1), 1);
  EXPECT_EQ(fixtures::DescribeAll(g),
            "2 masters\nmove 10,-20 | line 110,-20\nmove 10,-20 | line 110,-20");
  const OTANCHOR& anchor = g.otData->anchors.data()[0];
  EXPECT_EQ(anchor.x.value, 60);
  EXPECT_EQ(anchor.y.value, 680);

  // Naming one master moves only that master's points: master 1 goes on to (20, -40) while master
  // 0 stays at (10, -20).
  ASSERT_EQ(shift->Apply(&g, nullptr, 1), 1);
  EXPECT_EQ(fixtures::DescribeAll(g),
            "2 masters\nmove 10,-20 | line 110,-20\nmove 20,-40 | line 120,-40");
}

TEST(GeometricActionApply, ScaledMetricsMoveSharedAnchorsAndCaretsOnce) {
  GLYPH g(2);
  fixtures::BuildOutline(g, "M 0,0; L 100,0");
  fixtures::AddAnchor(g, "top", 100, 200);
  OTCOORD caret;
  caret.value = 300;
  g.otData->carets.Append(&caret, 1);
  auto scale = MakeAs<ACTION_SCALE>(action_id::kScale);
  // Halving once takes the anchor to (50, 100) and the caret to 150. Repeating it for the second
  // master would give (25, 50) and 75.
  scale->ParseParams("0.5 0.5 1 0");
  ASSERT_EQ(scale->Apply(&g, nullptr, -1), 1);
  EXPECT_EQ(fixtures::DescribeAll(g), "2 masters\nmove 0,0 | line 50,0\nmove 0,0 | line 50,0");
  const OTANCHOR& anchor = g.otData->anchors.data()[0];
  EXPECT_EQ(SPOINT(anchor.x.value, anchor.y.value), SPOINT(50, 100));
  EXPECT_EQ(g.otData->carets.data()[0].value, 150);
}

// Around the centre of the glyph the origin moves, and the glyph is moved
// back with everything the masters share: that happens once however many
// masters there are.
TEST(GeometricActionApply, ScaledMetricsMoveTheImageBoxAndMaskOnce) {
  // The parts that exist once per glyph, gathered so that a single comparison covers them all.
  struct Shared {
    SRECT image;
    SPOINT mask;
    SPOINT anchor;
    bool operator==(const Shared&) const = default;
  };
  auto scaled = [](int masters) {
    GLYPH g(masters);
    fixtures::BuildOutline(g, "M 100,100; L 300,300");
    fixtures::AddAnchor(g, "top", 200, 400);
    g.imageBox = SRECT{0, 0, 500, 500};
    // The mask is a contour of its own and gets the same number of masters as the glyph, since its
    // node is read back with that count.
    g.mask = std::make_unique<CONTOUR>(masters);
    fixtures::AddNode(*g.mask, nMOVE, [](int, int) { return SPOINT(0, 0); });
    auto scale = MakeAs<ACTION_SCALE>(action_id::kScale);
    // The outline's box is centred on (200, 200), so halving moves the origin to (100, 100). The
    // scaled metrics left on by default then shift the glyph back, and that shift is what must not
    // be repeated.
    scale->ParseParams("0.5 0.5 1 1");
    // This has to be a non-fatal check: the fatal gtest assertions return without a value, and the
    // lambda returns one.
    EXPECT_EQ(scale->Apply(&g, nullptr, -1), 1);
    const OTANCHOR& a = g.otData->anchors.data()[0];
    return Shared{g.imageBox, g.mask->GetNode(0)->Point(0, 0, masters),
                  SPOINT(a.x.value, a.y.value)};
  };
  const Shared one = scaled(1);
  EXPECT_NE(one.image.xMin, 0) << "the case must move the origin";
  // One master cannot show a repeated shift, so its result serves as the reference for two and
  // three.
  EXPECT_EQ(scaled(2), one);
  EXPECT_EQ(scaled(3), one);
}

// ---- a whole font ----

// Every master of the outline, with the node kinds and flags.
std::string OutlineOf(const GLYPH& g) {
  std::string text = fixtures::DescribeAll(g);
  // The selection bit is masked out, so a change of selection alone does not count as a changed
  // outline.
  for (int i = 0; i < g.NodeCount(); ++i)
    text += " " + std::to_string(g.GetNode(i)->header & ~nSELECTED);
  return text;
}

TEST(GeometricActionFont, UrwGlyphsComeBackAfterTransformationsThatCancelOut) {
  // The test needs an installed system font and is skipped, not failed, on machines that lack it.
  const char* path = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  T1ISTREAM stream(path);
  FONT* read = nullptr;
  ASSERT_TRUE(stream.good());
  ASSERT_EQ(stream.ReadFont(&read, {}, 0), 1);
  // The smart pointer takes over the font that the reader handed out as a raw pointer.
  std::unique_ptr<FONT> font(read);
  ASSERT_NE(font, nullptr);

  auto rotate = MakeAs<ACTION_ROTATE>(action_id::kRotate);
  // Quarter turns about the origin only swap coordinates and change signs, so four of them restore
  // integer points exactly. An angle such as 45 degrees would gather rounding errors.
  rotate->ParseParams("90 1 0 0 0");
  auto reverse = Make(action_id::kReverseAll);
  ASSERT_NE(reverse, nullptr);
  reverse->ParseParams("0");
  auto there = MakeAs<ACTION_SHIFT>(action_id::kShift);
  there->ParseParams("137 -251 0");
  auto back = MakeAs<ACTION_SHIFT>(action_id::kShift);
  back->ParseParams("-137 251 0");

  int checked = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    // Glyph slots may be empty, and those are passed over without being counted.
    if (!g) continue;
    const std::string before = OutlineOf(*g);
    const bool drawn = g->NodeCount() > 0;
    for (int turn = 0; turn < 4; ++turn) {
      // Rotation and shift return 1 even for a glyph without nodes, unlike the reversal further
      // down.
      ASSERT_EQ(rotate->Apply(g, font.get(), -1), 1);
      // An action that did nothing would also bring the outline back in the end, so the first turn
      // has to show a change.
      if (turn == 0 && drawn) ASSERT_NE(OutlineOf(*g), before);
    }
    // A glyph without nodes has nothing to reverse.
    ASSERT_EQ(reverse->Apply(g, font.get(), -1), drawn ? 1 : 0);
    // Reversal must show a change of its own as well, for the same reason as the first turn. The
    // second reversal then has to restore the node order along with the kinds and flags.
    if (drawn) ASSERT_NE(OutlineOf(*g), before);
    ASSERT_EQ(reverse->Apply(g, font.get(), -1), drawn ? 1 : 0);
    ASSERT_EQ(there->Apply(g, font.get(), -1), 1);
    ASSERT_EQ(back->Apply(g, font.get(), -1), 1);
    // One comparison at the end covers the turns, both reversals and the two shifts. A glyph's
    // name may be null, so a question mark stands in for it in the message.
    ASSERT_EQ(OutlineOf(*g), before) << (g->Name() ? g->Name() : "?");
    if (drawn) checked++;
  }
  // Guards against an empty pass: a font read with few or no drawn glyphs would satisfy the loop
  // without testing much.
  EXPECT_GT(checked, 300);
}

}  // namespace
