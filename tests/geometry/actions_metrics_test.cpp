/*
 * Checks the actions that change advance widths, sidebearings, spacing and kerning, mostly on
 * rectangles whose edges make the arithmetic easy to follow. Tables of cases set an action's
 * fields, apply it to a fresh glyph and compare the left edge and the advance. Later tests take
 * the same fields through parameter text, description and option panel. Automatic spacing is
 * passed on through a hook, and here a recording function takes the place of the view layer; the
 * hook is global state, so a scope object installs it before Apply and restores the old one
 * afterwards.
 */
#include "geometry/actions_metrics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "support/action_host_fake.h"
#include "support/font_fixtures.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

// A rectangle from x0 to x1 (y 0..100) on every master, shifted right by
// m x step on master m, with the advance on every master.
std::unique_ptr<GLYPH> BoxGlyph(int x0, int x1, int advance, int masters = 1, int step = 0) {
  auto g = std::make_unique<GLYPH>(masters);
  const int xs[4] = {x0, x1, x1, x0};
  const int ys[4] = {0, 0, 100, 100};
  for (int i = 0; i < 4; ++i)
    AddNode(*g, i == 0 ? nMOVE : nLINE,
            [&](int, int m) { return SPOINT::Wrap(xs[i] + m * step, ys[i]); });
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(advance));
  return g;
}

int LeftEdge(const GLYPH& g, int m = 0) {
  SRECT box;
  g.GetBoundingRect(m, &box, nullptr, 0.0);
  return box.xMin;
}

// A glyph without nodes but with an anchor, a vertical hint and a component
// (of an empty glyph), on which the shifting actions have no box to go by.
struct EmptyMasterCase {
  FONT font{0};
  GLYPH* glyph = nullptr;

  EmptyMasterCase() {
    // Appended first so that it has index 0, the index the component below refers to.
    auto* empty = new GLYPH(1);
    font.glyphs.Append(&empty, 1);
    auto* g = new GLYPH(1);
    g->SetWidth(0, 500);
    fixtures::AddAnchor(*g, "top", 120, 700);
    g->hints = std::make_unique<HINTSET>(1);
    const SHINT stem(80, 40);
    g->hints->vhints.Append(&stem, 1);
    fixtures::AddComponent(*g, 0, 30, 0);
    font.glyphs.Append(&g, 1);
    glyph = g;
  }
  // The advance is not compared, because some actions change it on a master without an outline
  // while others leave it alone.
  void ExpectInPlace() const {
    EXPECT_EQ(glyph->otData->anchors.data()[0].x.value, 120);
    EXPECT_EQ(glyph->hints->vhints.data()[0].position, 80);
    EXPECT_EQ(glyph->components->data()[0].delta[0].x, 30);
  }
};

// Records what the autospacing action hands the view layer, and restores
// whatever hook was registered before.
struct SpacingCall {
  GLYPH* glyph;
  SPACINGPARAMS params;
  int32_t master;
  const GLYPHTABLE* glyphs;
};
// Filled by a plain function that has no object to write to, and cleared whenever a scope begins,
// so a test sees just the calls made under its own hook.
std::vector<SpacingCall> g_spacingCalls;

int RecordSpacing(GLYPH* glyph, const SPACINGPARAMS& params, int32_t master,
                  const GLYPHTABLE* glyphs) {
  g_spacingCalls.push_back({glyph, params, master, glyphs});
  return 1;
}

class AutoSpaceHookScope {
 public:
  // The old hook is read in the initialiser, before the body replaces it. Scopes may follow one
  // another or nest, since each puts back what it found and they end in reverse order.
  explicit AutoSpaceHookScope(AUTOSPACE_HOOK hook) : saved_(GetAutoSpaceHook()) {
    g_spacingCalls.clear();
    SetAutoSpaceHook(hook);
  }
  ~AutoSpaceHookScope() { SetAutoSpaceHook(saved_); }
  AutoSpaceHookScope(const AutoSpaceHookScope&) = delete;
  AutoSpaceHookScope& operator=(const AutoSpaceHookScope&) = delete;

 private:
  AUTOSPACE_HOOK saved_;
};

}  // namespace

// ---- set width ----

TEST(MetricsActionWidth, PlacesTheBoxInTheNewWidth) {
  // Modes 0, 1 and 2 centre the box, put it at zero and put it against the advance. A box of 300
  // in width 600 therefore starts at 150, 0 or 300. For the narrower width, (100 - 301) / 2 is
  // -100.5 and becomes -100. The clamp comes before the placement: 40000 is cut to 32767, and the
  // right-aligned box starts at 32767 - 300 = 32467.
  struct Case {
    const char* name;
    int32_t mode, width;
    int x0, x1, advance;
    int left, newAdvance;
  } cases[] = {
      {"centred: (600 - 300) / 2", 0, 600, 100, 400, 500, 150, 600},
      {"left margin", 1, 600, 100, 400, 500, 0, 600},
      {"right margin", 2, 600, 100, 400, 500, 300, 600},
      {"centred, narrower than the box truncates toward zero", 0, 100, 0, 301, 500, -100, 100},
      {"an advance beyond 16 bits is clamped", 1, 40000, 100, 400, 500, 0, 32767},
      {"right margin of the clamped advance", 2, 40000, 100, 400, 500, 32467, 32767},
  };
  FONT font(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = BoxGlyph(c.x0, c.x1, c.advance);
    ACTION_WIDTH action(nullptr);
    action.alignMode = c.mode;
    action.width = c.width;
    EXPECT_EQ(action.Apply(g.get(), &font, 0), 1);
    EXPECT_EQ(LeftEdge(*g), c.left);
    EXPECT_EQ(g->Width(0), c.newAdvance);
  }
}

TEST(MetricsActionWidth, EveryMasterByItsOwnBoxAndTheMaskOnlyWhenAsked) {
  FONT font(0);
  auto g = BoxGlyph(100, 400, 500, 2, 50);  // master 1 spans 150..450
  g->mask = std::make_unique<CONTOUR>(2);
  AddNode(*g->mask, nMOVE, {{10, 10}});
  g->ttData = std::make_unique<TTGLYPHDATA>();
  ACTION_WIDTH action(nullptr);
  // The defaults centre the box in 600. Both boxes are 300 wide, so both end at 150, but master 0
  // moves by 50 and master 1 by 0.
  EXPECT_EQ(action.Apply(g.get(), &font, -1), 1);
  EXPECT_EQ(LeftEdge(*g, 0), 150);
  EXPECT_EQ(LeftEdge(*g, 1), 150);
  EXPECT_EQ(g->Width(1), 600);
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2).x, 10) << "the mask stays without the flag";
  EXPECT_EQ(g->ttData, nullptr) << "the TrueType glyph data describe the old metrics";

  // Master 0 goes from 150 to 0, so with the flag set the mask point follows by -150, from 10 to
  // -140.
  action.alignMode = 1;
  action.shiftMask = 1;
  action.Apply(g.get(), &font, 0);
  EXPECT_EQ(LeftEdge(*g, 0), 0);
  EXPECT_EQ(LeftEdge(*g, 1), 150) << "only the given master";
  EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2).x, -140);

  // A master the glyph does not have is no master to change.
  action.width = 900;
  EXPECT_EQ(action.Apply(g.get(), &font, 2), 1);
  EXPECT_EQ(g->Width(0), 600);
  EXPECT_EQ(g->Width(1), 600);
}

// Anchors, carets and the mask are shared by the masters: over every master
// they follow the first master's shift once, not once per master.
TEST(MetricsActions, SharedPartsMoveOnceOverEveryMaster) {
  FONT font(0);
  struct Case {
    const char* name;
    std::unique_ptr<ACTION_BASE> action;
  };
  auto width = std::make_unique<ACTION_WIDTH>(nullptr);
  width->alignMode = 1;  // master 0 moves by -100, master 1 by -150
  width->shiftMask = 1;
  auto bearing = std::make_unique<ACTION_BEARING>(nullptr);
  bearing->leftValue = 0;  // the same moves
  bearing->shiftMask = 1;
  // In an advance of 500 a box 300 wide is centred at 100, so master 0 stays and master 1 moves by
  // -50. The shared anchor must then stay as well.
  auto centre = std::make_unique<ACTION_ALIGNWIDTH>(nullptr);
  auto adjust = std::make_unique<ACTION_ADJUST>(nullptr);
  adjust->adjustFlags = ACTION_ADJUST::kLeft;
  adjust->amount = -50;  // percent: -50 on master 0, -75 on master 1
  adjust->inPercent = 1;
  adjust->shiftMask = 1;
  Case cases[] = {{"width", std::move(width)},
                  {"sidebearings", std::move(bearing)},
                  {"centre", std::move(centre)},
                  {"adjust", std::move(adjust)}};
  for (Case& c : cases) {
    auto g = BoxGlyph(100, 400, 500, 2, 50);
    fixtures::AddAnchor(*g, "top", 250, 700);
    g->mask = std::make_unique<CONTOUR>(2);
    AddNode(*g->mask, nMOVE, {{10, 10}});
    const int before0 = LeftEdge(*g, 0);
    ASSERT_EQ(c.action->Apply(g.get(), &font, -1), 1) << c.name;
    const int moved0 = LeftEdge(*g, 0) - before0;
    // If the masters moved alike, the checks below could not tell the first master's shift from
    // the second's.
    EXPECT_NE(LeftEdge(*g, 1) - 150, moved0) << c.name << ": the masters move by different amounts";
    EXPECT_EQ(g->otData->anchors.data()[0].x.value, 250 + moved0) << c.name;
    if (c.action->id != action_id::kAlignWidth)
      EXPECT_EQ(g->mask->GetNode(0)->Point(0, 0, 2).x, 10 + moved0) << c.name;
  }
}

TEST(MetricsActionWidth, AMasterWithoutOutlineKeepsItsPartsButTakesTheWidth) {
  EmptyMasterCase c;
  ACTION_WIDTH action(nullptr);
  action.alignMode = 2;
  EXPECT_EQ(action.Apply(c.glyph, &c.font, -1), 1);
  c.ExpectInPlace();
  EXPECT_EQ(c.glyph->Width(0), 600);
}

// ---- set sidebearings ----

TEST(MetricsActionBearing, SetsIncreasesOrDecreasesEachSide) {
  // Modes are 0 set, 1 increase, 2 decrease and 3 leave alone. A left change shifts the box, and
  // the advance follows from the shifted right edge. For increase both, the box moves to 110..410
  // and the right sidebearing grows from 100 to 120, so the advance is 410 + 120 = 530. With the
  // left set to 0 and the right kept, it is 300 + 100 = 400, and the 999 is ignored.
  struct Case {
    const char* name;
    int32_t leftMode, leftValue, rightMode, rightValue;
    int left, advance;  // glyph 100..400, advance 500 (right sidebearing 100)
  } cases[] = {
      {"set both", 0, 50, 0, 50, 50, 400},
      {"increase both", 1, 10, 1, 20, 110, 530},
      {"decrease both", 2, 10, 2, 20, 90, 470},
      {"do nothing on either side", 3, 50, 3, 50, 100, 500},
      {"set left, keep right", 0, 0, 3, 999, 0, 400},
      {"an advance beyond 16 bits is clamped", 0, 0, 0, 40000, 0, 32767},
  };
  FONT font(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = BoxGlyph(100, 400, 500);
    ACTION_BEARING action(nullptr);
    action.leftMode = c.leftMode;
    action.leftValue = c.leftValue;
    action.rightMode = c.rightMode;
    action.rightValue = c.rightValue;
    EXPECT_EQ(action.Apply(g.get(), &font, 0), 1);
    EXPECT_EQ(LeftEdge(*g), c.left);
    EXPECT_EQ(g->Width(0), c.advance);
  }
}

TEST(MetricsActionBearing, TheBandMeasuresOnlyItsHeightsWithTheSlantTakenOut) {
  FONT font(0);
  // A square 100..400 at the baseline and a small one 0..50 high above it.
  auto g = std::make_unique<GLYPH>(1);
  fixtures::AddSquare(*g, 100, 0, 300);
  fixtures::AddSquare(*g, 0, 500, 50);
  g->SetWidth(0, 500);
  ACTION_BEARING action(nullptr);
  // Only the left side is set, to its default 50. Within the band 0..300 the large square starts
  // at 100, so the whole glyph shifts by -50, taking the small square from 0 to -50. The right
  // sidebearing is kept, so the advance drops by the same 50.
  action.rightMode = 3;
  action.limitToBand = 1;
  action.bandBottom = 0;
  action.bandTop = 300;
  action.Apply(g.get(), &font, 0);
  EXPECT_EQ(LeftEdge(*g), -50) << "the square in the band moves to 50";
  EXPECT_EQ(g->Width(0), 450);

  // A parallelogram leaning 45 degrees right: upright it spans 100..400.
  auto italic = std::make_unique<GLYPH>(1);
  AddNode(*italic, nMOVE, {{100, 0}});
  AddNode(*italic, nLINE, {{400, 0}});
  AddNode(*italic, nLINE, {{500, 100}});
  AddNode(*italic, nLINE, {{200, 100}});
  italic->SetWidth(0, 600);
  // At 45 degrees a point at height 100 leans 100 to the right, so the upper corners 200 and 500
  // measure as 100 and 400. The left side moves by -50, the upright right edge lands on 350, and
  // 350 + 50 gives the advance 400. The raw box would have ended at 500.
  font.info.italic_angle = -45;
  action.rightMode = 0;
  action.bandBottom = -1000;
  action.bandTop = 1000;
  action.Apply(italic.get(), &font, 0);
  EXPECT_EQ(LeftEdge(*italic), 50);
  EXPECT_EQ(italic->Width(0), 400) << "right sidebearing 50 from the upright edge at 400";
}

TEST(MetricsActionBearing, AMasterWithoutOutlineIsSkipped) {
  // Unlike setting the width, this leaves the advance at 500 as well, since a sidebearing cannot
  // be measured without a box.
  EmptyMasterCase c;
  ACTION_BEARING action(nullptr);
  EXPECT_EQ(action.Apply(c.glyph, &c.font, 0), 1);
  c.ExpectInPlace();
  EXPECT_EQ(c.glyph->Width(0), 500);
}

// ---- centre in width ----

TEST(MetricsActionCentre, CentresEachMasterAndSkipsEmptyOnes) {
  FONT font(0);
  auto g = BoxGlyph(100, 300, 600, 2, 100);  // master 1 spans 200..400
  g->SetWidth(1, 501);
  ACTION_ALIGNWIDTH action(nullptr);
  EXPECT_EQ(action.Apply(g.get(), &font, -1), 1);
  EXPECT_EQ(LeftEdge(*g, 0), 200);
  EXPECT_EQ(LeftEdge(*g, 1), 150) << "(501 - 200) / 2 truncates";
  EXPECT_EQ(g->Width(0), 600);

  EmptyMasterCase c;
  EXPECT_EQ(action.Apply(c.glyph, &c.font, -1), 1);
  c.ExpectInPlace();
}

// ---- adjust metrics and kerning ----

TEST(MetricsActionAdjust, ChangesTheSidesAndTheWidth) {
  // Each percentage is taken of the part it changes and truncated toward zero. For both by -10
  // percent, a tenth of 55 is 5.5 and of 145 is 14.5, so the sides lose 5 and 14 and the advance
  // falls to 500 - 19 = 481. A left change also alters the advance, which keeps the right
  // sidebearing. The last row expects the same 60 and 505 as the first: a line that misses the
  // outline falls back to the box.
  struct Case {
    const char* name;
    int16_t flags;
    int32_t amount, inPercent, useLine;
    int left, advance;  // glyph 55..355, advance 500 (right sidebearing 145)
  } cases[] = {
      {"left by 10 percent: 5.5 truncates to 5", ACTION_ADJUST::kLeft, 10, 1, 0, 60, 505},
      {"right by 20 units", ACTION_ADJUST::kRight, 20, 0, 0, 55, 520},
      {"both by -10 percent", ACTION_ADJUST::kLeft | ACTION_ADJUST::kRight, -10, 1, 0, 50, 481},
      {"width by 10 percent", ACTION_ADJUST::kWidth, 10, 1, 0, 55, 550},
      {"a percentage beyond 32 bits saturates the advance", ACTION_ADJUST::kWidth, 2147483647, 1, 0,
       55, 32767},
      {"every part by the largest percentage saturates", 0x07, 2147483647, 1, 0, 32767, 32767},
      {"the line above the glyph: the box sidebearings", ACTION_ADJUST::kLeft, 10, 1, 1, 60, 505},
  };
  FONT font(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = BoxGlyph(55, 355, 500);
    ACTION_ADJUST action(nullptr);
    action.adjustFlags = c.flags;
    action.amount = c.amount;
    action.inPercent = c.inPercent;
    action.useMeasurementLine = c.useLine;
    EXPECT_EQ(action.Apply(g.get(), &font, 0), 1);
    EXPECT_EQ(LeftEdge(*g), c.left);
    EXPECT_EQ(g->Width(0), c.advance);
  }
}

TEST(MetricsActionAdjust, MeasuresWhereTheOutlineCrossesTheMeasurementLine) {
  FONT font(0);
  font.measurement_line = 50;
  // A diamond: widest (0..200) at y 50, its box 0..200 too; a triangle
  // whose crossing at y 50 is 50..150 while its box is 0..200.
  auto g = std::make_unique<GLYPH>(1);
  // Measured by its box the triangle would have sidebearings 0 and 100, and 10 percent would give
  // an advance of 310. On the line at 50 the sides cross at 50 and 150, so the changes are 5 and
  // 15, and 300 + 20 = 320.
  AddNode(*g, nMOVE, {{0, 0}});
  AddNode(*g, nLINE, {{200, 0}});
  AddNode(*g, nLINE, {{100, 100}});
  g->SetWidth(0, 300);
  ACTION_ADJUST action(nullptr);
  action.adjustFlags = ACTION_ADJUST::kLeft | ACTION_ADJUST::kRight;
  action.amount = 10;
  action.inPercent = 1;
  action.useMeasurementLine = 1;
  action.Apply(g.get(), &font, 0);
  // Left 50 -> 55, right 300 - 150 = 150 -> 165.
  EXPECT_EQ(LeftEdge(*g), 5);
  EXPECT_EQ(g->Width(0), 320);
}

TEST(MetricsActionAdjust, KerningOfTheGivenMasterOnlyClampedToItsField) {
  FONT font(0);
  auto g = BoxGlyph(0, 100, 500, 2);
  g->SetKerningPair(7, -30, 0, 1, 1);
  g->SetKerningPair(8, 40, 0, 1, 1);
  g->SetKerningPair(9, -32760, 1, 0, 1);
  ACTION_ADJUST action(nullptr);
  action.adjustFlags = ACTION_ADJUST::kKerning;
  action.amount = -20;
  EXPECT_EQ(action.Apply(g.get(), &font, 1), 1);
  // The values of all pairs lie in one array, with one slot per master for each pair; the 2 is
  // this glyph's master count. For pair index 1 on master 1 the slot is 1 * 2 + 1 = 3.
  auto value = [&](int32_t key, int m) {
    return g->kerningValues->data()[g->FindKerningPair(key) * 2 + m];
  };
  EXPECT_EQ(value(7, 1), -50);
  EXPECT_EQ(value(8, 1), 20);
  EXPECT_EQ(value(9, 1), -32768);
  EXPECT_EQ(value(7, 0), -30) << "master 0 untouched";
  EXPECT_EQ(g->Width(1), 500) << "no width flag";

  // Percentages are taken of the signed value, so a negative pair becomes more negative: -30 - 15
  // = -45, while 40 + 20 = 60.
  action.amount = 50;
  action.inPercent = 1;
  action.Apply(g.get(), &font, 0);
  EXPECT_EQ(value(7, 0), -45);
  EXPECT_EQ(value(8, 0), 60);
}

TEST(MetricsActionAdjust, AMasterWithoutOutlineStillTakesWidthAndKerning) {
  EmptyMasterCase c;
  c.glyph->SetKerningPair(0, 10, 0, 1, 1);
  ACTION_ADJUST action(nullptr);
  // Asks for the sides, the width and the kerning together. The sides have no box to measure and
  // add nothing, so the advance grows by the width amount alone, to 510 and not 530.
  action.adjustFlags = 0x0F;
  action.amount = 10;
  EXPECT_EQ(action.Apply(c.glyph, &c.font, 0), 1);
  c.ExpectInPlace();
  EXPECT_EQ(c.glyph->Width(0), 510);
  EXPECT_EQ(c.glyph->kerningValues->data()[0], 20);
}

// ---- automatic sidebearings ----

TEST(MetricsActionAutospacing, HandsTheViewLayerTheSpaceAndInflationOfTheLevels) {
  fixtures::FixtureFont shown(FONT::kNamesMode);
  // The spaces are worked out from the advances in the font given to Apply, not from the glyph
  // being spaced, which is 500 wide.
  for (int32_t i = fixtures::kA; i <= fixtures::kE; ++i)
    shown.font.glyphs.data()[i]->SetWidth(0, 600);
  auto g = BoxGlyph(0, 100, 500, 2);
  ACTION_AUTOSPACING action(nullptr);
  {
    // The inner block ends before the recorder is installed, so this scope's restore cannot remove
    // it.
    AutoSpaceHookScope hook(nullptr);
    EXPECT_EQ(action.Apply(g.get(), &shown.font, 0), 0) << "nothing measures without the views";
  }
  AutoSpaceHookScope hook(RecordSpacing);
  EXPECT_EQ(action.Apply(g.get(), &shown.font, 0), 1);
  ASSERT_EQ(g_spacingCalls.size(), 1u);
  const SpacingCall& call = g_spacingCalls[0];
  EXPECT_EQ(call.glyph, g.get());
  EXPECT_EQ(call.params.leftSpace, 40);
  EXPECT_EQ(call.params.rightSpace, 40);
  EXPECT_EQ(call.params.threshold, 0.0);
  EXPECT_EQ(call.params.strength, 0.55);
  EXPECT_EQ(call.master, 0);
  EXPECT_EQ(call.glyphs, &shown.font.glyphs);

  // 600 / 5 - 0.5 rounds up to 120; 600 / 40 - 0.5 = 14.5 up to 15.
  const struct {
    // Space and inflation are separate levels: space 0, 3 and 4 give 15, 75 and 120, and the
    // default 2 gave 40 above, while inflation 0, 1 and 4 give strengths 0.1, 0.3 and 1.0.
    int32_t space, inflate, expectSpace;
    double strength;
  } levels[] = {{0, 0, 15, 0.1}, {4, 4, 120, 1.0}, {3, 1, 75, 0.3}};
  for (const auto& l : levels) {
    g_spacingCalls.clear();
    action.spaceLevel = l.space;
    action.inflateLevel = l.inflate;
    action.Apply(g.get(), &shown.font, -1);
    ASSERT_EQ(g_spacingCalls.size(), 2u) << "one call per master";
    EXPECT_EQ(g_spacingCalls[1].master, 1);
    EXPECT_EQ(g_spacingCalls[0].params.leftSpace, l.expectSpace);
    EXPECT_EQ(g_spacingCalls[0].params.strength, l.strength);
  }
}

// ---- refusals ----

TEST(MetricsActions, RefuseWithoutAGlyphOrAFont) {
  // With the hook installed, a 0 from the autospacing action comes from the missing glyph or font
  // and not from the lack of a hook.
  AutoSpaceHookScope hook(RecordSpacing);
  FONT font(0);
  for (int32_t id : {action_id::kWidth, action_id::kBearing, action_id::kAlignWidth,
                     action_id::kAutospacing, action_id::kAdjust}) {
    SCOPED_TRACE(id);
    std::unique_ptr<ACTION_BASE> action(CreateAction(id, nullptr));
    ASSERT_NE(action, nullptr);
    auto g = BoxGlyph(100, 400, 500);
    EXPECT_EQ(action->Apply(nullptr, &font, 0), 0);
    EXPECT_EQ(action->Apply(g.get(), nullptr, -1), 0);
    EXPECT_EQ(LeftEdge(*g), 100);
    EXPECT_EQ(g->Width(0), 500);
  }
  EXPECT_TRUE(g_spacingCalls.empty());
}

// ---- parameter texts ----

TEST(MetricsActionParams, ReadTheAcceptedFormsAndLeaveTheRestUnchanged) {
  // The formatted text shows which reading was accepted. Where it equals the defaults, such as 600
  // 0 0 or 50 50 followed by zeros, the whole text was refused and no field changed. Shorter forms
  // reset the fields they omit, so 550 1 yields a mask of 0. A value that reads as a number but is
  // not acceptable, nan included, ends the attempt, while one that is no number at all lets a
  // shorter form match: 30 40 0 1 1 x is taken as five values.
  struct Case {
    const char* name;
    int32_t id;
    const char* text;
    const char* formatted;  // FormatParams afterwards
  } cases[] = {
      {"width: three values", action_id::kWidth, "550 2 1", "550 2 1"},
      {"width: two values clear the mask", action_id::kWidth, "550 1", "550 1 0"},
      {"width: beyond 32 bits is clamped", action_id::kWidth, "99999999999 0 -99999999999",
       "2147483647 0 -2147483648"},
      {"width: alignment 3 does not match", action_id::kWidth, "550 3 1", "600 0 0"},
      {"width: alignment -1 does not match", action_id::kWidth, "550 -1", "600 0 0"},
      {"width: one value is no form", action_id::kWidth, "550", "600 0 0"},
      {"bearings: eight values", action_id::kBearing, "10 -20 1 2 1 -5 700 1",
       "10 -20 1 2 1 -5 700 1"},
      {"bearings: seven values", action_id::kBearing, "10 -20 1 2 1 -5 700",
       "10 -20 1 2 1 -5 700 0"},
      {"bearings: five values", action_id::kBearing, "10 -20 1 2 1", "10 -20 1 2 1 0 0 0"},
      {"bearings: four values clear the band and the mask", action_id::kBearing, "30 40 0 1",
       "30 40 0 1 0 0 0 0"},
      {"bearings: reals truncate toward zero", action_id::kBearing, "10.9 -2.5 3.7 0",
       "10 -2 3 0 0 0 0 0"},
      {"bearings: 1e10 is clamped", action_id::kBearing, "1e10 -1e10 0 0",
       "2147483647 -2147483648 0 0 0 0 0 0"},
      {"bearings: mode 4 does not match", action_id::kBearing, "30 40 4 1", "50 50 0 0 0 0 0 0"},
      {"bearings: nan does not match", action_id::kBearing, "nan 40 0 1", "50 50 0 0 0 0 0 0"},
      {"bearings: inf does not match", action_id::kBearing, "30 inf 0 1", "50 50 0 0 0 0 0 0"},
      {"bearings: a refused band value does not fall back to five values", action_id::kBearing,
       "30 40 0 1 1 nan 5 0", "50 50 0 0 0 0 0 0"},
      {"bearings: no band values fall back to five values", action_id::kBearing, "30 40 0 1 1 x",
       "30 40 0 1 1 0 0 0"},
      {"width: a refused alignment does not fall back", action_id::kWidth, "550 7 x", "600 0 0"},
      {"bearings: three values are no form", action_id::kBearing, "30 40 0", "50 50 0 0 0 0 0 0"},
      {"autospacing: both levels", action_id::kAutospacing, "0 4", "0 4"},
      {"autospacing: reals truncate", action_id::kAutospacing, "1.9 3.2", "1 3"},
      {"autospacing: level 5 does not match", action_id::kAutospacing, "1 5", "2 2"},
      {"autospacing: nan does not match", action_id::kAutospacing, "nan 1", "2 2"},
      {"autospacing: one level is no form", action_id::kAutospacing, "1", "2 2"},
      {"adjust: all four values", action_id::kAdjust, "000f -20 1 1", "000f -20 1 1"},
      {"adjust: a 16-bit word comes back", action_id::kAdjust, "ffff 5 0 0", "ffff 5 0 0"},
      {"adjust: beyond 16 bits is clamped to the word", action_id::kAdjust, "1ffff 5 0 0",
       "ffff 5 0 0"},
      {"adjust: three values are no form", action_id::kAdjust, "000f -20 1", "0000 0 0 0"},
      {"adjust: no hexadecimal number", action_id::kAdjust, "zz 1 0 0", "0000 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ACTION_BASE> action(CreateAction(c.id, nullptr));
    ASSERT_NE(action, nullptr);
    action->ParseParams(c.text);
    const std::string formatted = action->FormatParams();
    EXPECT_EQ(formatted, c.formatted);
    // What was written reads back to the same text.
    std::unique_ptr<ACTION_BASE> again(CreateAction(c.id, nullptr));
    again->ParseParams(formatted.c_str());
    EXPECT_EQ(again->FormatParams(), formatted);
  }
}

TEST(MetricsActionParams, CentreHasNone) {
  ACTION_ALIGNWIDTH action(nullptr);
  action.ParseParams("1 2 3");
  EXPECT_EQ(action.FormatParams(), "");
  EXPECT_EQ(action.GetDescription(), "Center character");
}

// ---- descriptions ----

TEST(MetricsActionDescription, NamesTheParameters) {
  ACTION_WIDTH width(nullptr);
  EXPECT_EQ(width.GetDescription(), "Set width (600 C)");
  width.ParseParams("480 2 1");
  EXPECT_EQ(width.GetDescription(), "Set width (480 R) m");

  ACTION_BEARING bearing(nullptr);
  EXPECT_EQ(bearing.GetDescription(), "Set sidebearings (S50, S50)");
  const struct {
    const char* text;
    const char* description;
  } bearings[] = {
      {"10 20 1 2", "Set sidebearings (I10, D20)"},
      {"10 20 3 0 0 0 0 1", "Set sidebearings (N10, S20) m"},
      {"10 20 0 3 1 -10 500 0", "Set sidebearings (S10, N20) L (-10 500) "},
      {"10 20 2 1 1 -10 500 1", "Set sidebearings (D10, I20) L (-10 500)  m"},
  };
  for (const auto& b : bearings) {
    bearing.ParseParams(b.text);
    EXPECT_EQ(bearing.GetDescription(), b.description) << b.text;
  }

  ACTION_AUTOSPACING spacing(nullptr);
  EXPECT_EQ(spacing.GetDescription(), "Autospacing S:2 I:2");

  ACTION_ADJUST adjust(nullptr);
  EXPECT_EQ(adjust.GetDescription(), "Adjust metrics (0000) by 0 units");
  adjust.ParseParams("000b -15 1 1");
  // The parameter text has no place for the measurement line, so the field is set directly.
  adjust.useMeasurementLine = 1;
  EXPECT_EQ(adjust.GetDescription(), "Adjust metrics (000b) by -15 % m L");
}

// ---- option panels ----

TEST(MetricsActionPanel, ShowsTheParametersAndReadsTheControlsBack) {
  fixtures::FakeActionHost host;

  ACTION_WIDTH width(&host);
  width.ShowOptions();
  ASSERT_NE(host.lastPanel, nullptr);
  EXPECT_EQ(host.lastPanel->templateId, 534);
  EXPECT_EQ(host.lastPanel->controlInts[1442], 600);
  host.lastPanel->controlInts[1442] = 720;
  host.lastPanel->controlInts[1871] = 2;
  host.lastPanel->controlInts[1872] = 1;
  EXPECT_EQ(width.GetDescription(), "Set width (720 R) m");
  host.lastPanel->controlInts[1871] = -1;  // no selection keeps the alignment
  width.HideOptions();
  EXPECT_EQ(width.alignMode, 2);

  ACTION_BEARING bearing(&host);
  bearing.ParseParams("10 20 1 2 1 -5 700 1");
  bearing.ShowOptions();
  fixtures::FakeActionPanel* panel = host.lastPanel;
  // Controls 1723 and 1873 both show 1, so this table cannot tell the band box from the mask box.
  // Clearing 1723 below does, as the L goes and the m stays.
  const std::pair<int32_t, int32_t> shown[] = {{1444, 10}, {1445, 20},  {1469, 1}, {1470, 2},
                                               {1447, -5}, {1446, 700}, {1723, 1}, {1873, 1}};
  for (auto [control, value] : shown)
    EXPECT_EQ(panel->controlInts[control], value) << control;
  panel->controlInts[1469] = 3;
  panel->controlInts[1470] = 7;  // not an item: the mode stays
  panel->controlInts[1723] = 0;
  EXPECT_EQ(bearing.GetDescription(), "Set sidebearings (N10, D20) m");
  bearing.HideOptions();

  ACTION_AUTOSPACING spacing(&host);
  spacing.ShowOptions();
  EXPECT_EQ(host.lastPanel->controlInts[1484], 2);
  host.lastPanel->controlInts[1484] = 4;
  host.lastPanel->controlInts[1485] = -1;
  EXPECT_EQ(spacing.GetDescription(), "Autospacing S:4 I:2");
  spacing.HideOptions();

  ACTION_ADJUST adjust(&host);
  adjust.ParseParams("0005 12 0 0");
  adjust.ShowOptions();
  panel = host.lastPanel;
  EXPECT_EQ(panel->controlInts[1874], 5) << "the check list's mask";
  EXPECT_EQ(panel->controlInts[1876], 12);
  // The mask replaces the old flags as a whole: 5 becomes 0x0A, with no bit of the old value kept.
  panel->controlInts[1874] = 0x0A;
  panel->controlInts[1875] = 1;
  panel->controlInts[1974] = 1;
  EXPECT_EQ(adjust.GetDescription(), "Adjust metrics (000a) by 12 % L");
  EXPECT_GE(panel->itemMaskCalls, 1) << "the mask is taken from the checked items";
  adjust.HideOptions();
  EXPECT_EQ(adjust.adjustFlags, 0x0A);
  EXPECT_EQ(host.livePanels, 0);
}
