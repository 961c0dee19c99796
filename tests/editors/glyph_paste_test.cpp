// The font window's paste rules without a window: a collection read whole
// or refused, the glyphs a copy puts on the clipboard, a pasted glyph
// fitted to its new font, and the layers and kerning Paste Special copies.
#include "editors/glyph_paste.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../support/hinting_fixtures.h"
#include "../support/outline_fixtures.h"
#include "formats/clipboard_glyphs.h"
#include "hinting/tth_interpreter.h"
#include "model/binstream.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"

namespace glyph_paste_test {

// A square glyph from (x, 0) to (x + 400, 700), master m shifted right by
// 10 m, advance 600 + m.
std::unique_ptr<GLYPH> Square(const char* name, int masters, int x) {
  // The corners run up the left side, across the top and down the right side, and the Describe
  // texts in the tests below depend on that order. The first node is the move that opens the
  // contour.
  auto glyph = std::make_unique<GLYPH>(masters);
  glyph->SetName(name);
  const int corners[4][2] = {{0, 0}, {0, 700}, {400, 700}, {400, 0}};
  for (int k = 0; k < 4; ++k)
    fixtures::AddNode(*glyph, k == 0 ? nMOVE : nLINE, [&](int, int m) {
      // With x = 100, master 0 runs from 100 to 500 and master 1 from 110 to 510.
      return SPOINT::Wrap(x + corners[k][0] + 10 * m, corners[k][1]);
    });
  for (int m = 0; m < masters; ++m)
    glyph->SetWidth(m, int16_t(600 + m));
  return glyph;
}

// An Index-mode font of the glyphs (the font takes them).
std::unique_ptr<FONT> IndexFont(std::vector<std::unique_ptr<GLYPH>> glyphs) {
  auto font = hintfix::MakeFont(1000);
  for (auto& g : glyphs) {
    // The font's array holds raw pointers, so the unique_ptr gives the glyph up before it is
    // appended; keeping it would delete the glyph twice.
    GLYPH* raw = g.release();
    font->glyphs.Append(&raw, 1);
  }
  font->chart_mode = FONT::kIndexMode;
  // Built once the glyphs are in. A test that appends more glyphs afterwards has to build the map
  // again before it looks cells up.
  font->BuildIndexCodeMap();
  return font;
}

// Each glyph's index in the collection is its position in the vector, not its place in a font. The
// instance and the font identify the source, and the font may be null.
std::vector<uint8_t> Encoded(const std::vector<const GLYPH*>& glyphs, int32_t instance,
                             const FONT* font, int32_t unitsPerEm) {
  CLIPBOARDGLYPHS list;
  for (size_t i = 0; i < glyphs.size(); ++i)
    list.Add(glyphs[i], int32_t(i));
  return list.Encode(instance, font, unitsPerEm);
}

// The bytes with the header's glyph count replaced (the records stay).
std::vector<uint8_t> WithCount(const std::vector<uint8_t>& bytes, int32_t count) {
  // Damages the count while leaving the rest intact: the header is read into five integers,
  // written again with the first one replaced, and followed by the untouched records.
  int32_t h[5] = {};
  EXPECT_EQ(CLIPBOARDGLYPHS::ReadHeader(bytes.data(), int32_t(bytes.size()), &h[0], &h[1], &h[2],
                                        &h[3], &h[4]),
            1);
  // The original header is written again just to learn its length. The new count may take a
  // different number of bytes, so the records are found by this size and not by that of the
  // changed header.
  BINSTREAM original;
  original.growable = true;
  for (int32_t v : h)
    original.WriteInt(v);
  BINSTREAM changed;
  changed.growable = true;
  changed.WriteInt(count);
  for (int i = 1; i < 5; ++i)
    changed.WriteInt(h[i]);
  std::vector<uint8_t> out(changed.Buffer(), changed.Buffer() + changed.GetSize());
  out.insert(out.end(), bytes.begin() + original.GetSize(), bytes.end());
  return out;
}

// ---------------------------------------------------------------------------
// Reading a collection

TEST(ReadGlyphCollection, AnythingThatDoesNotReadWholeIsRefusedWithNoGlyphLeft) {
  auto font = IndexFont({});
  auto a = Square("A", 1, 0);
  auto b = Square("B", 1, 50);
  auto twoMasters = Square("C", 2, 0);
  // Carries this program's token and a real font, so the checks after the table can recognise the
  // source.
  const std::vector<uint8_t> good =
      Encoded({a.get(), b.get()}, ProgramInstance(), font.get(), 1000);
  // The first glyph has one master like the font it is read for, so the refusal has to come from
  // comparing the second glyph with it.
  const std::vector<uint8_t> mixed = Encoded({a.get(), twoMasters.get()}, 7, nullptr, 1000);
  const std::string text = "%!PS-Adobe-3.0 a text some other program put there";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t fontMasters;
    CollectionRead result;
  };
  // A whole collection that merely does not suit the font is kMastersDiffer; one that cannot be
  // read or disagrees within itself is kDamaged. Cutting a quarter off the end lands in the second
  // record, as the two squares take about equal space.
  const Case cases[] = {
      {"two glyphs", good, 1, CollectionRead::kRead},
      {"for a font of two masters", good, 2, CollectionRead::kMastersDiffer},
      {"a count one past the records", WithCount(good, 3), 1, CollectionRead::kDamaged},
      {"a count far past the bytes", WithCount(good, 0x7FFFFFF), 1, CollectionRead::kDamaged},
      {"cut inside the second record",
       {good.begin(), good.end() - good.size() / 4},
       1,
       CollectionRead::kDamaged},
      {"cut inside the header", {good.begin(), good.begin() + 2}, 1, CollectionRead::kDamaged},
      {"no bytes", {}, 1, CollectionRead::kDamaged},
      {"another program's text", {text.begin(), text.end()}, 1, CollectionRead::kDamaged},
      {"a second glyph of other masters", mixed, 1, CollectionRead::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case, so the count below reflects this read alone.
    CLIPBOARDGLYPHS glyphs;
    GLYPH_COLLECTION_SOURCE source;
    EXPECT_EQ(ReadGlyphCollection(c.bytes, c.fontMasters, &source, &glyphs), c.result);
    // With a count of 3 over two records, both glyphs can be read before the failure, and neither
    // may remain in the list.
    EXPECT_EQ(glyphs.glyphs.count, c.result == CollectionRead::kRead ? 2 : 0);
  }

  CLIPBOARDGLYPHS glyphs;
  GLYPH_COLLECTION_SOURCE source;
  ASSERT_EQ(ReadGlyphCollection(good, 1, &source, &glyphs), CollectionRead::kRead);
  EXPECT_EQ(source.count, 2);
  EXPECT_EQ(source.unitsPerEm, 1000);
  EXPECT_TRUE(source.FromThisProgram());
  EXPECT_TRUE(source.FromFont(*font));
  // Another empty font made the same way is not the source: the match goes by the font's identity,
  // not by its content.
  EXPECT_FALSE(source.FromFont(*IndexFont({})));
  EXPECT_STREQ(glyphs.glyphs.data()[1]->Name(), "B");
  // Another token with the same serial is another program's font.
  source.instance = ProgramInstance() + 1;
  EXPECT_FALSE(source.FromThisProgram());
  EXPECT_FALSE(source.FromFont(*font));
}

TEST(CollectCellGlyphs, ACompositeGoesAsOutlinesAndEmptyCellsAreSkipped) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("base", 1, 0));
  glyphs.push_back(std::make_unique<GLYPH>(1));
  glyphs.back()->SetName("composite");
  glyphs.back()->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  // The component refers to glyph 0, "base", by its index in the font; the delta moves it 1000 to
  // the right in master 0.
  component.index = 0;
  component.delta[0] = SPOINT(1000, 0);
  glyphs.back()->components->Append(&component, 1);
  auto font = IndexFont(std::move(glyphs));

  CLIPBOARDGLYPHS list;
  // In Index mode a cell is a glyph index. Cell 9 has no glyph and drops out, and the others keep
  // the order given, so the composite comes first.
  CollectCellGlyphs(*font, {1, 0, 9}, &list);
  ASSERT_EQ(list.glyphs.count, 2);
  EXPECT_EQ(list.indexes.data()[0], 1);
  EXPECT_EQ(list.indexes.data()[1], 0);
  const GLYPH* copied = list.glyphs.data()[0];
  EXPECT_EQ(copied->components, nullptr);
  // The base's corners at x 0 and 400 moved by the component's 1000, now held as the copy's own
  // nodes.
  EXPECT_EQ(fixtures::Describe(*copied),
            "move 1000,0 | line 1000,700 | line 1400,700 | line 1400,0");
  // The font's glyph keeps its component.
  EXPECT_NE(font->GetGlyph(1)->components, nullptr);
}

// ---------------------------------------------------------------------------
// Fitting a pasted glyph to its font

TEST(ScaleGlyphToUnitsPerEm, EveryMasterScalesAboutTheOrigin) {
  // Going from 1000 to 2000 doubles everything: x 100 becomes 200 and 500 becomes 1000, master 1's
  // 110 becomes 220, and its width 601 becomes 1202.
  auto glyph = Square("A", 2, 100);
  ScaleGlyphToUnitsPerEm(*glyph, 1000, 2000);
  EXPECT_EQ(fixtures::Describe(*glyph, 0),
            "move 200,0 | line 200,1400 | line 1000,1400 | line 1000,0");
  EXPECT_EQ(fixtures::Describe(*glyph, 1),
            "move 220,0 | line 220,1400 | line 1020,1400 | line 1020,0");
  EXPECT_EQ(glyph->Width(0), 1200);
  EXPECT_EQ(glyph->Width(1), 1202);

  // Equal sizes, or a size that makes no sense, leave the glyph alone.
  for (const auto& [from, to] : {std::pair{1000, 1000}, {0, 2000}, {-5, 2000}, {1000, 0}}) {
    auto same = Square("A", 1, 100);
    // Attached to show that a call which scales nothing also keeps the TrueType data.
    same->ttData = std::make_unique<TTGLYPHDATA>();
    ScaleGlyphToUnitsPerEm(*same, from, to);
    EXPECT_EQ(fixtures::Describe(*same), "move 100,0 | line 100,700 | line 500,700 | line 500,0");
    EXPECT_NE(same->ttData, nullptr) << from << " " << to;
  }
}

TEST(AdaptGlyphToFont, TrueTypeDataStaysWithinTheFontAndFollowsTheSourceElsewhere) {
  // The program aligns to the source's top zone 500..515, which the target
  // lacks: re-targeting adds it to the target.
  std::vector<uint8_t> program;
  {
    // The program is built through the interpreter and serialised, because a glyph keeps its
    // hinting program as bytes.
    TTH_INTERPRETER in;
    std::unique_ptr<TTH_COMMAND> c = in.CreateCommand(tth::ALIGNTOP);
    ASSERT_NE(c, nullptr);
    c->parameters[0] = 0;  // point 0 to top zone 0
    c->parameters[1] = 0;
    in.commands.push_back(std::move(c));
    program = in.WriteProgram();
  }
  struct Case {
    const char* name;
    // The situation of the paste. sourceAtHand decides whether AdaptGlyphToFont gets a pointer to
    // the source font or null, separately from whether that font is said to be open.
    bool sameFont, sourceOpen, components, withProgram, sourceAtHand;
    // What must hold afterwards: the glyph's TrueType data, its hinting program, and a zone new to
    // the target.
    bool dataKept, programKept, zoneAdded;
  };
  // The TrueType data survives in the same font alone. The program survives a change of font in
  // one row, where the source is open and at hand and the glyph is no composite; that is also the
  // one row where the target gains a zone.
  const Case cases[] = {
      {"the same font", true, true, false, true, true, true, true, false},
      {"another open font: re-targeted", false, true, false, true, true, false, true, true},
      {"another open font, a composite", false, true, true, true, true, false, false, false},
      {"another open font, no program", false, true, false, false, true, false, false, false},
      {"another open font not at hand", false, true, false, true, false, false, false, false},
      {"a font closed since", false, false, false, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = hintfix::MakeFont(1000);
    // Zones are pairs of values. The first pair is the bottom zone, so 500 to 515 is top zone 0,
    // the one the program names.
    hintfix::SetBlues(*source, {-15, 0, 500, 515});
    auto target = hintfix::MakeFont(1000);
    // Without the top pair, the target forces re-targeting to add the zone instead of finding one
    // that matches.
    hintfix::SetBlues(*target, {-15, 0});
    auto glyph = Square("A", 1, 0);
    glyph->ttData = std::make_unique<TTGLYPHDATA>();
    glyph->ttData->instructions = {0xB0, 0x01};
    if (c.withProgram) glyph->hintingProgram = program;
    if (c.components) {
      glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
      SEACDATA component;
      component.index = 0;
      glyph->components->Append(&component, 1);
    }
    AdaptGlyphToFont(*glyph, *target, c.sameFont, c.sourceOpen, 1000,
                     c.sourceAtHand ? source.get() : nullptr);
    EXPECT_EQ(glyph->ttData != nullptr, c.dataKept);
    EXPECT_EQ(!glyph->hintingProgram.empty(), c.programKept);
    // The target starts with two blue values, so more than two means the missing zone was added.
    EXPECT_EQ(target->info.blue_values_num > 2, c.zoneAdded);
  }
}

// ---------------------------------------------------------------------------
// Paste Special

// A font of "S" (kerned against "T" with -50/-60), "X" (kerned against "Y"
// with 10/11), "T", "Y", "G1" (against "S" -30/-31 and "X" 5/5), "G2"
// (against "S" -40/-41); two masters.
std::unique_ptr<FONT> KernedFont() {
  // The order fixes the indexes used as kerning keys and targets below: S 0, X 1, T 2, Y 3, G1 4,
  // G2 5.
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  for (const char* name : {"S", "X", "T", "Y", "G1", "G2"})
    glyphs.push_back(Square(name, 2, 0));
  auto font = IndexFont(std::move(glyphs));
  // Gives glyph g a pair against the glyph of index key. The pair is appended with master 0's
  // value, and master 1's is set afterwards at the index the append returned.
  const auto kern = [&](int32_t g, int32_t key, int16_t v0, int16_t v1) {
    GLYPH* glyph = font->GetGlyph(g);
    const int32_t i = glyph->AppendKerningPair(key, v0, 0);
    glyph->SetKerningValueAt(i, 1, v1);
  };
  kern(0, 2, -50, -60);
  kern(1, 3, 10, 11);
  kern(4, 0, -30, -31);
  kern(4, 1, 5, 5);
  kern(5, 0, -40, -41);
  return font;
}

// The pairs of a glyph as "key:v0/v1" texts.
std::vector<std::string> Pairs(const GLYPH& glyph) {
  // Keeps the stored order, so the tests also pin where a new pair goes. Values are read for
  // masters 0 and 1, so the glyph needs two masters.
  std::vector<std::string> pairs;
  for (int32_t i = 0; i < glyph.KerningCount(); ++i)
    pairs.push_back(std::to_string(glyph.kerningKeys.data()[i]) + ":" +
                    std::to_string(glyph.KerningValueAt(i, 0)) + "/" +
                    std::to_string(glyph.KerningValueAt(i, 1)));
  return pairs;
}

using Strings = std::vector<std::string>;

TEST(PasteLayers, RightKerningCopiesThePairsOfTheNamedGlyphAndNothingElse) {
  auto font = KernedFont();
  // The clipboard's copy of "S", with another outline and width by now.
  auto copy = Square("S", 2, 300);
  // The copy differs from X in outline and width, so anything copied beyond the kerning would
  // show. It has no pairs of its own either: they have to come from the font's glyph named "S".
  copy->SetWidth(0, 900);
  const std::string outlineBefore = fixtures::DescribeAll(*font->GetGlyph(1));
  PasteLayers(*font, 1, *copy, kPasteRightKerning);
  const GLYPH& x = *font->GetGlyph(1);
  // X's former pair against Y is gone: the source's pairs replace the target's instead of joining
  // them.
  EXPECT_EQ(Pairs(x), (Strings{"2:-50/-60"}));
  EXPECT_EQ(fixtures::DescribeAll(x), outlineBefore);
  EXPECT_EQ(x.Width(0), 600);
  // Nobody else's pairs changed.
  EXPECT_EQ(Pairs(*font->GetGlyph(4)), (Strings{"0:-30/-31", "1:5/5"}));
  EXPECT_EQ(Pairs(*font->GetGlyph(0)), (Strings{"2:-50/-60"}));
}

TEST(PasteLayers, LeftKerningGivesEveryGlyphKernedAgainstTheSourceThatPairAgainstTheTarget) {
  auto font = KernedFont();
  auto copy = Square("S", 2, 0);
  PasteLayers(*font, 1, *copy, kPasteLeftKerning);
  // G1 already had 5/5 against X, and that pair is overwritten in place with its values against S.
  // G2 had none, so one is appended.
  EXPECT_EQ(Pairs(*font->GetGlyph(4)), (Strings{"0:-30/-31", "1:-30/-31"}));
  EXPECT_EQ(Pairs(*font->GetGlyph(5)), (Strings{"0:-40/-41", "1:-40/-41"}));
  // The target's own pairs are its right side and stay as they were. T, which is not kerned
  // against S, gains nothing.
  EXPECT_EQ(Pairs(*font->GetGlyph(1)), (Strings{"3:10/11"}));
  EXPECT_TRUE(Pairs(*font->GetGlyph(2)).empty());

  // A copy whose name the font does not bear changes no kerning at all.
  auto stranger = Square("unknown", 2, 0);
  // Both kerning bits look the source up by name, so an unknown name leaves them without one. G1
  // still shows the values of the first paste, as the font is the same.
  PasteLayers(*font, 2, *stranger, kPasteLeftKerning | kPasteRightKerning);
  EXPECT_TRUE(Pairs(*font->GetGlyph(2)).empty());
  EXPECT_EQ(Pairs(*font->GetGlyph(4)), (Strings{"0:-30/-31", "1:-30/-31"}));
}

TEST(PasteLayers, TheOtherBitsCopyTheirLayersOnly) {
  auto font = KernedFont();
  auto copy = Square("S", 2, 300);
  copy->SetWidth(0, 900);
  // Without the kerning bits, the outline and width come from the copy itself and not from the
  // font's "S", which still has its width of 600.
  PasteLayers(*font, 3, *copy, 0x1 | 0x8);
  const GLYPH& y = *font->GetGlyph(3);
  EXPECT_EQ(fixtures::DescribeAll(y), fixtures::DescribeAll(*copy));
  EXPECT_EQ(y.Width(0), 900);
  // The font's "S" has a pair against T, so an empty list here shows that no kerning came along.
  EXPECT_TRUE(Pairs(y).empty());
}

TEST(PasteSpecialTargets, TheSelectedAndCurrentGlyphsByCellEachOnce) {
  auto index = IndexFont({});
  for (const char* name : {"a", "b", "c", "d"}) {
    GLYPH* g = Square(name, 1, 0).release();
    index->glyphs.Append(&g, 1);
  }
  // IndexFont built its map for an empty font, so it is built again now that four glyphs are in.
  index->BuildIndexCodeMap();
  // Cells 3 and 1 join the current cell 2, and cell 9 has no glyph. The result is in glyph order,
  // not in order of selection.
  EXPECT_EQ(PasteSpecialTargets(*index, {3, 1, 9}, 2), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(PasteSpecialTargets(*index, {}, 0), (std::vector<int32_t>{0}));
  // A current cell of -1 stands for none, so with nothing selected there is no target.
  EXPECT_TRUE(PasteSpecialTargets(*index, {}, -1).empty());

  // In a Unicode mode a glyph of two values shows in two cells.
  auto unicode = IndexFont({});
  unicode->encoding = std::make_unique<ENCODING>();
  GLYPH* a = Square("A", 1, 0).release();
  a->AddUnicode(0x41);
  a->AddUnicode(0x61);
  unicode->glyphs.Append(&a, 1);
  unicode->encoding->FillEmptySlots();
  unicode->chart_mode = FONT::kUnicodeRangeMode;
  // The range begins at 0, so a cell number equals its code, and it reaches far enough to hold
  // both 0x41 and 0x61.
  unicode->BuildUnicodeCodeMap(0, 0x7F, nullptr);
  // Two selected cells and the current one lead to the same glyph, which must be listed once or it
  // would be pasted into repeatedly.
  EXPECT_EQ(PasteSpecialTargets(*unicode, {0x41, 0x61}, 0x61), (std::vector<int32_t>{0}));
}

}  // namespace glyph_paste_test
