/*
 * Checks the rounding helpers, the point type and the state an interpreter takes from a font and a
 * glyph. That state comes in pairs: the base lists of zones and stems stay in font units while the
 * plain lists are rebuilt by SetPPM, and the base outline is scaled too but keeps the unhinted
 * positions. Binding fills the lists, SetPPM scales them, and the interpolation passes compare
 * moved points with their base positions. Coordinates are 64ths, of a font unit before scaling and
 * of a pixel after it. Values near the integer limits are expected to clamp, not to wrap.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../support/outline_fixtures.h"
#include "hinting/tth_interpreter.h"
#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/hinting_fixtures.h"

namespace {

using hintfix::MakeFont;
using hintfix::SetBlues;
using hintfix::Stem;

// A glyph of one master from (kind, x, y) nodes.
std::unique_ptr<GLYPH> MakeGlyph(std::initializer_list<std::tuple<uint16_t, int, int>> nodes,
                                 int16_t width = 600) {
  // With one master, one coordinate set per node and one advance width at index 0 are enough.
  auto g = std::make_unique<GLYPH>(1);
  for (auto [kind, x, y] : nodes) {
    // A curve node takes three coordinate pairs. All three are the same point here, so it makes no
    // difference which of them is the end and which are the controls.
    if (kind == nCURVE)
      fixtures::AddNode(*g, kind, {{x, y}, {x, y}, {x, y}});
    else
      fixtures::AddNode(*g, kind, {{x, y}});
  }
  g->SetWidth(0, width);
  return g;
}

// The font's list stores a raw pointer, so the unique_ptr has to let go first; otherwise the glyph
// would be freed on return and the list would dangle. The returned pointer is borrowed and lets a
// test keep working on the glyph.
GLYPH* AddGlyph(FONT& f, std::unique_ptr<GLYPH> g) {
  GLYPH* p = g.release();
  f.glyphs.Append(&p, 1);
  return p;
}

// Builds a point directly in 64ths, without a glyph. The defaults describe an on-curve point that
// no command has touched.
TTH_POINT At(int32_t x, int32_t y, int16_t mode = TTH_POINT::kOnCurve, int16_t state = 0) {
  TTH_POINT p;
  p.x = x;
  p.y = y;
  p.mode = mode;
  p.state = state;
  return p;
}

// Puts a zone list on one line, so that a mismatch shows every position and width at once. An
// empty list gives an empty string.
std::string Zones(const std::vector<TTH_ZONE>& zones) {
  std::string s;
  for (const TTH_ZONE& z : zones)
    s += "(" + std::to_string(z.position) + "," + std::to_string(z.width) + ")";
  return s;
}

}  // namespace

// The table pins the tie and sign rules. Grid rounding sends ties away from zero, so 32 gives 64
// and -32 gives -64. Half-grid cuts towards zero and then adds 32 with the sign of the value: 127
// becomes 64, then 96. Double-grid works in steps of 32. Down cuts towards zero and up goes away
// from it, leaving 0 alone.
TEST(TthRounding, FiveFunctionsOnBothSignsAndAtTheEnds) {
  using Fn = int32_t (*)(int32_t);
  struct Case {
    const char* name;
    Fn fn;
    int32_t v;
    int32_t expected;
  };
  // The two ends of the range behave differently. INT32_MIN is a multiple of 64 and rounds to
  // itself, while INT32_MAX is not, and its next multiple, 2^31, does not fit, so it has to clamp.
  const Case cases[] = {
      {"grid 32", RoundGrid26, 32, 64},
      {"grid -32", RoundGrid26, -32, -64},
      {"grid 31", RoundGrid26, 31, 0},
      {"grid -95", RoundGrid26, -95, -64},
      {"grid max saturates", RoundGrid26, INT32_MAX, INT32_MAX},
      {"grid min", RoundGrid26, INT32_MIN, INT32_MIN},
      {"half 0", RoundHalfGrid26, 0, 32},
      {"half -1", RoundHalfGrid26, -1, -32},
      {"half 127", RoundHalfGrid26, 127, 96},
      {"half max", RoundHalfGrid26, INT32_MAX, 2147483616},
      {"half min saturates", RoundHalfGrid26, INT32_MIN, INT32_MIN},
      {"double 15", RoundDoubleGrid26, 15, 0},
      {"double 16", RoundDoubleGrid26, 16, 32},
      {"double -16", RoundDoubleGrid26, -16, -32},
      {"double max saturates", RoundDoubleGrid26, INT32_MAX, INT32_MAX},
      {"down -70", RoundDown26, -70, -64},
      {"down 127", RoundDown26, 127, 64},
      {"down min", RoundDown26, INT32_MIN, INT32_MIN},
      {"up -1", RoundUp26, -1, -64},
      {"up 1", RoundUp26, 1, 64},
      {"up 0", RoundUp26, 0, 0},
      {"up max saturates", RoundUp26, INT32_MAX, INT32_MAX},
      {"up min saturates", RoundUp26, INT32_MIN + 1, INT32_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fn(c.v), c.expected) << c.name;
}

// Covers the integer and the floating-point form. Converting a double that does not fit, or a NaN,
// to an integer is undefined in C++, so such values must be caught before the cast. NaN becomes 0,
// and fractions are cut towards zero: -7.9 gives -7.
TEST(TthRounding, SaturationOfWideAndNonFiniteValues) {
  EXPECT_EQ(SaturateToInt32(int64_t(1) << 40), INT32_MAX);
  EXPECT_EQ(SaturateToInt32(-(int64_t(1) << 40)), INT32_MIN);
  EXPECT_EQ(SaturateToInt32(int64_t(-5)), -5);
  EXPECT_EQ(SaturateToInt32(std::nan("")), 0);
  EXPECT_EQ(SaturateToInt32(1e300), INT32_MAX);
  EXPECT_EQ(SaturateToInt32(-1e300), INT32_MIN);
  EXPECT_EQ(SaturateToInt32(-7.9), -7);
}

TEST(TthPoint, ConversionsAndScaling) {
  struct Case {
    int32_t c;
    int32_t pixels;
  };
  // Halves go down, not away from zero: 32 is half a pixel and gives 0, -32 gives -1, and 96 gives
  // 1. The y coordinate carries the negated value, so one point tests both signs.
  for (auto [c, pixels] :
       {Case{32, 0}, Case{33, 1}, Case{-32, -1}, Case{-33, -1}, Case{96, 1}, Case{0, 0}}) {
    EXPECT_EQ(At(c, -c).ToPixels(), (IPOINT{pixels, RoundHalfDown(-c / 64.0)})) << c;
  }
  EXPECT_EQ(At(96, -32).ToDouble(), (DPOINT{1.5, -0.5}));

  TTH_POINT p = At(0, 0, TTH_POINT::kOffCurve);
  // Units are multiplied by 64, so 10 becomes 640 and -3 becomes -192. The state is replaced while
  // the off-curve mode stays.
  p.SetFromUnits(IPOINT{10, -3}, 2);
  EXPECT_EQ(p.GetXY(), (IPOINT{640, -192}));
  EXPECT_EQ(p.mode, TTH_POINT::kOffCurve);
  EXPECT_EQ(p.state, 2);
  // Set takes the coordinates as they are, already in 64ths, in contrast to SetFromUnits.
  p.Set(IPOINT{5, 6}, 1);
  EXPECT_EQ(p.GetXY(), (IPOINT{5, 6}));
  EXPECT_EQ(p.state, 1);

  struct ScaleCase {
    int32_t c, upm, ppm, expected;
  };
  // The scaled value is c * ppm / upm with halves going down: -100 * 5 / 1000 is -0.5 and gives
  // -1. In the last two rows the product alone passes 32 bits, and the quotient, about 8.6e9 in
  // size, clamps.
  const ScaleCase scales[] = {
      {640, 1000, 100, 64},  // 64.0
      {32000, 1000, 12, 384},
      {-100, 1000, 5, -1},  // -0.5 goes down
      {100, 1000, 5, 0},    // 0.5 goes down
      {32767 * 64, 16, 65535, INT32_MAX},
      {-32768 * 64, 16, 65535, INT32_MIN},
  };
  for (const ScaleCase& s : scales) {
    TTH_POINT q = At(s.c, s.c);
    q.Scale(s.upm, s.ppm);
    EXPECT_EQ(q.x, s.expected) << s.c << " " << s.ppm;
    EXPECT_EQ(q.y, s.expected) << s.c << " " << s.ppm;
  }
  // An em of 0 would mean a division by zero; the point is left unchanged instead.
  TTH_POINT q = At(7, 8);
  q.Scale(0, 12);
  EXPECT_EQ(q.GetXY(), (IPOINT{7, 8}));

  // Each setter writes its own axis and adds the offset with clamping. The second call leaves the
  // x of the first in place, although its source point has x 0.
  TTH_POINT r;
  r.SetXFrom(At(INT32_MAX, 0), 100);
  r.SetYFrom(At(0, INT32_MIN), -100);
  EXPECT_EQ(r.GetXY(), (IPOINT{INT32_MAX, INT32_MIN}));
  r.SetXFrom(At(10, 0), -3);
  EXPECT_EQ(r.x, 7);
}

// Zones come from pairs of values. The first pair is a bottom zone placed at its upper edge, so
// {-15, 0} gives position 0 and width 15. Later pairs are top zones placed at their lower edge,
// and the other blues are again bottom zones.
TEST(TthInterpreter, ZonesFromTheFirstMaster) {
  struct Case {
    const char* name;
    std::vector<int32_t> blues;
    std::vector<int32_t> others;
    int32_t blueCount;  // -1: the size of blues
    std::string bottom;
    std::string top;
  };
  const Case cases[] = {
      {"one pair gives one bottom zone", {-15, 0}, {}, -1, "(0,15)", ""},
      {"further pairs are top zones",
       {-15, 0, 500, 515, 700, 720},
       {},
       -1,
       "(0,15)",
       "(500,15)(700,20)"},
      {"other blues follow the baseline zone",
       {-15, 0},
       {-250, -235, -100, -90},
       -1,
       "(0,15)(-235,15)(-90,10)",
       ""},
      {"odd count drops the last value", {-15, 0, 500}, {}, 3, "(0,15)", ""},
      {"count past the array is held to it",
       {-15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {},
       99,
       "(0,15)",
       "(1,1)(3,1)(5,1)(7,1)(9,1)(11,1)"},
      {"negative count gives none", {-15, 0}, {}, -4, "", ""},
      {"widths saturate", {INT32_MIN, INT32_MAX}, {}, -1, "(2147483647,2147483647)", ""},
  };
  for (const Case& c : cases) {
    auto font = MakeFont();
    SetBlues(*font, c.blues, c.others);
    // Set after SetBlues so that the count disagrees with the array. The reader must limit it to
    // the array and cope with a negative count, which is -4 in the table because -1 already means
    // no override.
    if (c.blueCount != -1) font->info.blue_values_num = c.blueCount;
    TTH_INTERPRETER in(nullptr, font.get());
    EXPECT_EQ(Zones(in.bottom_zones), c.bottom) << c.name;
    EXPECT_EQ(Zones(in.top_zones), c.top) << c.name;
    // No SetPPM has followed the binding, so both lists still hold the same font units.
    EXPECT_EQ(in.base_bottom_zones, in.bottom_zones) << c.name;
    EXPECT_EQ(in.base_top_zones, in.top_zones) << c.name;
  }
}

// SetFont takes the em, the zones and the stem widths. An interpreter without a font works with an
// em of 1000.
TEST(TthInterpreter, BindingWithAndWithoutFont) {
  auto font = MakeFont(2048);
  SetBlues(*font, {-15, 0});
  // The stem width of -1 checks the reading of a 16-bit field: its bits read as unsigned are
  // 65535.
  font->ttinfo.hstem_data.Append(std::array{Stem(80), Stem(-1)}.data(), 2);
  font->ttinfo.vstem_data.Append(std::array{Stem(90)}.data(), 1);
  TTH_INTERPRETER in;
  EXPECT_EQ(in.upm, 1000);
  EXPECT_EQ(in.ppm, TTH_INTERPRETER::kDefaultPPM);
  EXPECT_TRUE(in.outline.empty());
  in.SetFont(font.get());
  EXPECT_EQ(in.upm, 2048);
  EXPECT_EQ(in.hstems, (std::vector<int32_t>{80, 65535}));  // widths read unsigned
  EXPECT_EQ(in.vstems, (std::vector<int32_t>{90}));
  EXPECT_EQ(in.base_hstems, in.hstems);
  // Unbinding the font keeps the lists and returns to 1000 units.
  in.SetFont(nullptr);
  EXPECT_EQ(in.upm, 1000);
  EXPECT_EQ(in.font, nullptr);
  EXPECT_EQ(Zones(in.bottom_zones), "(0,15)");
  EXPECT_EQ(in.vstems, (std::vector<int32_t>{90}));
}

// Point numbers equal node numbers because a node gives one point, and the two extra points, the
// origin and the advance width, come last. Commands address points by these numbers, so a change
// in the count would shift the meaning of stored programs.
TEST(TthInterpreter, OutlineHasOnePointPerNodeAndTwoExtraPoints) {
  auto glyph = MakeGlyph({{nMOVE, 10, 20},
                          {nLINE, 30, 20},
                          {nCURVE, 30, 40},
                          {nOFF, 20, 50},
                          {nMOVE, 100, 100},
                          {nLINE, 110, 100}},
                         500);
  struct Case {
    const char* name;
    uint16_t upm;  // 0: no font
    SPOINT zero;
    // How far below the baseline the extra points lie, in font units. The values fit a fiftieth of
    // the em cut to an integer: 2048 / 50 is 40.96 and gives 40.
    int32_t below;
  };
  for (const Case& c :
       {Case{"no font", 0, {0, 0}, 20}, Case{"upm 1000", 1000, {0, 0}, 20},
        Case{"upm 2048", 2048, {0, 0}, 40}, Case{"zero point", 1000, {5, -7}, 20}}) {
    auto font = MakeFont(c.upm ? c.upm : 1000);
    TTH_INTERPRETER in;
    // Must be set before Init, which subtracts it while building the outline. With (5, -7), node
    // (30, 40) lands at (25 * 64, 47 * 64).
    in.zero_point = c.zero;
    in.Init(glyph.get(), c.upm ? font.get() : nullptr);
    ASSERT_EQ(in.outline.size(), 8u) << c.name;
    EXPECT_EQ(in.base_outline.size(), 8u) << c.name;
    // 17 joins the contour-start and on-curve bits, and 2 is off-curve. The extra points carry 17
    // as well, so each is a contour of its own and a walk along the last real contour stops before
    // them.
    const int16_t modes[] = {17, 1, 1, 2, 17, 1, 17, 17};
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(in.outline[i].mode, modes[i]) << c.name << " " << i;
      EXPECT_EQ(in.outline[i].state, 0) << c.name << " " << i;
    }
    EXPECT_EQ(in.outline[2].GetXY(), (IPOINT{(30 - c.zero.x) * 64, (40 - c.zero.y) * 64}))
        << c.name;
    EXPECT_EQ(in.outline[6].GetXY(), (IPOINT{-c.zero.x * 64, -(c.zero.y + c.below) * 64}))
        << c.name;
    EXPECT_EQ(in.outline[7].GetXY(), (IPOINT{(500 - c.zero.x) * 64, -(c.zero.y + c.below) * 64}))
        << c.name;
    EXPECT_EQ(in.glyph, glyph.get());
  }
  TTH_INTERPRETER empty;
  // Binding a null glyph after a real one must empty both outlines; otherwise the points of the
  // old glyph would remain.
  empty.SetGlyph(glyph.get());
  empty.SetGlyph(nullptr);
  EXPECT_TRUE(empty.outline.empty());
  EXPECT_TRUE(empty.base_outline.empty());
}

// Decomposition and the change to quadratic curves must not reach the glyph being edited. The test
// describes the composite before and after binding and checks that its component is still there.
TEST(TthInterpreter, CompositeIsDecomposedOnACopyOnlyWithAFont) {
  auto font = MakeFont();
  // Glyph 0: a cubic shape; glyph 1: a composite of it shifted, with one own
  // contour.
  auto cubic = MakeGlyph({{nMOVE, 0, 0}});
  fixtures::AddNode(*cubic, nCURVE, {{300, 300}, {0, 200}, {100, 300}});
  fixtures::AddNode(*cubic, nLINE, {{0, 300}});
  AddGlyph(*font, std::move(cubic));
  GLYPH* composite = AddGlyph(*font, MakeGlyph({{nMOVE, 500, 0}, {nLINE, 600, 0}}));
  SEACDATA c;
  c.index = 0;
  // The delta is an array, so each entry gets the same shift and the result does not depend on
  // which one is read.
  for (SPOINT& d : c.delta)
    d = SPOINT(1000, 0);
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  composite->components->Append(&c, 1);
  const std::string before = fixtures::Describe(*composite);

  TTH_INTERPRETER in(composite, font.get());
  EXPECT_EQ(in.glyph, composite);
  EXPECT_EQ(fixtures::Describe(*composite), before);
  ASSERT_TRUE(composite->components);
  EXPECT_EQ(composite->components->Count(), 1);
  // The component's points are there, moved; the cubic became quadratic, so
  // off-curve points appear.
  bool shifted = false;
  bool offCurve = false;
  // Leaves out the two extra points. Writing the bound as i + 2 < size avoids the unsigned
  // wraparound that size - 2 would give on a short outline.
  for (size_t i = 0; i + 2 < in.outline.size(); ++i) {
    shifted |= in.outline[i].x == 1000 * 64 && in.outline[i].y == 0;
    offCurve |= in.outline[i].mode == TTH_POINT::kOffCurve;
  }
  EXPECT_TRUE(shifted);
  EXPECT_TRUE(offCurve);
  // Four would be the composite's own two nodes and the extra points; more means the component
  // added some.
  EXPECT_GT(in.outline.size(), 4u);

  // Without a font the component's index cannot be looked up, so just the composite's own two
  // nodes and the extra points remain.
  TTH_INTERPRETER alone(composite, nullptr);
  ASSERT_EQ(alone.outline.size(), 4u);
  EXPECT_EQ(alone.outline[1].GetXY(), (IPOINT{600 * 64, 0}));
}

// Scaled positions are whole pixels in 64ths, while scaled widths are plain pixel counts. The
// delta for a zone and size is added to the rounded position, and the sum is rounded again.
TEST(TthInterpreter, ZonesScaleWithSizeAndPerSizeDelta) {
  auto font = MakeFont();
  SetBlues(*font, {-15, 0, 500, 515}, {-250, -235});
  // Zone numbers: bottom (0,15) is 0, bottom (-235,15) is 1, top (500,15) is 2.
  font->ttinfo.SetPPMRecord(2, 12, 8);
  // The shift counts eighths of a pixel, so -4 is half a pixel down. At 13 ppm, -235 units round
  // to -3 pixels or -192; less 32 that is -224, which rounds to -256.
  font->ttinfo.SetPPMRecord(1, 13, -4);
  struct Case {
    int32_t ppm;
    std::string bottom;
    std::string top;
  };
  const Case cases[] = {
      {12, "(0,0)(-192,0)", "(448,0)"},  // 500 -> 6 px, delta one pixel up
      {13, "(0,0)(-256,0)", "(448,0)"},  // -235 -> -3 px, half a pixel down, rounded away
      {67, "(0,1)(-1024,1)", "(2176,1)"},
  };
  TTH_INTERPRETER in(nullptr, font.get());
  for (const Case& c : cases) {
    in.SetPPM(c.ppm);
    EXPECT_EQ(Zones(in.bottom_zones), c.bottom) << c.ppm;
    EXPECT_EQ(Zones(in.top_zones), c.top) << c.ppm;
    EXPECT_EQ(Zones(in.base_top_zones), "(500,15)") << c.ppm;
  }
  // TopZone and BottomZone count within their own list, unlike the zone numbers of the size
  // records, which run through the bottom zones and on into the top ones.
  EXPECT_EQ(in.TopZone(0), in.top_zones[0]);
  EXPECT_EQ(in.BottomZone(1), in.bottom_zones[1]);
  for (int32_t i : {-1, 1, 1000, INT32_MIN})
    EXPECT_EQ(in.TopZone(i), TTH_ZONE{}) << i;
  for (int32_t i : {-1, 2, 1000, INT32_MIN})
    EXPECT_EQ(in.BottomZone(i), TTH_ZONE{}) << i;
  // A look-up outside the list answers with a default zone and must not add one.
  EXPECT_EQ(in.top_zones.size(), 1u);
  EXPECT_EQ(in.bottom_zones.size(), 2u);
}

// With thresholds set, the size picks the pixel count directly; without them the width is scaled,
// rounded and held to at least one pixel. 80 units at 20 ppm are 1.6 and give 2.
TEST(TthInterpreter, StemsScaleByFormulaOrThresholds) {
  struct Case {
    const char* name;
    TTINFO_STEMRECORD record;
    int32_t ppm;
    int32_t pixels;
  };
  // With ppm2 and ppm3 at zero the formula applies, although 20 is past the ppm4 of 5. From ppm5
  // on the formula returns with a floor of five: at 50 ppm, 80 units make 4 but 5 is used, and at
  // 200 they make 16.
  const Case cases[] = {
      {"formula at 12", Stem(80), 12, 1},
      {"formula at 20", Stem(80), 20, 2},
      {"formula at least one", Stem(0), 12, 1},
      {"formula with only ppm4 set", Stem(80, {0, 0, 5}), 20, 2},
      {"below ppm2", Stem(80, {20, 30, 40, 50}), 19, 1},
      {"at ppm2", Stem(80, {20, 30, 40, 50}), 20, 2},
      {"at ppm3", Stem(80, {20, 30, 40, 50}), 30, 3},
      {"below ppm5", Stem(80, {20, 30, 40, 50}), 49, 4},
      {"at ppm5 at least five", Stem(80, {20, 30, 40, 50}), 50, 5},
      {"past ppm5 the formula", Stem(80, {20, 30, 40, 50}), 200, 16},
  };
  for (const Case& c : cases) {
    auto font = MakeFont();
    font->ttinfo.hstem_data.Append(&c.record, 1);
    font->ttinfo.vstem_data.Append(&c.record, 1);
    TTH_INTERPRETER in(nullptr, font.get());
    in.SetPPM(c.ppm);
    EXPECT_EQ(in.hstems, (std::vector<int32_t>{c.pixels})) << c.name;
    EXPECT_EQ(in.vstems, (std::vector<int32_t>{c.pixels})) << c.name;
    EXPECT_EQ(in.base_hstems, (std::vector<int32_t>{c.record.width})) << c.name;
  }
}

// Covers the special arguments of SetPPM: 0 becomes size 1, and -1 keeps the current size but
// rebuilds the lists.
TEST(TthInterpreter, SizesZeroNegativeAndRebuilding) {
  auto font = MakeFont();
  font->ttinfo.vstem_data.Append(std::array{Stem(80)}.data(), 1);
  auto glyph = MakeGlyph({{nMOVE, 1000, 500}, {nLINE, 0, 0}});
  TTH_INTERPRETER in(glyph.get(), font.get());
  EXPECT_EQ(in.ppm, TTH_INTERPRETER::kDefaultPPM);

  // 0 takes the smallest size: points scale by 1/upm and stems stay usable.
  in.SetPPM(0);
  EXPECT_EQ(in.ppm, 1);
  EXPECT_EQ(in.outline[0].GetXY(), (IPOINT{64, 32}));
  EXPECT_EQ(in.vstems, (std::vector<int32_t>{1}));
  // The distance is given in 64ths of a font unit and compared with the base width, so the check
  // still works at the smallest size.
  int32_t stem = 0;
  in.CheckVStemDistance(stem, 80 * 64);
  EXPECT_EQ(stem, 0);

  in.SetPPM(20);
  // Changes to the lists are dropped by the next SetPPM; -1 rescales at 20.
  in.outline[0].x = 1;
  in.outline[0].state = 3;
  in.vstems[0] = 99;
  in.SetPPM(-1);
  EXPECT_EQ(in.ppm, 20);
  EXPECT_EQ(in.outline[0].GetXY(), (IPOINT{1280, 640}));
  EXPECT_EQ(in.outline[0].state, 0);
  EXPECT_EQ(in.vstems, (std::vector<int32_t>{2}));
  // The base outline is scaled along with the plain one. It holds the unhinted positions at the
  // current size, not font units.
  EXPECT_EQ(in.base_outline[0].GetXY(), in.outline[0].GetXY());

  // upm 0 scales nothing but still takes the size.
  in.upm = 0;
  in.outline[0].x = 5;
  in.SetPPM(30);
  EXPECT_EQ(in.ppm, 30);
  EXPECT_EQ(in.outline[0].x, 5);
}

// An em of 16 with coordinates at the 16-bit limits makes the products leave 32 bits at every size
// tried. The signs must survive the clamping.
TEST(TthInterpreter, LargeSizesAndCoordinatesSaturate) {
  auto font = MakeFont(16);
  SetBlues(*font, {-32768, 32767, 32000, 32767}, {INT32_MIN, INT32_MIN + 1});
  font->ttinfo.hstem_data.Append(std::array{Stem(32767, {1, 2, 3, 4})}.data(), 1);
  // This lifts the lowest zone at size 32767. The result must still be INT32_MIN, so clamping
  // first and then adding the delta would be wrong.
  font->ttinfo.SetPPMRecord(1, 32767, 32767);
  auto glyph = MakeGlyph({{nMOVE, 32767, -32768}, {nLINE, -32768, 32767}}, 32767);
  TTH_INTERPRETER in(glyph.get(), font.get());
  for (int32_t size : {65535, 32767, INT32_MAX}) {
    in.SetPPM(size);
    EXPECT_EQ(in.outline[0].GetXY(), (IPOINT{INT32_MAX, INT32_MIN})) << size;
    EXPECT_EQ(in.outline[1].GetXY(), (IPOINT{INT32_MIN, INT32_MAX})) << size;
    EXPECT_EQ(in.outline[3].x, INT32_MAX) << size;
    ASSERT_EQ(in.bottom_zones.size(), 2u);
    EXPECT_EQ(in.bottom_zones[0].position, INT32_MAX) << size;
    EXPECT_EQ(in.bottom_zones[1].position, INT32_MIN) << size;
    EXPECT_EQ(in.top_zones[0].position, INT32_MAX) << size;
    EXPECT_GT(in.bottom_zones[0].width, 0) << size;
    EXPECT_GE(in.hstems[0], 5) << size;
  }
  // Past what 64 bits hold unchecked: width x size and 2 x width x size.
  EXPECT_EQ(in.bottom_zones[0].width, INT32_MAX);
  EXPECT_EQ(in.hstems[0], INT32_MAX);
  // The list is written by hand and the font unbound, so SetPPM scales what is there. The negative
  // width still comes out as one pixel.
  in.base_vstems = {INT32_MIN, INT32_MAX};
  in.SetFont(nullptr);
  in.SetPPM(-1);
  EXPECT_EQ(in.vstems, (std::vector<int32_t>{1, INT32_MAX}));
}

// The check sets a stem number to -1 when the measured distance does not suit the width. For width
// 50 the accepted range is 25 to 100 units, half to double, ends included and sign ignored.
TEST(TthInterpreter, StemDistanceCheck) {
  struct Case {
    int32_t stem;
    int32_t distance;
    int32_t expected;
  };
  // INT32_MIN is in the table because its absolute value does not fit in 32 bits. Numbers that
  // name no stem, such as -2 or 2 here, are handed back unchanged.
  const Case cases[] = {
      {0, 101 * 64, -1}, {0, 24 * 64, -1},  {0, 100 * 64, 0},   {0, 25 * 64, 0},
      {0, -100 * 64, 0}, {0, 0, -1},        {0, INT32_MIN, -1}, {1, 50 * 64, -1},  // width 0
      {-1, 0, -1},       {-2, 50 * 64, -2}, {2, 0, 2},          {INT32_MAX, 0, INT32_MAX},
  };
  TTH_INTERPRETER in;
  in.base_vstems = {50, 0};
  in.base_hstems = {10};
  for (const Case& c : cases) {
    int32_t stem = c.stem;
    in.CheckVStemDistance(stem, c.distance);
    EXPECT_EQ(stem, c.expected) << c.stem << " " << c.distance;
  }
  // The horizontal check reads the horizontal widths.
  int32_t stem = 0;
  // 50 units suit vertical stem 0 but are more than twice the horizontal width of 10, so -1 shows
  // which list was read.
  in.CheckHStemDistance(stem, 50 * 64);
  EXPECT_EQ(stem, -1);
  stem = 0;
  in.CheckHStemDistance(stem, 10 * 64);
  EXPECT_EQ(stem, 0);
}

// An index outside the outline yields a spare point. A write through it is harmless to the
// outline, but it is lost at the next such call, so the reference must not be kept.
TEST(TthInterpreter, PointsOutsideNeverGrowTheOutline) {
  auto glyph = MakeGlyph({{nMOVE, 10, 20}, {nLINE, 30, 40}});
  TTH_INTERPRETER in(glyph.get(), nullptr);
  for (int32_t i : {-1, 4, 1000, INT32_MIN, INT32_MAX}) {
    TTH_POINT& p = in.Point(i);
    EXPECT_EQ(p.GetXY(), (IPOINT{0, 0})) << i;
    EXPECT_EQ(p.mode, 0) << i;
    EXPECT_EQ(p.state, 0) << i;
    p.x = 77;
    p.state = 3;
    // The next call starts from a clean point again.
    EXPECT_EQ(in.Point(i).x, 0) << i;
    EXPECT_EQ(in.Point(i).state, 0) << i;
    EXPECT_EQ(in.BasePoint(i).GetXY(), (IPOINT{0, 0})) << i;
    EXPECT_EQ(in.BasePoint(i).mode, 0) << i;
  }
  EXPECT_EQ(in.outline.size(), 4u);
  EXPECT_EQ(in.base_outline.size(), 4u);
  // Inside the outline the reference is the element itself; commands rely on this to move points.
  EXPECT_EQ(&in.Point(1), &in.outline[1]);
  EXPECT_EQ(&in.BasePoint(1), &in.base_outline[1]);
}

// The references have base positions a and b and current positions A and B. Between them both
// forms map v linearly: 320 of 0..640 onto 0..704 gives 352. Outside they differ: the plain form
// continues the line, so 700 gives 770, while the inside form shifts by the nearer reference's
// move, so 700 gives 764.
TEST(TthInterpolate, SinglePointRules) {
  struct Case {
    const char* name;
    int32_t v, a, b, A, B;
    int32_t plain;   // InterpolateX
    int32_t inside;  // InterpolateInsideX
  };
  // Equal references leave no span to divide by. A point below them takes the move of the first,
  // 50 + 64 = 114, and one at or above takes the move of the second, 150 + 128 = 278. The wide
  // span needs 64-bit differences.
  const Case cases[] = {
      {"equal refs, below", 50, 100, 100, 164, 228, 114, 114},
      {"equal refs, at", 100, 100, 100, 164, 228, 228, 228},
      {"equal refs, above", 150, 100, 100, 164, 228, 278, 278},
      {"between", 320, 0, 640, 0, 704, 352, 352},
      {"beyond second", 700, 0, 640, 0, 704, 770, 764},
      {"before first", -64, 0, 640, 10, 704, -59, -54},
      {"reversed refs, beyond the first", 700, 640, 0, 704, 0, 770, 764},
      {"reversed refs, below the second", -64, 640, 0, 704, 10, -59, -54},
      {"ends included", 640, 0, 640, 0, 704, 704, 704},
      {"extrapolation saturates", INT32_MAX, 0, 1, 0, INT32_MAX, INT32_MAX, INT32_MAX},
      {"shift saturates", INT32_MIN, 0, 0, INT32_MIN, 0, INT32_MIN, INT32_MIN},
      {"wide span", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    TTH_POINT p = At(c.v, c.v);
    // The unused axis of the references is 0, so reading the wrong coordinate would change the
    // result.
    p.InterpolateX(At(c.A, 0), At(c.B, 0), c.a, c.b);
    EXPECT_EQ(p.x, c.plain) << c.name;
    p.InterpolateY(At(0, c.A), At(0, c.B), c.a, c.b);
    EXPECT_EQ(p.y, c.plain) << c.name;
    TTH_POINT q = At(c.v, c.v);
    q.InterpolateInsideX(At(c.A, 0), At(c.B, 0), c.a, c.b);
    EXPECT_EQ(q.x, c.inside) << c.name;
    q.InterpolateInsideY(At(0, c.A), At(0, c.B), c.a, c.b);
    EXPECT_EQ(q.y, c.inside) << c.name;
  }
}

namespace {

// Two contours, (0..4) and (5..7), then the two extra points.
TTH_INTERPRETER& TwoContours(TTH_INTERPRETER& in) {
  const int16_t start = TTH_POINT::kContourStart | TTH_POINT::kOnCurve;
  in.base_outline = {At(0, 0, start),   At(100, 10),        At(150, 20), At(200, 30),
                     At(300, 40),       At(0, 0, start),    At(50, 50),  At(60, 60),
                     At(0, -64, start), At(640, -64, start)};
  // Equal outlines mean that nothing has moved yet; the tests then change single points and leave
  // the base alone.
  in.outline = in.base_outline;
  return in;
}

}  // namespace

// Indexes outside are pulled to the nearest end, so -5 answers for point 0 and 100 for point 9.
// The extra points are contours of one point.
TEST(TthInterpolate, ContourRangeStaysInsideTheOutline) {
  TTH_INTERPRETER in;
  TwoContours(in);
  struct Case {
    int32_t point, first, last;
  };
  for (const Case& c :
       {Case{0, 0, 4}, Case{2, 0, 4}, Case{4, 0, 4}, Case{5, 5, 7}, Case{7, 5, 7}, Case{8, 8, 8},
        Case{9, 9, 9}, Case{-5, 0, 4}, Case{INT32_MIN, 0, 4}, Case{100, 9, 9}}) {
    int32_t first = 99, last = 99;
    in.GetContourRange(c.point, &first, &last);
    EXPECT_EQ(first, c.first) << c.point;
    EXPECT_EQ(last, c.last) << c.point;
  }
  // No contour start before the point: the walk stops at point 0.
  in.outline[0].mode = TTH_POINT::kOnCurve;
  int32_t first = 99, last = 99;
  in.GetContourRange(3, &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 4);
  // An empty outline has no range at all, which is reported as -1 for both ends. Either output may
  // also be null.
  in.outline.clear();
  in.GetContourRange(0, &first, &last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
  in.GetContourRange(0, nullptr, nullptr);
  EXPECT_EQ(in.outline.size(), 0u);
}

TEST(TthInterpolate, UntouchedPassAlongX) {
  TTH_INTERPRETER in;
  TwoContours(in);
  // Contour 1: points 1 and 3 touched, 3 moved right by 64.
  in.outline[1].state = TTH_POINT::kTouchedX;
  in.outline[3].state = TTH_POINT::kTouchedX;
  in.outline[3].x = 264;
  // Touched along y only: the x pass ignores it.
  in.outline[6].state = TTH_POINT::kTouchedY;
  in.outline[6].y = 99;
  // The second contour has no point touched along x, so its x coordinates must stay 0, 50 and 60.
  in.InterpolateUntouchedX();
  std::vector<int32_t> xs;
  for (const TTH_POINT& p : in.outline)
    xs.push_back(p.x);
  // 0 follows point 1 (not moved) across the closing segment, 150 lies
  // between 100 and 200 -> 182, 300 follows point 3.
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 100, 182, 264, 364, 0, 50, 60, 0, 640}));
  EXPECT_EQ(in.outline[6].y, 99);
}

// A single touched point gives no span to interpolate over, so its whole contour shifts with it:
// 0, 50 and 60 become 32, 82 and 92. The contour without touched points stays.
TEST(TthInterpolate, UntouchedPassAlongYWithOneTouchedPoint) {
  TTH_INTERPRETER in;
  TwoContours(in);
  in.outline[6].state = TTH_POINT::kTouchedY;
  in.outline[6].y = 82;  // +32
  in.InterpolateUntouchedY();
  std::vector<int32_t> ys;
  for (const TTH_POINT& p : in.outline)
    ys.push_back(p.y);
  EXPECT_EQ(ys, (std::vector<int32_t>{0, 10, 20, 30, 40, 32, 82, 92, -64, -64}));
}

TEST(TthInterpolate, ExtraPointsNeverMove) {
  // Even when the extra points have lost their contour-start mode and would
  // join the last contour, the pass leaves them where they are.
  TTH_INTERPRETER in;
  TwoContours(in);
  in.outline[8].mode = TTH_POINT::kOnCurve;
  in.outline[9].mode = TTH_POINT::kOnCurve;
  in.outline[5].state = TTH_POINT::kTouchedX | TTH_POINT::kTouchedY;
  in.outline[5].x = 64;
  in.outline[5].y = 64;
  in.InterpolateUntouchedX();
  in.InterpolateUntouchedY();
  EXPECT_EQ(in.outline[8].GetXY(), (IPOINT{0, -64}));
  EXPECT_EQ(in.outline[9].GetXY(), (IPOINT{640, -64}));
  // Point 7 shows that the pass did run: 60 + 64 gives 124 on both axes.
  EXPECT_EQ(in.outline[7].GetXY(), (IPOINT{124, 124}));

  // Outlines of two points or fewer, and ranges past the outline, do nothing.
  TTH_INTERPRETER small;
  small.outline = {At(0, 0, 17, 1), At(5, 5, 17)};
  small.base_outline = small.outline;
  small.InterpolateUntouchedX();
  // Both the range and the references lie partly outside the outline, and the call must neither
  // write there nor grow it.
  small.InterpolateRangeX(-10, 100, -1, 50);
  EXPECT_EQ(small.outline.size(), 2u);
  EXPECT_EQ(small.outline[1].x, 5);
}

// The arguments are the first and last point to move, then the two references. Point 2 has base
// 150, between bases 100 and 300 that now sit at 164 and 364, so it goes to 214. Point 0 is
// outside the range and stays.
TEST(TthInterpolate, RangeUsesCurrentReferencesAndBasePositions) {
  TTH_INTERPRETER in;
  TwoContours(in);
  in.outline[1].x = 164;  // base 100
  in.outline[4].x = 364;  // base 300
  in.InterpolateRangeX(2, 3, 1, 4);
  EXPECT_EQ(in.outline[2].x, 214);
  EXPECT_EQ(in.outline[3].x, 264);
  EXPECT_EQ(in.outline[0].x, 0);
}

// The last two points are dropped by position, whatever they hold, so an outline of two or fewer
// has empty bounds. The extra points lie far out here so that counting them would show.
TEST(TthInterpolate, OutlineBoundsLeaveOutTheExtraPoints) {
  const IRECT empty{IRECT::kEmptyMin, IRECT::kEmptyMin, IRECT::kEmptyMax, IRECT::kEmptyMax};
  EXPECT_EQ(TTH_INTERPRETER::GetOutlineBounds({}), empty);
  EXPECT_EQ(TTH_INTERPRETER::GetOutlineBounds({At(1, 2), At(3, 4)}), empty);
  EXPECT_EQ(TTH_INTERPRETER::GetOutlineBounds({At(1, 2), At(-1000, 1000), At(3000, -3000)}),
            (IRECT{1, 2, 1, 2}));
  EXPECT_EQ(TTH_INTERPRETER::GetOutlineBounds(
                {At(1, 2), At(-5, 9), At(4, -1), At(-1000, 1000), At(3000, -3000)}),
            (IRECT{-5, -1, 4, 9}));
}

// A glyph scaled to another em, measured with the font's zones and stems
// scaled alike, lands on the same pixels as the original glyph measured with
// the font's own values; the scaled values are re-read at every size.
TEST(TthInterpreter, UnitScaleCarriesTheFontToTheGlyphsEm) {
  auto font = MakeFont(1000);
  SetBlues(*font, {-15, 0, 500, 515});
  TTINFO_STEMRECORD h = Stem(80);
  TTINFO_STEMRECORD v = Stem(90);
  font->ttinfo.hstem_data.Append(&h, 1);
  font->ttinfo.vstem_data.Append(&v, 1);

  auto original = MakeGlyph({{nMOVE, 100, 0}, {nLINE, 100, 500}, {nLINE, 300, 500}}, 600);
  auto scaled = MakeGlyph({{nMOVE, 205, 0}, {nLINE, 205, 1024}, {nLINE, 614, 1024}}, 1229);

  TTH_INTERPRETER plain(original.get(), font.get());
  TTH_INTERPRETER wide;
  // Must be set before Init, which applies it to the em, the zones and the stems: 500 becomes
  // 1024, a zone width of 15 is 30.72 and gives 31, and a stem of 80 is 163.84 and gives 164.
  wide.unit_scale = 2.048;
  wide.Init(scaled.get(), font.get());
  EXPECT_EQ(wide.upm, 2048);
  EXPECT_EQ(Zones(wide.base_top_zones), "(1024,31)");
  EXPECT_EQ(Zones(wide.base_bottom_zones), "(0,31)");
  EXPECT_EQ(wide.base_hstems, (std::vector<int32_t>{164}));
  EXPECT_EQ(wide.base_vstems, (std::vector<int32_t>{184}));
  EXPECT_EQ(plain.upm, 1000);
  EXPECT_EQ(plain.base_hstems, (std::vector<int32_t>{80}));

  for (int32_t ppm : {12, 20, 37, 72}) {
    plain.SetPPM(ppm);
    wide.SetPPM(ppm);
    // The em must stay 2048 from size to size. Scaling the held value again, instead of the font's
    // own, would multiply it by 2.048 each time.
    EXPECT_EQ(wide.upm, 2048) << ppm;
    EXPECT_EQ(Zones(wide.top_zones), Zones(plain.top_zones)) << ppm;
    EXPECT_EQ(Zones(wide.bottom_zones), Zones(plain.bottom_zones)) << ppm;
    EXPECT_EQ(wide.hstems, plain.hstems) << ppm;
    EXPECT_EQ(wide.vstems, plain.vstems) << ppm;
    EXPECT_EQ(wide.outline[1].y, plain.outline[1].y) << ppm;
    EXPECT_EQ(wide.base_top_zones[0].position, 1024) << ppm;
  }
}
