/*
 * Tests what a font works out from its own glyphs and tables: zones and stems for hinting, widths,
 * dimensions, kerning clean-up, masks taken over from another font, and stepping through the
 * chart. Each test builds a small font in memory, runs the operation and compares the arrays and
 * counts it leaves behind. Several tests walk a table of cases, where SCOPED_TRACE names the case
 * that failed. Zone and stem values are stored per master while their counts are stored once in
 * the font's info, so some tests use two masters to check that both stay in step. The master count
 * must be set before glyphs are added, because the helpers size each glyph from it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/ttinfo.h"
#include "model/weightvector.h"
#include "support/font_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;

// A font of `masters` masters without glyphs or encoding.
std::unique_ptr<FONT> EmptyFont(int masters = 1, uint16_t upm = 1000) {
  // Only the master count and the units per em are set here. Everything else keeps the defaults of
  // FONT, and some tests rely on them, such as the descender of -200 and the x-height of 500 in
  // the dimensions test.
  auto font = std::make_unique<FONT>(0);
  font->mm_space->master_count = masters;
  font->info.upm = upm;
  return font;
}

// Appends a glyph whose outline spans bottom..top on every master (master m
// raised by m x rise), and returns it.
GLYPH* AddSpan(FONT& font, const char* name, int bottom, int top, int rise = 0) {
  // The glyph is sized from the font's current master count, so that count must not change once
  // glyphs have been added.
  auto* g = new GLYPH(font.mm_space->master_count);
  g->SetName(name);
  AddNode(*g, nMOVE, [=](int, int m) { return SPOINT::Wrap(0, bottom + m * rise); });
  AddNode(*g, nLINE, [=](int, int m) { return SPOINT::Wrap(100, top + m * rise); });
  font.glyphs.Append(&g, 1);
  // The glyph went straight into the table, so an index of names built earlier would not know it;
  // lookups such as GetGlyphByName depend on this reset.
  font.InvalidateNameIndex();
  return g;
}

// ---- zones for the autohinter ----

struct BlueZoneCase {
  const char* meaning;
  std::vector<int32_t> blue;
  std::vector<int32_t> other;
  // When this is -1, both counts come from the sizes of the lists and otherNum is not read.
  int32_t blueNum;  // -1: the size of blue
  int32_t otherNum;
  int32_t master;
  std::vector<std::pair<int, int>> zones;
};

// The expected zones show how a pair turns into position and height. The first blue pair is
// measured upward from its lower value: -15, 0 gives position -15, height 15. Later blue pairs are
// measured downward from their upper value: 500, 515 gives position 515, height -15. Pairs of the
// other blues are again measured upward: -250, -235 gives -250, height 15.
TEST(FontBlueZones, ZonesFromTheStoredPairs) {
  const BlueZoneCase cases[] = {
      {"baseline, top and bottom zones",
       {-15, 0, 500, 515},
       {-250, -235},
       -1,
       -1,
       0,
       {{-15, 15}, {515, -15}, {-250, 15}}},
      {"bottom zones only", {}, {-250, -235, -180, -170}, -1, -1, 0, {{-250, 15}, {-180, 10}}},
      {"an odd count leaves the last value unpaired",
       {-15, 0, 500},
       {-250},
       -1,
       -1,
       0,
       {{-15, 15}}},
      {"a master outside the table has no zones", {-15, 0}, {}, -1, -1, 16, {}},
      {"counts from a file beyond the arrays are held to them",
       {-10, 0, 100, 110, 200, 210, 300, 310, 400, 410, 500, 510, 600, 610},
       {-300, -290, -200, -190, -100, -90, -80, -70, -60, -50},
       40,
       99,
       0,
       {{-10, 10},
        {110, -10},
        {210, -10},
        {310, -10},
        {410, -10},
        {510, -10},
        {610, -10},
        {-300, 10},
        {-200, 10},
        {-100, 10},
        {-80, 10},
        {-60, 10}}},
  };
  for (const BlueZoneCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont();
    MASTERINFO& m = font->masters.masters[0];
    // The copies are not bounded, so the lists of a case must fit the arrays of MASTERINFO. The
    // last case has the longest ones, 14 and 10 values, which make 7 + 5 = 12 zones even though
    // the stored counts claim 40 and 99.
    std::copy(c.blue.begin(), c.blue.end(), m.blue_values);
    std::copy(c.other.begin(), c.other.end(), m.other_blues);
    font->info.blue_values_num = c.blueNum < 0 ? int32_t(c.blue.size()) : c.blueNum;
    font->info.other_blues_num = c.blueNum < 0 ? int32_t(c.other.size()) : c.otherNum;
    // Exactly the documented room, on the heap so that a write past it shows.
    auto zones = std::make_unique<FONT::BLUEZONE[]>(FONT::kMaxBlueZones);
    int32_t count = -1;
    font->GetBlueZones(zones.get(), &count, c.master);
    std::vector<std::pair<int, int>> got;
    for (int32_t i = 0; i < count; ++i)
      got.emplace_back(zones[i].position, zones[i].height);
    EXPECT_EQ(got, c.zones);
  }
}

// ---- average capital width ----

TEST(FontAverageCapWidth, AveragesTheGlyphsShownAtTheCapitalCodes) {
  // The widths at the shown codes add up to 500 + 501 + 502 + 503 + 504 = 2510, and 2510 / 5 =
  // 502. The divisor is the number of capitals that are shown, not 26, so codes without a glyph do
  // not pull the average down.
  fixtures::FixtureFont shown(FONT::kNamesMode);
  // A to E are shown at 65..69 with widths 500..504; code 70 shows nothing.
  EXPECT_EQ(shown.font.GetAverageCapWidth(0), 502);
  shown.font.glyphs.data()[fixtures::kE]->SetWidth(0, 505);
  EXPECT_EQ(shown.font.GetAverageCapWidth(0), 502) << "2511 / 5 truncates";

  auto empty = EmptyFont();
  // With no capital shown there is nothing to divide by, and the result is 0.
  EXPECT_EQ(empty->GetAverageCapWidth(0), 0);
}

// ---- standard stems ----

// Hint widths by direction: (width on master 0, number of hints); master m
// of a hint is wider by m x 10.
using Widths = std::vector<std::pair<int, int>>;

void AddHintGlyph(FONT& font, const Widths& vertical, const Widths& horizontal) {
  const int n = font.mm_space->master_count;
  auto* g = new GLYPH(n);
  // The hint set must be created for the same number of masters as the glyph, because each hint
  // below is appended as one slot of n values.
  g->hints = std::make_unique<HINTSET>(n);
  auto add = [&](EXARRAY<SHINT>& hints, const Widths& widths) {
    for (auto [w, times] : widths)
      for (int t = 0; t < times; ++t) {
        std::vector<SHINT> slot;
        // Ghost widths are the same on every master; others widen per master
        // and alternate their sign, which must not matter.
        const bool ghost = w == 21 || w == -21 || w == -20;
        // With w = 80 the second hint is -80 on master 0 and -90 on master 1. It must count as the
        // same stem as the first hint, which is 80 and 90.
        for (int m = 0; m < n; ++m)
          slot.emplace_back(int16_t(100), int16_t(ghost ? w : (t % 2 ? -1 : 1) * (w + 10 * m)));
        hints.Append(slot.data(), 1);
      }
  };
  add(g->hints->vhints, vertical);
  add(g->hints->hhints, horizontal);
  font.glyphs.Append(&g, 1);
}

// n widths seen once each, from 400 up by 10.
Widths Singles(int n) {
  // These widths pad the tally. Seventeen of them with three others make 20 distinct entries, and
  // a fifth of 20 allows 4 choices. As each is seen only once, they rank behind the frequent
  // widths, and the lowest, 400, is the one that gets chosen.
  Widths w;
  for (int i = 0; i < n; ++i)
    w.emplace_back(400 + 10 * i, 1);
  return w;
}

Widths Join(Widths a, const Widths& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Only the first n values are compared, so whatever the array holds beyond the stored count does
// not matter.
std::vector<int32_t> StemList(const int32_t* values, int32_t n) {
  return std::vector<int32_t>(values, values + n);
}

struct AutoStemsCase {
  const char* meaning;
  Widths vertical;
  Widths horizontal;
  std::vector<int32_t> stemV;  // master 0
  std::vector<int32_t> stemH;
};

TEST(FontAutoStems, ChoosesTheFrequentDistinctWidths) {
  // Sixteen hints choose nothing, while 13 + 4 = 17 are enough. Those 17 form 5 entries, and a
  // fifth of that leaves one stem, 80. In the threshold case 20 entries allow 4 choices: 80, 84,
  // 120 and 400. 84 lies only 4 from 80 and is dropped without a replacement, so three stems
  // remain. In the ghost case 12 + 4 = 16 hints are left once the ghosts are taken out, which is
  // again too few.
  const AutoStemsCase cases[] = {
      {"sixteen hints are too few", {{80, 16}}, {{60, 16}}, {}, {}},
      {"a fifth of the tally entries limits the choice",
       {{80, 13}, {200, 1}, {210, 1}, {220, 1}, {230, 1}},
       {},
       {80},
       {}},
      {"a width within the threshold of a chosen stem is skipped",
       Join({{80, 8}, {84, 5}, {120, 4}}, Singles(17)),
       {},
       {80, 120, 400},
       {}},
      {"the most frequent stays first, the others go by width",
       Join({{120, 8}, {100, 5}, {80, 4}}, Singles(17)),
       {},
       {120, 80, 100, 400},
       {}},
      {"ghost hints are never counted",
       {},
       {{-21, 10}, {-20, 5}, {21, 5}, {60, 12}, {100, 1}, {110, 1}, {120, 1}, {130, 1}},
       {},
       {}},
      {"horizontal hints are chosen alike",
       {},
       Join({{60, 10}, {64, 4}, {90, 4}}, Singles(17)),
       {},
       {60, 90, 400}},
  };
  for (const AutoStemsCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Two masters are needed to check that a stem chosen by its width on master 0 also brings its
    // width on master 1.
    auto font = EmptyFont(2);
    // Half the hints in one glyph, half in another: the tally is font-wide.
    AddHintGlyph(*font, c.vertical, c.horizontal);
    // This glyph has a hint set without any hints, so it must add nothing to the tally.
    AddHintGlyph(*font, {}, {});
    font->info.stem_snap_v_num = 3;  // what was there goes
    TTINFO_STEMRECORD old(999, 1000);
    // The old record and the count of 3 above must disappear even when no stem is chosen; the
    // cases that expect empty lists would otherwise still find them.
    font->ttinfo.vstem_data.Append(&old, 1);

    font->AutoStems(0, 4, 4);

    const MASTERINFO* m = font->masters.masters;
    EXPECT_EQ(StemList(m[0].stem_snap_v, font->info.stem_snap_v_num), c.stemV);
    EXPECT_EQ(StemList(m[0].stem_snap_h, font->info.stem_snap_h_num), c.stemH);
    // Master 1 takes each chosen stem's own width there.
    std::vector<int32_t> wider;
    for (int32_t w : c.stemV)
      wider.push_back(w + 10);
    EXPECT_EQ(StemList(m[1].stem_snap_v, font->info.stem_snap_v_num), wider);
    // The TrueType tables must hold exactly the stems chosen for the font. These are assertions
    // because the loops below index the tables by the expected sizes.
    ASSERT_EQ(font->ttinfo.vstem_data.Count(), int32_t(c.stemV.size()));
    ASSERT_EQ(font->ttinfo.hstem_data.Count(), int32_t(c.stemH.size()));
    for (size_t i = 0; i < c.stemV.size(); ++i) {
      EXPECT_EQ(font->ttinfo.vstem_data.data()[i].width, c.stemV[i]);
      EXPECT_EQ(std::string(font->ttinfo.vstem_data.data()[i].name),
                "X: " + std::to_string(c.stemV[i]));
    }
    for (size_t i = 0; i < c.stemH.size(); ++i)
      EXPECT_EQ(std::string(font->ttinfo.hstem_data.data()[i].name),
                "Y: " + std::to_string(c.stemH[i]));
  }
}

// At p pixels per em, a stem of 100 units in an em of 1000 is p / 10 pixels wide. The expected
// thresholds are the sizes where that width is halfway between whole pixels: 15 gives 1.5 pixels,
// 25 gives 2.5, and so on up to 55 with 5.5.
TEST(FontAutoStems, TrueTypeThresholdsFollowTheUnitsPerEm) {
  const Widths vertical = Join({{100, 10}, {150, 5}, {200, 4}}, Singles(17));
  struct {
    const char* meaning;
    uint16_t upm;
    std::array<int16_t, 5> first;  // thresholds of the 100-unit stem
  } cases[] = {
      {"a thousand units", 1000, {15, 25, 35, 45, 55}},
      // A damaged file's units per em of 0: thresholds 0, no division by it.
      {"units per em 0", 0, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1, c.upm);
    AddHintGlyph(*font, vertical, {});
    font->AutoStems(0, 4, 4);
    // Three frequent widths and 17 single ones make 20 entries, a fifth of which is 4 stems: 100,
    // 150, 200 and 400. The most frequent comes first, so record 0 is the stem of 100 units.
    ASSERT_EQ(font->ttinfo.vstem_data.Count(), 4);
    const TTINFO_STEMRECORD& stem = font->ttinfo.vstem_data.data()[0];
    EXPECT_EQ(stem.width, 100);
    EXPECT_EQ(std::vector<int16_t>(stem.ppm, stem.ppm + 5),
              std::vector<int16_t>(c.first.begin(), c.first.end()));
  }
}

// The distance is absolute, so a nearest stem above (120 for 110) and one below (300 for 500) both
// give a positive result. An empty list gives 65536, more than two 16-bit widths can differ by, so
// a first candidate is never taken for a near duplicate.
TEST(FontAutoStems, NearestStemDistance) {
  const int32_t widths[] = {80, 120, 300};
  EXPECT_EQ(FONT::NearestStemDistance(widths, 3, 110), 10);
  EXPECT_EQ(FONT::NearestStemDistance(widths, 3, 500), 200);
  EXPECT_EQ(FONT::NearestStemDistance(widths, 0, 110), 65536);
}

// ---- unified stem thresholds ----

struct StemPPMCase {
  const char* meaning;
  int k;  // the threshold: 0 for ppm2 .. 3 for ppm5
  // The values of threshold k, h for the horizontal table and v for the vertical one. Both tables
  // are grouped together, so a value in one can draw in a value from the other.
  std::vector<int16_t> h;
  std::vector<int16_t> v;
  std::vector<int16_t> hAfter;
  std::vector<int16_t> vAfter;
};

// A group starts at its lowest value and reaches a fraction of that value further: a half for
// ppm2, a third for ppm3, a fifth for ppm5. From 20 the reach is 20 + 10 = 30, so 30 joins and 31
// does not. The members then share their average: 20, 21 and 30 add up to 71, and 71 / 3 becomes
// 24, while 20 and 21 with an average of 20.5 become 20.
TEST(TTInfoSortStemPPMs, UnifiesCloseThresholds) {
  const StemPPMCase cases[] = {
      {"20 and 21 group, 31 stands apart", 0, {20, 21, 31}, {}, {20, 20, 31}, {}},
      {"20, 21 and 30 form one group", 0, {20, 21, 30}, {}, {24, 24, 24}, {}},
      {"a group spans both tables", 0, {31}, {20, 21}, {31}, {20, 20}},
      {"a lone stem keeps its value", 0, {}, {17}, {}, {17}},
      // For ppm3 a group reaches a third of its first value: 30 + 10.
      {"ppm3 groups within a third", 1, {30, 40, 41}, {}, {35, 35, 41}, {}},
      {"ppm5 groups within a fifth", 3, {50, 60, 61}, {}, {55, 55, 61}, {}},
  };
  for (const StemPPMCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTINFO tt;
    auto fill = [&](EXARRAY<TTINFO_STEMRECORD>& table, const std::vector<int16_t>& values) {
      int16_t width = 1;
      for (int16_t value : values) {
        TTINFO_STEMRECORD stem;
        stem.width = width++;
        for (int j = 0; j < 5; ++j)
          stem.ppm[j] = int16_t(1000 * (j + 1));  // far apart
        stem.ppm[c.k] = value;
        // The last threshold gets the same close values as threshold k. If it were grouped too,
        // the final two checks would see the change.
        stem.ppm[4] = value;  // ppm6 is never touched
        table.Append(&stem, 1);
      }
    };
    fill(tt.hstem_data, c.h);
    fill(tt.vstem_data, c.v);
    tt.SortStemPPMs();
    auto read = [&](const EXARRAY<TTINFO_STEMRECORD>& table, int j) {
      std::vector<int16_t> out;
      for (const TTINFO_STEMRECORD& stem : table)
        out.push_back(stem.ppm[j]);
      return out;
    };
    EXPECT_EQ(read(tt.hstem_data, c.k), c.hAfter);
    EXPECT_EQ(read(tt.vstem_data, c.k), c.vAfter);
    // The last threshold must still equal the input in both tables, including the cases where
    // threshold k was unified.
    EXPECT_EQ(read(tt.hstem_data, 4), c.h);
    EXPECT_EQ(read(tt.vstem_data, 4), c.v);
  }
}

// ---- dimensions ----

TEST(FontAutoDimensions, MeasuresOnlyWhatIsAsked) {
  auto font = EmptyFont(2);
  AddSpan(*font, "b", 0, 710, 5);
  AddSpan(*font, "d", 0, 720, 5);
  AddSpan(*font, "x", 0, 480, 5);
  AddSpan(*font, "H", 0, 690, 5);
  // Descender references all above the baseline: no descender is found.
  AddSpan(*font, "p", 10, 400);
  AddSpan(*font, "q", 5, 400);
  font->AutoDimensions(1, FONT::kAscender | FONT::kDescender | FONT::kCapHeight);
  const MASTERINFO& m = font->masters.masters[1];
  EXPECT_EQ(m.ascender, 725);
  EXPECT_EQ(m.descender, -200) << "left as it was";
  EXPECT_EQ(m.x_height, 500) << "not asked for";
  EXPECT_EQ(m.cap_height, 695);
  EXPECT_EQ(font->masters.masters[0].ascender, 700) << "another master";
}

// ---- zones ----

struct Span {
  const char* name;
  int bottom;
  int top;
};

struct AutoZonesCase {
  const char* meaning;
  std::vector<Span> glyphs;
  uint16_t upm;
  std::vector<int32_t> blue;
  std::vector<int32_t> other;
};

// The blue list starts with the baseline pair, then holds flat edge and overshoot for the x-height
// and the cap height; the descender pair goes to the other blues, with the overshoot first. An
// overshoot that is not accepted becomes equal to the flat edge, which leaves a pair of height 0.
// For x at 500 the limit is 30 percent, or 650, so an o reaching 700 is reset to 500. With 1000
// units per em a bottom of -25 is accepted and -40 is not; the lowest accepted bottom wins.
TEST(FontAutoZones, ZonesFromTheReferenceGlyphs) {
  const std::vector<Span> latin = {{"O", -12, 712}, {"x", 0, 500},    {"o", -12, 512},
                                   {"H", 0, 700},   {"p", -200, 500}, {"g", -210, 512}};
  const AutoZonesCase cases[] = {
      {"baseline, x-height and cap height with overshoots, descender",
       latin,
       1000,
       {-12, 0, 500, 512, 700, 712},
       {-210, -200}},
      {"an overshoot more than 30 percent above the flat edge is reset to it",
       {{"x", 0, 500}, {"o", 0, 700}},
       1000,
       {0, 0, 500, 500},
       {}},
      {"a bottom below the baseline limit is no overshoot",
       {{"O", -40, 712}, {"C", -25, 700}, {"H", 0, 700}},
       1000,
       {-25, 0, 700, 712},
       {}},
      {"without an x-height overshoot glyph the cap height takes its place",
       {{"x", 0, 500}, {"H", 0, 700}, {"O", 0, 712}},
       1000,
       {0, 0, 700, 712},
       {}},
      {"without a descender overshoot glyph the bottom zone is flat",
       {{"p", -200, 500}},
       1000,
       {0, 0},
       {-200, -200}},
      {"a descender overshoot too far below is reset to the flat edge",
       {{"p", -200, 500}, {"g", -300, 500}},
       1000,
       {0, 0},
       {-200, -200}},
      {"units per em 0 admits no baseline overshoot",
       {{"O", -12, 712}, {"H", 0, 700}},
       0,
       {0, 0, 700, 712},
       {}},
  };
  for (const AutoZonesCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = EmptyFont(1, c.upm);
    for (const Span& s : c.glyphs)
      AddSpan(*font, s.name, s.bottom, s.top);
    font->AutoZones();
    const MASTERINFO& m = font->masters.masters[0];
    EXPECT_EQ(StemList(m.blue_values, font->info.blue_values_num), c.blue);
    EXPECT_EQ(StemList(m.other_blues, font->info.other_blues_num), c.other);
  }
}

TEST(FontAutoZones, EveryMasterAndExistingZones) {
  auto font = EmptyFont(2);
  AddSpan(*font, "O", -10, 710, 20);
  AddSpan(*font, "x", 0, 500, 20);
  AddSpan(*font, "o", -10, 510, 20);
  AddSpan(*font, "H", 0, 700, 20);
  font->AutoZones();
  // The count is shared by all masters, so each of them must fill the same six values even where
  // one has no overshoot. The flat baseline is always 0 here: on master 1 the bottom of H is at
  // 20, yet the pair is 0, 0.
  ASSERT_EQ(font->info.blue_values_num, 6);
  EXPECT_EQ(StemList(font->masters.masters[0].blue_values, 6),
            (std::vector<int32_t>{-10, 0, 500, 510, 700, 710}));
  // Master 1 is raised by 20: its baseline overshoot lies above 0.
  EXPECT_EQ(StemList(font->masters.masters[1].blue_values, 6),
            (std::vector<int32_t>{0, 0, 520, 530, 720, 730}));

  // Blue values already there: nothing changes, other blues included.
  font->masters.masters[0].blue_values[2] = 444;
  font->info.other_blues_num = 0;
  // This glyph would yield a descender zone of -200, -200 if the zones were worked out again, so a
  // count still at 0 shows that the second call left the other blues alone.
  AddSpan(*font, "p", -200, 500);
  font->AutoZones();
  EXPECT_EQ(font->masters.masters[0].blue_values[2], 444);
  EXPECT_EQ(font->info.other_blues_num, 0);
}

// ---- kerning ----

struct KernPair {
  int32_t key;
  int v0;
  int v1;
  bool operator==(const KernPair&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KernPair& p) {
  return out << p.key << ":(" << p.v0 << "," << p.v1 << ")";
}

// A two-master font whose first glyph kerns with the pairs given.
std::unique_ptr<FONT> KerningFont(const std::vector<KernPair>& pairs) {
  auto font = EmptyFont(2);
  // Eight glyphs make every key from 0 to 7 the index of a real glyph.
  for (int i = 0; i < 8; ++i)
    AddSpan(*font, ("g" + std::to_string(i)).c_str(), 0, 100);
  GLYPH* g = font->glyphs.data()[0];
  for (const KernPair& p : pairs) {
    // The third argument selects the master, so each pair takes two calls, one per value.
    g->SetKerningPair(p.key, int16_t(p.v0), 0, 0, 0);
    g->SetKerningPair(p.key, int16_t(p.v1), 1, 0, 0);
  }
  return font;
}

std::vector<KernPair> PairsOf(const GLYPH& g) {
  std::vector<KernPair> out;
  // Keys without a value array count as no pairs, so the result is empty whatever the keys hold.
  if (!g.kerningValues) return out;
  EXPECT_EQ(g.kerningValues->count, g.kerningKeys.count);
  for (int32_t i = 0; i < g.kerningKeys.count; ++i) {
    // Values are stored pair after pair with one entry per master. The stride of 2 therefore fits
    // only fonts with two masters.
    const int16_t* v = g.kerningValues->data() + i * 2;
    out.push_back({g.kerningKeys.data()[i], v[0], v[1]});
  }
  return out;
}

struct KerningCase {
  const char* meaning;
  std::function<void(FONT&)> run;
  std::vector<KernPair> before;
  std::vector<KernPair> after;
};

// Size is judged without the sign, and a value equal to the limit stays: with 5, a -4 becomes 0
// while -5 is kept. A value is cleared only on the master treated, and the pair goes once it is 0
// on every master, so 7, 9 turns into 0, 9 and remains. The value -32768 has no positive
// counterpart in 16 bits and must still count as large. ResetKerning differs from the others: it
// keeps pairs that are 0 everywhere.
TEST(FontKerning, SmallValuesAndLargestPairs) {
  const KerningCase cases[] = {
      {"small values of one master become 0; pairs 0 everywhere go",
       [](FONT& f) { f.RemoveSmallKerning(5, 0); },
       {{1, -4, 30}, {2, 3, 0}, {3, -5, 0}, {4, 2, 2}},
       {{1, 0, 30}, {3, -5, 0}, {4, 0, 2}}},
      {"a negative master treats every master",
       [](FONT& f) { f.RemoveSmallKerning(5, -1); },
       {{1, -4, 30}, {2, 4, 4}, {3, -32768, 1}},
       {{1, 0, 30}, {3, -32768, 0}}},
      {"the n largest master values stay",
       [](FONT& f) { f.LimitKerningPairs(2, 0); },
       {{1, 10, 0}, {2, -50, 0}, {3, 30, 0}, {4, 5, 0}, {5, 7, 9}},
       {{2, -50, 0}, {3, 30, 0}, {5, 0, 9}}},
      {"n at or above the count only drops pairs 0 everywhere",
       [](FONT& f) { f.LimitKerningPairs(3, 0); },
       {{1, 10, 0}, {2, -50, 0}, {3, 0, 0}},
       {{1, 10, 0}, {2, -50, 0}}},
      {"n of 0 or below clears the master",
       [](FONT& f) { f.LimitKerningPairs(-1, 1); },
       {{1, 10, 3}, {2, 0, -50}},
       {{1, 10, 0}}},
      {"resetting a master",
       [](FONT& f) { f.ResetKerning(1); },
       {{1, 10, 3}, {2, 0, -50}},
       {{1, 10, 0}, {2, 0, 0}}},
      {"clearing", [](FONT& f) { f.ClearKerning(); }, {{1, 10, 3}}, {}},
  };
  for (const KerningCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = KerningFont({});
    // Straight into the arrays: pairs that are 0 everywhere are part of the case.
    GLYPH* g = font->glyphs.data()[0];
    g->kerningValues = std::make_unique<EXARRAY<int16_t>>();
    // The width makes one entry of the array hold the values of both masters. It must be set
    // before the first Append, which counts entries and not single numbers.
    g->kerningValues->width = 2;
    g->kerningValues->Init(true);
    for (const KernPair& p : c.before) {
      const int16_t values[2] = {int16_t(p.v0), int16_t(p.v1)};
      // Keys and values are appended together so that the pair at index i has its values at entry
      // i, as PairsOf expects.
      g->kerningKeys.Append(&p.key, 1);
      g->kerningValues->Append(values, 1);
    }
    c.run(*font);
    EXPECT_EQ(PairsOf(*g), c.after);
  }
}

TEST(FontKerning, CountsAndLimitsAcrossGlyphs) {
  auto font = KerningFont({{1, 10, 0}, {2, 0, -5}, {3, 7, 7}});
  GLYPH* first = font->glyphs.data()[0];
  GLYPH* second = font->glyphs.data()[1];
  second->SetKerningPair(0, -20, 0, 1, 0);  // -20 on both masters
  // A pair counts for a master only when its value there is not 0. Master 0 has keys 1 and 3 of
  // the first glyph and the pair of the second, which makes 3; master 1 has keys 2 and 3 and the
  // same pair. Masters outside the font give 0.
  EXPECT_EQ(font->CountKerningPairs(0), 3);
  EXPECT_EQ(font->CountKerningPairs(1), 3);
  EXPECT_EQ(font->CountKerningPairs(2), 0);
  EXPECT_EQ(font->CountKerningPairs(-1), 0);
  EXPECT_EQ(font->HasKerning(), 1);

  // Keys running ahead of their values are pairs without values yet.
  GLYPH* third = font->glyphs.data()[2];
  const int32_t keys[] = {4, 5};
  third->kerningKeys.Append(keys, 2);
  EXPECT_EQ(font->CountKerningPairs(0), 3);

  // The largest value of the whole font stays, whichever glyph holds it.
  font->LimitKerningPairs(1, 0);
  // The -20 of the second glyph is the largest on master 0, so 10 and 7 are cleared there. Key 1
  // is then 0 on both masters and goes, while key 3 survives through its 7 on master 1.
  EXPECT_EQ(PairsOf(*first), (std::vector<KernPair>{{2, 0, -5}, {3, 0, 7}}));
  EXPECT_EQ(PairsOf(*second), (std::vector<KernPair>{{0, -20, -20}}));

  font->RemoveSmallKerning(100, -1);
  EXPECT_EQ(font->HasKerning(), 0);
  EXPECT_EQ(font->CountKerningPairs(0), 0);
}

// ---- masks from another font ----

std::unique_ptr<CONTOUR> Square(int size) {
  auto c = std::make_unique<CONTOUR>(1);
  fixtures::AddSquare(*c, 0, 0, size);
  return c;
}

// Two fonts that differ in units per em, 1000 against 2000, so outlines and widths taken over are
// halved. The target has A, B and a glyph without a name; the source has A, C, an empty D and the
// composite E.
struct MaskFonts {
  std::unique_ptr<FONT> target = EmptyFont(2, 1000);
  std::unique_ptr<FONT> source = EmptyFont(2, 2000);

  MaskFonts() {
    for (const char* name : {"A", "B", ""}) {
      GLYPH* g = AddSpan(*target, name, 0, 50);
      if (!*name) g->SetName(nullptr);
      // The target glyphs start with a mask and a mask width of their own, so a test can tell
      // whether these were replaced, removed or left alone.
      g->mask = Square(10);
      g->maskWidth = 77;
    }
    // Source glyphs: master 1 twice as far out as master 0.
    auto add = [&](const char* name, int x0, int y0, int x1, int y1, int width) {
      auto* g = new GLYPH(2);
      g->SetName(name);
      AddNode(*g, nMOVE, [=](int, int m) { return SPOINT::Wrap(x0 * (m + 1), y0 * (m + 1)); });
      AddNode(*g, nLINE, [=](int, int m) { return SPOINT::Wrap(x1 * (m + 1), y1 * (m + 1)); });
      g->SetWidth(0, int16_t(width));
      g->SetWidth(1, int16_t(2 * width));
      source->glyphs.Append(&g, 1);
      return g;
    };
    add("A", 100, 0, 300, 400, 600);
    add("C", 0, 0, 200, 200, 400);
    auto* empty = new GLYPH(2);
    empty->SetName("D");  // no nodes: never added
    source->glyphs.Append(&empty, 1);
    // E is C moved right by 10, as a component only.
    auto* composite = new GLYPH(2);
    composite->SetName("E");
    composite->SetWidth(0, 500);
    composite->SetWidth(1, 500);
    SEACDATA c;
    // Index 1 is C, because the source glyphs are appended in the order A, C, D, E.
    c.index = 1;
    c.delta[0] = c.delta[1] = SPOINT::Wrap(10, 0);
    composite->components = std::make_unique<EXARRAY<SEACDATA>>();
    composite->components->Append(&c, 1);
    source->glyphs.Append(&composite, 1);
    source->info.weight_vector.count = 2;
    // The current instance of the source is master 1. Calls without weights must therefore deliver
    // coordinates twice those of master 0, before scaling.
    source->info.weight_vector.SetMaster(1);
  }

  GLYPH* Target(const char* name) { return target->GetGlyphByName(name); }
};

// Equal weights blend the two masters of A halfway: x runs from (100 + 200) / 2 = 150 to (300 +
// 600) / 2 = 450 and the top is (400 + 800) / 2 = 600. The width is (600 + 1200) / 2 = 900.
TEST(FontAssignMask, SameNamesOnly) {
  MaskFonts fonts;
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  fonts.target->AssignMask(fonts.source.get(), &half, 0);

  GLYPH* a = fonts.Target("A");
  ASSERT_TRUE(a->mask);
  // The blend (150, 0)-(450, 600) scaled by 1000 / 2000.
  EXPECT_EQ(Describe(*a->mask), "move 75,0 | line 225,300");
  EXPECT_EQ(a->maskWidth, 450);  // 900 x 0.5
  EXPECT_EQ(a->maskWeights.count, 2);
  // The old masks go as well from glyphs that find no partner in the source, so no glyph keeps a
  // mask from an earlier assignment.
  EXPECT_FALSE(fonts.Target("B")->mask) << "no glyph of that name in the source";
  EXPECT_FALSE(fonts.target->glyphs.data()[2]->mask) << "a glyph without a name";
  EXPECT_EQ(fonts.target->GlyphCount(), 3);
  EXPECT_EQ(fonts.target->modified, 1);
}

TEST(FontAssignMask, AddingTheMissingGlyphs) {
  MaskFonts fonts;
  // No weights: the source's current instance (master 1).
  fonts.target->AssignMask(fonts.source.get(), nullptr, FONT::kAddMissingGlyphs);

  // Master 1 of A runs from 200, 0 to 600, 800 and is halved by the scale.
  EXPECT_EQ(Describe(*fonts.Target("A")->mask), "move 100,0 | line 300,400");
  EXPECT_FALSE(fonts.Target("B")->mask);
  EXPECT_FALSE(fonts.target->glyphs.data()[2]->mask);
  ASSERT_EQ(fonts.target->GlyphCount(), 5) << "C and E added, D has no nodes";
  EXPECT_EQ(fonts.target->GetGlyphByName("D"), nullptr);

  GLYPH* c = fonts.Target("C");
  ASSERT_TRUE(c && c->mask);
  // A new glyph gets the master count of the target, and the one instance width is set on each of
  // its masters.
  EXPECT_EQ(c->Masters(), 2);
  EXPECT_EQ(c->NodeCount(), 0) << "the new glyph has only its mask";
  EXPECT_EQ(Describe(*c->mask), "move 0,0 | line 200,200");
  EXPECT_EQ(c->Width(0), 400);  // 800 x 0.5
  EXPECT_EQ(c->Width(1), 400);

  GLYPH* e = fonts.Target("E");
  ASSERT_TRUE(e && e->mask);
  // On master 1, C reaches from 0, 0 to 400, 400. The component moves it right by 10, and halving
  // 10 to 410 gives 5 to 205.
  EXPECT_EQ(Describe(*e->mask), "move 5,0 | line 205,200") << "the component decomposed";
  EXPECT_EQ(e->Width(0), 250);
}

// A scale of 1000 / 0 or 0 / 2000 would be undefined or flatten everything to 0. In both
// directions the coordinates and widths of master 1 are expected as they are.
TEST(FontAssignMask, UnitsPerEmZeroOnEitherSide) {
  for (bool sourceZero : {true, false}) {
    SCOPED_TRACE(sourceZero ? "source 0" : "target 0");
    MaskFonts fonts;
    (sourceZero ? fonts.source : fonts.target)->info.upm = 0;
    fonts.target->AssignMask(fonts.source.get(), nullptr, FONT::kAddMissingGlyphs);
    // No scale can be derived: the outlines come unscaled.
    EXPECT_EQ(Describe(*fonts.Target("A")->mask), "move 200,0 | line 600,800");
    EXPECT_EQ(fonts.Target("C")->Width(0), 800);
  }
}

TEST(FontAssignMask, AGlyphWithItsMaskSwappedInKeepsItsOutline) {
  MaskFonts fonts;
  GLYPH* a = fonts.Target("A");
  // The outline is recorded before the swap, as the reference for the check after the assignment.
  const std::string own = Describe(*a);
  // While swapped, the glyph shows its mask where the outline belongs. AssignMask has to swap back
  // before it replaces the mask, or it would overwrite the real outline.
  a->SwapMask();
  fonts.target->AssignMask(fonts.source.get(), nullptr, 0);
  EXPECT_EQ(a->maskSwapped, 0);
  EXPECT_EQ(Describe(*a), own);
  EXPECT_EQ(Describe(*a->mask), "move 100,0 | line 300,400");

  GLYPH* b = fonts.Target("B");
  const std::string ownB = Describe(*b);
  b->SwapMask();
  fonts.target->AssignMask(fonts.source.get(), nullptr, 0);
  EXPECT_EQ(Describe(*b), ownB) << "deleting the mask must not delete the outline";
  EXPECT_FALSE(b->mask);
}

TEST(FontAssignMask, NoSourceChangesNothing) {
  MaskFonts fonts;
  // A null source must return before any mask is removed, and it must not mark the font as
  // modified, unlike a real assignment, which sets the flag to 1.
  fonts.target->AssignMask(nullptr, nullptr, FONT::kAddMissingGlyphs);
  EXPECT_TRUE(fonts.Target("A")->mask);
  EXPECT_EQ(fonts.target->modified, 0);
}

// ---- chart order ----

TEST(FontChartOrder, StepsThroughCodesThenIndexes) {
  using namespace fixtures;
  // Names mode shows every glyph, the unencoded one at code 256 after the
  // encoding; before a chart is built no glyph is shown.
  constexpr int kNames = FONT::kNamesMode;
  constexpr int kUnbuilt = 0;
  constexpr int kSkip = FONT::kSkipEmpty;
  // While the chart shows the current glyph, a step goes to the neighbouring code. An empty code
  // gives -1 as the glyph but still reports the code, such as 0x46 after E, whereas kSkipEmpty
  // runs on to the next shown glyph, or to -1 for both when there is none. A glyph the chart does
  // not show steps by table index, and the code reported is then that index.
  struct {
    const char* meaning;
    int mode;
    bool next;
    int32_t glyph;
    int flags;
    int32_t result;
    int32_t code;
  } cases[] = {
      {"next code", kNames, true, kA, 0, kB, 0x42},
      {"next code is empty", kNames, true, kE, 0, -1, 0x46},
      {"next skipping empty codes", kNames, true, kE, kSkip, kAcute, 0xB4},
      {"next from the encoding to the unencoded glyph", kNames, true, kCcedilla, kSkip, kOrnament,
       256},
      {"next from the last code", kNames, true, kOrnament, kSkip, -1, -1},
      {"previous code", kNames, false, kB, 0, kA, 0x41},
      {"previous code is empty", kNames, false, kA, 0, -1, 0x40},
      {"previous skipping empty codes", kNames, false, kAcute, kSkip, kE, 0x45},
      {"previous from the first shown code", kNames, false, kA, kSkip, -1, -1},
      {"an unshown glyph steps by index, up", kUnbuilt, true, kOrnament, 0, kAacute, kAacute},
      {"an unshown glyph steps by index, down", kUnbuilt, false, kOrnament, 0, kE, kE},
      {"below index 0 there is none", kUnbuilt, false, -1, 0, -1, -1},
      {"after the last glyph there is none", kUnbuilt, true, kCedilla, kSkip, -1, -1},
      {"an index past the table is no glyph", kUnbuilt, true, 100, 0, -1, -1},
      {"from far past the table, skipping, down to the last glyph", kUnbuilt, false, 1000000, kSkip,
       kCedilla, kCedilla},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    fixtures::FixtureFont shown(c.mode);
    const FONT& font = shown.font;
    // A start value that no case expects, so the check of the code fails if the call leaves it
    // unwritten, also when it returns -1.
    int32_t code = 12345;
    const int32_t got = c.next ? font.NextGlyphInChart(c.glyph, c.flags, &code)
                               : font.PrevGlyphInChart(c.glyph, c.flags, &code);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(code, c.code);
    // The pointer for the code is optional, and leaving it out must not change the glyph returned.
    EXPECT_EQ(c.next ? font.NextGlyphInChart(c.glyph, c.flags, nullptr)
                     : font.PrevGlyphInChart(c.glyph, c.flags, nullptr),
              c.result);
  }
}

TEST(FontChartOrder, EmptySlotsAreSkippedByIndex) {
  auto font = EmptyFont();
  for (const char* name : {"a", "b", "c", "d"})
    AddSpan(*font, name, 0, 10);
  delete font->glyphs.data()[1];
  // The slot stays in the table as null, so the indexes of the later glyphs do not move and no
  // pointer to the deleted glyph remains.
  font->glyphs.data()[1] = nullptr;
  int32_t code = 0;
  EXPECT_EQ(font->NextGlyphInChart(0, 0, &code), 1) << "the slot itself, without the flag";
  // Without a chart the step goes by index: the empty slot 1 is passed over in both directions,
  // from 0 to 2 here and from 2 to 0 below.
  EXPECT_EQ(font->NextGlyphInChart(0, FONT::kSkipEmpty, &code), 2);
  EXPECT_EQ(font->PrevGlyphInChart(2, FONT::kSkipEmpty, &code), 0);
  EXPECT_EQ(code, 0);
}

}  // namespace
