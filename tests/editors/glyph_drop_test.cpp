// The rules of a glyph drop without a window: whether a drag is taken and
// copies, the flags, the block's place and the cells at risk, the warning,
// and the copy walk's fitting of glyphs and composites to the target.
#include "editors/glyph_drop.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "hinting/tth_interpreter.h"
#include "model/components.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/hinting_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using glyph_drop::DropKeys;

// A font in Index mode with units per em `upm`.
std::unique_ptr<FONT> IndexFont(uint16_t upm) {
  // The code map is built here while the font has no glyphs yet, so whatever appends glyphs later
  // has to build it again, as AddBoxGlyph does.
  auto font = std::make_unique<FONT>(0);
  font->info.upm = upm;
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->FillEmptySlots();
  font->chart_mode = FONT::kIndexMode;
  font->BuildIndexCodeMap();
  return font;
}

// A glyph with a box outline from (left, 0) to (right, top), half an em wide.
GLYPH* AddBoxGlyph(FONT& font, const char* name, int left, int right, int top) {
  auto* glyph = new GLYPH(1);
  glyph->SetName(name);
  glyph->SetWidth(0, 500);
  // The nodes run from (left, 0) counterclockwise, so node 2 is the (right, top) corner. The copy
  // tests read that node because a wrong scale on either axis shows there.
  fixtures::AddNode(*glyph, nMOVE, {{left, 0}});
  fixtures::AddNode(*glyph, nLINE, {{right, 0}});
  fixtures::AddNode(*glyph, nLINE, {{right, top}});
  fixtures::AddNode(*glyph, nLINE, {{left, top}});
  font.glyphs.Append(&glyph, 1);
  font.BuildIndexCodeMap();
  return glyph;
}

// The component array is created on first use. The glyph's own nodes stay, so a caller who wants a
// pure composite has to delete them. The index refers to a glyph of the same font and isn't
// checked.
void AddComponent(GLYPH& glyph, int32_t index) {
  if (!glyph.components) glyph.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.index = index;
  glyph.components->Append(&component, 1);
}

// A visual program aligning point 0 to top zone 0: re-targeted to a font
// that lacks the zone, it adds the zone there.
std::vector<uint8_t> AlignTopProgram() {
  // An empty result means the command could not be created. A test that expects a program to
  // disappear has to check first that there was one.
  TTH_INTERPRETER in;
  std::unique_ptr<TTH_COMMAND> c = in.CreateCommand(tth::ALIGNTOP);
  if (!c) return {};
  c->parameters[0] = 0;
  c->parameters[1] = 0;
  in.commands.push_back(std::move(c));
  return in.WriteProgram();
}

TEST(GlyphDropRules, QueryAndCopyOrMove) {
  auto names = IndexFont(1000);
  names->chart_mode = FONT::kNamesMode;
  auto index = IndexFont(1000);
  auto twoMasters = IndexFont(1000);
  twoMasters->mm_space = std::make_unique<MMSPACE>();
  // One axis gives two masters against the single master of the other fonts. The refusal in the
  // "other masters" row rests on that difference, so it is asserted first.
  twoMasters->mm_space->AddAxis("Weight");
  ASSERT_EQ(FontMasters(*twoMasters), 2);
  using glyph_drop::DragAnswer;
  struct Case {
    const char* what;
    const FONT* target;
    const FONT* source;
    bool sameFont;
    bool ctrl;
    DragAnswer answer;
  };
  // Within one font Ctrl turns a move into a copy, except in Index mode, where it stays a move.
  // Between fonts the answer is a copy without Ctrl, provided both fonts exist and their master
  // counts agree.
  const Case cases[] = {
      {"within, Ctrl up", names.get(), names.get(), true, false, DragAnswer::kMove},
      {"within, Ctrl", names.get(), names.get(), true, true, DragAnswer::kCopy},
      {"within Index mode, Ctrl", index.get(), index.get(), true, true, DragAnswer::kMove},
      {"another font", names.get(), index.get(), false, false, DragAnswer::kCopy},
      {"other masters", names.get(), twoMasters.get(), false, false, DragAnswer::kRefuse},
      {"source gone", names.get(), nullptr, false, false, DragAnswer::kRefuse},
      {"no font here", nullptr, names.get(), false, false, DragAnswer::kRefuse},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyph_drop::AnswerDragQuery(c.target, c.source, c.sameFont, c.ctrl), c.answer)
        << c.what;

  struct Drop {
    bool sameFont;
    DropKeys keys;
    int mode;
    bool copies;
  };
  // The keys are listed as Ctrl, Alt, Shift. Another font copies even in Index mode with no key
  // held; within the font it takes Ctrl without Alt, and a mode other than Index.
  const Drop drops[] = {
      {false, {}, FONT::kIndexMode, true},
      {true, {}, FONT::kNamesMode, false},
      {true, {true, false, false}, FONT::kNamesMode, true},
      {true, {true, false, false}, FONT::kUnicodeRangeMode, true},
      {true, {true, true, false}, FONT::kNamesMode, false},
      {true, {true, false, false}, FONT::kIndexMode, false},
  };
  for (const Drop& d : drops)
    EXPECT_EQ(glyph_drop::DropCopies(d.sameFont, d.keys, d.mode), d.copies)
        << d.sameFont << d.keys.ctrl << d.keys.alt << d.mode;
}

TEST(GlyphDropRules, PlaceRiskWarningAndFlags) {
  // The block has to end inside the chart: 5 cells in a chart of 100 can start at 95 at the
  // latest, so 98 is pulled back and 3 stays. With 3 cells for 5 glyphs the limit would be -2, and
  // the result stops at 0.
  EXPECT_EQ(glyph_drop::LimitIndexDrop(98, 100, 5), 95);
  EXPECT_EQ(glyph_drop::LimitIndexDrop(3, 100, 5), 3);
  EXPECT_EQ(glyph_drop::LimitIndexDrop(2, 3, 5), 0) << "a block longer than the chart";

  struct Risk {
    bool copy;
    int32_t drop, count, first, last;
    int32_t riskFirst, riskLast;
  };
  // A copy risks the whole block, from drop to drop + count - 1. A move leaves out the cells of
  // its own selection: dropped at 12, the block 12 to 14 overlaps 10 to 12 and leaves 13 to 14;
  // dropped at 8, the block 8 to 10 leaves 8 to 9.
  const Risk risks[] = {
      {true, 10, 3, 50, 52, 10, 12},
      {false, 12, 3, 10, 12, 13, 14},  // after the selection: only beyond it
      {false, 20, 3, 10, 12, 20, 22},
      {false, 8, 3, 10, 12, 8, 9},  // before it: up to the selection
      {false, 2, 3, 10, 12, 2, 4},
  };
  // A failure message names its row by the drop cell alone, so each row needs a different one.
  for (const Risk& r : risks) {
    const glyph_drop::CellSpan span =
        glyph_drop::RangeAtRisk(r.copy, r.drop, r.count, r.first, r.last);
    EXPECT_EQ(span.first, r.riskFirst) << r.drop;
    EXPECT_EQ(span.last, r.riskLast) << r.drop;
  }

  EXPECT_TRUE(glyph_drop::WarnsBeforeDrop(true, false, FONT::kNamesMode));
  EXPECT_TRUE(glyph_drop::WarnsBeforeDrop(true, false, FONT::kIndexMode)) << "a copy replaces";
  EXPECT_FALSE(glyph_drop::WarnsBeforeDrop(true, true, FONT::kIndexMode)) << "Shift adds";
  EXPECT_FALSE(glyph_drop::WarnsBeforeDrop(false, false, FONT::kIndexMode)) << "a reordering";
  EXPECT_TRUE(glyph_drop::WarnsBeforeDrop(false, false, FONT::kCodepageMode));

  struct Flags {
    bool copy;
    DropKeys keys;
    bool remove, namesCustom;
    uint16_t flags;
  };
  // Bits add up per row: 0x09 is 0x01 with the 0x08 that comes with remove. Shift on a copy gives
  // 0x10 alone, whatever Ctrl, Alt and remove say. 0x40 needs a move with Alt and custom names
  // together; the same keys on a copy leave 0x09. The row with Ctrl and Alt on a move adds 0x20,
  // making 0x61.
  const Flags flags[] = {
      {true, {}, true, false, 0x09},
      {true, {}, false, false, 0x01},
      {true, {false, false, true}, true, false, 0x10},
      {true, {true, true, true}, true, false, 0x10},
      {false, {true, true, false}, false, true, 0x61},
      {false, {false, true, false}, true, true, 0x49},
      {false, {false, true, false}, true, false, 0x09},
      {true, {false, true, false}, true, true, 0x09},
  };
  for (const Flags& f : flags)
    EXPECT_EQ(glyph_drop::PlacementFlags(f.copy, f.keys, f.remove, f.namesCustom), f.flags)
        << f.copy << f.keys.ctrl << f.keys.alt << f.keys.shift << f.remove << f.namesCustom;
}

TEST(GlyphDropCopy, CompositesPointAtCopiedBasesOrBecomeOutlinesAtTheTargetsSize) {
  auto source = IndexFont(1000);
  AddBoxGlyph(*source, "base", 100, 300, 500);            // 0
  AddBoxGlyph(*source, "other", 0, 50, 50);               // 1, stays behind
  GLYPH* along = AddBoxGlyph(*source, "along", 0, 0, 0);  // 2
  GLYPH* alone = AddBoxGlyph(*source, "alone", 0, 0, 0);  // 3
  // With their own nodes gone, both glyphs are pure composites, so any node found in a copy must
  // have come from a component.
  for (GLYPH* g : {along, alone})
    while (g->NodeCount() > 0)
      g->DeleteNode(0);
  AddComponent(*along, 0);
  // Glyph 1 is not in the dropped list {0, 2, 3}, so this copy has no new base to point at and
  // must take over the outline instead.
  AddComponent(*alone, 1);
  // Twice the source's units per em, so each copied coordinate doubles. The two glyphs already
  // here keep source and target indices from matching by accident.
  auto target = IndexFont(2000);
  AddBoxGlyph(*target, "t0", 0, 10, 10);
  AddBoxGlyph(*target, "t1", 0, 10, 10);

  std::vector<std::pair<int32_t, int32_t>> notices;
  const auto pairs = glyph_drop::CopyDroppedGlyphs(
      *target, *source, {0, 2, 3}, 5, 3, FONT::kNameFromTarget | FONT::kReplace,
      [&](int32_t before, int32_t placed) { notices.emplace_back(before, placed); });
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(notices.size(), 3u);
  // Pairs follow the order of the dropped list, and the second member is the glyph's index in the
  // target.
  const GLYPH* base = target->GetGlyph(pairs[0].second);
  const GLYPH* copyAlong = target->GetGlyph(pairs[1].second);
  const GLYPH* copyAlone = target->GetGlyph(pairs[2].second);
  ASSERT_TRUE(base && copyAlong && copyAlone);
  ASSERT_NE(copyAlong->components, nullptr);
  ASSERT_EQ(copyAlong->components->count, 1);
  EXPECT_EQ(copyAlong->components->data()[0].index, pairs[0].second) << "the new base";
  EXPECT_EQ(copyAlone->components, nullptr);
  ASSERT_EQ(copyAlone->NodeCount(), 4) << "the other glyph's outline";
  // The corner (50, 50) of "other" doubled; an outline taken over unscaled would still show 50.
  EXPECT_EQ(copyAlone->GetNode(2)->Point(0, 0, 1), SPOINT(100, 100)) << "in the target's units";
  EXPECT_EQ(base->GetNode(2)->Point(0, 0, 1), SPOINT(600, 1000));
  // The source is untouched.
  EXPECT_EQ(source->GetGlyph(2)->components->data()[0].index, 0);
  EXPECT_EQ(source->GetGlyph(0)->GetNode(2)->Point(0, 0, 1), SPOINT(300, 500));
}

TEST(GlyphDropCopy, FittedGlyphsLoseKerningAndStoredTrueTypeOutlines) {
  // The pass at 1000 needs no scaling and shows that kerning and the stored outline go even then.
  // A failed ASSERT ends the whole test, so the 2048 pass would not run after it.
  for (uint16_t upm : {uint16_t(1000), uint16_t(2048)}) {
    SCOPED_TRACE(upm);
    auto source = IndexFont(1000);
    GLYPH* glyph = AddBoxGlyph(*source, "a", 100, 400, 700);
    glyph->ttData = std::make_unique<TTGLYPHDATA>();
    glyph->SetKerningPair(0, -40, 0, 1, 0);
    auto target = IndexFont(upm);
    const auto pairs =
        glyph_drop::CopyDroppedGlyphs(*target, *source, {0}, 0, 1, FONT::kNameFromTarget, nullptr);
    ASSERT_EQ(pairs.size(), 1u);
    const GLYPH* copy = target->GetGlyph(pairs[0].second);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ttData, nullptr);
    EXPECT_EQ(copy->KerningCount(), 0);
    // Scaled values round to the nearest unit: 400 * 2.048 = 819.2 gives 819, and 700 * 2.048 =
    // 1433.6 gives 1434. The width comes out even, 500 * 2.048 = 1024.
    const SPOINT corner = copy->GetNode(2)->Point(0, 0, 1);
    EXPECT_EQ(corner, upm == 1000 ? SPOINT(400, 700) : SPOINT(819, 1434)) << "2.048 times";
    EXPECT_EQ(copy->Width(0), upm == 1000 ? 500 : 1024);
  }
}

TEST(GlyphDropCopy, ACompositeDroppedWithItsBaseIsFittedAsAComposite) {
  for (uint16_t upm : {uint16_t(1000), uint16_t(2048)}) {
    SCOPED_TRACE(upm);
    auto source = IndexFont(1000);
    // The source has four blue values and the target below gets the first two, so re-targeting the
    // program would have a zone to add and the count at the end would show it.
    hintfix::SetBlues(*source, {-15, 0, 500, 515});
    AddBoxGlyph(*source, "base", 100, 300, 500);
    GLYPH* accented = AddBoxGlyph(*source, "accented", 0, 0, 0);
    while (accented->NodeCount() > 0)
      accented->DeleteNode(0);
    AddComponent(*accented, 0);
    // At 2048 units this offset becomes 204.8 and 409.6, rounded to 205 and 410.
    accented->components->data()[0].delta[0] = SPOINT(100, 200);
    accented->hintingProgram = AlignTopProgram();
    // Without this, a program that failed to build would let the check for an empty program pass
    // for the wrong reason.
    ASSERT_FALSE(accented->hintingProgram.empty());
    auto target = IndexFont(upm);
    hintfix::SetBlues(*target, {-15, 0});

    const auto pairs = glyph_drop::CopyDroppedGlyphs(*target, *source, {0, 1}, 0, 2,
                                                     FONT::kNameFromTarget, nullptr);
    ASSERT_EQ(pairs.size(), 2u);
    const GLYPH* copy = target->GetGlyph(pairs[1].second);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->components, nullptr);
    ASSERT_EQ(copy->components->count, 1);
    EXPECT_EQ(copy->components->data()[0].index, pairs[0].second);
    EXPECT_EQ(copy->components->data()[0].delta[0],
              upm == 1000 ? SPOINT(100, 200) : SPOINT(205, 410))
        << "the offset in the target's units";
    // A composite's program is not re-targeted: it goes, and the target
    // gains no zone for it.
    EXPECT_TRUE(copy->hintingProgram.empty());
    EXPECT_EQ(target->info.blue_values_num, 2);
    EXPECT_EQ(source->GetGlyph(1)->components->data()[0].delta[0], SPOINT(100, 200));
  }
}

TEST(GlyphDropCopy, ACopyWithinTheFontKeepsItsProgram) {
  auto font = IndexFont(1000);
  hintfix::SetBlues(*font, {-15, 0, 500, 515});
  GLYPH* glyph = AddBoxGlyph(*font, "a", 100, 400, 700);
  glyph->hintingProgram = AlignTopProgram();
  glyph->ttData = std::make_unique<TTGLYPHDATA>();
  // Taken by value before the walk, so that both the copy and the original can be compared with
  // the bytes as they were.
  const std::vector<uint8_t> program = glyph->hintingProgram;

  // The same font is both target and source, which is what lets the program stay. No kReplace is
  // passed.
  const auto pairs =
      glyph_drop::CopyDroppedGlyphs(*font, *font, {0}, 1, 1, FONT::kNameFromTarget, nullptr);
  ASSERT_EQ(pairs.size(), 1u);
  const GLYPH* copy = font->GetGlyph(pairs[0].second);
  ASSERT_NE(copy, nullptr);
  // If the walk handed back glyph 0 itself, the program check below would compare the original
  // with itself.
  ASSERT_NE(copy, font->GetGlyph(0));
  EXPECT_EQ(copy->hintingProgram, program) << "the program is this font's own";
  EXPECT_EQ(copy->ttData, nullptr) << "the stored outline is the file's";
  // The count is still that of the four values set above, so keeping the program added no zone.
  EXPECT_EQ(font->info.blue_values_num, 4);
  EXPECT_EQ(font->GetGlyph(0)->hintingProgram, program);
}

}  // namespace
