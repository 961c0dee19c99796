/*
 * Tests two steps on the way to output: preparing a whole font and building one glyph from a text
 * recipe. Preparation changes the font in place and moves glyphs, while components and kerning
 * refer to them by index, so the tests find glyphs again by name and compare what the references
 * now lead to. Generation returns a new glyph outside the font, whose component indexes are read
 * against the font that made it. AddGlyph fills the fonts, and RecipeFont holds the boxes and
 * advances from which the recipe results follow. Recipes also consult a global alias table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/nametable.h"
#include "model/otglyphinfo.h"
#include "support/font_fixtures.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddAnchor;
using fixtures::AddComponent;
using fixtures::AddSquare;

struct Part {
  const char* name;
  int width;
  int square = 0;  // size of a square outline at (x, y); 0 for none
  int x = 0;
  int y = 0;
};

// The font stores pointers, so the returned reference stays good while more glyphs are appended or
// change places. The name index is dropped after the direct append because a lookup could
// otherwise miss the new glyph.
GLYPH& AddGlyph(FONT& font, const Part& p) {
  auto* g = new GLYPH(1);
  g->SetName(p.name);
  g->SetWidth(0, int16_t(p.width));
  if (p.square) AddSquare(*g, p.x, p.y, p.square);
  font.glyphs.Append(&g, 1);
  font.InvalidateNameIndex();
  return *g;
}

// Stops at the end of the font, so one that is too short gives a shorter list and a failed
// comparison, not a read past the end. The slots asked for must hold glyphs; one without a name
// counts as an empty string.
std::vector<std::string> Names(const FONT& font, int32_t n) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < n && i < font.GlyphCount(); ++i) {
    const char* name = font.GetGlyph(i)->Name();
    names.push_back(name ? name : "");
  }
  return names;
}

// Component glyph names with their master-0 shifts, "A@0,0".
std::vector<std::string> Components(const FONT& font, const GLYPH& g) {
  // A component whose index leads to no glyph is shown as "?", so a broken reference fails the
  // comparison instead of crashing the test.
  std::vector<std::string> out;
  if (!g.components) return out;
  for (int32_t i = 0; i < g.components->count; ++i) {
    const SEACDATA& c = g.components->data()[i];
    const GLYPH* target = font.GetGlyph(c.index);
    out.push_back(std::string(target ? target->Name() : "?") + "@" + std::to_string(c.delta[0].x) +
                  "," + std::to_string(c.delta[0].y));
  }
  return out;
}

TEST(PrepareForGeneration, OrdersTheFirstGlyphsAndReferencesFollow) {
  struct Case {
    const char* name;
    std::vector<Part> glyphs;
    int flags;
    std::vector<std::string> order;
    int crWidth;  // width of the glyph at index 2 with the TrueType order
  };
  // Existing glyphs change places in pairs and the rest are not shifted. In the last row NUL and
  // NULL trade places, CR then takes slot 2 from NUL, and the space takes slot 3 from it, which
  // leaves NUL at 4.
  const Case cases[] = {
      {"notdef moves to 0 and the former glyph 0 takes its place",
       {{"A", 600, 100}, {"B", 610}, {"C", 620}, {"D", 630}, {"E", 640}, {".notdef", 500, 50}},
       0,
       {".notdef", "B", "C", "D", "E", "A"},
       0},
      {"missing control glyphs are created, CR with the space width",
       {{"A", 600, 100}, {"space", 250}},
       FONT::kPrepareTrueTypeOrder,
       {".notdef", ".null", "CR", "space", "A"},
       250},
      {"an empty zero-width NUL at 1 and nonmarkingreturn at 2 stay",
       {{".notdef", 500}, {"NUL", 0}, {"nonmarkingreturn", 300}, {"space", 200}},
       FONT::kPrepareTrueTypeOrder,
       {".notdef", "NUL", "nonmarkingreturn", "space"},
       300},
      {"found control glyphs are swapped in, .null before NULL, nonmarkingreturn before CR",
       {{".notdef", 500}, {"x", 0}, {"y", 0}, {"space", 200}, {"NULL", 0}, {".null", 0},
        {"CR", 1}, {"nonmarkingreturn", 2}},
       FONT::kPrepareTrueTypeOrder,
       {".notdef", ".null", "nonmarkingreturn", "space", "NULL", "x", "CR", "y"},
       2},
      {"a NUL with a width is swapped away for NULL; NUL then loses slot 2 to CR",
       {{".notdef", 500}, {"NUL", 100}, {"NULL", 0}, {"CR", 0}, {"space", 200}},
       FONT::kPrepareTrueTypeOrder,
       {".notdef", "NULL", "CR", "space", "NUL"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    for (const Part& p : c.glyphs) AddGlyph(font, p);
    // A composite and a kerning pair that must keep naming the same glyphs.
    GLYPH& composite = AddGlyph(font, {"comp", 700});
    // This is the index before the reordering. In the first row the glyph goes from 0 to 5, and
    // both the component and the kerning key have to go with it.
    int32_t a = -1;
    ASSERT_TRUE(font.FindGlyphByName(c.glyphs[0].name, &a, 0));
    AddComponent(composite, a, 5, 6);
    composite.SetKerningPair(a, -15, 0, 1, 1);

    font.PrepareForGeneration(c.flags);

    EXPECT_EQ(Names(font, int32_t(c.order.size())), c.order);
    int32_t now = -1;
    ASSERT_TRUE(font.FindGlyphByName(c.glyphs[0].name, &now, 0));
    GLYPH* moved = font.GetGlyphByName("comp");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Components(font, *moved), std::vector<std::string>{std::string(c.glyphs[0].name) + "@5,6"});
    // The result is the pair's place in the list, so 0 means that the only pair now has the new
    // index as its key.
    EXPECT_EQ(moved->FindKerningPair(now), 0);
    // The widths show which glyph ended up where: slot 1 must have no advance, and slot 2 has that
    // of the glyph expected there, such as the 250 taken from the space when CR is created.
    if (c.flags & FONT::kPrepareTrueTypeOrder) {
      EXPECT_EQ(font.GetGlyph(1)->Width(0), 0);
      EXPECT_EQ(font.GetGlyph(2)->Width(0), c.crWidth);
    }
  }
}

TEST(PrepareForGeneration, FixtureFontKeepsEveryReference) {
  fixtures::FixtureFont fixture(FONT::kNamesMode);
  FONT& font = fixture.font;
  font.PrepareForGeneration(FONT::kPrepareTrueTypeOrder | FONT::kPrepareSpace);

  EXPECT_EQ(Names(font, 4), (std::vector<std::string>{".notdef", ".null", "CR", "space"}));
  EXPECT_EQ(font.GetGlyph(3)->GetUnicode(0), 0x20);
  EXPECT_EQ(font.GetGlyph(3)->Width(0), font.info.upm / 2);
  GLYPH* aacute = font.GetGlyphByName("Aacute");
  ASSERT_NE(aacute, nullptr);
  EXPECT_EQ(Components(font, *aacute), (std::vector<std::string>{"A@0,0", "acute@100,200"}));
  int32_t b = -1;
  ASSERT_TRUE(font.FindGlyphByName("B", &b, 0));
  const GLYPH* glyphA = font.GetGlyphByName("A");
  // Only the presence of the pair matters, so any place in the list will do.
  ASSERT_GE(glyphA->FindKerningPair(b), 0);
  // The lookup by code must lead to the glyph's new place, not to the index it had before the
  // control glyphs came in.
  EXPECT_EQ(font.GetGlyph(font.FindGlyphByUnicode(0x41)), glyphA);
}

TEST(PrepareForGeneration, SpaceOfASymbolFontInAUnicodeMode) {
  fixtures::FixtureFont fixture(FONT::kUnicodeRangeMode);
  FONT& font = fixture.font;
  // Character set 2 marks a symbol font on Windows, where codes are kept in the private range from
  // 0xF000. The space must therefore have 0xF020 as its only code, and 0x20 must find nothing.
  font.info.ms_charset = 2;
  font.PrepareForGeneration(FONT::kPrepareSpace | FONT::kPrepareTrueTypeOrder);

  const int32_t space = font.FindGlyphByUnicode(0xF020);
  ASSERT_EQ(space, 3);
  EXPECT_STREQ(font.GetGlyph(space)->Name(), "space");
  EXPECT_EQ(font.GetGlyph(space)->UnicodeCount(), 1);
  EXPECT_EQ(font.FindGlyphByUnicode(0x20), -1);
}

TEST(PrepareForGeneration, FontNameLosesBlanksAndControls) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::string word(40, 'W');
  std::string longName;
  while (longName.size() < 5000) longName += word + " ";
  std::string longExpected;
  // The limit applies to the characters kept, not to those read: blanks take no room, and one byte
  // of the buffer stays free for the closing zero.
  for (char ch : longName)
    if (ch != ' ' && longExpected.size() < FONT::kPreparedNameSize - 1) longExpected += ch;
  // In the second name the blank after \x01 also ends the escape, since a b right behind it would
  // be read as a hex digit. The bytes above 127 are negative where char is signed, so the test for
  // control characters must not take them for low values.
  const Case cases[] = {
      {"words joined", "My Font Bold", "MyFontBold"},
      {"tabs, line ends and controls go, bytes above 127 stay", "\tA\x01 b\n\xC3\xA9", "Ab\xC3\xA9"},
      {"a 5000-byte name is cut to the buffer", longName, longExpected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    AddGlyph(font, {".notdef", 500});
    SetString(&font.info.font_name, c.input.c_str());
    font.PrepareForGeneration(0);
    EXPECT_EQ(std::string(font.info.font_name.Get()), c.expected);
  }
}

TEST(PrepareForGeneration, AutohintStepHintsUnhintedGlyphsKeepsHintsAndDropsThoseOfEmptyGlyphs) {
  FONT font;
  AddGlyph(font, {".notdef", 500});
  GLYPH& hinted = AddGlyph(font, {"A", 600, 100});
  hinted.hints = std::make_unique<HINTSET>(1);
  const SHINT h = {0, 100};
  hinted.hints->hhints.Append(&h, 1);
  GLYPH& empty = AddGlyph(font, {"space", 250});
  // A hint set on a glyph without an outline has nothing to align, so the step is expected to
  // remove it.
  empty.hints = std::make_unique<HINTSET>(1);
  GLYPH& unhinted = AddGlyph(font, {"I", 300});
  fixtures::BuildOutline(unhinted, "M 0,0; L 100,0; L 100,700; L 0,700");

  font.PrepareForGeneration(FONT::kPrepareAutohint);

  // A stem 100 wide and 700 tall: the autohinter finds its vertical stem.
  ASSERT_TRUE(unhinted.hints);
  ASSERT_GE(unhinted.hints->vhints.count, 1);
  EXPECT_EQ(unhinted.hints->vhints.data()[0].position, 0);
  EXPECT_EQ(unhinted.hints->vhints.data()[0].width, 100);

  ASSERT_TRUE(hinted.hints);
  // The count is still one: a glyph that already has hints is passed over, and nothing found by
  // the autohinter is added to them.
  ASSERT_EQ(hinted.hints->hhints.count, 1);
  EXPECT_EQ(hinted.hints->hhints.data()[0].position, 0);
  EXPECT_EQ(hinted.hints->hhints.data()[0].width, 100);
  EXPECT_FALSE(empty.hints);
}

// A one-master font with the parts the recipes below draw on.
struct RecipeFont {
  FONT font;
  RecipeFont() {
    // The difference between the two heights, 200, is how far an accent is raised when it is set
    // on A without anchors.
    font.masters.masters[0].x_height = 500;
    font.masters.masters[0].cap_height = 700;
    AddGlyph(font, {"A", 600, 100, 250, 0});
    AddGlyph(font, {"grave", 300, 100, 100, 550});  // box 100..200, 550..650
    AddGlyph(font, {"acute", 300, 100, 100, 550});
    AddGlyph(font, {"i", 280, 50, 100, 0});
    AddGlyph(font, {"dotlessi", 260, 50, 100, 0});
    AddGlyph(font, {"f", 330, 60, 20, 0});
    // The height lets the a.sc test show that the vertical advance is copied along with the width.
    AddGlyph(font, {"a", 520, 200, 10, 0}).SetHeight(0, 900);
    AddGlyph(font, {"ring", 300});  // no outline
    GLYPH* f = font.GetGlyphByName("f");
    int32_t i = -1;
    font.FindGlyphByName("i", &i, 0);
    // The pair is keyed by the index of i and draws the two parts of f_i together by 20.
    f->SetKerningPair(i, -20, 0, 1, 1);
    // Hints and a component on a must not travel to a.sc.
    f = font.GetGlyphByName("a");
    f->hints = std::make_unique<HINTSET>(1);
    AddComponent(*f, 0, 0, 0);
  }
};

TEST(GenerateGlyph, Recipes) {
  struct Case {
    const char* name;
    const char* recipe;
    int flags;
    bool anchors;
    std::vector<std::string> components;
    int width;
  };
  // With anchors the shift is top minus _top: 300 - 50 and 700 - 500. Without them the accent's
  // centre, 150, goes to half the base's advance: 300 - 150 gives 150 over A, and 140 - 150 gives
  // -10 over i. The i row centres on i's 280 but takes its advance of 260 from dotlessi. In the
  // ligature row i starts at 330 - 20 = 310.
  const Case cases[] = {
      {"anchors meet", "A+grave", 0, true, {"A@0,0", "grave@250,200"}, 600},
      {"no anchors: centred over the base and raised to cap height", "A+grave", 0, false,
       {"A@0,0", "grave@150,200"}, 600},
      {"i takes dotlessi, the accent is centred over i's width and stays low", "i+acute", 0, false,
       {"dotlessi@0,0", "acute@-10,0"}, 260},
      {"an accent without an outline is centred on the baseline", "A+ring", 0, false,
       {"A@0,0", "ring@300,0"}, 600},
      {"ligature parts as components, kerned", "f_i", FONT::kGenerateLigatureComponents, false,
       {"f@0,0", "i@310,0"}, 330 + 280 - 20},
      {"missing parts are skipped; an empty result is half an em wide", "q_z", 0, false, {},
       500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new font, because anchors added for one row would change how the next is
    // placed.
    RecipeFont r;
    if (c.anchors) {
      AddAnchor(*r.font.GetGlyphByName("A"), "top", 300, 700);
      AddAnchor(*r.font.GetGlyphByName("grave"), "_top", 50, 500);
    }
    std::unique_ptr<GLYPH> g = r.font.GenerateGlyph(c.recipe, "new", 0, c.flags);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->Name(), "new");
    EXPECT_EQ(Components(r.font, *g), c.components);
    // The parts have to remain references, with no outline copied in beside them.
    EXPECT_EQ(g->NodeCount(), 0);
    EXPECT_EQ(g->Width(0), c.width);
  }
}

TEST(GenerateGlyph, OutlinesFromLigaturesCopiesAndSingleComponents) {
  RecipeFont r;
  // Decomposed ligature: f's square, then i's square moved by 330 - 20.
  std::unique_ptr<GLYPH> fi = r.font.GenerateGlyph("f_i", nullptr, 0, 0);
  ASSERT_NE(fi, nullptr);
  // Without a name argument the recipe's own text becomes the name.
  EXPECT_STREQ(fi->Name(), "f_i");
  EXPECT_FALSE(fi->components);
  CONTOUR expected;
  AddSquare(expected, 20, 0, 60);
  AddSquare(expected, 410, 0, 50);
  EXPECT_EQ(fixtures::Describe(*fi), fixtures::Describe(expected));
  EXPECT_EQ(fi->Width(0), 590);

  // A suffixed name copies the outline and metrics only.
  std::unique_ptr<GLYPH> sc = r.font.GenerateGlyph("a.sc", nullptr, 0, 0);
  ASSERT_NE(sc, nullptr);
  CONTOUR square;
  AddSquare(square, 10, 0, 200);
  EXPECT_EQ(fixtures::Describe(*sc), fixtures::Describe(square));
  EXPECT_EQ(sc->Width(0), 520);
  EXPECT_EQ(sc->Height(0), 900);
  EXPECT_FALSE(sc->hints);
  EXPECT_FALSE(sc->components);

  // There is no glyph x to copy from, yet the result is an empty glyph of half an em and not null.
  std::unique_ptr<GLYPH> missing = r.font.GenerateGlyph("x.sc", nullptr, 0, 0);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->NodeCount(), 0);
  EXPECT_EQ(missing->Width(0), 500);

  // One component found: it becomes an outline.
  std::unique_ptr<GLYPH> single = r.font.GenerateGlyph("A+nothing", "Asingle", 0, 0);
  ASSERT_NE(single, nullptr);
  EXPECT_FALSE(single->components);
  EXPECT_EQ(single->NodeCount(), 4);
  EXPECT_EQ(single->Width(0), 600);
}

TEST(GenerateGlyph, AliasesAndRefusals) {
  RecipeFont r;
  // After the heading, each line gives a name and its recipe. The last two recipes are longer than
  // the buffers on purpose.
  const std::string aliasFile = "%%SERIVOX ALIASES\nAacute A+acute\nLong " + std::string(600, 'A') +
                                "\nPart " + std::string(200, 'f') + "_i\n";
  ALIASTABLE aliases;
  ASSERT_EQ(aliases.LoadFromMemory(aliasFile.data(), aliasFile.size()), 1);
  // GenerateGlyph takes its aliases from the global table, so the test puts its own there. That
  // table is local, which is why the old pointer is put back at the end.
  ALIASTABLE* saved = g_AliasTable;
  g_AliasTable = &aliases;

  std::unique_ptr<GLYPH> aacute = r.font.GenerateGlyph("Aacute", nullptr, 0, 0);
  ASSERT_NE(aacute, nullptr);
  EXPECT_STREQ(aacute->Name(), "Aacute");
  EXPECT_EQ(Components(r.font, *aacute), (std::vector<std::string>{"A@0,0", "acute@150,200"}));

  // No alias, no recipe characters: an empty glyph, as made.
  std::unique_ptr<GLYPH> plain = r.font.GenerateGlyph("Zcaron", nullptr, 0, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->NodeCount(), 0);
  EXPECT_FALSE(plain->components);
  // The advance is 0 and not the half em given to a recipe whose parts are missing, because a
  // plain unknown name does not count as a recipe.
  EXPECT_EQ(plain->Width(0), 0);

  // Overlong texts are cut to their buffers: a 600-character alias and a
  // 5000-character recipe lose what follows their 255th character (here the
  // "+", so the long recipe is a plain name), a 200-character part is cut to
  // 127 characters and not found, and the "i" after it is still read.
  struct LongCase {
    const char* name;
    std::string recipe;
    int nodes;
    int width;
  };
  // The first two rows both come down to a run of A's, yet the alias gives 500 and the plain name
  // 0: what comes from an alias is treated as a recipe even without a separator. In the last row i
  // is the only part found and becomes an outline, hence its 4 nodes and its advance of 280.
  const LongCase longCases[] = {
      {"long alias", "Long", 0, 500},
      {"long recipe", std::string(5000, 'A') + "+acute", 0, 0},
      {"long part", "Part", 4, 280},
  };
  for (const LongCase& c : longCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GLYPH> g = r.font.GenerateGlyph(c.recipe.c_str(), "long", 0, 0);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->components);
    EXPECT_EQ(g->NodeCount(), c.nodes);
    EXPECT_EQ(g->Width(0), c.width);
  }

  // The answer is null when the new name is already in the font, whether it was passed in or taken
  // from the recipe, and also when there is no recipe.
  EXPECT_EQ(r.font.GenerateGlyph("A+grave", "A", 0, 0), nullptr);
  EXPECT_EQ(r.font.GenerateGlyph("A", nullptr, 0, 0), nullptr);
  EXPECT_EQ(r.font.GenerateGlyph(nullptr, "new", 0, 0), nullptr);
  g_AliasTable = saved;
}

TEST(GenerateGlyph, ListFormSetsNamesRightToLeft) {
  RecipeFont r;
  AddAnchor(*r.font.GetGlyphByName("f"), "top", 100, 700);
  AddAnchor(*r.font.GetGlyphByName("i"), "top", 50, 600);
  // Parts are placed from the last name back to the first, and an unknown name takes no room. i
  // starts at 0 and f at 280, so the advance is 280 + 330 = 610. The kerning of -20 between f and
  // i plays no part here.
  std::unique_ptr<GLYPH> g = r.font.GenerateGlyph("/f/missing/i", "fi.list", 1, 0);
  ASSERT_NE(g, nullptr);
  // f ends up rightmost: i at 0, f at i's width.
  EXPECT_EQ(Components(r.font, *g), (std::vector<std::string>{"f@280,0", "i@0,0"}));
  EXPECT_EQ(g->Width(0), 610);
  ASSERT_TRUE(g->otData);
  ASSERT_EQ(g->otData->anchors.Count(), 2);
  // Anchors move with their part: f's goes from 100 to 380, and i's stays at 50. The second anchor
  // called top gets a number to keep the names apart. Components and anchors keep the recipe's
  // order, although the placing runs the other way.
  EXPECT_STREQ(g->otData->anchors.data()[0].name, "top");
  EXPECT_EQ(g->otData->anchors.data()[0].x.value, 380);
  EXPECT_STREQ(g->otData->anchors.data()[1].name, "top1");
  EXPECT_EQ(g->otData->anchors.data()[1].x.value, 50);
}

}  // namespace
