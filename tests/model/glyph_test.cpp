/*
 * Exercises GLYPH as a value: what it stores, what survives a copy, and what a change to one part
 * does to the others. Rich builds a glyph with many parts filled, and the copy tests check its
 * numbers after a full copy, a cut to one master, a blend or a transfer of chosen parts. The
 * outline and the mask can trade places, so the mask tests look at a glyph both ways round and
 * compare outlines as text from DescribeAll. Glyphs are local to their test; g_NameTable is
 * shared, and the test that replaces it puts it back.
 */
#include "model/glyph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "model/geomcontext.h"
#include "model/nametable.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;
using fixtures::DescribeAll;

TEST(GlyphTest, NamesLiveInlineOrAllocated) {
  GLYPH g;
  EXPECT_EQ(g.Name(), nullptr);
  g.SetName("fifteen_chars_x");  // 15 characters
  EXPECT_STREQ(g.Name(), "fifteen_chars_x");
  EXPECT_EQ(g.Name(), g.inlineName);
  // Fifteen characters still sat in inlineName; the sixteenth tips the name over to the allocated
  // longName, so the limit is tested from both sides.
  g.SetName("sixteen_chars_xx");
  EXPECT_STREQ(g.Name(), "sixteen_chars_xx");
  EXPECT_FALSE(g.longName.IsNull());
  g.SetName("A");
  EXPECT_STREQ(g.Name(), "A");
  EXPECT_TRUE(g.longName.IsNull());  // the long name was freed
  g.SetName("name_with_a_line_end\r\n");
  EXPECT_STREQ(g.Name(), "name_with_a_line_end");  // long names are trimmed
  g.SetName("short\n");
  EXPECT_STREQ(g.Name(), "short\n");  // short ones are kept as given
  // The argument is the glyph's own buffer, so SetName has to cope with a source that it is itself
  // about to overwrite.
  g.SetName(g.Name());
  EXPECT_STREQ(g.Name(), "short\n");
  g.SetName(nullptr);
  EXPECT_EQ(g.Name(), nullptr);
  g.SetNote("a note\n");
  EXPECT_STREQ(g.Note(), "a note");
}

// The field unicode has two meanings. While unicodes is null it is the single value; once the
// array exists it is the number of values in it, hence 2 after 0x42 joins 0x41, and 0x42 again
// when one value is left. AddUnicode returns 1 when it stored something and 0 when it did not, as
// for a duplicate or for zero.
TEST(GlyphTest, UnicodeValuesMoveBetweenOneValueAndTheArray) {
  GLYPH g;
  EXPECT_EQ(g.GetUnicode(0), 0xFFFF);
  EXPECT_EQ(g.AddUnicode(0x41), 1);
  EXPECT_EQ(g.GetUnicode(3), 0x41);  // the single value answers every index
  EXPECT_EQ(g.UnicodeCount(), 1);
  EXPECT_EQ(g.AddUnicode(0x41), 0);
  EXPECT_EQ(g.AddUnicode(0), 0);
  EXPECT_EQ(g.AddUnicode(0x42), 1);
  ASSERT_NE(g.unicodes, nullptr);
  EXPECT_EQ(g.unicode, 2);
  EXPECT_EQ(g.GetUnicode(1), 0x42);
  EXPECT_EQ(g.GetUnicode(2), 0xFFFF);
  EXPECT_EQ(g.FindUnicode(0x42), 1);
  EXPECT_EQ(g.RemoveUnicodeAt(0), 1);
  EXPECT_EQ(g.unicodes, nullptr);
  EXPECT_EQ(g.unicode, 0x42);
  EXPECT_EQ(g.FindUnicode(0x42), 0);

  // 0x42 already sits at index 0, so 63 of the 70 values fit before the limit of 64, and index i
  // holds 0x100 + i from 1 up. Removing index 10 closes the gap: 0x10B moves down from index 11.
  for (int v = 1; v <= 70; ++v) g.AddUnicode(uint16_t(0x100 + v));
  EXPECT_EQ(g.UnicodeCount(), 64);
  EXPECT_EQ(g.AddUnicode(0x9999), 0);
  EXPECT_EQ(g.RemoveUnicodeAt(10), 1);
  EXPECT_EQ(g.UnicodeCount(), 63);
  EXPECT_EQ(g.GetUnicode(10), 0x100 + 11);
  EXPECT_EQ(g.SetUnicode(0x20AC, 0), 1);
  // With 63 values the last index is 62, and SetUnicode replaces values but does not append.
  EXPECT_EQ(g.SetUnicode(0x20AC, 63), 0);
  GLYPH copy;
  copy.CopyUnicodes(g);
  EXPECT_EQ(copy.GetUnicode(0), 0x20AC);
  EXPECT_EQ(copy.UnicodeCount(), 63);
  g.ClearUnicodes();
  EXPECT_EQ(g.UnicodeCount(), 0);
  EXPECT_EQ(copy.UnicodeCount(), 63);
  EXPECT_EQ(g.RemoveUnicodeAt(0), 0);
}

TEST(GlyphTest, UnicodesFromNameTakesTheTableValuesOfTheName) {
  NAMETABLE names;
  names.AddEntry("Omega", 0x3A9);
  names.AddEntry("Alpha", 0x391);
  names.AddEntry("Omega", 0x2126);  // a second value, below the first
  names.AddEntry("A", 0x41);
  names.AddEntry("Omega", 0x3A9);  // listed again: the glyph holds it once
  names.AddEntry("nbspace", 0xA0, NAMETABLEENTRY::kNotPreferred);
  struct Case {
    const char* meaning;
    const char* name;
    std::vector<uint16_t> values;
  } cases[] = {
      {"a name listed with two values gets both, in table order", "Omega", {0x3A9, 0x2126}},
      {"one value", "A", {0x41}},
      {"a name never offered for its value still gives it", "nbspace", {0xA0}},
      {"names are case-sensitive", "omega", {}},
      {"a name not in the table loses its values", "Aring", {}},
      {"only listed names count, not the uni form", "uni0041", {}},
      {"a glyph without a name", nullptr, {}},
  };
  // The table is a local, so the global must be pointed back before the test returns. The checks
  // in between are EXPECT, since the early return of a failed ASSERT would leave g_NameTable aimed
  // at a dead object.
  NAMETABLE* const saved = g_NameTable;
  for (NAMETABLE* table : {&names, static_cast<NAMETABLE*>(nullptr)}) {
    g_NameTable = table;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.meaning) + (table ? "" : ", no table loaded"));
      GLYPH g;
      g.SetName(c.name);
      // Two old values that no case expects: an empty result therefore proves that
      // UnicodesFromName removed them, even with no table loaded.
      g.AddUnicode(0x99);
      g.AddUnicode(0x98);
      g.UnicodesFromName();
      std::vector<uint16_t> values;
      for (int i = 0; i < g.UnicodeCount(); ++i)
        values.push_back(g.GetUnicode(i));
      EXPECT_EQ(values, table ? c.values : std::vector<uint16_t>{});
    }
  }
  g_NameTable = saved;
}

TEST(GlyphTest, InitAndClear) {
  GLYPH one;
  one.SetWidth(0, 500);
  one.Init(1);
  EXPECT_EQ(one.Width(0), 500);  // the inline pair is kept
  // The old 500 is not carried over when the master count changes; widths start at zero again.
  one.Init(4);
  EXPECT_EQ(one.Width(0), 0);
  EXPECT_EQ(one.flags, 0xC0000004u);
  EXPECT_EQ(one.currentNode, -1);

  GLYPH four(4);
  AddNode(four, nMOVE, {{1, 2}});
  four.SetName("four");
  four.hints = std::make_unique<HINTSET>(4);
  four.image.Create(16, 2);
  four.image.Fill(1);
  four.kerningKeys[0] = 7;
  four.Clear();
  EXPECT_EQ(four.Masters(), 1);
  EXPECT_EQ(four.NodeCount(), 0);
  EXPECT_EQ(four.Name(), nullptr);
  EXPECT_EQ(four.hints, nullptr);
  EXPECT_EQ(four.kerningKeys.count, 0);
  EXPECT_EQ(four.image.width, 16);  // the background image survives
}

// Varies the values by master so that a read from the wrong one is caught: with two masters the
// widths are 500 and 600, the hint positions 10 and 11, the x scales 1 and 2, the kerning values
// -10 and -20. The count must not exceed 16, the size of the local arrays indexed by m.
GLYPH Rich(int masters) {
  GLYPH g(masters);
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 * m, 0); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(100, 10 * m); });
  g.SetName("rich");
  g.SetNote("note");
  g.AddUnicode(0x61);
  for (int m = 0; m < masters; ++m) g.SetWidth(m, int16_t(500 + 100 * m));
  g.hints = std::make_unique<HINTSET>(masters);
  SHINT slot[16];
  for (int m = 0; m < masters; ++m) slot[m] = SHINT(int16_t(10 + m), 20);
  // The 1 counts entries, not values: an entry takes one value per master from slot, so with two
  // masters data()[0] and data()[1] belong to the same hint.
  g.hints->hhints.Append(slot, 1);
  g.guides = std::make_unique<GUIDESET>(masters);
  g.guides->vguides.Append(slot, 1);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.index = 3;
  for (int m = 0; m < masters; ++m) {
    c.delta[m] = SPOINT::Wrap(100 * m, 0);
    c.scale[m] = {1.0 + m, 1.0};
  }
  g.components->Append(&c, 1);
  g.kerningKeys[0] = 12;
  g.kerningValues = std::make_unique<EXARRAY<int16_t>>();
  g.kerningValues->width = masters;
  g.kerningValues->Init(true);
  int16_t values[16];
  for (int m = 0; m < masters; ++m) values[m] = int16_t(-10 * (m + 1));
  g.kerningValues->Append(values, 1);
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].SetName("top");
  g.otData->anchors[0].x.list = {1, 2, 3};
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.ttData->hdmx = {5, 6};
  g.hintingProgram = {1, 2, 3};
  g.customData = {'x'};
  g.mask = std::make_unique<CONTOUR>(masters);
  // Comes after the two nodes were added, so the mask holds the same two-node outline.
  g.mask->Copy(g);
  g.maskWidth = 333;
  g.mark = 7;
  return g;
}

TEST(GlyphTest, AssignMakesAnIndependentFullCopy) {
  auto source = std::make_unique<GLYPH>(Rich(2));
  GLYPH copy(*source);
  GLYPH into(1);
  into.customData = {'k', 'e', 'e', 'p'};
  into.Assign(*source);
  // Emptied while the source still lives: a copy that shared this list would show 0 entries
  // instead of 3.
  source->otData->anchors[0].x.list.clear();
  source.reset();  // every part of the copies must stand on its own (ASan)
  for (const GLYPH* g : {&copy, &into}) {
    EXPECT_EQ(g->Masters(), 2);
    EXPECT_EQ(Describe(*g, 1), "move 10,0 | line 100,10");
    EXPECT_STREQ(g->Name(), "rich");
    EXPECT_STREQ(g->Note(), "note");
    EXPECT_EQ(g->GetUnicode(0), 0x61);
    EXPECT_EQ(g->Width(1), 600);
    EXPECT_EQ(g->hints->hhints.data()[1], SHINT(11, 20));
    EXPECT_EQ(g->guides->vguides.count, 1);
    EXPECT_EQ(g->components->data()[0].scale[1].x, 2.0);
    EXPECT_EQ(g->kerningValues->data()[1], -20);
    EXPECT_EQ(g->otData->anchors[0].x.list.size(), 3u);
    EXPECT_EQ(g->ttData->hdmx.size(), 2u);
    EXPECT_EQ(g->hintingProgram.size(), 3u);
    EXPECT_EQ(g->mask->NodeCount(), 2);
    EXPECT_EQ(g->maskWidth, 333);
    EXPECT_EQ(g->mark, 7);
  }
  EXPECT_EQ(copy.customData, std::vector<uint8_t>{'x'});

  // Custom data survives an assignment from a glyph without any.
  GLYPH plain(2);
  // The 'x' arrived with the first assignment and replaced the 'keep' that the glyph started with.
  // Hints and nodes behave differently: a source without them empties the target's.
  into.Assign(plain);
  EXPECT_EQ(into.customData, std::vector<uint8_t>{'x'});
  EXPECT_EQ(into.hints, nullptr);
  EXPECT_EQ(into.NodeCount(), 0);
}

TEST(GlyphTest, AssignCarriesTheSwappedMask) {
  // The source has its TrueType data dropped; the target's must not survive
  // the copy, whichever of the two has its mask swapped in.
  struct Case {
    const char* meaning;
    bool targetSwapped;
    bool sourceSwapped;
  } cases[] = {
      {"both swapped", true, true},
      {"only the source swapped", false, true},
      {"only the target swapped", true, false},
      {"neither swapped", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // The fixture returns the glyph with its mask swapped in, and SwapMask toggles, so one call
    // gives the unswapped cases. The edit comes before that call, while the mask is still the
    // active outline.
    auto source = fixtures::GlyphWithSwappedMask(2, 1);
    source->ttData.reset();
    source->hintingProgram.clear();
    fixtures::EditMaskInPlace(*source);
    if (!c.sourceSwapped) source->SwapMask();
    auto target = fixtures::GlyphWithSwappedMask(2, 1);
    if (!c.targetSwapped) target->SwapMask();

    // A new glyph and one with a mask and swap state of its own must both end up like the source,
    // so the target's maskSwapped is overwritten where the two differ.
    GLYPH copy(*source);
    target->Assign(*source);
    for (const GLYPH* g : {&copy, target.get()}) {
      EXPECT_EQ(g->maskSwapped, source->maskSwapped);
      EXPECT_EQ(DescribeAll(*g), DescribeAll(*source));
      ASSERT_NE(g->mask, nullptr);
      EXPECT_EQ(DescribeAll(*g->mask), DescribeAll(*source->mask));
      EXPECT_EQ(g->OwnOutline().Masters(), 2);
      EXPECT_EQ(g->ttData, nullptr);
      EXPECT_TRUE(g->hintingProgram.empty());
    }
  }
}

TEST(GlyphTest, OneMasterGlyphsFromAMasterOrTheBlend) {
  GLYPH source = Rich(2);
  GLYPH second(&source, 1, nullptr);
  EXPECT_EQ(second.Masters(), 1);
  EXPECT_EQ(Describe(second), "move 10,0 | line 100,10");
  EXPECT_EQ(second.Width(0), 600);
  EXPECT_EQ(second.hints->hhints.data()[0], SHINT(11, 20));
  EXPECT_EQ(second.components->data()[0].delta[0], SPOINT(100, 0));
  EXPECT_EQ(second.kerningValues->data()[0], -20);
  EXPECT_EQ(second.ttData, nullptr);  // TrueType data is not carried over
  EXPECT_TRUE(second.hintingProgram.empty());

  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  // Half of each master: the first node's x is (0 + 10) / 2 = 5, the width (500 + 600) / 2 = 550,
  // the x scale (1 + 2) / 2 = 1.5 and the kerning (-10 - 20) / 2 = -15.
  GLYPH blend(&source, -1, &half);
  EXPECT_EQ(Describe(blend), "move 5,0 | line 100,5");
  EXPECT_EQ(blend.Width(0), 550);
  EXPECT_EQ(blend.components->data()[0].scale[0].x, 1.5);
  EXPECT_EQ(blend.components->data()[0].delta[0], SPOINT(50, 0));
  EXPECT_EQ(blend.kerningValues->data()[0], -15);
  EXPECT_STREQ(blend.Name(), "rich");
  EXPECT_EQ(blend.mask->Masters(), 2);  // the mask is copied whole

  // An index beyond the masters does not fail: the kerning entry is still made, with 0 as its
  // value.
  GLYPH none(&source, 5, nullptr);  // a master the source lacks
  EXPECT_EQ(none.Width(0), 0);
  EXPECT_EQ(none.kerningValues->data()[0], 0);
}

TEST(GlyphTest, AssignPartsAndMetrics) {
  GLYPH source = Rich(2);
  GLYPH target(2);
  target.SetWidth(1, 1);
  target.SetHeight(1, 9);
  target.AssignMetrics(&source);
  EXPECT_EQ(target.Width(1), 600);
  EXPECT_EQ(target.Height(1), 9);  // heights are not copied
  ASSERT_NE(target.ttData, nullptr);
  EXPECT_EQ(target.ttData->hdmx, (std::vector<uint8_t>{5, 6}));
  target.AssignMetrics(nullptr);
  GLYPH other(3);
  other.AssignMetrics(&source);  // another master count: nothing
  EXPECT_EQ(other.Width(1), 0);

  target.image.Create(8, 8);
  // The part bits combine in one call. A part that is asked for but absent in the source is
  // removed from the target, as happens to the 8 by 8 image.
  target.AssignParts(&source, 0x001 | 0x400 | 0x040 | 0x200);
  EXPECT_EQ(target.NodeCount(), 2);
  EXPECT_EQ(target.mask->NodeCount(), 2);
  EXPECT_EQ(target.guides->vguides.count, 1);
  EXPECT_EQ(target.image.bits, nullptr);  // the source has no image
  EXPECT_EQ(target.hints, nullptr);       // not asked for
  // This bit brings the heights: Rich sets none, so the 9 from above becomes 0.
  target.AssignParts(&source, 0x008);
  EXPECT_EQ(target.Height(1), 0);
}

TEST(GlyphTest, AssigningTheMaskToASwappedGlyphKeepsItsOwnOutline) {
  const struct {
    const char* meaning;
    bool sourceHasMask;
  } cases[] = {{"source without a mask", false}, {"source with a mask", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto target = fixtures::GlyphWithSwappedMask(2, 1);
    fixtures::EditMaskInPlace(*target);
    const std::string own = DescribeAll(target->OwnOutline());
    GLYPH source = Rich(2);
    if (!c.sourceHasMask) source.mask.reset();

    // Replacing the mask while it is swapped in would hit the active outline, so the glyph's own
    // outline has to come back first; hence maskSwapped is 0 afterwards in both cases. A source
    // without a mask leaves the target with none.
    target->AssignParts(&source, 0x400);
    EXPECT_EQ(target->maskSwapped, 0);
    EXPECT_EQ(target->Masters(), 2);
    EXPECT_EQ(DescribeAll(*target), own);
    if (c.sourceHasMask) {
      ASSERT_NE(target->mask, nullptr);
      EXPECT_EQ(DescribeAll(*target->mask), DescribeAll(*source.mask));
    } else {
      EXPECT_EQ(target->mask, nullptr);
    }
  }
}

TEST(GlyphTest, AssignPartsMatchesSideBearings) {
  GLYPH source, target;
  // The source has side bearings of 80 and 400 - 300 = 100, the target of 50 and 260 - 200 = 60.
  for (auto [g, left, right] : {std::tuple{&source, 80, 300}, std::tuple{&target, 50, 200}}) {
    AddNode(*g, nMOVE, {{left, 0}});
    AddNode(*g, nLINE, {{right, 0}});
    AddNode(*g, nLINE, {{right, 100}});
  }
  source.SetWidth(0, 400);
  target.SetWidth(0, 260);
  GLYPH left(target);
  left.AssignParts(&source, 0x002);
  EXPECT_EQ(Describe(left), "move 80,0 | line 230,0 | line 230,100");  // shifted right by 30
  EXPECT_EQ(left.Width(0), 290);                                         // and 30 wider
  GLYPH both(target);
  both.AssignParts(&source, 0x002 | 0x004);
  // The right edge moves to 200 + 30 = 230, and the source's 100 beyond it makes the width 330.
  EXPECT_EQ(both.Width(0), 400 + 230 - 300);  // the right side bearing matches too
  GLYPH empty;
  empty.SetWidth(0, 7);
  empty.AssignParts(&source, 0x002 | 0x004);  // nothing to measure
  EXPECT_EQ(empty.Width(0), 7);
}

// Each master moves by its own amount; the anchors and the mask, which the
// masters share, move once with the first.
TEST(GlyphTest, MatchedSideBearingsMoveTheSharedPartsOnce) {
  auto box = [](GLYPH& g, int left0, int left1) {
    AddNode(g, nMOVE, [=](int, int m) { return SPOINT(int16_t(m ? left1 : left0), 0); });
    AddNode(g, nLINE, [=](int, int m) { return SPOINT(int16_t(m ? left1 : left0), 100); });
  };
  GLYPH mine(2), theirs(2);
  box(mine, 50, 50);
  box(theirs, 60, 80);  // master 0 moves by 10, master 1 by 30
  fixtures::AddAnchor(mine, "top", 250, 700);
  mine.mask = std::make_unique<CONTOUR>(2);
  AddNode(*mine.mask, nMOVE, {{10, 10}});
  mine.AssignParts(&theirs, 0x002);
  // Master 1 goes from 50 to 80, but the anchor and the mask follow master 0 by 10. Moving them
  // once per master would add 10 + 30 and give 290 and 50.
  EXPECT_EQ(mine.GetNode(0)->Point(0, 1, 2).x, 80);
  EXPECT_EQ(mine.otData->anchors.data()[0].x.value, 260);
  EXPECT_EQ(mine.mask->GetNode(0)->Point(0, 0, 2).x, 20);
}

TEST(GlyphTest, OutlineChangesDropTrueTypeDataUnlessTheMaskIsIn) {
  GLYPH g = Rich(1);
  g.hints->replaceTable.Append(std::array<REPLACERECORD, 1>{REPLACERECORD{1, 0}}.data(), 1);
  g.currentNode = 1;
  // The flag is set by hand, with no outlines exchanged. While it is 1, a change leaves the
  // TrueType data and the current node alone; at 0 the same call drops them along with the replace
  // table, as they referred to the old outline.
  g.maskSwapped = 1;
  g.OutlineChanged();
  EXPECT_NE(g.ttData, nullptr);
  EXPECT_EQ(g.currentNode, 1);
  g.maskSwapped = 0;
  g.OutlineChanged();
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_TRUE(g.hintingProgram.empty());
  EXPECT_EQ(g.hints->replaceTable.count, 0);
  EXPECT_EQ(g.currentNode, -1);
}

TEST(GlyphTest, SketchDataAndImage) {
  GLYPH g;
  std::vector<SKETCHRECORD> strokes = {{1, -2, 3}, {100000, 5, 65535}};
  g.SetSketchData(strokes);
  std::vector<SKETCHRECORD> back;
  g.GetSketchData(&back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].first, 100000);
  EXPECT_EQ(back[1].third, 65535);
  g.SetSketchData({});
  EXPECT_TRUE(g.sketchData.empty());
  g.sketchData = {255, 127, 255, 255, 255};  // a count far beyond the blob
  // The vector still holds the two strokes read earlier, so an empty result shows that a refused
  // blob also clears the output.
  g.GetSketchData(&back);
  EXPECT_TRUE(back.empty());

  EXPECT_EQ(g.ClearImage(), 0);
  g.image.Create(4, 4);
  g.imageBox = SRECT{0, 0, 10, 10};
  EXPECT_EQ(g.ClearImage(), 1);
  EXPECT_TRUE(g.imageBox.IsEmpty());
}

TEST(GlyphTest, ContextIncludesLinksAndAnchors) {
  GLYPH g;
  AddNode(g, nMOVE, {{0, 100}});
  AddNode(g, nLINE, {{50, 180}});
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 1);
  g.hints->hlinks->Append(&link, 1);
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].x.value = 100;
  g.otData->anchors[0].y.value = 200;

  GEOMCONTEXT c;
  c.window = IRECT{0, 0, 400, 300};
  c.ResetBounds();
  // The linked nodes lie at y 100 and 180, which gives the box its height; its x range is the
  // window's full 0 to 400.
  EXPECT_EQ(c.IncludeLink(&g, 1, 0), 0);
  EXPECT_EQ(c.box, (SRECT{0, 100, 400, 180}));
  c.ResetBounds();
  c.IncludeLink(&g, 1, 1);  // no such link
  c.IncludeLink(&g, 2, 0);  // no vertical links
  EXPECT_TRUE(c.box.IsEmpty());
  // Around the anchor at 100,200 the box reaches 5 to the left and down, 80 to the right and 15
  // up.
  c.IncludeAnchor(&g, 0);
  EXPECT_EQ(c.box, (SRECT{95, 195, 180, 215}));
  c.ResetBounds();
  c.IncludeAnchor(&g, 1);
  c.IncludeAnchor(&g, -1);
  c.IncludeAnchor(nullptr, 0);
  EXPECT_TRUE(c.box.IsEmpty());
}

}  // namespace
