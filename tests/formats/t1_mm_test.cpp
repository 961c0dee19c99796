// The Multiple Master parts of our Type 1 programs: the blend entries of the
// font dictionary, the per-master Private values, the blend OtherSubrs and
// the instance procedures; read as text and by FreeType, t1disasm and
// Ghostscript.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_writer.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

// Builds small Multiple Master fonts in memory, writes them with the Type 1 writer and checks the
// program both as exact text and through outside readers. MakeMMFont supplies the fonts, WriteMM
// writes one and splits it into clear and private text, and Between cuts a single entry out for
// comparison. BlendOtherSubrs drives the output stream directly, so it needs no font. The reader
// tests put programs or scripts in a scratch folder and compare what the tools report with values
// worked out by hand from the outline of "A", whose advance and edges grow linearly with the
// master number. Tests that need t1disasm or Ghostscript skip themselves when the tool is missing.
struct AXISDEF {
  const char* name;
  std::vector<MMDESIGNPOINT> map;  // empty: 200 to 900
};

// A font with the given axes (each doubles the masters) and `extra` more
// masters at the origin, every master weighted alike unless weights are
// given. Glyphs: .notdef, space, and "A", a rectangle whose right side moves
// 100 units and whose top 50 units per master, 600 wide plus 100 per master.
std::unique_ptr<FONT> MakeMMFont(const std::vector<AXISDEF>& axes, int extra = 0,
                                 const std::vector<double>& weights = {}) {
  auto font = std::make_unique<FONT>(0);
  fixtures::FillT1Info(*font, "SerivoxMM");
  font->mm_space = std::make_unique<MMSPACE>();
  MMSPACE& mm = *font->mm_space;
  for (const AXISDEF& axis : axes) {
    // The count is read before AddAxis raises it, so it is the index of the axis about to be
    // added; read afterwards, the map would land one axis too far.
    const int a = mm.axis_count;
    mm.AddAxis(axis.name);
    // Only an empty map is replaced. A map of one point is kept as it is, which is how the
    // NormalizeDesignVector test gets an axis without a usable range.
    const std::vector<MMDESIGNPOINT> map =
        axis.map.empty() ? std::vector<MMDESIGNPOINT>{{200.0, 0.0}, {900.0, 1.0}} : axis.map;
    mm.design_map_count[a] = int(map.size());
    for (size_t i = 0; i < map.size(); ++i)
      mm.design_map[a][i] = map[i];
  }
  // Zero on each axis, so an extra master shares the position of master 0. One axis and one extra
  // master give the positions 0, 1, 0, a count of three that doubling alone cannot reach.
  const double origin[MMSPACE::kMaxAxes] = {};
  for (int i = 0; i < extra; ++i)
    mm.AddMaster(origin);
  // Taken once the axes and extra masters are in place, because the weight vector and the glyphs
  // below are sized by it. A master added later would have no weight and no outline here.
  const int n = FontMasters(*font);
  font->info.weight_vector = WEIGHTVECTOR(n);
  for (int m = 0; m < n; ++m) {
    // A list of weights that is not empty must hold at least one entry per master, since it is
    // indexed without a check. The x and y weights are kept equal.
    const double w = weights.empty() ? 1.0 / n : weights[size_t(m)];
    font->info.weight_vector.x[m] = font->info.weight_vector.y[m] = w;
  }
  fixtures::AddT1Glyph(*font, ".notdef", 500, n);
  fixtures::AddT1Glyph(*font, "space", 250, n, 0x20);
  GLYPH* a = fixtures::AddT1Glyph(*font, "A", 600, n, 0x41);
  // The advance differs per master so that blending can be read from it: with two masters at equal
  // weights it is 600 + 0.5 * 100 = 650.
  for (int m = 0; m < n; ++m)
    a->SetWidth(m, int16_t(600 + 100 * m));
  // The callbacks get the master number as their second argument. The four corners give master 0
  // the box 50 0 550 700 and master 1 the box 50 0 650 750; the left and bottom edges never move,
  // so a change there in a test means a blending error.
  fixtures::AddNode(*a, nMOVE, [](int, int) { return SPOINT::Wrap(50, 0); });
  fixtures::AddNode(*a, nLINE, [](int, int m) { return SPOINT::Wrap(550 + 100 * m, 0); });
  fixtures::AddNode(*a, nLINE,
                    [](int, int m) { return SPOINT::Wrap(550 + 100 * m, 700 + 50 * m); });
  fixtures::AddNode(*a, nLINE, [](int, int m) { return SPOINT::Wrap(50, 700 + 50 * m); });
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

// One axis gives two masters of weight 0.5 each. The map is passed by value and moved on, and left
// empty it becomes the plain 200 to 900 range.
std::unique_ptr<FONT> MakeWeightFont(std::vector<MMDESIGNPOINT> map = {}) {
  return MakeMMFont({{"Weight", std::move(map)}});
}

// The clear text and the decrypted private part of the whole program.
t1test::Program WriteMM(FONT& font) {
  // Starts at 0 so that a write that never reports success is caught. The checks are EXPECT and
  // not ASSERT because ASSERT returns without a value, which a function that returns a Program
  // cannot do; the caller therefore goes on with whatever was split.
  int result = 0;
  const t1test::Program p = t1test::Split(fixtures::WriteT1(font, 1, 0, 1, &result));
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(p.ok);
  return p;
}

// The text from the start of `from` to the end of the first `to` after it.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  // A missing marker yields a "<no ...>" string instead of an exception. It cannot equal an
  // expected entry, so the comparison fails and its message names the text that was not found.
  const size_t start = text.find(from);
  if (start == std::string::npos) return "<no " + from + ">";
  // The search begins at `from` itself, not behind it, so `to` must not occur inside `from`, or
  // the cut would end there.
  const size_t end = text.find(to, start);
  if (end == std::string::npos) return "<no " + to + " after " + from + ">";
  return text.substr(start, end + to.size() - start);
}

// Each map segment is written as "start sub divisor div", plus "value add" when it starts above 0.
// The divisor is the design range over the normalized range: 200 to 400 for 0 to 0.3 gives 200 /
// 0.3 = 666.66667, and 400 to 900 for 0.3 to 1 gives 500 / 0.7 = 714.28571. Segments but the last
// are guarded by a "le" test on their upper end. Design values are rounded to integers first, so
// 200.5 and 899.5 become 200 and 899, with the divisor 699.
TEST(T1MMFontDictTest, NormalizeDesignVector) {
  const struct {
    const char* name;
    std::vector<AXISDEF> axes;
    const char* expected;
  } cases[] = {
      {"one axis of two points",
       {{"Weight", {}}},
       "/NormalizeDesignVector {\r1 0 roll\r200 sub 700 div\r} bind def\r"},
      {"design values rounded half down",
       {{"Weight", {{200.5, 0.0}, {899.5, 1.0}}}},
       "/NormalizeDesignVector {\r1 0 roll\r200 sub 699 div\r} bind def\r"},
      {"three points, the second segment adds its start",
       {{"Weight", {{200.0, 0.0}, {400.0, 0.3}, {900.0, 1.0}}}},
       "/NormalizeDesignVector {\r1 0 roll\r"
       "dup 400 le { 200 sub 666.66667 div } {\r"
       "400 sub 714.28571 div 0.30000 add } ifelse\r} bind def\r"},
      {"a flat segment gives its value",
       {{"Weight", {{200.0, 0.0}, {400.0, 0.0}, {900.0, 1.0}}}},
       "/NormalizeDesignVector {\r1 0 roll\r"
       "dup 400 le { pop 0 } {\r400 sub 500 div } ifelse\r} bind def\r"},
      {"four points nest three tests",
       {{"Weight", {{0.0, 0.0}, {100.0, 0.25}, {200.0, 0.5}, {400.0, 1.0}}}},
       "/NormalizeDesignVector {\r1 0 roll\r"
       "dup 100 le { 0 sub 400 div } {\r"
       "dup 200 le { 100 sub 400 div 0.25000 add } {\r"
       "200 sub 400 div 0.50000 add } ifelse } ifelse\r} bind def\r"},
      {"design values that round alike make no division by zero",
       {{"Weight", {{200.0, 0.0}, {200.4, 0.5}, {900.0, 1.0}}}},
       "/NormalizeDesignVector {\r1 0 roll\r"
       "dup 200 le { pop 0.50000 } {\r200 sub 1400 div 0.50000 add } ifelse\r} bind def\r"},
      {"a design value beyond the integers (a damaged file) overflows nothing",
       {{"Weight", {{-3e9, 0.0}, {400.0, 1.0}}}},
       "/NormalizeDesignVector {\r1 0 roll\r-2147483648 sub 2147484048 div\r} bind def\r"},
      {"an axis without a map keeps its coordinate",
       {{"Weight", {{200.0, 0.0}}}},
       "/NormalizeDesignVector {\r1 0 roll\r} bind def\r"},
      {"two points that are not 0 and 1 keep their range",
       {{"Weight", {{200.0, 0.2}, {900.0, 0.8}}}},
       "/NormalizeDesignVector {\r1 0 roll\r200 sub 1166.66667 div 0.20000 add\r} bind def\r"},
      {"two axes swap",
       {{"Weight", {}}, {"Width", {{50.0, 0.0}, {150.0, 1.0}}}},
       "/NormalizeDesignVector {\rexch\r200 sub 700 div\rexch\r50 sub 100 div\r} bind def\r"},
      {"three axes roll",
       {{"Weight", {}}, {"Width", {{50.0, 0.0}, {150.0, 1.0}}}, {"OpticalSize", {{6, 0}, {72, 1}}}},
       "/NormalizeDesignVector {\r3 2 roll\r200 sub 700 div\r3 2 roll\r50 sub 100 div\r"
       "3 2 roll\r6 sub 66 div\r} bind def\r"},
  };
  // With several axes the rolls matter as much as the arithmetic. "3 2 roll" turns a b c into b c
  // a, bringing the first coordinate up to be normalized; after three such steps the stack is back
  // in its first order. Two axes use "exch" twice to the same effect, and "1 0 roll" moves
  // nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeMMFont(c.axes);
    EXPECT_EQ(Between(WriteMM(*font).clear, "/NormalizeDesignVector", "} bind def\r"), c.expected);
  }
}

TEST(T1MMFontDictTest, ConvertDesignVector) {
  auto two = MakeWeightFont();
  auto reversed = MakeWeightFont();
  // The positions are swapped after the font is built and before it is written. The weights must
  // then come out as x, 1 - x, which proves the writer looks at the positions and does not assume
  // that master 0 is at 0.
  reversed->mm_space->masters[0].position[0] = 1.0;
  reversed->mm_space->masters[1].position[0] = 0.0;
  auto four = MakeMMFont({{"Weight", {}}, {"Width", {}}});
  const struct {
    const char* name;
    FONT* font;
    const char* expected;
  } cases[] = {
      {"two masters, master 0 at 0", two.get(),
       "/ConvertDesignVector {\rdup 1 exch sub exch\r} bind def\r"},
      {"two masters, master 0 at 1", reversed.get(),
       "/ConvertDesignVector {\rdup 1 exch sub\r} bind def\r"},
      {"four masters of two axes", four.get(),
       "/ConvertDesignVector {\r"
       "1 2 index sub 1 2 index sub mul 3 1 roll\r"
       "1 index 1 2 index sub mul 3 1 roll\r"
       "1 2 index sub 1 index mul 3 1 roll\r"
       "1 index 1 index mul 3 1 roll\r"
       "pop pop\r} bind def\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Between(WriteMM(*c.font).clear, "/ConvertDesignVector", "} bind def\r"), c.expected);
  }
}

// $Blend expects the master 0 value lowest and the difference of master 1 on top. With four
// masters, v d3 d2 d1 is folded from the top: d1 * 0.2, then d2 * 0.3 added, then d3 * 0.4 added,
// then v. The weight of master 0 does not appear, because the other values are stored as
// differences from it.
TEST(T1MMFontDictTest, BlendEntries) {
  auto weight = MakeWeightFont();
  auto twoAxes = MakeMMFont({{"Width", {{50.5, 0.0}, {150.0, 1.0}}}, {"Serif Style", {}}}, 0,
                            {0.1, 0.2, 0.3, 0.4});
  SetString(&twoAxes->info.weight, "Bold");
  auto three = MakeMMFont({{"OPTICALSIZE", {}}}, 1, {0.2, 0.3, 0.5});
  SetString(&three->info.weight, nullptr);
  auto shortVector = MakeMMFont({{"((", {}}});
  // Only one weight is left for a font of two masters. The written vector must still have an entry
  // for each master, and $Blend a factor for master 1, hence "[ 1 1 ]" and "1 mul add".
  shortVector->info.weight_vector.count = 1;
  shortVector->info.weight_vector.x[0] = 1.0;
  const struct {
    const char* name;
    FONT* font;
    std::vector<const char*> lines;
  } cases[] = {
      {"one weight axis",
       weight.get(),
       {"/Weight (All) readonly def\r", "/BlendDesignPositions [ [ 0 ] [ 1 ] ] def\r",
        "/BlendDesignMap [ [ [ 200 0 ] [ 900 1 ] ] ] def\r", "/BlendAxisTypes [ /Weight ] def\r",
        "end readonly def\r/WeightVector [ 0.5000 0.5000 ] def\r/FontName /SerivoxMM def\r",
        "/$Blend { 0.5000 mul add } bind def\r"}},
      {"two axes, a name cut at its blank",
       twoAxes.get(),
       {"/Weight (Bold) readonly def\r",
        "/BlendDesignPositions [ [ 0 0 ] [ 1 0 ] [ 0 1 ] [ 1 1 ] ] def\r",
        "/BlendDesignMap [ [ [ 50.5 0 ] [ 150 1 ] ] [ [ 200 0 ] [ 900 1 ] ] ] def\r",
        "/BlendAxisTypes [ /Width /Serif ] def\r",
        "/WeightVector [ 0.1000 0.2000 0.3000 0.4000 ] def\r",
        "/$Blend { 0.2000 mul exch 0.3000 mul add exch 0.4000 mul add add } bind def\r"}},
      {"three masters, an axis type in capitals",
       three.get(),
       {"/Weight (Roman) readonly def\r", "/BlendDesignPositions [ [ 0 ] [ 1 ] [ 0 ] ] def\r",
        "/BlendAxisTypes [ /OpticalSize ] def\r",
        "/$Blend { 0.3000 mul exch 0.5000 mul add add } bind def\r"}},
      {"a name of delimiters, a short weight vector",
       shortVector.get(),
       {"/BlendAxisTypes [ /Axis1 ] def\r", "/WeightVector [ 1 1 ] def\r",
        "/$Blend { 1 mul add } bind def\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string clear = WriteMM(*c.font).clear;
    // Each line is only searched for, so this table says nothing about order; the order of the
    // entries is the subject of BlendDictionaryAndOrder.
    for (const char* line : c.lines)
      EXPECT_NE(clear.find(line), std::string::npos) << line << clear;
  }
}

TEST(T1MMFontDictTest, BlendDictionaryAndOrder) {
  auto font = MakeWeightFont();
  // A point far outside: the per-master boxes are clamped to 4000.
  GLYPH* far = fixtures::AddT1Glyph(*font, "far", 100, 2);
  // The node at x = 0 also pulls the left edge from the 50 of "A" to 0 in both masters. In master
  // 1 the height of 5000 is what gets clamped, while master 0 keeps the 700 of "A".
  fixtures::AddNode(*far, nMOVE, [](int, int m) { return SPOINT::Wrap(0, 5000 * m); });
  fixtures::AddNode(*far, nLINE, [](int, int) { return SPOINT::Wrap(10, 0); });
  const std::string clear = WriteMM(*font).clear;
  // The blended box is stored by edge and not by master: left, bottom, right and top, each with
  // its value for master 0 and then for master 1.
  EXPECT_NE(clear.find("/Blend 3 dict dup begin\r/FontBBox { { 0 0 } { 0 0 } { 550 650 } "
                       "{ 700 4000 } } def\r/Private 14 dict def\rend def\r"),
            std::string::npos)
      << clear;
  // The procedures follow the Blend dictionary; the findfont one ends the
  // clear text.
  const char* order[] = {"/$Blend",
                         "/FontMatrix",
                         "/Blend 3 dict",
                         T1FixedLine(kT1MMComments, 0),
                         T1FixedLine(kT1MMProcedures, 0),
                         "/NormalizeDesignVector",
                         "/ConvertDesignVector",
                         T1FixedLine(kT1MMFindfont, 0),
                         "currentdict end\rcurrentfile eexec\r"};
  // Each search starts one character past the start of the previous match, so the texts must begin
  // in the listed order, though other entries may lie between them. A null fixed line is stopped
  // by the assertion first, as std::string::find may not be given a null pointer.
  size_t at = 0;
  for (const char* text : order) {
    ASSERT_NE(text, nullptr);
    const size_t found = clear.find(text, at);
    ASSERT_NE(found, std::string::npos) << text;
    at = found + 1;
  }
}

TEST(T1MMPrivateTest, PerMasterValues) {
  auto font = MakeWeightFont();
  FONTINFO& info = font->info;
  // These counts are shared by the masters and decide how many array elements are written. A count
  // of 0 leaves out the OtherBlues entry, and a single vertical stem gives StdVW without a
  // StemSnapV.
  info.blue_values_num = 4;
  info.family_blues_num = 2;
  info.other_blues_num = 0;
  info.stem_snap_h_num = 3;
  info.stem_snap_v_num = 1;
  font->masters.force_bold_threshold = 0.4;
  for (int m = 0; m < 2; ++m) {
    MASTERINFO& master = font->masters.masters[m];
    // Written by value and not by master: the first elements, -15 and -20, share one inner array.
    // The last one is 715 in master 0 and 5000 in master 1, to show that the limit of 4000 applies
    // to each master on its own.
    const int32_t blues[4] = {-15 - 5 * m, 0, 700 + 20 * m, m ? 5000 : 715};
    std::copy(std::begin(blues), std::end(blues), master.blue_values);
    master.family_blues[0] = -10;
    master.family_blues[1] = 0;
    master.blue_scale = m ? 0.05 : 0.039625;
    master.blue_shift = 7 + 2 * m;
    master.blue_fuzz = m ? 5000 : 0;
    master.force_bold = m;
    // Unsorted, one repeated: two entries are kept, sorted.
    const int32_t snaps[3] = {80 + 10 * m, 60 + 10 * m, 80 + 10 * m};
    // StdHW takes the first stem as given, 80 and 90, while StemSnapH is sorted and freed of the
    // repeat: 80 60 80 becomes 60 80, and 90 70 90 becomes 70 90. Sorting the source array before
    // taking StdHW would turn its pair into 60 70.
    std::copy(std::begin(snaps), std::end(snaps), master.stem_snap_h);
    master.stem_snap_v[0] = 90 + 40 * m;
  }
  const std::string priv = WriteMM(*font).priv;
  EXPECT_EQ(Between(priv, "/ForceBoldThreshold", "end\r"),
            "/ForceBoldThreshold 0.40000 def\r"
            "3 index /Blend get /Private get begin\r"
            "/BlueValues [ [ -15 -20 ] [ 0 0 ] [ 700 720 ] [ 715 4000 ] ] def\r"
            "/FamilyBlues [ [ -10 -10 ] [ 0 0 ] ] def\r"
            "/BlueScale [ 0.03963 0.05000 ] def\r"
            "/BlueShift [ 7 9 ] def\r"
            "/BlueFuzz [ 0 4000 ] def\r"
            "/ForceBold [ false true ] def\r"
            "/StdHW [ [ 80 90 ] ] def\r"
            "/StdVW [ [ 90 130 ] ] def\r"
            "/StemSnapH [ [ 60 70 ] [ 80 90 ] ] def\r"
            "end\r");
  // The Blend Private is closed before the OtherSubrs.
  EXPECT_LT(priv.find("/StemSnapH [ [ 60 70 ] [ 80 90 ] ] def\rend\r"), priv.find("/OtherSubrs"));
}

// The blend OtherSubrs written for n masters.
std::vector<std::string> BlendOtherSubrs(int n) {
  T1ESTREAM s(1);
  // Setting the count directly lets the test reach sizes such as six or sixteen masters without
  // building a font for each.
  s.masterCount = n;
  s.WriteMMOtherSubrs();
  const std::string text = s.Bytes();
  // The output opens by closing the dictionary that is still open for the blended Private values,
  // so the OtherSubrs land in the font's own Private dictionary.
  EXPECT_EQ(text.rfind("end\r", 0), 0u) << text;
  // The closing line is 15 characters long, its carriage return included.
  EXPECT_EQ(text.substr(text.size() - 15), "] noaccess def\r");
  // What precedes and includes this fixed line is skipped, so the first line returned is OtherSubr
  // 14.
  const std::string empty = std::string(T1FixedLine(kT1EmptyOtherSubrs, 0)) + "\r";
  const size_t start = text.find(empty);
  EXPECT_NE(start, std::string::npos);
  std::vector<std::string> lines;
  std::stringstream rest(text.substr(start + empty.size()));
  std::string line;
  while (std::getline(rest, line, '\r'))
    if (line != "] noaccess def") lines.push_back(line);
  return lines;
}

// The entries 14 to 18 return 1, 2, 3, 4 and 6 values, and each takes that many times the master
// count in arguments, so fewer are written as masters grow. Entry 15 for two masters starts from
// d2 d1 v2 v1: "exch 4 -1 roll" makes d1 v1 v2 d2 and $Blend leaves r2; "exch 3 2 roll" then makes
// r2 v1 d1, and the second $Blend leaves r2 r1 with the first result on top.
TEST(T1MMOtherSubrsTest, ByMasterCount) {
  const struct {
    const char* name;
    int masters;
    std::vector<std::string> lines;
  } cases[] = {
      {"two masters: 14 to 18",
       2,
       {"{ 2 1 roll $Blend } bind", "{ exch 4 -1 roll $Blend exch 3 2 roll $Blend } bind",
        "{ 3 -1 roll 6 -1 roll $Blend 3 -1 roll 5 -1 roll $Blend 3 -1 roll 4 3 roll $Blend } bind",
        "{ 4 -1 roll 8 -1 roll $Blend 4 -1 roll 7 -1 roll $Blend 4 -1 roll 6 -1 roll $Blend "
        "4 -1 roll 5 -1 roll $Blend } bind",
        "{ 6 -1 roll 12 -1 roll $Blend 6 -1 roll 11 -1 roll $Blend 6 -1 roll 10 -1 roll $Blend "
        "6 -1 roll 9 -1 roll $Blend 6 -1 roll 8 -1 roll $Blend 6 -1 roll 7 -1 roll $Blend } bind"}},
      {"four masters: 14 to 17",
       4,
       {"{ 4 1 roll $Blend } bind", "{ exch 8 -3 roll $Blend exch 5 2 roll $Blend } bind",
        "{ 3 -1 roll 12 -3 roll $Blend 3 -1 roll 9 -3 roll $Blend 3 -1 roll 6 3 roll $Blend } bind",
        "{ 4 -1 roll 16 -3 roll $Blend 4 -1 roll 13 -3 roll $Blend 4 -1 roll 10 -3 roll $Blend "
        "4 -1 roll 7 -3 roll $Blend } bind"}},
      {"six masters: 14 and 15",
       6,
       {"{ 6 1 roll $Blend } bind", "{ exch 12 -5 roll $Blend exch 7 2 roll $Blend } bind"}},
      {"sixteen masters: 14 alone", 16, {"{ 16 1 roll $Blend } bind"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BlendOtherSubrs(c.masters), c.lines);
  }
}

// ---- outside readers ----

class T1MMReadersTest : public fixtures::ScratchFolderTest {
 protected:
  std::string Save(FONT& font, const char* name, int pfa = 1) {
    const std::string path = (dir_ / name).string();
    int result = 0;
    EXPECT_TRUE(t1test::WriteFileBytes(path, fixtures::WriteT1(font, pfa, 0, 1, &result)));
    EXPECT_EQ(result, 1);
    return path;
  }

  // Ghostscript on a program that first runs the font file. Its own Type 1
  // rasteriser does the blending; the FreeType bridge inside Ghostscript
  // refuses fonts with a WeightVector, so it is switched off.
  t1test::ToolRun Ghostscript(const std::string& fontFile, const std::string& program,
                              const char* device = "nullpage", const std::string& prologue = "") {
    // The script name is fixed, so each call replaces the script of the one before. The prologue
    // goes ahead of the font, which lets a test define names that the font program will then find
    // in place.
    const std::string script = (dir_ / "run.ps").string();
    // A PFB file is no program to run: the font loader reads its segments.
    const bool pfb = fontFile.size() > 4 && fontFile.compare(fontFile.size() - 4, 4, ".pfb") == 0;
    EXPECT_TRUE(t1test::WriteFileBytes(
        script,
        prologue + "(" + fontFile + (pfb ? ") (r) file .loadfont\n" : ") run\n") + program));
    // Error output is merged into the result, so an interpreter error spoils an exact comparison
    // and shows up in the failure message; the bbox device's report also arrives this way. The
    // read permission is needed because -dSAFER blocks access to the scratch folder otherwise.
    return t1test::RunTool(
        "timeout 60 gs -q -dBATCH -dNOPAUSE -dSAFER -dDisableFAPI=true --permit-file-read='" +
        dir_.string() + "/' -sDEVICE=" + device + " '" + script + "' 2>&1");
  }
};

// A word counts only if strtod consumes it to the end, so labels and messages drop out:
// "%%HiResBoundingBox: 50 0 650 750" gives four numbers. A number with a bracket or comma attached
// is dropped as well.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  std::stringstream in(text);
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end && *end == 0) out.push_back(v);
  }
  return out;
}

// The expected values follow from the normalized coordinate x as 600 + 100x for the advance and
// 550 + 100x for the right edge. At 550 on the plain map x is 0.5, giving 650 and 600; at 300 on
// the bent map x is 100 / 666.67 = 0.15, giving 615 and 565.
TEST_F(T1MMReadersTest, FreeTypeOpensAMultipleMasterFace) {
  auto linear = MakeWeightFont();
  auto bent = MakeWeightFont({{200.0, 0.0}, {400.0, 0.3}, {900.0, 1.0}});
  const struct {
    const char* name;
    FONT* font;
    int pfa;
    // design coordinate, advance of A, its right edge
    std::vector<std::vector<long>> samples;
  } cases[] = {
      {"two points, PFA", linear.get(), 1, {{200, 600, 550}, {550, 650, 600}, {900, 700, 650}}},
      {"two points, PFB", linear.get(), 0, {{200, 600, 550}, {900, 700, 650}}},
      // Within the first segment: FreeType reads later segments of a map
      // without the value they start from (650 gives 0.35 there, not 0.65).
      {"three points", bent.get(), 1, {{300, 615, 565}, {400, 630, 580}, {900, 700, 650}}},
  };
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Save(*c.font, c.pfa ? "mm.pfa" : "mm.pfb", c.pfa);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    EXPECT_TRUE(FT_HAS_MULTIPLE_MASTERS(face));
    EXPECT_EQ(face->num_glyphs, 3);
    FT_Multi_Master mm{};
    ASSERT_EQ(FT_Get_Multi_Master(face, &mm), 0);
    EXPECT_EQ(mm.num_axis, 1u);
    EXPECT_EQ(mm.num_designs, 2u);
    EXPECT_STREQ(mm.axis[0].name, "Weight");
    EXPECT_EQ(mm.axis[0].minimum, 200);
    EXPECT_EQ(mm.axis[0].maximum, 900);
    for (const auto& s : c.samples) {
      // FreeType takes a pointer to a writable FT_Long, so the constant sample is copied. The
      // coordinate has to be set before FT_Load_Glyph, which blends the outline as it loads, and
      // FT_LOAD_NO_SCALE keeps the result in font units.
      FT_Long design = s[0];
      ASSERT_EQ(FT_Set_MM_Design_Coordinates(face, 1, &design), 0);
      ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), FT_LOAD_NO_SCALE), 0);
      EXPECT_EQ(face->glyph->metrics.horiAdvance, s[1]) << "at " << s[0];
      FT_Pos right = 0;
      for (int i = 0; i < face->glyph->outline.n_points; ++i)
        right = std::max(right, face->glyph->outline.points[i].x);
      EXPECT_EQ(right, s[2]) << "at " << s[0];
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

TEST_F(T1MMReadersTest, DisassemblerSeesTheBlendSubroutines) {
  if (!t1test::HaveTool("t1disasm")) GTEST_SKIP() << "t1disasm missing";
  auto font = MakeWeightFont();
  const std::string path = Save(*font, "mm.pfa");
  const t1test::ToolRun run = t1test::RunTool("t1disasm '" + path + "'");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("/Subrs 10 array"), std::string::npos) << run.output;
  // Subroutine 9 hands over 12 arguments, six values for each of two masters, and so has to call
  // OtherSubr 18, the one that returns six.
  EXPECT_NE(run.output.find("dup 9 {\n\t12 18 callothersubr"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("/NormalizeDesignVector {"), std::string::npos);
}

TEST_F(T1MMReadersTest, GhostscriptEvaluatesTheDesignProcedures) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  auto bent = MakeWeightFont({{200.0, 0.0}, {400.0, 0.3}, {900.0, 1.0}});
  auto four = MakeMMFont({{"Weight", {}}, {"Width", {{50.0, 0.0}, {150.0, 1.0}}}});
  const struct {
    const char* name;
    FONT* font;
    const char* design;  // the design coordinates, pushed in order
    std::vector<double> normalized;
    std::vector<double> weights;
  } cases[] = {
      {"three points at 900", bent.get(), "900", {1.0}, {0.0, 1.0}},
      {"three points at 400", bent.get(), "400", {0.3}, {0.7, 0.3}},
      {"three points at 200", bent.get(), "200", {0.0}, {1.0, 0.0}},
      {"three points at 650", bent.get(), "650", {0.65}, {0.35, 0.65}},
      {"two axes", four.get(), "375 100", {0.25, 0.5}, {0.375, 0.125, 0.375, 0.125}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Save(*c.font, "mm.pfa");
    // The font dictionary is opened with "begin" so that the two procedures are found by name.
    // "count array astore" gathers the entire operand stack, so anything a procedure left behind
    // would show up as an extra weight.
    const t1test::ToolRun run = Ghostscript(
        path, std::string("/SerivoxMM findfont begin\n") + "[ " + c.design +
                  " NormalizeDesignVector ] dup { = } forall\n"
                  "(weights) = aload pop ConvertDesignVector count array astore { = } forall\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The printed word "weights" separates the two lists; without it Numbers could not tell
    // normalized coordinates from weights.
    const size_t split = run.output.find("weights");
    ASSERT_NE(split, std::string::npos) << run.output;
    const std::vector<double> normalized = Numbers(run.output.substr(0, split));
    const std::vector<double> weights = Numbers(run.output.substr(split));
    ASSERT_EQ(normalized.size(), c.normalized.size()) << run.output;
    for (size_t i = 0; i < normalized.size(); ++i)
      EXPECT_NEAR(normalized[i], c.normalized[i], 1e-4);
    ASSERT_EQ(weights.size(), c.weights.size()) << run.output;
    for (size_t i = 0; i < weights.size(); ++i)
      EXPECT_NEAR(weights[i], c.weights[i], 1e-4);
  }
}

TEST_F(T1MMReadersTest, GhostscriptBlendsWithTheOtherSubrs) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  // Each blend OtherSubr called as a charstring calls it: k master-0 values,
  // then the differences of masters 1 to n - 1 of each value in turn; the
  // interpreter hands the arguments over last first and takes the k results
  // back first first.
  const struct {
    const char* name;
    std::vector<AXISDEF> axes;
    int extra;
    std::vector<double> weights;
  } cases[] = {
      {"two masters", {{"Weight", {}}}, 0, {0.25, 0.75}},
      {"three masters", {{"Weight", {}}}, 1, {0.2, 0.3, 0.5}},
      {"four masters", {{"Weight", {}}, {"Width", {}}}, 0, {0.1, 0.2, 0.3, 0.4}},
  };
  const int valuesOf[5] = {1, 2, 3, 4, 6};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeMMFont(c.axes, c.extra, c.weights);
    const int n = int(c.weights.size());
    const t1test::Program p = WriteMM(*font);
    const std::string blend = Between(p.clear, "/$Blend", "bind def\r");
    // Readable here: the array is noaccess in the font.
    std::string others = Between(p.priv, "/OtherSubrs", "] noaccess def\r");
    // The font's closing line is replaced by one without noaccess, since the script has to fetch
    // procedures from the array with "get".
    others.replace(others.size() - 15, 15, "] def\r");
    std::string program = blend + others + "\n";
    std::vector<double> expected;
    // The number of blend entries by master count: five for two masters, four up to four, two up
    // to eight, and one beyond that. Asking for an entry past this would be a range error in the
    // script.
    const int blends = n == 2 ? 5 : n <= 4 ? 4 : n <= 8 ? 2 : 1;
    for (int j = 0; j < blends; ++j) {
      const int k = valuesOf[j];
      std::vector<double> args;
      for (int i = 0; i < k; ++i)
        args.push_back(100.0 * (i + 1));
      for (int i = 0; i < k; ++i) {
        double value = 100.0 * (i + 1);
        for (int m = 1; m < n; ++m) {
          // The differences vary with both value and master, so a swapped argument changes a
          // result. For two masters the second value is 200 with the difference 10 + 1 = 11, and
          // 200 + 0.75 * 11 = 208.25.
          const double delta = 10.0 * i + m;
          args.push_back(delta);
          value += c.weights[size_t(m)] * delta;
        }
        expected.push_back(value);
      }
      // The mark lets the script count what the procedure leaves. If it is not exactly k values,
      // the word "count" is printed in place of numbers, so the list comes out too short and the
      // size check fails.
      program += "mark";
      for (auto it = args.rbegin(); it != args.rend(); ++it)
        program += " " + std::to_string(*it);
      program += " OtherSubrs " + std::to_string(14 + j) + " get exec counttomark " +
                 std::to_string(k) + " eq { " + std::to_string(k) +
                 " { = } repeat pop } { (count) = cleartomark } ifelse\n";
    }
    const std::string script = (dir_ / "blend.ps").string();
    ASSERT_TRUE(t1test::WriteFileBytes(script, program));
    const t1test::ToolRun run =
        t1test::RunTool("timeout 60 gs -q -dBATCH -dNOPAUSE -dNODISPLAY '" + script + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<double> got = Numbers(run.output);
    ASSERT_EQ(got.size(), expected.size()) << program << run.output;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-3) << i;
  }
}

TEST_F(T1MMReadersTest, GhostscriptMakesInstancesByName) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  auto font = MakeWeightFont();
  FONTINFO& info = font->info;
  info.blue_values_num = 2;
  // The two masters differ in each checked Private value, so an instance that copied master 0
  // unblended would be noticed. Halfway gives BlueValues -15 0 and BlueShift 8, and ForceBold is
  // already true at a weight of 0.5.
  for (int m = 0; m < 2; ++m) {
    MASTERINFO& master = font->masters.masters[m];
    master.blue_values[0] = -10 - 10 * m;
    master.blue_values[1] = 0;
    master.blue_shift = 7 + 2 * m;
    master.force_bold = m;
  }
  // Our own instance names carry the axis short names.
  char instance[64];
  // All the weight on master 1 means the far end of the axis, so the name made from this vector
  // has to carry the design value 900.
  WEIGHTVECTOR at900(2);
  at900.x[0] = at900.y[0] = 0.0;
  at900.x[1] = at900.y[1] = 1.0;
  font->mm_space->MakeInstanceName(instance, sizeof instance, "SerivoxMM", at900, "_");
  ASSERT_STREQ(instance, "SerivoxMM_900_wt");
  const std::string path = Save(*font, "mm.pfa");
  const struct {
    const char* name;
    const char* fontName;
    // WeightVector, FontBBox, advance of A, BlueValues, BlueShift, ForceBold,
    // and what $Blend makes of 100 and a difference of 20
    const char* expected;
  } cases[] = {
      {"our instance name", "SerivoxMM_900_wt",
       "[0.0 1.0] [50 0 650 750] 700 [-20 0] 9 true 120.0"},
      {"coordinates alone", "SerivoxMM_200", "[1.0 0.0] [50 0 550 700] 600 [-10 0] 7 false 100.0"},
      {"halfway", "SerivoxMM_550_wt", "[0.5 0.5] [50 0 600 725] 650 [-15 0] 8 true 110.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("/") + c.fontName;
    // Box, advance and blue values are rounded to integers before printing, so the exact text
    // comparison does not depend on how Ghostscript shows reals. The FontName printed last must be
    // the name that was asked for, not that of the base font.
    const t1test::ToolRun run = Ghostscript(
        path, name +
                  " findfont dup /WeightVector get ==only ( ) print\n"
                  "dup /FontBBox get { round cvi } forall 4 array astore ==only ( ) print\n"
                  "dup 1000 scalefont setfont (A) stringwidth pop round cvi =only ( ) print\n"
                  "/Private get dup /BlueValues get { round cvi } forall 2 array astore ==only\n"
                  "( ) print dup /BlueShift get =only ( ) print /ForceBold get =only\n"
                  "( ) print 100 20 " +
                  name + " findfont /$Blend get exec =\n" + name + " findfont /FontName get =\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, std::string(c.expected) + "\n" + c.fontName + "\n");
  }
}

TEST_F(T1MMReadersTest, GhostscriptInstanceOfTwoAxes) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  // The font's own weights are those of the instance asked for, so the
  // font's $Blend and the instance's must agree.
  auto font = MakeMMFont({{"Weight", {}}, {"Width", {{50.0, 0.0}, {150.0, 1.0}}}}, 0,
                         {0.375, 0.125, 0.375, 0.125});
  char instance[64];
  font->mm_space->MakeInstanceName(instance, sizeof instance, "SerivoxMM", font->info.weight_vector,
                                   "_");
  // The name is worked back from the weights. Masters 1 and 3 are at the end of the first axis,
  // 0.125 + 0.125 = 0.25, so 200 + 0.25 * 700 = 375; masters 2 and 3 are at the end of the second,
  // 0.5, so 50 + 0.5 * 100 = 100.
  ASSERT_STREQ(instance, "SerivoxMM_375_wt_100_wd");
  const std::string path = Save(*font, "mm.pfa");
  const std::string name = std::string("/") + instance;
  const t1test::ToolRun run =
      Ghostscript(path, name +
                            " findfont dup /WeightVector get ==\n"
                            "100 3 2 1 4 index /$Blend get exec =\n"
                            "100 3 2 1 /SerivoxMM findfont /$Blend get exec =\n"
                            "1000 scalefont setfont (A) stringwidth pop =\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // A is 600 + 100 per master wide.
  EXPECT_EQ(run.output, "[0.375 0.125 0.375 0.125]\n101.25\n101.25\n725.0\n");
}

TEST_F(T1MMReadersTest, GhostscriptKeepsProceduresItHas) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  auto font = MakeWeightFont();
  const std::string path = Save(*font, "mm.pfa");
  // A makeblendedfont the interpreter has stays.
  t1test::ToolRun run = Ghostscript(path, "/makeblendedfont load 0 get =\n", "nullpage",
                                    "/makeblendedfont { (theirs) } def\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "theirs\n");
  // The findfont wrapper is installed by the first font program only: a
  // second one does not wrap it again.
  run = Ghostscript(path, "/findfont load (" + path +
                              ") run /findfont load eq =\n"
                              "/SerivoxMM_900_wt findfont /WeightVector get ==\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // PostScript's "eq" holds for two procedures only when they are the same object, so "true" shows
  // that running the font again left findfont untouched. The second line shows that the wrapper
  // still makes instances after that.
  EXPECT_EQ(run.output, "true\n[0.0 1.0]\n");
}

TEST_F(T1MMReadersTest, GhostscriptShowsAnInstance) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  auto font = MakeWeightFont();
  // Both forms are drawn because they reach the interpreter by different routes: a PFA is run as a
  // program, a PFB goes through .loadfont.
  for (int pfa = 0; pfa < 2; ++pfa) {
    SCOPED_TRACE(pfa ? "PFA" : "PFB");
    const std::string path = Save(*font, pfa ? "mm.pfa" : "mm.pfb", pfa);
    // One unit a point: the marks of A at weight 900 are its outline there.
    const t1test::ToolRun run = Ghostscript(
        path, "/SerivoxMM_900 findfont 1000 scalefont setfont 0 0 moveto (A) show showpage\n",
        "bbox");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t box = run.output.find("%%HiResBoundingBox:");
    ASSERT_NE(box, std::string::npos) << run.output;
    const std::vector<double> edges = Numbers(run.output.substr(box));
    const double expected[4] = {50, 0, 650, 750};
    ASSERT_EQ(edges.size(), 4u) << run.output;
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(edges[size_t(i)], expected[i], 0.1) << i;
  }
}

}  // namespace
