/*
 * Tests what happens to glyphs and fonts when the number of masters changes, and how a glyph's
 * mask is made. DoubleMasters and Remaster each build a new glyph from an old one; FONT's AddAxis
 * and RemoveAxis change the glyphs together with the design space, master records, guides,
 * instances and names, or refuse and change nothing. Helpers fill glyphs with recognisable values
 * per master, so one text or number shows which master a result came from. The mask tests check
 * blending, scaling, selection, and that a mask swapped into the outline's place is swapped back
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;
using fixtures::DescribeAll;

// Gives a glyph the parts that do not depend on its masters, and TrueType
// data, which describes the outline as it is.
void GiveSharedParts(GLYPH& g) {
  g.SetName("Aring");
  g.AddUnicode(0xC5);
  g.SetNote("ring above");
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->type = OTGLYPHINFO::kLigature;
  // The subscript grows the empty array, so this line creates the anchor that the following ones
  // fill in; the caret below comes about in the same way.
  g.otData->anchors[0].SetName("top");
  g.otData->anchors[0].x.value = 250;
  g.otData->anchors[0].y.value = 700;
  g.otData->anchors[0].mark = 0;
  g.otData->carets[0].value = 120;
  g.mark = 3;
  g.customData = {9, 8, 7};
  GLYPHBITMAP bitmap;
  bitmap.ppm = 12;
  bitmap.x = 1;
  bitmap.y = -2;
  bitmap.aux1 = 7;
  bitmap.aux2 = 8;
  bitmap.image = std::make_unique<IMAGE>();
  bitmap.image->Create(8, 8);
  bitmap.image->Fill(0);
  // One pixel off the diagonal: if x and y were exchanged in a copy, it would turn up at (4, 3),
  // which is checked as well.
  bitmap.image->SetPixel(3, 4, 1);
  g.bitmaps.Append(&bitmap, 1);
  // Given here so that ExpectSharedParts can see both this and the hinting program absent from a
  // rebuilt glyph.
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.hintingProgram = {1, 2, 3};
}

// A failed ASSERT leaves just this function, not the calling test. The glyph must be a rebuilt
// one: the last two checks want the TrueType data and hinting program gone, since they described
// the old outline.
void ExpectSharedParts(const GLYPH& g) {
  EXPECT_STREQ(g.Name(), "Aring");
  EXPECT_EQ(g.GetUnicode(0), 0xC5);
  EXPECT_STREQ(g.Note(), "ring above");
  ASSERT_NE(g.otData, nullptr);
  EXPECT_EQ(g.otData->type, OTGLYPHINFO::kLigature);
  ASSERT_EQ(g.otData->anchors.Count(), 1);
  EXPECT_STREQ(g.otData->anchors.data()[0].name, "top");
  EXPECT_EQ(g.otData->anchors.data()[0].x.value, 250);
  EXPECT_EQ(g.otData->anchors.data()[0].y.value, 700);
  EXPECT_EQ(g.otData->anchors.data()[0].mark, 0);
  ASSERT_EQ(g.otData->carets.Count(), 1);
  EXPECT_EQ(g.otData->carets.data()[0].value, 120);
  EXPECT_EQ(g.mark, 3);
  EXPECT_EQ(g.customData, (std::vector<uint8_t>{9, 8, 7}));
  ASSERT_EQ(g.bitmaps.Count(), 1);
  const GLYPHBITMAP& bitmap = g.bitmaps.data()[0];
  EXPECT_EQ(bitmap.ppm, 12);
  EXPECT_EQ(bitmap.x, 1);
  EXPECT_EQ(bitmap.y, -2);
  EXPECT_EQ(bitmap.aux1, 7);
  EXPECT_EQ(bitmap.aux2, 8);
  ASSERT_NE(bitmap.image, nullptr);
  EXPECT_EQ(bitmap.image->GetPixel(3, 4), 1);
  EXPECT_EQ(bitmap.image->GetPixel(4, 3), 0);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_TRUE(g.hintingProgram.empty());
}

// Keys and values run in parallel: entry i of the keys belongs to slot i of the values. perMaster
// must hold at least one value for each master, because Append copies a whole slot.
void AddKerning(GLYPH& g, int32_t key, const std::vector<int16_t>& perMaster) {
  g.kerningKeys.Append(&key, 1);
  if (!g.kerningValues) {
    g.kerningValues = std::make_unique<EXARRAY<int16_t>>();
    // The width must be known before Init and the first Append; otherwise a slot would hold one
    // value instead of one for each master.
    g.kerningValues->width = g.Masters();
    g.kerningValues->Init(true);
  }
  g.kerningValues->Append(perMaster.data(), 1);
}

// Per-master value x[m] given to every kind of per-master part: the outline's
// point (x, x + 1), the advance width, a kerning value, a hint's position, a
// guide's position and a component's shift.
std::unique_ptr<GLYPH> GlyphOfValues(const std::vector<int16_t>& x) {
  const int n = int(x.size());
  auto g = std::make_unique<GLYPH>(n);
  AddNode(*g, nMOVE, [&](int, int m) { return SPOINT::Wrap(x[size_t(m)], x[size_t(m)] + 1); });
  // One hint is a run of n records, one for each master, so it is appended below as a single slot;
  // the guide is stored from the same run.
  std::vector<SHINT> hint;
  SEACDATA component;
  component.index = 4;
  for (int m = 0; m < n; ++m) {
    g->SetWidth(m, x[size_t(m)]);
    hint.emplace_back(x[size_t(m)], int16_t(20));
    component.delta[m] = SPOINT::Wrap(x[size_t(m)], 0);
  }
  AddKerning(*g, 7, x);
  g->hints = std::make_unique<HINTSET>(n);
  g->hints->vhints.Append(hint.data(), 1);
  g->guides = std::make_unique<GUIDESET>(n);
  g->guides->vguides.Append(hint.data(), 1);
  // Unlike hints and kerning, a component is one record that carries its shifts for the masters
  // inside it, so this array needs no width.
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  g->components->Append(&component, 1);
  return g;
}

// The per-master value of every part as GlyphOfValues stores it, one line
// per part; "-" where a part gives another value than the outline.
std::vector<std::string> ValuesOf(const GLYPH& g) {
  // Reads all the parts without testing for null, so the glyph must have everything GlyphOfValues
  // gives it.
  std::vector<std::string> lines;
  for (int m = 0; m < g.Masters(); ++m) {
    const int x = g.GetNode(0)->Point(0, m, g.Masters()).x;
    // The outline's x is the yardstick. Its y must be x + 1, which holds for blends too, since
    // both are rounded down alike: 50.5 and 51.5 give 50 and 51.
    const bool same = g.GetNode(0)->Point(0, m, g.Masters()).y == x + 1 && g.Width(m) == x &&
                      g.kerningValues->data()[m] == x && g.hints->vhints.data()[m].position == x &&
                      g.hints->vhints.data()[m].width == 20 &&
                      g.guides->vguides.data()[m].position == x &&
                      g.components->data()[0].delta[m].x == x;
    lines.push_back(same ? std::to_string(x) : "-");
  }
  return lines;
}

TEST(GlyphRebuildTest, DoubleMastersRepeatsEveryPerMasterValue) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int m) { return m == 0 ? SPOINT(10, 20) : SPOINT(30, 40); });
  std::unique_ptr<GLYPH> doubled = g.DoubleMasters();
  ASSERT_NE(doubled, nullptr);
  // The whole set is repeated after itself, 0, 1, 0, 1, instead of each master standing twice in a
  // row.
  EXPECT_EQ(DescribeAll(*doubled), "4 masters\nmove 10,20\nmove 30,40\nmove 10,20\nmove 30,40");

  std::unique_ptr<GLYPH> full = GlyphOfValues({-5, 17, 300});
  doubled = full->DoubleMasters();
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(ValuesOf(*doubled), (std::vector<std::string>{"-5", "17", "300", "-5", "17", "300"}));
  // The widths of the per-master arrays must follow the new count, or later slots would be looked
  // up in the wrong place.
  EXPECT_EQ(doubled->kerningValues->width, 6);
  EXPECT_EQ(doubled->hints->masters, 6);
  EXPECT_EQ(doubled->guides->masters, 6);
}

TEST(GlyphRebuildTest, RemasterMixesEachPairWithHalvesRoundedDown) {
  // Half-way from 0 to 101 is 50.5 and from 0 to -101 is -50.5: both round down.
  std::unique_ptr<GLYPH> g = GlyphOfValues({0, 101, 10, 20, 0, -101});
  // Read two at a time: new master 0 mixes 0 and 1, new master 1 mixes 2 and 3, and so on, the
  // factor running from the first of a pair to the second.
  const int32_t pairs[] = {0, 1, 2, 3, 4, 5};
  std::unique_ptr<GLYPH> mixed = g->Remaster(3, pairs, 0.5);
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->Masters(), 3);
  EXPECT_EQ(ValuesOf(*mixed), (std::vector<std::string>{"50", "15", "-51"}));

  // A pair may name one master twice, or run backwards; the factor may reach past the pair.
  const int32_t other[] = {3, 3, 1, 0};
  // The pair 3, 3 has no distance to scale and stays 20. The pair 1, 0 gives 101 + 2 * (0 - 101) =
  // -101.
  mixed = g->Remaster(2, other, 2.0);
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(ValuesOf(*mixed), (std::vector<std::string>{"20", "-101"}));
}

TEST(GlyphRebuildTest, RebuildsThatAreRefusedChangeNothing) {
  const int32_t good[] = {0, 1};
  // A glyph of two masters has numbers 0 and 1, so the 2 lies just past the end.
  const int32_t beyond[] = {0, 2};
  const int32_t negative[] = {-1, 1};
  const struct {
    const char* meaning;
    int masters;
    bool doubling;
    int32_t newMasters;
    const int32_t* pairs;
  } cases[] = {
      {"doubling sixteen masters", 16, true, 0, nullptr},
      {"remastering one master", 1, false, 1, good},
      {"remastering to no master", 2, false, 0, good},
      {"remastering to seventeen masters", 2, false, 17, good},
      {"remastering without pairs", 2, false, 1, nullptr},
      {"a pair naming a master the glyph lacks", 2, false, 1, beyond},
      {"a pair naming a negative master", 2, false, 1, negative},
  };
  // Sixteen masters is the limit, for doubling as for remastering. The good pairs are passed where
  // the count is at fault, so that the count alone causes the refusal.
  for (const auto& c : cases) {
    GLYPH g(c.masters);
    // Includes a bitmap, because a successful rebuild moves bitmaps out of the old glyph; a
    // refused one must leave it there.
    GiveSharedParts(g);
    AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(m, 2 * m); });
    const std::string before = DescribeAll(g);
    std::unique_ptr<GLYPH> rebuilt =
        c.doubling ? g.DoubleMasters() : g.Remaster(c.newMasters, c.pairs, 0.5);
    EXPECT_EQ(rebuilt, nullptr) << c.meaning;
    EXPECT_EQ(DescribeAll(g), before) << c.meaning;
    EXPECT_EQ(g.bitmaps.Count(), 1) << c.meaning;
  }
}

TEST(GlyphRebuildTest, RebuildsCarryTheSharedPartsAndMoveTheBitmaps) {
  // With a factor of 0.0 the mix is the first of the pair, so the single new master is old master
  // 1.
  const int32_t pairs[] = {1, 0};
  for (const bool doubling : {true, false}) {
    GLYPH g(2);
    GiveSharedParts(g);
    g.image.Create(4, 4);
    g.imageBox = SRECT{1, 2, 30, 40};
    // The mask has its own master count, which is 1 here and must stay 1 whatever happens to the
    // outline's.
    g.mask = std::make_unique<CONTOUR>(1);
    AddNode(*g.mask, nMOVE, {{5, 6}});
    g.maskWidth = 321;
    g.flags |= GLYPH::kMaskSameStructure;
    std::unique_ptr<GLYPH> rebuilt = doubling ? g.DoubleMasters() : g.Remaster(1, pairs, 0.0);
    ASSERT_NE(rebuilt, nullptr);
    SCOPED_TRACE(doubling ? "doubling" : "remastering");
    ExpectSharedParts(*rebuilt);
    EXPECT_EQ(rebuilt->flags, g.flags);
    EXPECT_EQ(rebuilt->image.width, 4);
    EXPECT_EQ(rebuilt->imageBox.xMax, 30);
    ASSERT_NE(rebuilt->mask, nullptr);
    EXPECT_EQ(DescribeAll(*rebuilt->mask), "1 masters\nmove 5,6");
    EXPECT_EQ(rebuilt->maskWidth, 321);
    // The old glyph, which its caller frees, is left without its bitmaps.
    EXPECT_EQ(g.bitmaps.Count(), 0);
    // Dropping the TrueType data concerns the new glyph; the old one keeps its own.
    EXPECT_NE(g.ttData, nullptr);
  }
}

TEST(GlyphRebuildTest, RebuildsSwapAMaskStandingInTheOutlinesPlaceBackFirst) {
  const int32_t pairs[] = {0, 1};
  for (const auto& c : fixtures::kSwappedMaskCases) {
    // A glyph with one master cannot be remastered, so such cases do not fit this test.
    if (c.masters < 2) continue;
    for (const bool doubling : {true, false}) {
      std::unique_ptr<GLYPH> g = fixtures::GlyphWithSwappedMask(c.masters, c.maskMasters);
      SCOPED_TRACE(std::string(c.meaning) + (doubling ? ", doubling" : ", remastering"));
      std::unique_ptr<GLYPH> rebuilt = doubling ? g->DoubleMasters() : g->Remaster(1, pairs, 0.0);
      ASSERT_NE(rebuilt, nullptr);
      // The swap back happens in the source glyph itself, not just in the result.
      EXPECT_EQ(g->maskSwapped, 0);
      // Both rebuilds keep old master 0 as their first master: doubling copies it, and remastering
      // takes the pair 0, 1 at factor 0.0. The text below is the outline, not the mask.
      EXPECT_EQ(Describe(*rebuilt, 0), Describe(*g, 0));
      EXPECT_EQ(Describe(*rebuilt, 0), "move 0,0 | line 300,0 | line 150,700");
      EXPECT_EQ(rebuilt->maskSwapped, 0);
    }
  }
}

// A font whose design space has the named axes, masters at every corner, and
// one glyph whose single point on master m is (100 + 10 m, 10 m); master
// record m has its own zones, stems and metrics.
std::unique_ptr<FONT> FontWithAxes(const std::vector<const char*>& axes) {
  auto font = std::make_unique<FONT>(0);
  // Goes to the design space directly instead of through FONT::AddAxis, so the font's modified
  // mark stays 0 and tests can tell a change made later.
  for (const char* axis : axes)
    font->mm_space->AddAxis(axis);
  const int n = font->mm_space->master_count;
  // Made after the axes, since its master count has to match the design space's.
  auto* g = new GLYPH(n);
  AddNode(*g, nMOVE, [](int, int m) { return SPOINT::Wrap(100 + 10 * m, 10 * m); });
  for (int m = 0; m < n; ++m)
    g->SetWidth(m, int16_t(500 + 10 * m));
  font->glyphs.Append(&g, 1);
  for (int m = 0; m < n; ++m) {
    MASTERINFO& info = font->masters.masters[m];
    // The steps between neighbouring masters are odd for this, the stem and the zone, so a
    // midpoint ends in a half and shows which way it is rounded; x_height has an even step and
    // blends exactly.
    info.std_hw = 100 + 101 * m;
    info.stem_width = 50 + 11 * m;
    info.blue_values[0] = -10 - 11 * m;
    info.x_height = 500 + 20 * m;
  }
  return font;
}

// The weight and width names of a font after an axis of that name changed:
// the font starts as weight 4 "Book", width "Normal".
struct AxisNamesCase {
  const char* name;
  const char* weight;
  int32_t weightCode;
  const char* width;
};

void GiveNames(FONT& font) {
  SetString(&font.info.weight, "Book");
  font.info.weight_code = 4;
  SetString(&font.info.width, "Normal");
}

// Also expects the font to be marked as modified, so it suits changes that succeeded and not
// refusals.
void ExpectNamesAndModified(const FONT& font, const AxisNamesCase& c) {
  EXPECT_STREQ(font.info.weight.Get(), c.weight) << c.name;
  EXPECT_EQ(font.info.weight_code, c.weightCode) << c.name;
  EXPECT_STREQ(font.info.width.Get(), c.width) << c.name;
  EXPECT_EQ(font.modified, 1) << c.name;
}

// The axis name is matched without regard to case. A weight axis sets the weight name to "all"
// with code 23, a width axis sets the width name to "all", and another axis leaves both names as
// they were.
TEST(FontAxesTest, AddAxisDoublesTheMastersOfEverything) {
  const AxisNamesCase cases[] = {
      {"Weight", "all", 23, "Normal"},
      {"WIDTH", "Book", 4, "all"},
      {"Optical", "Book", 4, "Normal"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<FONT> font = FontWithAxes({});
    GiveNames(*font);
    font->mask = std::make_unique<CONTOUR>(1);
    font->guides = std::make_unique<GUIDESET>(1);
    const SHINT guide(300, 0);
    font->guides->hguides.Append(&guide, 1);
    // Kept to check that the new contents go into the same glyph record, so that pointers to it
    // stay valid.
    GLYPH* glyph = font->GetGlyph(0);

    ASSERT_EQ(font->AddAxis(c.name), 1) << c.name;
    EXPECT_EQ(font->mm_space->axis_count, 1) << c.name;
    EXPECT_EQ(font->mm_space->master_count, 2) << c.name;
    EXPECT_EQ(font->GetGlyph(0), glyph) << "the glyph stays the same record";
    EXPECT_EQ(DescribeAll(*glyph), "2 masters\nmove 100,0\nmove 100,0") << c.name;
    EXPECT_EQ(glyph->Width(1), 500) << c.name;
    // The new master starts as a copy of the old one, in its record as in its outline.
    const MASTERINFO& twin = font->masters.masters[1];
    EXPECT_EQ(twin.std_hw, 100) << c.name;
    EXPECT_EQ(twin.stem_width, 50) << c.name;
    EXPECT_EQ(twin.blue_values[0], -10) << c.name;
    EXPECT_EQ(twin.x_height, 500) << c.name;
    EXPECT_EQ(font->info.weight_vector.count, 2) << c.name;
    // All the weight stays on the old master, so adding an axis does not move the current
    // position.
    EXPECT_EQ(font->info.weight_vector.x[0], 1.0) << c.name;
    EXPECT_EQ(font->info.weight_vector.x[1], 0.0) << c.name;
    // The font's own mask is dropped, while its guides are doubled like the glyphs.
    EXPECT_EQ(font->mask, nullptr) << c.name;
    ASSERT_NE(font->guides, nullptr) << c.name;
    EXPECT_EQ(font->guides->masters, 2) << c.name;
    // Two masters make a slot of two, so entry 1 is the same guide on the new master, not a second
    // guide.
    EXPECT_EQ(font->guides->hguides.data()[1].position, 300) << c.name;
    ExpectNamesAndModified(*font, c);
  }
}

TEST(FontAxesTest, AddAxisIsRefusedWhenTheMastersCannotDouble) {
  std::unique_ptr<FONT> font = FontWithAxes({"Weight", "Width"});
  ASSERT_EQ(font->AddAxis("Optical"), 1);
  ASSERT_EQ(font->AddAxis("Serif"), 1);
  EXPECT_EQ(font->mm_space->master_count, 16);
  EXPECT_EQ(font->GetGlyph(0)->Masters(), 16);
  // The two successful additions set the mark; it is cleared so that the refused one can be seen
  // to leave it alone.
  font->modified = 0;
  EXPECT_EQ(font->AddAxis("Contrast"), 0);
  EXPECT_EQ(font->mm_space->axis_count, 4);
  EXPECT_EQ(font->GetGlyph(0)->Masters(), 16);
  EXPECT_EQ(font->modified, 0);

  // Four axes with some corners missing, as a file may hold them: the space
  // takes no fifth axis, so the glyphs must not double either.
  std::unique_ptr<FONT> sparse = FontWithAxes({"Weight", "Width", "Optical", "Serif"});
  // Eight masters could double to the permitted sixteen, so a test of the master count alone would
  // let this through. The design space's own refusal has to be known before any glyph is changed.
  sparse->mm_space->master_count = 8;
  const GLYPH eight(8);
  sparse->glyphs.data()[0]->Assign(eight);
  EXPECT_EQ(sparse->AddAxis("Contrast"), 0);
  EXPECT_EQ(sparse->mm_space->master_count, 8);
  EXPECT_EQ(sparse->GetGlyph(0)->Masters(), 8);
}

// Halfway between masters 0 and 1 the point (100, 0) and (110, 10) becomes (105, 5), and the
// widths 500 and 510 become 505. Removing a width axis names the width "medium"; removing a weight
// axis names the weight "normal" with code 7.
TEST(FontAxesTest, RemoveOnlyAxisMergesTheMastersHalfway) {
  const AxisNamesCase cases[] = {
      {"Width", "Book", 4, "medium"},
      {"weight", "normal", 7, "Normal"},
      {"Optical", "Book", 4, "Normal"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<FONT> font = FontWithAxes({c.name});
    GiveNames(*font);
    GLYPH* glyph = font->GetGlyph(0);

    ASSERT_EQ(font->RemoveAxis(0, 0.5), 1) << c.name;
    EXPECT_EQ(font->mm_space->axis_count, 0) << c.name;
    EXPECT_EQ(font->mm_space->master_count, 1) << c.name;
    EXPECT_EQ(DescribeAll(*glyph), "1 masters\nmove 105,5") << c.name;
    EXPECT_EQ(glyph->Width(0), 505) << c.name;
    // The kept master's record is the blend of the pair, as the glyph is.
    const MASTERINFO& merged = font->masters.masters[0];
    // Halves go down here too: 150.5 gives 150, 55.5 gives 55, and the negative -15.5 gives -16.
    EXPECT_EQ(merged.std_hw, 150) << c.name;          // 100 and 201
    EXPECT_EQ(merged.stem_width, 55) << c.name;       // 50 and 61
    EXPECT_EQ(merged.blue_values[0], -16) << c.name;  // -10 and -21
    EXPECT_EQ(merged.x_height, 510) << c.name;
    EXPECT_EQ(font->info.weight_vector.count, 1) << c.name;
    ExpectNamesAndModified(*font, c);
  }
}

TEST(FontAxesTest, RemoveFirstAxisKeepsPositionsOnTheOthers) {
  // Masters 0 (0, 0), 1 (1, 0), 2 (0, 1), 3 (1, 1) on Weight and Width.
  std::unique_ptr<FONT> font = FontWithAxes({"Weight", "Width"});
  // Design coordinates run to 1000, so this is 0.2 on Weight and 0.8 on Width.
  const double current[4] = {200, 800, 0, 0};
  font->mm_space->GetWeightVector(current, font->info.weight_vector);
  MM_INSTANCE instance;
  instance.position[0] = 300;
  instance.position[1] = 700;
  font->instances.Append(&instance, 1);
  for (uint8_t axis : {0, 1, 0, 1}) {
    AXIS_RECORD record;
    record.bytes[0] = axis;
    // Byte 17 numbers the records in the order they are added, so the survivors can be told apart
    // after the removal.
    record.bytes[17] = uint8_t(font->axis_records.Count());
    font->axis_records.Append(&record, 1);
  }

  // The factor 0.0 keeps the masters at the low end of Weight, without mixing in the others.
  ASSERT_EQ(font->RemoveAxis(0, 0.0), 1);
  ASSERT_EQ(font->mm_space->master_count, 2);
  EXPECT_STREQ(font->mm_space->axes[0]->name, "Width");
  // The masters at 0 on Weight stay: old masters 0 and 2.
  EXPECT_EQ(DescribeAll(*font->GetGlyph(0)), "2 masters\nmove 100,0\nmove 120,20");
  // This is the record of old master 2: 100 + 2 * 101 = 302, and its x_height is 500 + 2 * 20 =
  // 540.
  EXPECT_EQ(font->masters.masters[1].std_hw, 302);
  EXPECT_EQ(font->masters.masters[1].x_height, 540);
  // The position on Width moves down into the place of the removed axis, and the place it leaves
  // becomes 0.
  EXPECT_DOUBLE_EQ(font->instances.data()[0].position[0], 700);
  EXPECT_DOUBLE_EQ(font->instances.data()[0].position[1], 0);
  EXPECT_EQ(font->info.weight_vector.count, 2);
  // With Weight gone, 0.8 on Width gives the weights 1 - 0.8 and 0.8. They are compared with a
  // tolerance because they come from floating-point arithmetic.
  EXPECT_NEAR(font->info.weight_vector.x[0], 0.2, 1e-12);
  EXPECT_NEAR(font->info.weight_vector.x[1], 0.8, 1e-12);
  // Weight's records go; Width's now name axis 0.
  ASSERT_EQ(font->axis_records.Count(), 2);
  // Records 1 and 3 named axis 1, which is now axis 0; byte 17 shows that they kept their order.
  EXPECT_EQ(font->axis_records.data()[0].bytes[0], 0);
  EXPECT_EQ(font->axis_records.data()[0].bytes[17], 1);
  EXPECT_EQ(font->axis_records.data()[1].bytes[0], 0);
  EXPECT_EQ(font->axis_records.data()[1].bytes[17], 3);
}

TEST(FontAxesTest, RemoveAxisIsRefusedWithoutChange) {
  const struct {
    const char* meaning;
    std::vector<const char*> axes;
    int axis;
    double stray;  // a coordinate given to master 1 on axis 0; 1.0 for none
  } cases[] = {
      {"no axis", {}, 0, 1.0},
      {"an axis beyond the count", {"Weight"}, 1, 1.0},
      {"a negative axis", {"Weight"}, -1, 1.0},
      {"a master neither at 0 nor at 1", {"Weight", "Width"}, 0, 0.5},
  };
  for (const auto& c : cases) {
    std::unique_ptr<FONT> font = FontWithAxes(c.axes);
    // Master 1 already stands at 1.0 on axis 0, so the value 1.0 changes nothing. At 0.5 it
    // belongs to neither end, and the masters can no longer be paired along the axis.
    if (font->mm_space->master_count > 1) font->mm_space->masters[1].position[0] = c.stray;
    const int masters = font->mm_space->master_count;
    const std::string outline = DescribeAll(*font->GetGlyph(0));
    EXPECT_EQ(font->RemoveAxis(c.axis, 0.5), 0) << c.meaning;
    EXPECT_EQ(font->mm_space->master_count, masters) << c.meaning;
    EXPECT_EQ(font->mm_space->axis_count, int(c.axes.size())) << c.meaning;
    EXPECT_EQ(DescribeAll(*font->GetGlyph(0)), outline) << c.meaning;
    // FontWithAxes leaves the mark at 0, so a refused removal must not have set it.
    EXPECT_EQ(font->modified, 0) << c.meaning;
  }
}

TEST(FontAxesTest, SharedGlyphPartsSurviveAddingAndRemovingAnAxis) {
  for (const bool adding : {true, false}) {
    SCOPED_TRACE(adding ? "adding" : "removing");
    std::unique_ptr<FONT> font =
        FontWithAxes(adding ? std::vector<const char*>{} : std::vector<const char*>{"Weight"});
    GLYPH* glyph = font->GetGlyph(0);
    GiveSharedParts(*glyph);
    // The value is the same on all masters, so it must come out as -40 whether the masters are
    // repeated or blended.
    AddKerning(*glyph, 0, std::vector<int16_t>(size_t(glyph->Masters()), -40));
    ASSERT_EQ(adding ? font->AddAxis("Weight") : font->RemoveAxis(0, 0.5), 1);
    ExpectSharedParts(*glyph);
    EXPECT_EQ(glyph->Masters(), adding ? 2 : 1);
    ASSERT_EQ(glyph->KerningCount(), 1);
    EXPECT_EQ(glyph->kerningValues->width, glyph->Masters());
    // Reads the last master's value, which after adding an axis is the one in the new half of the
    // slot.
    EXPECT_EQ(glyph->kerningValues->data()[glyph->Masters() - 1], -40);
  }
}

TEST(MaskFromGlyphTest, SetMaskFromGlyphBlendsAndScalesTheSource) {
  GLYPH source(2);
  AddNode(source, nMOVE, [](int, int m) { return m == 0 ? SPOINT(100, 200) : SPOINT(301, -100); });
  AddNode(source, nLINE, [](int, int m) { return m == 0 ? SPOINT(0, 0) : SPOINT(11, 31); });
  source.SetWidth(0, 400);
  source.SetWidth(1, 601);

  GLYPH g(1);
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nLINE, {{5, 5}});
  // The weights hold separate factors for x and y, and both pairs have to be set for an even
  // blend.
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  g.SetMaskFromGlyph(&source, &half, 2.0);
  ASSERT_NE(g.mask, nullptr);
  // The blend (200.5, 50), (5.5, 15.5) rounds first, then doubles.
  EXPECT_EQ(DescribeAll(*g.mask), "1 masters\nmove 400,100 | line 10,30");
  // The width follows the same order as the points: (400 + 601) / 2 = 500.5 is rounded to 500 and
  // then doubled. Doubling first would give 1001.
  EXPECT_EQ(g.maskWidth, 1000);
  EXPECT_EQ(g.maskWeights.count, 2);
  // The outline and the new mask both consist of a move and a line, so the flag for equal
  // structure is set.
  EXPECT_EQ(g.flags & GLYPH::kMaskSameStructure, GLYPH::kMaskSameStructure);

  // Without weights the mask is master 0; the old mask's nodes are replaced.
  g.SetMaskFromGlyph(&source, nullptr, 0.5);
  EXPECT_EQ(DescribeAll(*g.mask), "1 masters\nmove 50,100 | line 0,0");
  EXPECT_EQ(g.maskWidth, 200);
  EXPECT_EQ(g.maskWeights.x[0], 1.0);
  // The stored weights also say what the mask shows: all of master 0, none of master 1.
  EXPECT_EQ(g.maskWeights.x[1], 0.0);

  // A null source takes the mask away, and with it the flags that compared it with the outline.
  g.SetMaskFromGlyph(nullptr, nullptr, 1.0);
  EXPECT_EQ(g.mask, nullptr);
  EXPECT_EQ(g.flags & (GLYPH::kMaskSameStructure | GLYPH::kMaskSameStarts), 0u);
}

TEST(MaskFromGlyphTest, MaskFromCurrentAddsTheOutlineAsSeen) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 + 100 * m, 0); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(20 + 100 * m, 30); });
  g.SetWidth(0, 500);
  g.SetWidth(1, 700);

  GEOMCONTEXT master1;
  master1.master = 1;
  g.MaskFromCurrent(&master1);
  // A second call adds to the mask instead of replacing it, so the same two nodes appear twice.
  g.MaskFromCurrent(&master1);
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(DescribeAll(*g.mask), "1 masters\nmove 110,0 | line 120,30 | move 110,0 | line 120,30");
  EXPECT_EQ(g.maskWidth, 700);

  // Only the selected node, at the blend the context shows.
  g.DeleteMask();
  // A selection limits what is taken. The node is a line in the outline but comes first in the
  // piece, so it enters the mask as a move.
  g.GetNode(1)->header |= nSELECTED;
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  GEOMCONTEXT blend;
  // Master -1 makes the context show the blend: x is halfway between 20 and 120, and the width
  // halfway between 500 and 700.
  blend.master = -1;
  blend.weights = &half;
  g.MaskFromCurrent(&blend);
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(Describe(*g.mask), "move 70,30");
  EXPECT_EQ(g.maskWidth, 600);

  // A view's context keeps its blend weights while it shows a master: the
  // master's points go with the master's width.
  g.DeleteMask();
  GEOMCONTEXT masterWithWeights;
  // The master number takes precedence over the weights set next: the result is the point (120,
  // 30) and width 700 of master 1, not the blend's 70 and 600.
  masterWithWeights.master = 1;
  masterWithWeights.weights = &half;
  g.MaskFromCurrent(&masterWithWeights);
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(Describe(*g.mask), "move 120,30");
  EXPECT_EQ(g.maskWidth, 700);

  // A mask of several masters, as files hold them, takes the piece on each.
  g.mask = std::make_unique<CONTOUR>(2);
  AddNode(*g.mask, nMOVE, [](int, int m) { return SPOINT::Wrap(m, m); });
  g.MaskFromCurrent(&blend);
  // Nodes of one master cannot simply be joined to a mask of two, so the blended piece is repeated
  // for each of the mask's masters, and the contour must report no error.
  EXPECT_EQ(g.mask->Error(), 0);
  EXPECT_EQ(DescribeAll(*g.mask), "2 masters\nmove 0,0 | move 70,30\nmove 1,1 | move 70,30");
}

TEST(MaskFromGlyphTest, MaskOperationsKeepTheOutlineWhileTheMaskIsSwappedIn) {
  const struct {
    const char* meaning;
    void (*apply)(GLYPH&);
  } cases[] = {
      {"delete", [](GLYPH& g) { g.DeleteMask(); }},
      {"set from a glyph", [](GLYPH& g) { g.SetMaskFromGlyph(&g, nullptr, 1.0); }},
      {"add the current outline", [](GLYPH& g) { g.MaskFromCurrent(nullptr); }},
  };
  for (const auto& c : cases) {
    // The outline has two masters and the mask one. Were the mask left in the outline's place, the
    // master count and the text of master 1 below would both give it away.
    std::unique_ptr<GLYPH> g = fixtures::GlyphWithSwappedMask(2, 1);
    // The middle case passes the glyph as its own source, so the swap back must not depend on a
    // separate source glyph.
    c.apply(*g);
    EXPECT_EQ(g->maskSwapped, 0) << c.meaning;
    EXPECT_EQ(g->Masters(), 2) << c.meaning;
    EXPECT_EQ(Describe(*g, 1), "move 10,0 | line 300,20 | line 151,700") << c.meaning;
  }
}

}  // namespace
