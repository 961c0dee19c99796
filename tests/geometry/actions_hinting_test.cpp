/*
 * Checks the hinting actions on small glyphs built in memory: what Apply removes, converts or
 * generates, and what it returns when it has nothing to work on. The helpers build on each other,
 * from a bare rectangle to a glyph that carries several kinds of hint and guide record, and
 * counting those records afterwards shows the effect. For the removal action, one flag word is
 * also followed through its text form, its description and the option panel. The other actions are
 * made by id, so they are driven through the base interface alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "geometry/actions_hinting.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "support/action_host_fake.h"
#include "support/drawn_glyphs.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddLink;
using fixtures::AddNode;
using fixtures::LinksOf;

// Direction 1 is horizontal and 2 is vertical. The hint set is created on first use, because a
// glyph starts without one. The hint flags are not refreshed here, so a test that reads
// kReplacementNeeded has to call UpdateHintFlags after its last hint.
void AddHint(GLYPH& g, int direction, int16_t position, int16_t width) {
  if (!g.hints) g.hints = std::make_unique<HINTSET>(g.Masters());
  const SHINT h(position, width);
  g.hints->Hints(direction).Append(&h, 1);
}

// A 100 x 50 rectangle, nodes 0 (0, 0), 1 (100, 0), 2 (100, 50), 3 (0, 50).
std::unique_ptr<GLYPH> Rectangle() {
  auto g = std::make_unique<GLYPH>(1);
  AddNode(*g, nMOVE, {{0, 0}});
  AddNode(*g, nLINE, {{100, 0}});
  AddNode(*g, nLINE, {{100, 50}});
  AddNode(*g, nLINE, {{0, 50}});
  g->SetWidth(0, 200);
  return g;
}

// The rectangle with something of every kind the removal touches: two
// overlapping horizontal hints (so it needs hint replacement), a vertical
// hint, a link each way, a replacement record and guides both ways.
std::unique_ptr<GLYPH> FullyHinted() {
  auto g = Rectangle();
  AddHint(*g, 1, 0, 50);
  AddHint(*g, 1, 20, 20);
  AddHint(*g, 2, 0, 100);
  AddLink(*g, 1, HLINK(0, 3));
  AddLink(*g, 2, HLINK(0, 1));
  const REPLACERECORD record{REPLACERECORD::kHorizontal, 0};
  g->hints->replaceTable.Append(&record, 1);
  g->guides = std::make_unique<GUIDESET>(1);
  // One horizontal guide against two vertical ones, so that a count tells which direction was
  // removed.
  const SHINT guide(300, 0);
  g->guides->hguides.Append(&guide, 1);
  g->guides->vguides.Append(&guide, 1);
  g->guides->vguides.Append(&guide, 1);
  g->UpdateHintFlags();
  return g;
}

// Field order matters: the expected rows in the removal table are filled by position, and Counts
// lists its values in the same order.
struct KEPT {
  int32_t hhints, vhints, hlinks, vlinks, replace, hguides, vguides;
  bool operator==(const KEPT&) const = default;
};

KEPT Counts(const GLYPH& g) {
  return KEPT{g.hints->hhints.Count(),       g.hints->vhints.Count(),
              int32_t(LinksOf(g, 1).size()), int32_t(LinksOf(g, 2).size()),
              g.hints->replaceTable.Count(), g.guides->hguides.Count(),
              g.guides->vguides.Count()};
}

std::unique_ptr<ACTION_BASE> Make(int32_t id, ACTION_HOST* host = nullptr) {
  return std::unique_ptr<ACTION_BASE>(CreateAction(id, host));
}

// ---- removal ----

TEST(HintingActions, RemovalTakesExactlyTheChosenKinds) {
  // Bits 0x01 and 0x02 choose horizontal and vertical hints, 0x04 adds the links of the chosen
  // directions, and 0x10 and 0x20 choose the guides. For 0x06 the vertical hint and the vertical
  // link go, while both horizontal hints and their link stay. The replacement table goes with
  // hints of either direction, so it is empty there too, although its record is a horizontal one.
  const struct {
    int16_t flags;
    KEPT kept;
  } cases[] = {
      {0x07, {0, 0, 0, 0, 0, 1, 2}},
      {0x30, {2, 1, 1, 1, 1, 0, 0}},  // guides only: hints, links and table stay
      {0x01, {0, 1, 1, 1, 0, 1, 2}},  // horizontal hints without their links
      {0x05, {0, 1, 0, 1, 0, 1, 2}},
      {0x06, {2, 0, 1, 0, 0, 1, 2}},
      {0x04, {2, 1, 1, 1, 1, 1, 2}},  // links of no direction
      {0x10, {2, 1, 1, 1, 1, 0, 2}},
      {0x20, {2, 1, 1, 1, 1, 1, 0}},
      {0x00, {2, 1, 1, 1, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    auto g = FullyHinted();
    ACTION_REMOVE action(nullptr);
    action.removeFlags = c.flags;
    // No font is given, and master 3 does not exist on a one-master glyph: removal depends on
    // neither. The result is 1 even for flags 0x00, where nothing changes.
    EXPECT_EQ(action.Apply(g.get(), nullptr, 3), 1);
    EXPECT_EQ(Counts(*g), c.kept);
  }
}

TEST(HintingActions, RemovalRefreshesTheHintFlags) {
  // The hints cover 0..50 and 20..40, so they overlap and need replacement. Flag 0x01 takes both
  // away and the need with them; 0x30 takes only guides, so the need has to survive.
  for (int16_t flags : {int16_t(0x01), int16_t(0x30)}) {
    auto g = Rectangle();
    AddHint(*g, 1, 0, 50);
    AddHint(*g, 1, 20, 20);
    g->UpdateHintFlags();
    ASSERT_TRUE(g->flags & GLYPH::kReplacementNeeded);
    ACTION_REMOVE action(nullptr);
    action.removeFlags = flags;
    action.Apply(g.get(), nullptr, -1);
    EXPECT_EQ((g->flags & GLYPH::kReplacementNeeded) != 0, flags == 0x30) << flags;
  }
}

TEST(HintingActions, RemovalWithoutRecordsAndWithoutGlyph) {
  ACTION_REMOVE action(nullptr);
  auto bare = Rectangle();
  // Nothing to remove still counts as success, and no empty record may be created on the way. A
  // missing glyph gives 0.
  EXPECT_EQ(action.Apply(bare.get(), nullptr, -1), 1);
  EXPECT_EQ(bare->hints, nullptr);
  EXPECT_EQ(bare->guides, nullptr);
  EXPECT_EQ(action.Apply(nullptr, nullptr, -1), 0);
}

TEST(HintingActions, RemovalParameterText) {
  ACTION_REMOVE action(nullptr);
  EXPECT_EQ(action.FormatParams(), "0007");
  // The negative values check that just sixteen bits are printed: -1 has to come out as FFFF, four
  // characters, and read back as -1.
  for (int16_t flags : {int16_t(0x30), int16_t(0x01), int16_t(0x37), int16_t(0), int16_t(0x7FFF),
                        int16_t(-1), int16_t(-32768)}) {
    action.removeFlags = flags;
    const std::string text = action.FormatParams();
    EXPECT_EQ(text.size(), 4u) << text;
    ACTION_REMOVE back(nullptr);
    back.ParseParams(text.c_str());
    EXPECT_EQ(back.removeFlags, flags) << text;
    EXPECT_EQ(back.FormatParams(), text);
  }

  // The text is read as hexadecimal, so 1e10 is 0x1E10 and not a power of ten. FFCF is 65487,
  // which as a signed sixteen-bit word is 65487 - 65536 = -49. Values outside the word are clamped
  // first: 123456789 becomes FFFF, stored as -1, and -9000 is -36864, which stops at -32768. Text
  // that does not start with a hexadecimal number leaves the old value.
  const struct {
    const char* text;
    int16_t expected;  // from 0x15; FFCF and 8007 keep their sixteen bits
  } cases[] = {
      {"0030", 0x30},    {" 3f", 0x3F},     {"0x21", 0x21}, {"1e10", 0x1E10}, {"FFFF", -1},
      {"123456789", -1}, {"-9000", -32768}, {"-1", -1},     {"", 0x15},       {"FFCF", -49},
      {"8007", -32761},  {"  ", 0x15},      {"zz", 0x15},   {"-", 0x15},      {"nan", 0x15},
  };
  for (const auto& c : cases) {
    action.removeFlags = 0x15;
    action.ParseParams(c.text);
    EXPECT_EQ(action.removeFlags, c.expected) << '"' << c.text << '"';
  }
  action.removeFlags = 0x15;
  action.ParseParams(nullptr);
  EXPECT_EQ(action.removeFlags, 0x15);
}

TEST(HintingActions, RemovalDescriptionLetters) {
  // The first letter stands for the hint directions and the last for the guides: N none, H
  // horizontal, V vertical, B both. An L follows the first when the link bit is set, even with no
  // direction chosen. So 0x16 is 0x10 + 0x04 + 0x02 and reads VL H.
  const struct {
    int16_t flags;
    const char* text;
  } cases[] = {
      {0x07, "Remove hints/guides [BL N]"}, {0x30, "Remove hints/guides [N B]"},
      {0x01, "Remove hints/guides [H N]"},  {0x16, "Remove hints/guides [VL H]"},
      {0x20, "Remove hints/guides [N V]"},  {0x04, "Remove hints/guides [NL N]"},
      {0x00, "Remove hints/guides [N N]"},
  };
  ACTION_REMOVE action(nullptr);
  for (const auto& c : cases) {
    action.removeFlags = c.flags;
    EXPECT_EQ(action.GetDescription(), c.text);
  }
}

TEST(HintingActions, RemovalWordWithTheHighBitKeepsItsOtherBits) {
  // The word is sixteen bits: its top bit sets no guide bit it does not have.
  const struct {
    const char* text;
    const char* description;
  } cases[] = {
      {"FFCF", "Remove hints/guides [BL N]"},
      {"8007", "Remove hints/guides [BL N]"},
      {"8010", "Remove hints/guides [N H]"},
  };
  for (const auto& c : cases) {
    ACTION_REMOVE action(nullptr);
    action.ParseParams(c.text);
    EXPECT_EQ(action.GetDescription(), c.description) << c.text;
    EXPECT_EQ(action.FormatParams(), c.text);
  }
}

TEST(HintingActions, RemovalPanelExchange) {
  fixtures::FakeActionHost host;
  ACTION_REMOVE action(&host);
  action.removeFlags = 0x25;
  action.ShowOptions();
  ASSERT_NE(host.lastPanel, nullptr);
  EXPECT_EQ(host.createdDialogs, std::vector<int32_t>{533});
  fixtures::FakeActionPanel& panel = *host.lastPanel;
  const std::map<int32_t, int32_t> shown = {{1436, 1}, {1437, 0}, {1438, 0}, {1439, 1}, {1440, 1}};
  EXPECT_EQ(panel.controlInts, shown);

  // What is typed shows in the description before the panel closes; a box
  // with another checked state still counts as one bit.
  panel.controlInts = {{1436, 0}, {1437, 1}, {1438, 2}, {1439, 0}, {1440, 0}};
  // Asking for the description pulls the controls into the fields first, which is why removeFlags
  // holds 0x02 + 0x10 = 0x12 right after it.
  EXPECT_EQ(action.GetDescription(), "Remove hints/guides [V H]");
  EXPECT_EQ(action.removeFlags, 0x12);

  panel.controlInts[1440] = 1;
  panel.controlInts[1439] = 1;
  // Closing reads the controls one last time: the two boxes just checked add 0x04 and 0x20 to
  // 0x12, giving 0x36.
  action.HideOptions();
  EXPECT_EQ(action.panel, nullptr);
  EXPECT_EQ(action.removeFlags, 0x36);
  EXPECT_EQ(host.livePanels, 0);
}

TEST(HintingActions, RemovalPanelKeepsOnlyItsBits) {
  fixtures::FakeActionHost host;
  ACTION_REMOVE action(&host);
  action.ParseParams("7FC8");  // bits no box stands for
  action.ShowOptions();
  action.HideOptions();
  EXPECT_EQ(action.removeFlags, 0);
}

// ---- the parameterless hint actions ----

TEST(HintingActions, RefusalsWithoutGlyphOrFont) {
  auto font = fixtures::HintedTestFont("Zoned", {-12, 0, 500, 512}, 72, 80);
  // The two conversions treat a missing glyph as nothing to do and return 1, whereas the others
  // refuse with 0. The three that return 0 in the last column need the font.
  const struct {
    int32_t id;
    int withoutGlyph;
    int withoutFont;  // on a glyph with nodes, hints and links
  } cases[] = {
      {action_id::kRemove, 0, 1},      {action_id::kAutohint, 0, 0}, {action_id::kTTAutohint, 0, 0},
      {action_id::kAutoreplace, 0, 0}, {action_id::kToLinks, 1, 1},  {action_id::kToHints, 1, 1},
      {action_id::kDropTTH, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto action = Make(c.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Apply(nullptr, font.get(), 0), c.withoutGlyph);
    EXPECT_EQ(action->Apply(nullptr, nullptr, -1), c.withoutGlyph);
    auto g = FullyHinted();
    // Gives the drop action something to drop; with no program and no TrueType data it returns 0
    // for a reason unrelated to the font.
    g->hintingProgram = {1, 2, 3};
    EXPECT_EQ(action->Apply(g.get(), nullptr, 0), c.withoutFont);
  }
}

TEST(HintingActions, ParameterlessActionsKeepTheBaseForms) {
  // A host is supplied, so the absence of a panel comes from the actions and not from having
  // nowhere to open one.
  fixtures::FakeActionHost host;
  for (int32_t id : {action_id::kAutohint, action_id::kTTAutohint, action_id::kAutoreplace,
                     action_id::kToLinks, action_id::kToHints, action_id::kDropTTH}) {
    auto action = Make(id, &host);
    EXPECT_EQ(action->group, action_group::kHints);
    EXPECT_EQ(action->GetDescription(), action->shortName);
    action->ParseParams("0030 12");
    EXPECT_EQ(action->FormatParams(), "");
    action->ShowOptions();
    EXPECT_EQ(action->panel, nullptr);
  }
  EXPECT_TRUE(host.createdDialogs.empty());
}

TEST(HintingActions, AutohintFindsStemsAndLeavesTheIndexAsFound) {
  auto font = fixtures::HintedTestFont("Zoned", {-12, 0, 500, 512}, 72, 80);
  GLYPH* o = fixtures::AddDrawnGlyph(*font, "o", fixtures::QuadraticOContours(), 500);
  const std::string outline = fixtures::DescribeAll(*o);
  auto action = Make(action_id::kAutohint);

  // Apply has to hand the node index back as it found it. Here it is not valid and stays so;
  // further down it is built beforehand and must remain valid.
  EXPECT_FALSE(o->IndexValid());
  EXPECT_EQ(action->Apply(o, font.get(), -1), 1);
  ASSERT_NE(o->hints, nullptr);
  EXPECT_GT(o->hints->hhints.Count() + o->hints->vhints.Count(), 0);
  EXPECT_FALSE(o->IndexValid());
  EXPECT_EQ(fixtures::DescribeAll(*o), outline);

  o->hints.reset();
  o->BuildIndex();
  EXPECT_EQ(action->Apply(o, font.get(), 0), 1);
  EXPECT_TRUE(o->IndexValid());

  // A master the glyph lacks would take another master's zones.
  o->hints.reset();
  EXPECT_EQ(action->Apply(o, font.get(), 5), 0);
  EXPECT_EQ(o->hints, nullptr);

  GLYPH* dot = fixtures::AddDrawnGlyph(*font, "dot", {{{10, 10}}}, 100);
  EXPECT_EQ(action->Apply(dot, font.get(), 0), 0);
  EXPECT_EQ(dot->hints, nullptr);
}

TEST(HintingActions, InstructionsFromLinks) {
  auto font = fixtures::HintedTestFont("Zoned", {-12, 0, 500, 512}, 72, 80);
  GLYPH* o = fixtures::AddDrawnGlyph(*font, "o", fixtures::QuadraticOContours(), 500);
  AddLink(*o, 1, HLINK(0, 8));
  AddLink(*o, 1, HLINK(12, 4));
  AddLink(*o, 2, HLINK(6, 10));
  AddLink(*o, 2, HLINK(14, 2));
  auto action = Make(action_id::kTTAutohint);
  EXPECT_EQ(action->Apply(o, font.get(), -1), 1);
  EXPECT_FALSE(o->hintingProgram.empty());
  // Links stay links: the program names their nodes.
  EXPECT_EQ(LinksOf(*o, 1).size(), 2u);
}

TEST(HintingActions, InstructionsRefusedKeepTheStoredProgram) {
  auto font = fixtures::HintedTestFont("Zoned", {-12, 0, 500, 512}, 72, 80);
  fixtures::AddDrawnGlyph(*font, "bar", {{{0, 0}, {100, 0}, {100, 500}, {0, 500}}}, 200);
  GLYPH* o = fixtures::AddDrawnGlyph(*font, "o", fixtures::QuadraticOContours(), 500);
  AddLink(*o, 1, HLINK(0, 8));
  const std::vector<uint8_t> program = {1, 2, 3};
  auto action = Make(action_id::kTTAutohint);

  // Without a font there is nothing to build from; the glyph's own program
  // must not be replaced by an empty one.
  o->hintingProgram = program;
  o->ttData = std::make_unique<TTGLYPHDATA>();
  EXPECT_EQ(action->Apply(o, nullptr, -1), 0);
  EXPECT_EQ(o->hintingProgram, program);
  EXPECT_NE(o->ttData, nullptr);

  // A component is enough for a refusal, even though the font, the outline and a link are all
  // present.
  SEACDATA component;
  component.index = 0;
  o->components = std::make_unique<EXARRAY<SEACDATA>>();
  o->components->Append(&component, 1);
  EXPECT_EQ(action->Apply(o, font.get(), -1), 0);
  EXPECT_EQ(o->hintingProgram, program);
}

TEST(HintingActions, InstructionsWithNothingToConvertKeepTheStoredProgram) {
  auto font = fixtures::HintedTestFont("Zoned", {-12, 0, 500, 512}, 72, 80);
  GLYPH* o = fixtures::AddDrawnGlyph(*font, "o", fixtures::QuadraticOContours(), 500);
  AddLink(*o, 1, HLINK(0, 8));
  AddLink(*o, 2, HLINK(6, 10));
  auto action = Make(action_id::kTTAutohint);
  ASSERT_EQ(action->Apply(o, font.get(), -1), 1);
  const std::vector<uint8_t> program = o->hintingProgram;
  ASSERT_FALSE(program.empty());

  // The links go; the program stays as the designer may have edited it.
  o->hints->hlinks.reset();
  o->hints->vlinks.reset();
  o->ttData = std::make_unique<TTGLYPHDATA>();
  EXPECT_EQ(action->Apply(o, font.get(), -1), 0) << "an empty hint record";
  EXPECT_EQ(o->hintingProgram, program);
  EXPECT_NE(o->ttData, nullptr);
  o->hints.reset();
  EXPECT_EQ(action->Apply(o, font.get(), -1), 0) << "no hint record";
  EXPECT_EQ(o->hintingProgram, program);
  EXPECT_NE(o->ttData, nullptr);

  // A hint is something to convert, even when it yields no command.
  AddHint(*o, 1, 1000, 30);
  EXPECT_EQ(action->Apply(o, font.get(), -1), 1);
}

TEST(HintingActions, AutoreplaceBuildsTheTableForOverlappingHints) {
  auto font = fixtures::HintedTestFont("Zoned", {-12, 0, 500, 512}, 72, 80);
  auto action = Make(action_id::kAutoreplace);

  auto plain = Rectangle();
  EXPECT_EQ(action->Apply(plain.get(), font.get(), -1), 0);  // nothing to replace
  plain->guides = std::make_unique<GUIDESET>(1);
  const SHINT guide(10, 0);
  plain->guides->hguides.Append(&guide, 1);
  EXPECT_EQ(action->Apply(plain.get(), font.get(), -1), 0);  // guides are not hints

  // Two bars whose stems overlap in height: each needs its own hint in force.
  auto g = Rectangle();
  AddNode(*g, nMOVE, {{200, 30}});
  AddNode(*g, nLINE, {{300, 30}});
  AddNode(*g, nLINE, {{300, 100}});
  AddNode(*g, nLINE, {{200, 100}});
  AddHint(*g, 1, 0, 50);
  AddHint(*g, 1, 30, 70);
  g->UpdateHintFlags();
  ASSERT_TRUE(g->flags & GLYPH::kReplacementNeeded);
  EXPECT_EQ(action->Apply(g.get(), font.get(), -1), 1);
  EXPECT_GT(g->hints->replaceTable.Count(), 0);
  // The run leaves the node index invalid, so a caller that needs it has to build it again. The
  // flag clears because the table now answers the need.
  EXPECT_FALSE(g->IndexValid());
  EXPECT_FALSE(g->flags & GLYPH::kReplacementNeeded);

  // Links alone are enough to run.
  auto linked = Rectangle();
  AddLink(*linked, 2, HLINK(0, 1));
  EXPECT_EQ(action->Apply(linked.get(), font.get(), -1), 1);
}

TEST(HintingActions, HintsAndLinksConvertBothWays) {
  auto g = Rectangle();
  AddHint(*g, 1, 0, 50);   // on nodes 0 and 3
  AddHint(*g, 1, 10, 20);  // on no node
  AddHint(*g, 2, 0, 100);  // on nodes 0 and 1
  auto toLinks = Make(action_id::kToLinks);
  auto toHints = Make(action_id::kToHints);

  // The hint at 10..30 has no nodes at its two heights and cannot become a link, so one horizontal
  // hint remains. Converting back turns the link into a hint beside it, 1 + 1 = 2, and releases
  // both link lists instead of leaving them empty.
  EXPECT_EQ(toLinks->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(g->hints->hhints.Count(), 1);
  EXPECT_EQ(g->hints->vhints.Count(), 0);
  EXPECT_EQ(LinksOf(*g, 1).size(), 1u);
  EXPECT_EQ(LinksOf(*g, 2).size(), 1u);

  EXPECT_EQ(toHints->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(g->hints->hhints.Count(), 2);
  EXPECT_EQ(g->hints->vhints.Count(), 1);
  EXPECT_EQ(g->hints->hlinks, nullptr);
  EXPECT_EQ(g->hints->vlinks, nullptr);

  auto bare = Rectangle();
  EXPECT_EQ(toLinks->Apply(bare.get(), nullptr, -1), 1);
  EXPECT_EQ(toHints->Apply(bare.get(), nullptr, -1), 1);
  EXPECT_EQ(bare->hints, nullptr);
}

TEST(HintingActions, DropTrueTypeHints) {
  auto action = Make(action_id::kDropTTH);
  auto g = FullyHinted();
  EXPECT_EQ(action->Apply(g.get(), nullptr, -1), 0);

  g->hintingProgram = {4, 5};
  EXPECT_EQ(action->Apply(g.get(), nullptr, -1), 1);
  EXPECT_TRUE(g->hintingProgram.empty());

  // The program is already empty here, so the 1 is earned by the TrueType data alone.
  g->ttData = std::make_unique<TTGLYPHDATA>();
  EXPECT_EQ(action->Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(g->ttData, nullptr);
  EXPECT_EQ(g->hints->hhints.Count(), 2);  // Type 1 hints are not TrueType data
}

}  // namespace
