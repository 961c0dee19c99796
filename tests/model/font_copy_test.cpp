/*
 * Checks how a font is copied, blended into a one-master instance, extended with another font's
 * glyphs, rescaled to new units per em and measured, along with the lookups between weight or
 * width names and their codes. Fonts are built by hand: Square makes a glyph, Add hands it to the
 * font, and SetMasters brings the font's master count in line with its glyphs before the operation
 * runs. Simple squares keep the expected numbers easy to work out. Many tests are tables of cases,
 * with SCOPED_TRACE naming the row that fails. Rows with zero units or missing records pin down
 * what a damaged font yields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/mmspace.h"
#include "model/undo.h"
#include "support/font_fixtures.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddAnchor;
using fixtures::AddComponent;
using fixtures::AddNode;
using fixtures::AddSquare;

// A glyph of n masters: a square of side `size` from the origin (master m
// 10 units wider), advance `width` (+ 10 m).
std::unique_ptr<GLYPH> Square(const char* name, uint16_t unicode, int size, int width,
                              int masters = 1) {
  // A size or code of 0 means none: size 0 gives a glyph without nodes, like a space, and unicode
  // 0 leaves it uncoded. Both still get their advances. With size 100 and two masters, node 2 is
  // (100, 100) in master 0 and (110, 100) in master 1, so only the right side moves between
  // masters.
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName(name);
  if (unicode) g->AddUnicode(unicode);
  if (size > 0) {
    AddNode(*g, nMOVE, [](int, int) { return SPOINT(0, 0); });
    AddNode(*g, nLINE, [size](int, int m) { return SPOINT::Wrap(size + 10 * m, 0); });
    AddNode(*g, nLINE, [size](int, int m) { return SPOINT::Wrap(size + 10 * m, size); });
    AddNode(*g, nLINE, [size](int, int) { return SPOINT::Wrap(0, size); });
  }
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(width + 10 * m));
  return g;
}

// Gives up ownership of g and passes the bare pointer on to the font. A null g is appended as well
// and leaves an empty slot, which the copy and bounding box tests rely on.
void Add(FONT& font, std::unique_ptr<GLYPH> g) {
  GLYPH* raw = g.release();
  font.glyphs.Append(&raw, 1);
}

// The number of masters is kept in two places, the master space and the weight vector, and the two
// have to agree. The weights themselves are left as they were.
void SetMasters(FONT& font, int n) {
  font.mm_space->master_count = n;
  font.info.weight_vector.count = n;
}

// ---- weight and width names ----

TEST(FontNamesTest, WeightLookups) {
  // -1 means that no weight name fits, and an empty or null text gives it too. Letter case does
  // not matter. "All" yields 0 here although 23 is the code whose name is "all", so looking up a
  // name taken from GetWeightName need not return the same code.
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"Bold", 13},  {"bold", 13},   {"ULTRABLACK", 19},    {"Anything", 0},
      {"All", 0},    {"allegro", 0}, {"Heavy Oblique", -1}, {"", -1},
      {nullptr, -1}, {"thin", 0},    {"obese", 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(FindWeightCode(c.name), c.code);
  }
  EXPECT_STREQ(GetWeightName(13), "bold");
  EXPECT_STREQ(GetWeightName(23), "all");
  // Code 23 is the last one with a name. Both -1, the value of a failed lookup, and 24 give null,
  // so a lookup's result can be passed in unchecked.
  EXPECT_EQ(GetWeightName(-1), nullptr);
  EXPECT_EQ(GetWeightName(24), nullptr);
}

TEST(FontNamesTest, WidthLookups) {
  // Unlike the weight lookup, this one has no failure value: null or a text without a known width
  // gives 5, the medium width. A name may stand anywhere in the text, and the lower code wins
  // where several fit. A text that begins with "all" or "any" gives 23, while the same letters
  // inside "Small" give 0.
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"Semi-Condensed", 3},  // "condensed" comes first in code order
      {"Small Caps", 0},      // "all" occurs inside
      {"All", 23},           {"any width", 23},     {"Bold", 5},
      {nullptr, 5},          {"Extra-Expanded", 7}, {"ultra-condensed", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(FindWidthCode(c.name), c.code);
  }
  // Only the first 512 characters are searched, and a longer text is read safely.
  std::string longName(600, 'x');
  // This text holds no width name. A name put at 590 lies past the limit and changes nothing. The
  // one at 500 ends at 507, so it is found and gives 7.
  EXPECT_EQ(FindWidthCode(longName.c_str()), 5);
  longName.replace(590, 8, "expanded");
  EXPECT_EQ(FindWidthCode(longName.c_str()), 5);
  longName.replace(500, 8, "expanded");
  EXPECT_EQ(FindWidthCode(longName.c_str()), 7);

  EXPECT_STREQ(GetWidthName(5), "medium");
  EXPECT_EQ(GetWidthName(10), nullptr);
  EXPECT_EQ(GetWidthName(-1), nullptr);
  // The width text of a new record has to equal the name kept for the medium code, or a fresh font
  // would disagree with the name table.
  FONTINFO fresh;
  EXPECT_STREQ(fresh.width.Get(), GetWidthName(kMediumWidthCode));
}

TEST(FontNamesTest, WeightClasses) {
  // A class between two steps belongs to the lower one: 199 still gives 0, as 100 does, and 200
  // starts code 1. 1000 shares code 15 with 900.
  const struct {
    int weightClass;
    int code;
  } toCode[] = {{100, 0},  {199, 0},  {200, 1},  {300, 3},  {400, 7},  {500, 9},
                {650, 11}, {700, 13}, {800, 14}, {900, 15}, {1000, 15}};
  for (const auto& c : toCode) {
    SCOPED_TRACE(c.weightClass);
    EXPECT_EQ(WeightClassToCode(c.weightClass), c.code);
  }
  // The way back is not an exact inverse: code 22 gives 1000, which WeightClassToCode turns into
  // 15. A code outside the name table falls back to 400, the class of code 7.
  EXPECT_EQ(WeightCodeToClass(7), 400);
  EXPECT_EQ(WeightCodeToClass(9), 500);
  EXPECT_EQ(WeightCodeToClass(22), 1000);
  EXPECT_EQ(WeightCodeToClass(-1), 400);
  EXPECT_EQ(WeightCodeToClass(24), 400);
  EXPECT_EQ(WidthClassToCode(3), 3);
}

// ---- copy ----

// A source font whose every font-wide record differs from a new font's.
std::unique_ptr<FONT> RichSource() {
  auto s = std::make_unique<FONT>(0);
  SetString(&s->info.font_name, "Source-Bold");
  s->info.upm = 2048;
  s->masters.masters[0].std_hw = 77;
  s->classes.emplace_back("_A=[A Agrave];");
  s->classes.emplace_back();  // a null text is not copied
  s->truetypetables.push_back({0x74657374, {1, 2, 3}});
  s->encoding = std::make_unique<ENCODING>();
  s->encoding->SetName(65, "A");
  s->export_params = std::make_unique<EXPORT_PARAMS>();
  s->export_params->T1UseOS2 = 0;
  s->export_flags = 2;
  s->customdata = {9, 8, 7};
  s->guides = std::make_unique<GUIDESET>(1);
  const SHINT guide(300, 0);
  s->guides->hguides.Append(&guide, 1);
  s->mask = std::make_unique<CONTOUR>(1);
  AddSquare(*s->mask, 0, 0, 50);
  SetString(&s->default_glyph, "A");
  s->encoding_id = 7;
  // One zero entry serves both lists, since the tests look only at their counts.
  const int32_t member = 0;
  s->collection.Append(&member, 1);
  s->chart_mode = FONT::kIndexMode;
  s->code_map.Append(&member, 1);
  Add(*s, Square("A", 0x41, 100, 500));
  // An empty slot between two glyphs shows that a copy keeps positions: B has to stay at index 2.
  Add(*s, nullptr);
  Add(*s, Square("B", 0x42, 200, 600));
  return s;
}

TEST(FontCopyTest, CopyFromReplacesFontWideDataAndGlyphsOnlyWithTheFlag) {
  // The same copy runs without and with glyphs. The font-wide records must arrive in both runs,
  // while the glyph list and the chart mode follow only with the flag.
  for (int withGlyphs : {0, 1}) {
    SCOPED_TRACE(withGlyphs);
    auto source = RichSource();
    std::vector<int32_t> removed;  // outlives the font, whose destructor reports too
    FONT target(0);
    Add(target, Square("old", 0x20, 10, 100));
    target.guides = std::make_unique<GUIDESET>(1);  // the source's replaces it
    // The target starts as modified and with one undo step, so the zeros expected after the copy
    // prove a reset and not just an untouched default.
    target.modified = 1;
    target.undo->SaveState(target.GetGlyph(0), 0, 1);
    target.change_callback = [&](int code, FONT*, intptr_t p) {
      if (code == FONT::kGlyphRemoved) removed.push_back(int32_t(p));
      return 0;
    };

    target.CopyFrom(source.get(), withGlyphs);

    EXPECT_STREQ(target.info.font_name.Get(), "Source-Bold");
    EXPECT_EQ(target.info.upm, 2048);
    EXPECT_EQ(target.masters.masters[0].std_hw, 77);
    ASSERT_EQ(target.classes.size(), 1u);
    EXPECT_STREQ(target.classes[0].Get(), "_A=[A Agrave];");
    ASSERT_EQ(target.truetypetables.size(), 1u);
    EXPECT_EQ(target.truetypetables[0].data, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(target.encoding);
    EXPECT_STREQ(target.encoding->GetName(65), "A");
    EXPECT_FALSE(target.custom_encoding);
    ASSERT_TRUE(target.export_params);
    // The two fonts need separate parameter records. With a shared one, a change in one font would
    // show in the other, and both would free the same object.
    EXPECT_NE(target.export_params.get(), source->export_params.get());
    EXPECT_EQ(target.export_params->T1UseOS2, 0);
    EXPECT_EQ(target.export_flags, 2);
    EXPECT_EQ(target.customdata, source->customdata);
    ASSERT_TRUE(target.guides);
    ASSERT_EQ(target.guides->hguides.Count(), 1);
    EXPECT_EQ(target.guides->hguides.data()[0], SHINT(300, 0));
    ASSERT_TRUE(target.mask);
    EXPECT_EQ(target.mask->NodeCount(), 4);
    EXPECT_STREQ(target.default_glyph.Get(), "A");
    EXPECT_EQ(target.encoding_id, 7);
    EXPECT_EQ(target.collection.Count(), 1);
    // Both are reset even in the run where the target keeps its own glyph.
    EXPECT_EQ(target.modified, 0);
    EXPECT_EQ(target.undo->Count(), 0);

    // Without the flag the target keeps its glyph and its chart mode, although the source is in
    // index mode, and no removal is reported.
    if (!withGlyphs) {
      ASSERT_EQ(target.GlyphCount(), 1);
      EXPECT_STREQ(target.GetGlyph(0)->Name(), "old");
      EXPECT_EQ(target.chart_mode, FONT::kNamesMode);
      EXPECT_TRUE(removed.empty());
      continue;
    }
    // The single old glyph is reported once, by the index it had in the target.
    EXPECT_EQ(removed, std::vector<int32_t>{0});
    ASSERT_EQ(target.GlyphCount(), 3);
    EXPECT_STREQ(target.GetGlyph(0)->Name(), "A");
    EXPECT_EQ(target.GetGlyph(1), nullptr);
    EXPECT_STREQ(target.GetGlyph(2)->Name(), "B");
    EXPECT_NE(target.GetGlyph(0), source->GetGlyph(0));
    EXPECT_EQ(target.GetGlyph(2)->Width(0), 600);
    EXPECT_EQ(target.chart_mode, FONT::kIndexMode);
    EXPECT_EQ(target.code_map.Count(), 1);
    // A lookup by name has to search the new list, so a name index built for the old glyphs may
    // not survive the copy.
    EXPECT_EQ(target.GetGlyphByName("B"), target.GetGlyph(2));
  }
}

TEST(FontCopyTest, CopyFromDropsWhatTheSourceLacks) {
  FONT source(0);
  FONT target(0);
  target.mask = std::make_unique<CONTOUR>(1);
  target.guides = std::make_unique<GUIDESET>(1);
  target.export_params = std::make_unique<EXPORT_PARAMS>();
  target.custom_encoding = std::make_unique<ENCODING>();
  target.customdata = {1};
  // A copy replaces and does not merge: what is null or empty in the source has to end up null or
  // empty in the target.
  target.CopyFrom(&source, 0);
  EXPECT_FALSE(target.mask);
  EXPECT_FALSE(target.guides);
  EXPECT_FALSE(target.export_params);
  EXPECT_FALSE(target.custom_encoding);
  EXPECT_TRUE(target.customdata.empty());
  target.CopyFrom(nullptr, 1);  // nothing happens
  target.CopyFrom(&target, 1);
}

// ---- instance ----

// Two masters, the second forcing bold; glyph "A" twice as wide in master 1.
std::unique_ptr<FONT> TwoMasterFont(const char* weight) {
  // The masters differ by 40 in std_hw and by 200 in advance, so a share s of master 1 should give
  // 60 + 40 s and 300 + 200 s.
  auto f = std::make_unique<FONT>(0);
  SetMasters(*f, 2);
  if (weight) SetString(&f->info.weight, weight);
  f->masters.masters[0].std_hw = 60;
  f->masters.masters[1].std_hw = 100;
  f->masters.masters[1].force_bold = 1;
  auto a = std::make_unique<GLYPH>(2);
  a->SetName("A");
  AddNode(*a, nMOVE, [](int, int) { return SPOINT(0, 0); });
  AddNode(*a, nLINE, [](int, int m) { return SPOINT::Wrap(100 + 100 * m, 0); });
  a->SetWidth(0, 300);
  a->SetWidth(1, 500);
  Add(*f, std::move(a));
  return f;
}

TEST(FontCopyTest, MakeInstanceBlendsMastersGlyphsAndNamesTheWeight) {
  // Only the weight name "all" lets the blended force_bold decide the instance's name: a share of
  // 0.75 gives "bold", 0.25 gives "normal". Another name is kept as it is, and a missing one gives
  // "normal" even at 0.75.
  const struct {
    const char* meaning;
    const char* weight;
    double boldShare;  // x weight of master 1
    const char* instanceWeight;
  } cases[] = {
      {"all, force bold holds", "All", 0.75, "bold"},
      {"all, force bold below the threshold", "all", 0.25, "normal"},
      {"a named weight stays", "Light", 0.75, "Light"},
      {"no weight name", nullptr, 0.75, "normal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto source = TwoMasterFont(c.weight);
    WEIGHTVECTOR w(2);
    // Both axes get the same shares, and these add up to 1.
    w.x[0] = w.y[0] = 1.0 - c.boldShare;
    w.x[1] = w.y[1] = c.boldShare;
    // This has to be null before the call, because MakeInstance returns 0 for a pointer that
    // already holds a font. The caller owns the font it gets back, hence the unique_ptr.
    FONT* instance = nullptr;
    ASSERT_EQ(source->MakeInstance(&instance, &w, 1), 1);
    std::unique_ptr<FONT> owned(instance);
    EXPECT_STREQ(instance->info.weight.Get(), c.instanceWeight);
    // Naming the instance must not write to the source, which still covers its full range of
    // weights.
    if (c.weight) EXPECT_STREQ(source->info.weight.Get(), c.weight);
    EXPECT_EQ(instance->mm_space->master_count, 1);
    // One master is left after the blend, and it carries the full weight whatever the shares were.
    EXPECT_EQ(instance->info.weight_vector.x[0], 1.0);
    // A share of 0.75 gives 90 here and 0.25 gives 70. The advance below is 450 or 350.
    EXPECT_EQ(instance->masters.masters[0].std_hw, RoundHalfDown(60 + 40 * c.boldShare));
    ASSERT_EQ(instance->GlyphCount(), 1);
    const GLYPH* a = instance->GetGlyph(0);
    EXPECT_EQ(a->Masters(), 1);
    EXPECT_EQ(a->Width(0), RoundHalfDown(300 + 200 * c.boldShare));
    EXPECT_FALSE(instance->encoding);
  }
  auto source = TwoMasterFont("All");
  FONT* instance = nullptr;
  // With 0 as the last argument the call still yields a font, but one without glyphs. A null
  // weight vector is accepted.
  ASSERT_EQ(source->MakeInstance(&instance, nullptr, 0), 1);
  std::unique_ptr<FONT> owned(instance);
  EXPECT_EQ(instance->GlyphCount(), 0);
  // An existing font is never filled.
  EXPECT_EQ(source->MakeInstance(&instance, nullptr, 0), 0);
  EXPECT_EQ(source->MakeInstance(nullptr, nullptr, 0), 0);
}

TEST(FontCopyTest, InstanceWeightNameIsBounded) {
  FONT f(0);
  SetString(&f.info.weight, "Semibold Condensed Display");
  char out[9];
  // The buffer starts full of x, so a missing terminator would show. Nine bytes take the eight
  // letters of "Semibold" and the closing zero, and the rest of the name is dropped.
  std::memset(out, 'x', sizeof out);
  f.GetInstanceWeightName(out, sizeof out, nullptr);
  EXPECT_STREQ(out, "Semibold");
}

// ---- appending ----

TEST(FontCopyTest, AppendGlyphsRenamesTakenNamesAndDropsTakenValues) {
  // With flags 0 a taken name gets a number and a taken code is dropped. With kAppendKeepNames the
  // copy keeps both, so the target then holds two glyphs named A with code 0x41.
  for (int flags : {0, FONT::kAppendKeepNames}) {
    SCOPED_TRACE(flags);
    FONT target(0);
    Add(target, Square("A", 0x41, 100, 500));
    FONT source(0);
    Add(source, Square("A", 0x41, 100, 500));
    Add(source, Square("B", 0x42, 100, 500));
    AddComponent(*source.GetGlyph(1), 0, 10, 0);  // B is built on the source's A
    // Kerning keys are glyph indexes, as component references are. Both are 0 here, and the
    // source's A becomes index 1 in the target, so both must read 1 afterwards.
    source.GetGlyph(1)->SetKerningPair(0, -20, 0, 1, 0);

    target.AppendGlyphs(&source, flags);

    ASSERT_EQ(target.GlyphCount(), 3);
    const GLYPH* a = target.GetGlyph(1);
    const GLYPH* b = target.GetGlyph(2);
    if (flags) {
      EXPECT_STREQ(a->Name(), "A");
      EXPECT_EQ(a->FindUnicode(0x41), 0);
    } else {
      EXPECT_STREQ(a->Name(), "A.001");
      EXPECT_EQ(a->UnicodeCount(), 0);
    }
    EXPECT_STREQ(b->Name(), "B");
    EXPECT_EQ(b->FindUnicode(0x42), 0);
    // References within the source now point at the appended glyphs.
    EXPECT_EQ(fixtures::ComponentIndexes(*b), std::vector<int32_t>{1});
    EXPECT_EQ(b->kerningKeys.data()[0], 1);
  }
}

TEST(FontCopyTest, AppendGlyphsFromItselfNamesEachCopyApart) {
  FONT f(0);
  Add(f, Square("A", 0, 100, 500));
  Add(f, Square("A.001", 0, 100, 500));
  // The list being read is also the one that grows, so the number of glyphs to copy must be fixed
  // beforehand: two are copied, and the total is four. A number at the end of a name is replaced,
  // not extended. A finds .001 taken and becomes A.002; A.001 then finds .002 taken as well and
  // becomes A.003.
  f.AppendGlyphs(&f, 0);
  ASSERT_EQ(f.GlyphCount(), 4);
  EXPECT_STREQ(f.GetGlyph(2)->Name(), "A.002");
  EXPECT_STREQ(f.GetGlyph(3)->Name(), "A.003");
}

TEST(FontCopyTest, AppendGlyphsScalesIntoTheTargetUnits) {
  // The factor is target units divided by source units: 2048 into 1000 turns 1024 into 500, and
  // 205 into 100.1, rounded to 100. If either value is 0 there is no usable factor, and the glyph
  // comes in at its own size.
  const struct {
    const char* meaning;
    uint16_t sourceUnits;
    uint16_t targetUnits;
    int expectedSize;
    int expectedWidth;
    int expectedAnchorX;
  } cases[] = {
      {"2048 into 1000", 2048, 1000, 1000, 500, 100},
      {"same units", 1000, 1000, 2048, 1024, 205},
      {"source units 0 from a damaged file", 0, 1000, 2048, 1024, 205},
      {"target units 0 from a damaged file", 2048, 0, 2048, 1024, 205},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    FONT target(0);
    target.info.upm = c.targetUnits;
    SetMasters(target, 2);
    FONT source(0);
    source.info.upm = c.sourceUnits;
    SetMasters(source, 2);
    auto g = Square("A", 0, 2048, 1024, 2);
    AddAnchor(*g, "top", 205, 2048);
    // Present in each row to show that the copy drops it, even when the units agree and nothing is
    // scaled.
    g->ttData = std::make_unique<TTGLYPHDATA>();
    Add(source, std::move(g));

    target.AppendGlyphs(&source, 0);

    ASSERT_EQ(target.GlyphCount(), 1);
    const GLYPH* a = target.GetGlyph(0);
    // Node 2 is the corner away from the origin, so one point checks the scaling of both x and y.
    EXPECT_EQ(a->GetNode(2)->Point(0, 0, 2), SPOINT::Wrap(c.expectedSize, c.expectedSize));
    EXPECT_EQ(a->Width(0), c.expectedWidth);
    EXPECT_FALSE(a->ttData);
    // Anchors belong to every master and are scaled once, not once per master.
    ASSERT_TRUE(a->otData);
    // Scaling once for each of the two masters would give about 49 in the first row instead of
    // 100.
    EXPECT_EQ(a->otData->anchors.data()[0].x.value, c.expectedAnchorX);
  }
}

// ---- units per em ----

TEST(FontCopyTest, ChangeUPMScalesEveryFontUnitValue) {
  FONT f(0);
  f.info.blue_values_num = 2;
  f.info.stem_snap_v_num = 1;
  MASTERINFO& r = f.masters.masters[0];
  r.blue_values[0] = 3;
  r.blue_values[1] = 5;
  r.blue_values[2] = 9;  // beyond the used count: untouched
  r.stem_snap_v[0] = 80;
  r.std_hw = 60;
  r.stem_width = 70;
  r.avg_width = 400;
  r.max_width = 900;
  r.blue_shift = 7;
  r.blue_fuzz = 1;
  r.default_width = 500;
  r.ascender = 700;
  r.descender = -201;
  // These numbers are relative to the em and not to the font's units, so a change of units has to
  // leave them alone.
  r.font_bbox = {-10, -200, 900, 800};
  const TTINFO_STEMRECORD stem(40, 1000);
  f.ttinfo.vstem_data.Append(&stem, 1);
  Add(f, Square("A", 0, 100, 500));

  // From 1000 to 1500 the factor is 1.5, which turns odd values into halves. A half goes to the
  // lower number, below zero too: 4.5 becomes 4 and -301.5 becomes -302. The underline values are
  // not set above, so a new font's -100 and 50 are what gets scaled.
  ASSERT_EQ(f.ChangeUPM(1500, GLYPH::kTransformMetrics), 1);

  EXPECT_EQ(f.info.upm, 1500);
  // This table has to be built after the call, since its rows copy the values as they stand at
  // that moment. r is a reference to the live record and so shows the changed numbers.
  const struct {
    const char* what;
    int32_t value;
    int32_t expected;
  } values[] = {
      {"blue 3 (4.5 rounds down)", r.blue_values[0], 4},
      {"blue 5 (7.5 rounds down)", r.blue_values[1], 7},
      {"unused blue", r.blue_values[2], 9},
      {"stem snap", r.stem_snap_v[0], 120},
      {"StdHW", r.std_hw, 90},
      {"StdVW", r.stem_width, 105},
      {"average width", r.avg_width, 600},
      {"maximum width", r.max_width, 1350},
      {"blue shift (10.5)", r.blue_shift, 10},
      {"blue fuzz (1.5)", r.blue_fuzz, 1},
      {"default width", r.default_width, 750},
      {"ascender", r.ascender, 1050},
      {"descender (-301.5)", r.descender, -302},
      {"box in thousandths of an em", r.font_bbox.xMax, 900},
      {"underline position", f.info.underline_position, -150},
      {"underline thickness", f.info.underline_thickness, 75},
      {"TrueType stem", f.ttinfo.vstem_data.data()[0].width, 60},
      {"glyph outline", f.GetGlyph(0)->GetNode(2)->Point(0, 0, 1).x, 150},
      {"glyph advance", f.GetGlyph(0)->Width(0), 750},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.what);
    EXPECT_EQ(v.value, v.expected);
  }
}

TEST(FontCopyTest, ChangeUPMRefusesValuesOutsideTheRange) {
  // 65536 and 100000 do not fit in 16 bits, where they would turn into 0 and 34464. A refused call
  // returns 0 and leaves the units and the advance as they were, so the range has to be checked
  // before anything is scaled.
  for (int32_t units : {0, -1000, 65536, 100000}) {
    SCOPED_TRACE(units);
    FONT f(0);
    Add(f, Square("A", 0, 100, 500));
    EXPECT_EQ(f.ChangeUPM(units, GLYPH::kTransformMetrics), 0);
    EXPECT_EQ(f.info.upm, 1000);
    EXPECT_EQ(f.GetGlyph(0)->Width(0), 500);
  }
  FONT f(0);
  // Both ends of the range are accepted, even when one call goes from the largest value to the
  // smallest.
  EXPECT_EQ(f.ChangeUPM(65535, 0), 1);
  EXPECT_EQ(f.info.upm, 65535);
  EXPECT_EQ(f.ChangeUPM(1, 0), 1);
  EXPECT_EQ(f.info.upm, 1);
}

TEST(FontCopyTest, ChangeUPMFromZeroOnlyTakesTheNewValue) {
  FONT f(0);
  // No factor can be formed from 0 units. The call therefore stores the new value, reports success
  // and leaves advances and metrics alone.
  f.info.upm = 0;
  Add(f, Square("A", 0, 100, 500));
  EXPECT_EQ(f.ChangeUPM(2000, GLYPH::kTransformMetrics), 1);
  EXPECT_EQ(f.info.upm, 2000);
  EXPECT_EQ(f.GetGlyph(0)->Width(0), 500);
  EXPECT_EQ(f.masters.masters[0].ascender, 700);
}

TEST(FontCopyTest, IsSameMetrics) {
  // Varies just the stem snap count, the first stem snap and the units, so that nothing else can
  // decide a row.
  auto make = [](int snapCount, int32_t snap, uint16_t upm) {
    auto f = std::make_unique<FONT>(0);
    f->info.upm = upm;
    f->info.stem_snap_h_num = snapCount;
    f->masters.masters[0].stem_snap_h[0] = snap;
    return f;
  };
  // The comparison is one-sided: a font without stem snaps accepts one that has them, but a font
  // with stem snaps rejects one without. It matters which of the two fonts makes the call.
  const struct {
    const char* meaning;
    int mineCount;
    int32_t mine;
    int theirsCount;
    int32_t theirs;
    uint16_t theirUnits;
    int expected;
  } cases[] = {
      {"both without stem snaps", 0, 0, 0, 0, 1000, 1},
      {"this font without stem snaps, the other with them", 0, 0, 1, 80, 1000, 1},
      {"equal stem snaps", 1, 80, 1, 80, 1000, 1},
      {"different stem snaps", 1, 80, 1, 90, 1000, 0},
      {"different counts", 1, 80, 0, 0, 1000, 0},
      {"different units per em", 0, 0, 0, 0, 2048, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto a = make(c.mineCount, c.mine, 1000);
    auto b = make(c.theirsCount, c.theirs, c.theirUnits);
    EXPECT_EQ(a->IsSameMetrics(b.get()), c.expected);
  }
  FONT one(0);
  EXPECT_EQ(one.IsSameMetrics(nullptr), 0);
  // A different number of masters is enough for a mismatch, although both fonts are otherwise new.
  FONT two(0);
  SetMasters(two, 2);
  EXPECT_EQ(one.IsSameMetrics(&two), 0);
}

// ---- font-wide measures ----

TEST(FontMeasuresTest, FontBoundingBoxInThousandthsOfAnEm) {
  // The expected value is size x 1000 / units. With 0 units the measured size is taken as it is.
  // 3000 at 10 units per em would be 300000 and is held at 32767, the largest 16-bit value,
  // instead of wrapping round.
  const struct {
    const char* meaning;
    uint16_t upm;
    int size;
    int expectedMax;
  } cases[] = {
      {"2048 units", 2048, 2048, 1000},
      {"1000 units", 1000, 700, 700},
      {"units per em 0 from a damaged file", 0, 700, 700},
      {"beyond 16 bits after scaling", 10, 3000, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    FONT f(0);
    f.info.upm = c.upm;
    Add(f, Square("A", 0, c.size, 500));
    Add(f, Square("space", 0, 0, 250));  // no outline: no part of the box
    Add(f, nullptr);
    // -1 asks for all masters, as it does in GetMasterRange.
    f.ComputeFontBBox(-1, 0);
    EXPECT_EQ(f.masters.masters[0].font_bbox,
              (SRECT{0, 0, int16_t(c.expectedMax), int16_t(c.expectedMax)}));
  }
}

TEST(FontMeasuresTest, FontBoundingBoxTakesTheWindowsMetricsWhenAsked) {
  // When the Windows metrics apply, they are turned into thousandths of an em: 1900 x 1000 / 2048
  // is 927.7 and gives 928. The descent of 500 is stored as a positive number and becomes a yMin
  // of -244. An ascent of 0 or TrueType units of 0 leaves the measured box of 0 to 1000.
  const struct {
    const char* meaning;
    uint16_t ttUnits;
    uint16_t ascent;
    int16_t expectedYMin;
    int16_t expectedYMax;
  } cases[] = {
      {"2048 TrueType units", 2048, 1900, -244, 928},
      {"no Windows ascent", 2048, 0, 0, 1000},
      {"TrueType units 0 from a damaged file", 0, 1900, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    FONT f(0);
    f.info.upm = 2048;
    f.export_params = std::make_unique<EXPORT_PARAMS>();
    f.export_params->T1UseOS2 = 1;
    f.export_flags = 2;
    f.ttinfo.head_units_per_em = c.ttUnits;
    f.ttinfo.os2_us_win_ascent = c.ascent;
    f.ttinfo.os2_us_win_descent = 500;
    Add(f, Square("A", 0, 2048, 500));
    f.ComputeFontBBox(0, 1);
    EXPECT_EQ(f.masters.masters[0].font_bbox.yMin, c.expectedYMin);
    EXPECT_EQ(f.masters.masters[0].font_bbox.yMax, c.expectedYMax);
    // The font's own parameters say no: the box stays as measured.
    f.export_params->T1UseOS2 = 0;
    // Only T1UseOS2 has changed since the call above, so it outweighs the 1 passed here. The box
    // is also measured anew: in the first row yMax goes back from 928 to 1000.
    f.ComputeFontBBox(0, 1);
    EXPECT_EQ(f.masters.masters[0].font_bbox.yMax, 1000);
  }
}

// a..z and space with advance 100 + 10 x (position in the alphabet), space 300.
void AddAlphabet(FONT& f, const char* skip) {
  // No two letters share an advance, so a weight applied to the wrong letter would change the
  // weighted sum. The range is 100 for a to 350 for z.
  for (char c = 'a'; c <= 'z'; ++c) {
    const char name[2] = {c, 0};
    if (skip && std::strcmp(skip, name) == 0) continue;
    Add(f, Square(name, 0, 10, 100 + 10 * (c - 'a')));
  }
  Add(f, Square("space", 0, 0, 300));
}

TEST(FontMeasuresTest, WidthStats) {
  // The weights of a to z and the 166 for the space add up to 1000, the divisor below. The
  // weighted average is 223.85 and is cut to 223, whereas a plain average of the 27 glyphs would
  // give 227.
  const int weights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                           56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
  int64_t weighted = 166 * 300;
  int64_t plainWithoutQ = 300;
  for (int k = 0; k < 26; ++k) {
    weighted += int64_t(weights[k]) * (100 + 10 * k);
    if (k != 'q' - 'a') plainWithoutQ += 100 + 10 * k;
  }
  {
    FONT f(0);
    AddAlphabet(f, nullptr);
    f.ComputeWidthStats(-1);
    EXPECT_EQ(f.masters.masters[0].avg_width, weighted / 1000);
    EXPECT_EQ(f.masters.masters[0].max_width, 350);
  }
  {
    FONT f(0);
    // One missing letter is enough to switch to the plain average of the glyphs that exist: 25
    // letters and the space add up to 5890, and 5890 / 26 is cut to 226.
    AddAlphabet(f, "q");
    f.ComputeWidthStats(0);
    EXPECT_EQ(f.masters.masters[0].avg_width, plainWithoutQ / 26);
  }
}

TEST(FontMeasuresTest, MaximumWidthFallsWhenTheWidestGlyphNarrows) {
  FONT f(0);
  SetMasters(f, 2);
  Add(f, Square("A", 0, 10, 800, 2));
  Add(f, Square("B", 0, 10, 400, 2));
  f.ComputeWidthStats(-1);
  EXPECT_EQ(f.masters.masters[0].max_width, 800);
  EXPECT_EQ(f.masters.masters[1].max_width, 810);
  // Only master 0 of A changes, from 800 to 300. Its maximum must drop to B's 400, so it has to be
  // searched afresh and not compared with the stored one. Most of the alphabet is missing, so the
  // average is the plain (300 + 400) / 2.
  f.GetGlyph(0)->SetWidth(0, 300);
  f.ComputeWidthStats(0);
  EXPECT_EQ(f.masters.masters[0].max_width, 400);
  EXPECT_EQ(f.masters.masters[0].avg_width, 350);
  EXPECT_EQ(f.masters.masters[1].max_width, 810);  // outside the range asked for
}

TEST(FontMeasuresTest, WidthStatsOfAFontWithoutGlyphsOnlyClearTheAverage) {
  FONT f(0);
  SetMasters(f, 2);
  // This fills the records beyond the two masters in use as well, so that record 2 can show that
  // the work stops at the master count.
  for (MASTERINFO& r : f.masters.masters) {
    r.avg_width = 400;
    r.max_width = 900;
  }
  f.ComputeWidthStats(-1);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(f.masters.masters[m].avg_width, 0);
    EXPECT_EQ(f.masters.masters[m].max_width, 900);
  }
  EXPECT_EQ(f.masters.masters[2].avg_width, 400);
}

TEST(FontMeasuresTest, MetricLinesAndBlueZonesUnderTheMouse) {
  FONT f(0);
  // The blue functions number both lists in one run: 0 and 1 are the blue values, 2 and 3 the
  // other blues. That is why -237, two units from -235, is zone 3.
  f.info.blue_values_num = 2;
  f.info.other_blues_num = 2;
  MASTERINFO& r = f.masters.masters[0];
  r.blue_values[0] = -15;
  r.blue_values[1] = 0;
  r.other_blues[0] = -250;
  r.other_blues[1] = -235;
  GEOMCONTEXT shown;
  // shown and blend carry the same flags and differ in the master, so -1 alone must be what
  // prevents a hit. hidden keeps the flags of a new context.
  shown.flags = 0x1000 | 0x200000;
  GEOMCONTEXT hidden;
  GEOMCONTEXT blend;
  blend.flags = shown.flags;
  blend.master = -1;
  // A hit may be two units off the line. At 702 both the ascender and the cap height, 700 each in
  // a new font, are that close, and the ascender is the one reported.
  const struct {
    const char* meaning;
    const GEOMCONTEXT* context;
    int y;
    int line;
    int zone;
  } cases[] = {
      {"on the ascender", &shown, 702, FONT::kAscenderLine, -1},
      {"on the descender", &shown, -198, FONT::kDescenderLine, -1},
      {"on the x-height", &shown, 500, FONT::kXHeightLine, -1},
      {"on a blue value", &shown, -14, -1, 0},
      {"on an other blue", &shown, -237, -1, 3},
      {"between lines", &shown, 600, -1, -1},
      {"lines not shown", &hidden, 700, -1, -1},
      {"the blend", &blend, 700, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(f.HitTestMetricLines(c.context, 0, SPOINT::Wrap(10, c.y)), c.line);
    EXPECT_EQ(f.HitTestBlueZones(c.context, 2, SPOINT::Wrap(10, c.y)), c.zone);
  }
  EXPECT_EQ(f.GetVerticalMetric(&shown, FONT::kCapHeightLine), 700);
  // The blend and a blue index outside 0 to 3 both give 0. This cannot be told from a real 0, such
  // as the blue value at index 1, so callers have to check the index themselves.
  EXPECT_EQ(f.GetVerticalMetric(&blend, FONT::kAscenderLine), 0);
  EXPECT_EQ(f.GetBlueValue(&shown, 2), -250);
  EXPECT_EQ(f.GetBlueValue(&shown, 4), 0);
  EXPECT_EQ(f.GetBlueValue(&shown, -1), 0);
  // Both start at a number that neither answer contains, so the call has to write them. -1 covers
  // all masters, here 0 to 3, while another master covers just itself.
  int32_t first = 5;
  int32_t last = 5;
  SetMasters(f, 4);
  f.GetMasterRange(-1, &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  f.GetMasterRange(2, &first, &last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
}

}  // namespace
