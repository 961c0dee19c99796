/*
 * Checks the Type 1 font writer by comparing the PostScript text it puts out with literal lines
 * and the values worked out beside them. StepText runs a single writing step on an in-memory
 * stream and returns its text, while WholeProgram writes a complete font and splits it into its
 * clear and private parts. Most tests are tables: a row builds a fresh fixture font, changes a few
 * fields, writes, and compares lines. The later tests cover complete runs, with their refusals,
 * progress calls, cancels, files on disk and the order of the private part. Creation dates are
 * compared too, so the clock is pinned wherever whole programs are matched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_writer.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/glyph_fixtures.h"
#include "support/numeric_locale.h"
#include "support/outline_fixtures.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

using fixtures::MakeT1Font;
using fixtures::MakeT1MMFont;
using fixtures::WriteT1;

// Splits at carriage returns, the line end of the written program. A closing return adds no empty
// last line, but an empty line in the middle is kept: "a\r\rb\r" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\r', at);
    // Text after the last return still counts as a line. Putting end at the text's size moves at
    // past it, which ends the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Compares complete lines, so a value with extra digits or trailing text does not pass as it would
// in a substring search.
bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text))
    if (l == line) return true;
  return false;
}

// What one writing step puts out, in memory, after Prepare.
template <typename Step>
std::string StepText(FONT& font, uint16_t flags, Step step, int instance = 1) {
  // The step is called directly, without WriteFont, so this helper has to set up the stream
  // itself: flags first, then Prepare, then the weights and the number of masters. An instance of
  // 1 is the default; steps that take no instance ignore it.
  T1ESTREAM s(1);
  s.flags = flags;
  s.Prepare(font);
  s.weights.CopyFrom(&font.info.weight_vector);
  s.masterCount = FontMasters(font);
  step(s, font, instance);
  // The header steps collect into the public buffer.
  return s.Bytes() + s.publicBuffer + s.privateBuffer;
}

// Writes the one-master text form (the 1 is the PFA switch, the 0 turns "all masters" off). When
// result is given it receives the writer's return value, so a test can check that apart from the
// text.
t1test::Program WholeProgram(FONT& font, uint16_t flags = 0, int* result = nullptr) {
  return t1test::Split(WriteT1(font, 1, flags, 0, result));
}

// The slant entry is the tangent of the angle times the scale. For 12 degrees at 1000 units that
// is 0.21256 / 1000 = 0.00021256, written with seven decimals as 0.0002126, next to a scale
// written with five as 0.00100. A negative angle only turns the sign.
TEST(T1FontMatrixTest, ScaleAndSlant) {
  const struct {
    const char* meaning;
    uint16_t upm;
    double slant;
    const char* line;
  } cases[] = {
      // The scale reads back as exactly 1/upm, or readers find other units.
      {"2048 units", 2048, 0.0, "/FontMatrix [ 0.00048828125 0 0 0.00048828125 0 0 ] readonly def"},
      {"16384 units", 16384, 0.0,
       "/FontMatrix [ 0.00006103515625 0 0 0.00006103515625 0 0 ] readonly def"},
      {"a scale that no decimal ends", 3, 0.0,
       "/FontMatrix [ 0.3333333333333333 0 0 0.3333333333333333 0 0 ] readonly def"},
      {"1000 units", 1000, 0.0, "/FontMatrix [ 0.00100 0 0 0.00100 0 0 ] readonly def"},
      // The slant entry keeps two decimals more than the scale.
      {"slant 12 at 2048 units", 2048, 12.0,
       "/FontMatrix [ 0.00048828125 0 0.0001037873836 0.00048828125 0 0 ] readonly def"},
      {"slant 12 at 16384 units", 16384, 12.0,
       "/FontMatrix [ 0.00006103515625 0 0.0000129734229535 0.00006103515625 0 0 ] readonly "
       "def"},
      {"one unit is an integer", 1, 0.0, "/FontMatrix [ 1 0 0 1 0 0 ] readonly def"},
      {"slant 12", 1000, 12.0, "/FontMatrix [ 0.00100 0 0.0002126 0.00100 0 0 ] readonly def"},
      {"back slant", 1000, -12.0, "/FontMatrix [ 0.00100 0 -0.0002126 0.00100 0 0 ] readonly def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // A new font for each row keeps one row's units and slant out of the next.
    auto font = MakeT1Font();
    font->info.upm = c.upm;
    font->info.slant_angle = c.slant;
    const std::string text =
        StepText(*font, 0, [](T1ESTREAM& s, FONT& f, int) { s.WriteFontMatrix(f); });
    EXPECT_TRUE(HasLine(text, c.line)) << text;
  }
}

// The first row's rectangle is drawn in units of 2048 to the em. In thousandths its box would be
// -250 -125 1000 875, so a writer that forgot to scale back would print those numbers instead of
// -512 -256 2048 1792.
TEST(T1FontMatrixTest, IdentifiersAndBox) {
  const struct {
    const char* meaning;
    uint16_t upm;
    int32_t uniqueId;
    uint16_t flags;
    bool glyphs;
    std::vector<std::string> lines;
    // Text that may not occur anywhere in the output, even as part of a line.
    std::vector<std::string> absent;
  } cases[] = {
      // The model keeps the box in thousandths of an em; the program needs
      // the glyphs' own units.
      {"box in the glyphs' units",
       2048,
       -1,
       0,
       true,
       {"/FontBBox {-512 -256 2048 1792} readonly def"},
       {"/UniqueID"}},
      {"unique id",
       1000,
       4000123,
       0,
       true,
       {"/UniqueID 4000123 def", "/XUID [ 1 4000123 ] def"},
       {}},
      {"no unique id in a preview",
       1000,
       4000123,
       T1ESTREAM::kPreview,
       true,
       {"/XUID [ 1 4000123 ] def"},
       {"/UniqueID"}},
      {"no outline, no box", 1000, -1, 0, false, {"/FontBBox {0 0 0 0} readonly def"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    FONT font(0);
    font.info.upm = c.upm;
    font.info.unique_id = c.uniqueId;
    // A row with id -1 leaves the extended id unset as well, so it tests a font without any
    // identifier.
    if (c.uniqueId > 0) {
      font.info.xuid[0] = 1;
      font.info.xuid[1] = c.uniqueId;
      font.info.xuid_num = 2;
    }
    GLYPH* g = fixtures::AddT1Glyph(font, "square", c.upm);
    // The glyph is there in every row; without the rectangle it has no outline, and the box has to
    // come out as four zeros.
    if (c.glyphs) fixtures::AddT1Rectangle(*g, -512, -256, c.upm, 1792);
    const std::string text =
        StepText(font, c.flags, [](T1ESTREAM& s, FONT& f, int) { s.WriteFontMatrix(f); });
    for (const std::string& line : c.lines)
      EXPECT_TRUE(HasLine(text, line)) << text;
    // Searching for the bare key catches it with any value. "/XUID" does not contain "/UniqueID",
    // so the preview row can demand the one and forbid the other.
    for (const std::string& part : c.absent)
      EXPECT_EQ(text.find(part), std::string::npos) << text;
  }
}

// The low flag values choose the vector. Choice 1 gives the standard one whatever the encoding id,
// choice 2 only for id 1, and choices 0 and 3 write an array even for id 1. A Unicode chart
// overrides choice 1, and the kStandardEncoding and kPreview flags bring the standard vector back.
TEST(T1EncodingTest, ChoiceOfVector) {
  const std::string standard = "/Encoding StandardEncoding def";
  // The fixture's glyphs at their codes; codes whose names the font lacks
  // (its other codes are "_0070" and the like) stay .notdef.
  const std::vector<std::string> kNamed = {"dup 32 /space put",   "dup 65 /A put",
                                           "dup 69 /E put",       "dup 73 /I put",
                                           "dup 193 /Aacute put", "dup 194 /acute put"};
  const struct {
    const char* meaning;
    uint16_t flags;
    int32_t encodingId;
    int chartMode;
    bool isStandard;
    std::vector<std::string> entries;  // of the array
  } cases[] = {
      {"choice 1, standard id", 1, 1, FONT::kNamesMode, true, {}},
      {"choice 1, encoding 2", 1, 2, FONT::kNamesMode, true, {}},
      {"choice 1, custom vector", 1, 0, FONT::kNamesMode, true, {}},
      {"choice 2 keeps the standard id", 2, 1, FONT::kNamesMode, true, {}},
      {"choice 2, custom vector", 2, 0, FONT::kNamesMode, false, kNamed},
      {"choice 0, the font's names", 0, 1, FONT::kNamesMode, false, kNamed},
      {"choice 3, the chart's codes", 3, 1, FONT::kNamesMode, false, kNamed},
      {"a Unicode chart",
       1,
       1,
       FONT::kUnicodeRangeMode,
       false,
       {"dup 32 /space put", "dup 65 /A put", "dup 69 /E put", "dup 73 /I put",
        "dup 180 /acute put", "dup 193 /Aacute put"}},
      {"intermediate file", T1ESTREAM::kStandardEncoding | 3, 0, FONT::kNamesMode, true, {}},
      {"preview", T1ESTREAM::kPreview, 0, FONT::kNamesMode, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = MakeT1Font();
    font->encoding_id = c.encodingId;
    // With the chart mapped to Unicode 0 to 255, the codes follow Unicode and not the fixture's
    // vector: acute moves from 194 to 180, while Aacute is at 193 in both.
    if (c.chartMode == FONT::kUnicodeRangeMode) font->BuildUnicodeCodeMap(0, 255, nullptr);
    const std::string text = StepText(*font, c.flags, [](T1ESTREAM& s, FONT& f, int) {
      s.WriteEncoding(f, f.encoding.get(), f.encoding_id);
    });
    if (c.isStandard) {
      // The whole output has to be this one line, so an array written after it would fail too.
      EXPECT_EQ(Lines(text), std::vector<std::string>{standard});
      continue;
    }
    const std::vector<std::string> lines = Lines(text);
    // An array without entries still has three lines: the opening, the loop that fills in .notdef,
    // and the closing. Fewer would make the iterator range below invalid.
    ASSERT_GE(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0], "/Encoding 256 array");
    EXPECT_EQ(lines[1], "0 1 255 {1 index exch /.notdef put } for");
    EXPECT_EQ(lines.back(), "readonly def");
    // Everything between the loop and the closing line is compared, so an extra or misplaced entry
    // fails as a missing one does.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 1), c.entries);
  }
}

// A usable weight name wins over the bold flag, as the first row shows. A null or empty name, or
// "all" in either case, counts as no name; the first master's flag then decides between Bold and
// Roman.
TEST(T1FontDictTest, WeightName) {
  const struct {
    const char* meaning;
    const char* weight;
    int32_t forceBold;
    const char* line;
  } cases[] = {
      {"the font's own", "Semibold", 1, "/Weight (Semibold) readonly def"},
      {"missing, not bold", nullptr, 0, "/Weight (Roman) readonly def"},
      {"empty, forced bold", "", 1, "/Weight (Bold) readonly def"},
      {"all in any case, forced bold", "ALL", 1, "/Weight (Bold) readonly def"},
      {"all, not bold", "all", 0, "/Weight (Roman) readonly def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = MakeT1Font();
    SetString(&font->info.weight, c.weight);
    font->masters.masters[0].force_bold = c.forceBold;
    const std::string text =
        StepText(*font, 0, [](T1ESTREAM& s, FONT& f, int) { s.WriteFontDict(f); });
    EXPECT_TRUE(HasLine(text, c.line)) << text;
  }
}

// Matches the clear part as one list, so the order of the lines counts and nothing may be added
// between them. The date line is constant because WriteT1 runs with a fixed clock.
TEST(T1FontDictTest, WholeClearText) {
  auto font = MakeT1Font();
  const t1test::Program p = WholeProgram(*font, 1);
  ASSERT_TRUE(p.ok);
  // At 1000 units per em a thousandth of an em is one glyph unit, so the model's box can be
  // compared without scaling.
  const SRECT& box = font->masters.masters[0].font_bbox;
  const std::string bbox = "/FontBBox {" + std::to_string(box.xMin) + " " +
                           std::to_string(box.yMin) + " " + std::to_string(box.xMax) + " " +
                           std::to_string(box.yMax) + "} readonly def";
  const std::vector<std::string> expected = {
      "%!PS-AdobeFont-1.0: SerivoxTest 001.000",
      "%%CreationDate: Thu Dec 10 11:22:33 2020",
      "%%VMusage: 120000 150000",
      "11 dict begin",
      "/FontInfo 14 dict dup begin",
      "/version (001.000) readonly def",
      "/Copyright (A font for tests) readonly def",
      "/Notice (Copyright 2026 the Serivox test) readonly def",
      "/FullName (Serivox Test) readonly def",
      "/FamilyName (Serivox) readonly def",
      "/ItalicAngle 0 def",
      "/isFixedPitch false def",
      "/UnderlinePosition -100 def",
      "/UnderlineThickness 50 def",
      "/Weight (Regular) readonly def",
      "end readonly def",
      "/FontName /SerivoxTest def",
      "/Encoding StandardEncoding def",
      "/PaintType 0 def",
      "/FontType 1 def",
      "/FontMatrix [ 0.00100 0 0 0.00100 0 0 ] readonly def",
      bbox,
      "currentdict end",
      "currentfile eexec",
  };
  // Nothing may follow the eexec line in the clear part, since the encrypted part starts right
  // after it.
  EXPECT_EQ(Lines(p.clear), expected);
}

// Each row changes a few fields of the standard fixture and names only the lines that this
// affects; the complete text is covered by WholeClearText.
TEST(T1FontDictTest, HeaderValues) {
  const struct {
    const char* meaning;
    // Applied to a fresh fixture font just before it is written.
    std::function<void(FONT&)> change;
    std::vector<std::string> lines;
  } cases[] = {
      {"fallback names",
       [](FONT& f) {
         // The full name falls back to the font name, and an empty family name is treated like a
         // missing one. The version's substitute has to appear in both the opening comment and
         // /version.
         SetString(&f.info.version, nullptr);
         SetString(&f.info.full_name, nullptr);
         SetString(&f.info.family_name, "");
       },
       {"%!PS-AdobeFont-1.0: SerivoxTest 001.001", "/version (001.001) readonly def",
        "/FullName (SerivoxTest) readonly def", "/FamilyName (Untitled) readonly def"}},
      {"no names at all",
       [](FONT& f) {
         // With the font name gone too, the full name has nothing to fall back to and both become
         // Untitled.
         SetString(&f.info.font_name, nullptr);
         SetString(&f.info.full_name, nullptr);
       },
       {"/FullName (Untitled) readonly def", "/FontName /Untitled def"}},
      {"angles, pitch and clamped underline",
       [](FONT& f) {
         // A fractional angle is written with two decimals. The underline values are held to the
         // range -2000 to 2000, so -2500 becomes -2000 and 3000 becomes 2000.
         f.info.italic_angle = -12.5;
         f.info.is_fixed_pitch = 1;
         f.info.underline_position = -2500;
         f.info.underline_thickness = 3000;
       },
       {"/ItalicAngle -12.50 def", "/isFixedPitch true def", "/UnderlinePosition -2000 def",
        "/UnderlineThickness 2000 def"}},
      {"a name cut at its first delimiter",
       [](FONT& f) { SetString(&f.info.font_name, "/Serivox Bold"); },
       {"/FontName /Serivox def"}},
      // A line end in a comment would let the rest of the text run as program.
      {"comment lines keep to one line",
       [](FONT& f) { SetString(&f.info.version, "1.0\rcleartomark\nstop"); },
       {"%!PS-AdobeFont-1.0: SerivoxTest 1.0 cleartomark stop"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = MakeT1Font();
    c.change(*font);
    const std::string text =
        StepText(*font, 0, [](T1ESTREAM& s, FONT& f, int) { s.WriteFontDict(f); });
    for (const std::string& line : c.lines)
      EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
  }
}

// The times are seconds since 1970 and are printed in UTC, so the expected text does not depend on
// the machine's time zone. A one-digit day is padded with a blank, as in "Mar  1".
TEST(T1FontDictTest, CreationDateFromTheClock) {
  const struct {
    std::time_t t;
    const char* line;
  } cases[] = {
      {1607599353, "%%CreationDate: Thu Dec 10 11:22:33 2020"},
      {1614571506, "%%CreationDate: Mon Mar  1 04:05:06 2021"},
      {0, "%%CreationDate: Thu Jan  1 00:00:00 1970"},
  };
  for (const auto& c : cases) {
    auto font = MakeT1Font();
    T1ESTREAM s(1);
    s.clock = [&c] { return c.t; };
    // Called without Prepare or the StepText helper, because the clock has to be replaced before
    // the header is written. The date is the second line, after the "%!PS-AdobeFont" comment.
    s.WriteHeader(*font, 1);
    EXPECT_EQ(Lines(s.publicBuffer).at(1), c.line);
  }
}

// Readers take /Notice for the copyright and /Copyright for the notice, so
// the writer puts each text under the key it is read back from.
TEST(T1FontDictTest, NoticeAndCopyright) {
  const struct {
    const char* meaning;
    const char* copyright;
    const char* notice;
    const char* trademark;
    uint16_t flags;
    std::vector<std::string> lines;  // in order
  } cases[] = {
      {"both",
       "(c) Serivox",
       "Made for tests",
       nullptr,
       0,
       {"/Copyright (Made for tests) readonly def", "/Notice ((c) Serivox) readonly def"}},
      {"copyright only",
       "(c) Serivox",
       nullptr,
       nullptr,
       0,
       {"/Notice ((c) Serivox) readonly def"}},
      {"notice only",
       nullptr,
       "Made for tests",
       nullptr,
       0,
       {"/Copyright (Made for tests) readonly def"}},
      {"trademark in place of the copyright",
       "(c) Serivox",
       "Made for tests",
       "Serivox is a mark",
       T1ESTREAM::kUseTrademark,
       {"/Copyright (Made for tests) readonly def", "/Notice (Serivox is a mark) readonly def"}},
      {"trademark asked for but missing",
       "(c) Serivox",
       nullptr,
       nullptr,
       T1ESTREAM::kUseTrademark,
       {"/Notice ((c) Serivox) readonly def"}},
      {"trademark without a copyright",
       nullptr,
       nullptr,
       "Serivox is a mark",
       T1ESTREAM::kUseTrademark,
       {"/Notice (Serivox is a mark) readonly def"}},
      {"trademark not asked for", nullptr, nullptr, "Serivox is a mark", 0, {}},
      {"preview", "(c) Serivox", "Made for tests", nullptr, T1ESTREAM::kPreview, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = MakeT1Font();
    SetString(&font->info.copyright, c.copyright);
    SetString(&font->info.notice, c.notice);
    SetString(&font->info.trademark, c.trademark);
    const std::string text =
        StepText(*font, c.flags, [](T1ESTREAM& s, FONT& f, int) { s.WriteHeader(f, 1); });
    std::vector<std::string> found;
    // Gathers both keys in the order they were written. Comparing the complete list also proves
    // that a key without a text is left out, not written empty.
    for (const std::string& l : Lines(text))
      if (l.rfind("/Copyright", 0) == 0 || l.rfind("/Notice", 0) == 0) found.push_back(l);
    EXPECT_EQ(found, c.lines);
    // The full name serves as a sign of the preview form: it is missing exactly in the rows with
    // the kPreview flag.
    EXPECT_EQ(text.find("/FullName") == std::string::npos, (c.flags & T1ESTREAM::kPreview) != 0);
  }
}

// Several values are set outside their range to show the limits: a shift of 150 is written as 100,
// a fuzz of -3 as 0, and a zone edge of -5000 as -4000. The edge at -180 is within range and
// stays.
TEST(T1PrivateTest, OneMasterEntries) {
  auto font = MakeT1Font();
  font->masters.masters[0].blue_scale = 0.0625;
  font->masters.masters[0].blue_shift = 150;
  font->masters.masters[0].blue_fuzz = -3;
  // The count is kept once for the font while the values are kept per master, so both have to be
  // set.
  font->info.other_blues_num = 2;
  font->masters.masters[0].other_blues[0] = -5000;
  font->masters.masters[0].other_blues[1] = -180;
  font->info.unique_id = 4000123;
  const std::string text =
      StepText(*font, 0, [](T1ESTREAM& s, FONT& f, int i) { s.WritePrivate(f, i); });
  const std::vector<std::string> expected = {
      "dup /Private 18 dict dup begin",
      "/RD { string currentfile exch readstring pop } executeonly def",
      "/ND { noaccess def } executeonly def",
      "/NP { noaccess put } executeonly def",
      "/BlueValues [ -15 0 700 715 ] ND",
      "/OtherBlues [ -4000 -180 ] ND",
      "/BlueScale 0.06250 def",
      "/BlueShift 100 def",
      "/BlueFuzz 0 def",
      "/MinFeature { 16 16 } ND",
      // StdHW is the first entry of the font's own, unsorted list.
      "/StdHW [ 80 ] ND",
      "/StdVW [ 90 ] ND",
      "/ForceBold false def",
      "/password 5839 def",
      "/UniqueID 4000123 def",
      // Sorted, repeated entries dropped; a single StemSnapV is not written.
      "/StemSnapH [ 60 80 ] ND",
  };
  // Compares the complete text of the step, which fixes the order of the entries and shows that no
  // /StemSnapV line is written.
  EXPECT_EQ(Lines(text), expected);
}

// Each master's list is sorted by itself before positions are compared. In the row with a zero, 60
// 0 120 becomes 0 60 120, so the first position goes. That leaves 80 with 60 and 100 with 120,
// which at equal weights give 70 and 110. In the last row the repeated 60 drops the middle
// position, leaving 60 with 60 and 100 with 140, so 60 and 120.
TEST(T1PrivateTest, StemSnapCompaction) {
  const struct {
    const char* meaning;
    std::vector<int32_t> master0;
    std::vector<int32_t> master1;  // empty: one master
    const char* line;              // null: no StemSnapH
    // How many positions are left after compaction. One can be left and still not be written.
    int32_t kept;
  } cases[] = {
      {"sorted, duplicates dropped", {120, 80, 80, 100}, {}, "/StemSnapH [ 80 100 120 ] ND", 3},
      {"zeros dropped", {0, 70, 0, 90}, {}, "/StemSnapH [ 70 90 ] ND", 2},
      {"one left is not written", {70, 70}, {}, nullptr, 1},
      // A position goes when any master holds 0 or repeats there.
      {"zero in one master", {60, 80, 100}, {60, 0, 120}, "/StemSnapH [ 70 110 ] ND", 2},
      {"repeat in one master", {60, 80, 100}, {60, 60, 140}, "/StemSnapH [ 60 120 ] ND", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = c.master1.empty() ? MakeT1Font() : MakeT1MMFont();
    // One count holds for all masters, so the two lists of a row need the same length.
    font->info.stem_snap_h_num = int32_t(c.master0.size());
    std::copy(c.master0.begin(), c.master0.end(), font->masters.masters[0].stem_snap_h);
    // Copies nothing in the one-master rows, where the list is empty.
    std::copy(c.master1.begin(), c.master1.end(), font->masters.masters[1].stem_snap_h);
    // StepText keeps its stream to itself, so a second stream is prepared here just to read the
    // count.
    T1ESTREAM s(1);
    s.Prepare(*font);
    EXPECT_EQ(s.stemSnapHCount, c.kept);
    const std::string text =
        StepText(*font, 0, [](T1ESTREAM& st, FONT& f, int i) { st.WritePrivate(f, i); });
    bool found = false;
    for (const std::string& l : Lines(text))
      if (l.rfind("/StemSnapH", 0) == 0) {
        found = true;
        // In a row that expects no line, any line found fails against the empty string, and again
        // at the check after the loop.
        EXPECT_EQ(l, c.line ? c.line : "");
      }
    EXPECT_EQ(found, c.line != nullptr) << text;
  }
}

// An instance number of 1 blends the masters into one set of values, while 0 writes all of them
// and needs a larger dictionary, 22 entries in place of 18.
TEST(T1PrivateTest, InstanceOfTwoMasters) {
  auto font = MakeT1MMFont();
  font->masters.masters[1].force_bold = 1;
  font->masters.force_bold_threshold = 0.4;
  const std::string text =
      StepText(*font, 0, [](T1ESTREAM& s, FONT& f, int i) { s.WritePrivate(f, i); });
  EXPECT_TRUE(HasLine(text, "dup /Private 18 dict dup begin")) << text;
  // Halfway between 90 and 130.
  EXPECT_TRUE(HasLine(text, "/StdVW [ 110 ] ND")) << text;
  // Master 1 is bold and has half the weight, so the blended flag is at least 0.5. That is above
  // the threshold of 0.4, and the instance becomes bold.
  EXPECT_TRUE(HasLine(text, "/ForceBold true def")) << text;
  // The lambda drops the instance it is handed and passes 0, which asks for all masters.
  const std::string all =
      StepText(*font, 0, [](T1ESTREAM& s, FONT& f, int) { s.WritePrivate(f, 0); });
  EXPECT_TRUE(HasLine(all, "dup /Private 22 dict dup begin")) << all;
}

// An instance of a multiple master font carries its design position in its names. /FontName has
// underscores where /FullName has a blank, because a blank would end a PostScript name. The
// opening comment keeps the plain name, and the dictionary has the one-master size of 11.
TEST(T1FontDictTest, InstanceNames) {
  auto font = MakeT1MMFont();
  const struct {
    const char* meaning;
    uint16_t flags;
    std::vector<std::string> lines;
  } cases[] = {
      {"instance",
       0,
       {"%!PS-AdobeFont-1.0: SerivoxMM 001.000", "11 dict begin",
        "/FullName (Serivox Test_550 wt) readonly def", "/FontName /SerivoxMM_550_wt def"}},
      {"preview keeps the plain name", T1ESTREAM::kPreview, {"/FontName /SerivoxMM def"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    const std::string text =
        StepText(*font, c.flags, [](T1ESTREAM& s, FONT& f, int) { s.WriteFontDict(f); });
    for (const std::string& line : c.lines)
      EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
  }
}

// Glyph names are cleaned in two places, for the CharStrings keys and for the encoding entries. If
// the two differed, a code would point to a glyph that the font does not hold. Every row therefore
// uses the same raw name for both and expects the same key from both.
TEST(T1CharStringsTest, KeysAndEncodingAgree) {
  const struct {
    const char* meaning;
    const char* name;
    const char* key;  // null: left out
  } cases[] = {
      {"a dot is kept", "a.sc", "a.sc"},     {"cut at a blank", "b c", "b"},
      {"a leading slash goes", "/d", "d"},   {"cut at a parenthesis", "e(1)", "e"},
      {"cut at a percent sign", "f%g", "f"}, {"delimiters only", "()", nullptr},
  };
  auto font = MakeT1Font();
  int32_t code = 200;
  // Starts from the fixture's own glyphs; a row adds one only if something of its name is left
  // after cleaning.
  size_t expectedKeys = fixtures::kT1GlyphCount;
  for (const auto& c : cases) {
    GLYPH* g = fixtures::AddT1Glyph(*font, c.name, 400);
    fixtures::AddT1Rectangle(*g, 10, 10, 300, 300);
    font->encoding->SetName(code++, c.name);
    if (c.key) ++expectedKeys;
  }
  // One empty slot in the glyph table.
  GLYPH* none = nullptr;
  // The null slot has to be passed over without a charstring and without being counted in the
  // dictionary's size.
  font->glyphs.Append(&none, 1);
  // The slot was put straight into the table, so the name index is dropped to be built anew.
  font->InvalidateNameIndex();

  int result = 0;
  // Flags of 0 make the writer put out the font's own names as an array; with the standard vector
  // there would be no "dup" lines to compare.
  const t1test::Program p = WholeProgram(*font, 0, &result);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(result, 1);
  int32_t declared = -1;
  const auto strings = fixtures::T1CharStrings(p.priv, &declared);
  EXPECT_EQ(strings.size(), expectedKeys);
  // The dictionary is as large as what it holds.
  EXPECT_EQ(size_t(declared), strings.size());
  // Walks the rows again with the codes they were given above, from 200 to 205.
  code = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // For "a.sc" this makes "dup 200 /a.sc". The row of delimiters gives "dup 205 /", which checks
    // that no entry with an empty name is written.
    const std::string entry = "dup " + std::to_string(code++) + " /" + (c.key ? c.key : "");
    bool inCharStrings = false;
    for (const auto& [key, bytes] : strings)
      inCharStrings |= c.key && key == c.key;
    EXPECT_EQ(inCharStrings, c.key != nullptr);
    EXPECT_EQ(HasLine(p.clear, entry + " put"), c.key != nullptr) << p.clear;
  }
  // A glyph without an outline still gets a charstring: sidebearing 0, width 500, and no path.
  for (const auto& [key, bytes] : strings)
    if (key == "space") EXPECT_EQ(t1test::Disassemble(bytes), "0 500 hsbw endchar");
}

// A glyph showing its mask in place of its outline is written with its own
// outline and left showing the mask.
TEST(T1CharStringsTest, SwappedMaskIsSwappedBackForWriting) {
  // Writes the complete font and returns the decoded charstring of A, or an empty string if the
  // font has none.
  auto charStringOfA = [](FONT& font) {
    const t1test::Program p = WholeProgram(font);
    for (const auto& [key, bytes] : fixtures::T1CharStrings(p.priv))
      if (key == "A") return t1test::Disassemble(bytes);
    return std::string();
  };
  auto font = MakeT1Font();
  const std::string own = charStringOfA(*font);
  // Requires a real curve in the first result. Otherwise the comparison below could pass with two
  // empty strings.
  ASSERT_NE(own.find("rrcurveto"), std::string::npos) << own;

  GLYPH* a = font->GetGlyph(fixtures::kT1A);
  fixtures::SwapInMask(*a, 1);
  // Taken after the swap and before writing, so the last check shows that the writer put the mask
  // back exactly.
  const std::string shown = fixtures::Describe(*a);
  EXPECT_EQ(charStringOfA(*font), own);
  EXPECT_EQ(a->maskSwapped, 1);
  EXPECT_EQ(fixtures::Describe(*a), shown);
}

// In a preview the keys come from the glyph's position, not from its name. Position 0 becomes
// .notdef and position 1 gets the name at code 63.
TEST(T1CharStringsTest, PreviewNamesByCode) {
  fixtures::T1ProgramFolderScope folder;
  if (!folder.Loaded()) GTEST_SKIP() << "no encoding files at " << SERIVOX_DATA_DIR;
  auto font = MakeT1Font();
  int result = 0;
  const t1test::Program p = WholeProgram(*font, T1ESTREAM::kPreview, &result);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(result, 1);
  std::vector<std::string> keys;
  for (const auto& [key, bytes] : fixtures::T1CharStrings(p.priv)) {
    keys.push_back(key);
    // The first glyph of the fixture is the blank one, so .notdef has its width of 500 and no
    // path.
    if (key == ".notdef") EXPECT_EQ(t1test::Disassemble(bytes), "0 500 hsbw endchar");
  }
  // Position b from 1 on is named by code b + 62 of encoding 2.
  ENCODING standard;
  // The expected names are read from the same encoding that the rule names, so the test has to
  // stop if it cannot be loaded.
  ASSERT_EQ(g_EncodingList.LoadEncoding(&standard, 2, 0), 1);
  std::vector<std::string> expected = {".notdef"};
  for (int b = 1; b < fixtures::kT1GlyphCount; ++b)
    expected.push_back(standard.GetName(b + 62));
  EXPECT_EQ(keys, expected);
}

// The limit is exclusive: 4999 glyphs are written and 5000 are refused. A preview is exempt, since
// it stops when the codes run out: .notdef plus the 193 codes from 63 to 255 make 194 charstrings.
TEST(T1WriteFontTest, Refusals) {
  const struct {
    const char* meaning;
    int32_t glyphs;
    uint16_t upm;
    uint16_t flags;
    int allMasters;
    int result;
    uint16_t error;
    size_t written;  // charstrings
  } cases[] = {
      {"4999 glyphs", 4999, 1000, 0, 0, 1, 0, 4999},
      {"5000 glyphs", 5000, 1000, 0, 0, 0, T1ESTREAM::kTooManyGlyphs, 0},
      {"5000 glyphs, all masters", 5000, 1000, 0, 1, 0, T1ESTREAM::kTooManyGlyphs, 0},
      // Named by the codes 63 to 255 after .notdef; the rest have no name.
      {"5000 glyphs in a preview", 5000, 1000, T1ESTREAM::kPreview, 0, 1, 0, 194},
      {"units per em 0", 3, 0, 0, 0, 0, T1ESTREAM::kNoUnitsPerEm, 0},
      {"units per em 0, all masters", 3, 0, 0, 1, 0, T1ESTREAM::kNoUnitsPerEm, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // The all-masters rows need a font with more than one master, because a one-master font is
    // passed on to WriteFont.
    auto font = c.allMasters ? MakeT1MMFont() : std::make_unique<FONT>(0);
    font->info.upm = c.upm;
    const int masters = FontMasters(*font);
    // Tops the font up to the wanted total, counting the glyphs that the fixture brings along.
    // Where it already has more than the row asks for, nothing is added.
    for (int32_t i = font->GlyphCount(); i < c.glyphs; ++i) {
      const std::string name = "g" + std::to_string(i);
      GLYPH* g = fixtures::AddT1Glyph(*font, name.c_str(), 300, masters);
      // One glyph in a hundred gets an outline; the others are blank but count just the same.
      if (i % 100 == 0) fixtures::AddT1Rectangle(*g, 0, 0, 200, 200);
    }
    T1ESTREAM s(1);
    const int result =
        c.allMasters ? s.WriteMMFont(*font, c.flags, {}) : s.WriteFont(*font, c.flags, nullptr, {});
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(s.error, c.error);
    const std::string bytes = s.Bytes();
    if (c.result) {
      const t1test::Program p = t1test::Split(bytes);
      ASSERT_TRUE(p.ok);
      int32_t declared = -1;
      const size_t written = fixtures::T1CharStrings(p.priv, &declared).size();
      EXPECT_EQ(written, c.written);
      EXPECT_EQ(size_t(declared), written);
    } else {
      // A refusal has to come before any text is collected, so both the output and the public
      // buffer stay empty.
      EXPECT_TRUE(bytes.empty());
      EXPECT_TRUE(s.publicBuffer.empty());
    }
  }
}

// Takes dir_, the folder the file tests write to, from the base class.
class T1WriteFileTest : public fixtures::ScratchFolderTest {};

// The file form holds what the memory form holds; a file that cannot be
// written fails the run with its own code.
TEST_F(T1WriteFileTest, FileAndFailure) {
  auto font = MakeT1Font();
  for (int pfa : {1, 0}) {
    SCOPED_TRACE(pfa);
    const std::filesystem::path path = dir_ / (pfa ? "font.pfa" : "font.pfb");
    {
      // The inner block ends the stream's life before its file is read back.
      T1ESTREAM s(path.c_str(), pfa);
      // The same moment that WriteT1 uses. With another time the date lines would differ and the
      // byte comparison would fail.
      s.clock = [] { return std::time_t(1607599353); };
      ASSERT_TRUE(s.good());
      EXPECT_EQ(s.WriteFont(*font, 0, nullptr, {}), 1);
      EXPECT_EQ(s.Close(), 1);
    }
    EXPECT_EQ(t1test::ReadFileBytes(path.string()), WriteT1(*font, pfa));

    // The folder does not exist, so the file cannot be opened. The constructor reports nothing
    // here; the failure shows in the result and error code of WriteFont.
    T1ESTREAM failed((dir_ / "no folder" / "font.pfa").c_str(), pfa);
    EXPECT_EQ(failed.WriteFont(*font, 0, nullptr, {}), 0);
    EXPECT_EQ(failed.error, T1ESTREAM::kStreamFailed);
  }
}

// A font the writer refuses is refused before the file is opened: no file
// appears at the path, and a file already there keeps its bytes.
TEST_F(T1WriteFileTest, ARefusedFontLeavesThePathAlone) {
  // Exactly kGlyphLimit glyphs are already one too many.
  auto many = std::make_unique<FONT>(0);
  for (int32_t i = 0; i < T1ESTREAM::kGlyphLimit; ++i)
    fixtures::AddT1Glyph(*many, ("g" + std::to_string(i)).c_str(), 300);
  auto noUnits = MakeT1Font();
  noUnits->info.upm = 0;
  auto noUnitsMM = MakeT1MMFont();
  noUnitsMM->info.upm = 0;
  // The rows only borrow these fonts; the owners above have to live until the loops are done.
  const struct {
    const char* meaning;
    FONT* font;
    int allMasters;
    uint16_t error;
  } cases[] = {
      {"5000 glyphs", many.get(), 0, T1ESTREAM::kTooManyGlyphs},
      {"units per em 0", noUnits.get(), 0, T1ESTREAM::kNoUnitsPerEm},
      {"units per em 0, all masters", noUnitsMM.get(), 1, T1ESTREAM::kNoUnitsPerEm},
  };
  const std::string before = "%!PS-AdobeFont-1.0: the font that was here\r";
  for (const auto& c : cases) {
    for (int pfa : {1, 0}) {
      SCOPED_TRACE(std::string(c.meaning) + (pfa ? ", PFA" : ", PFB"));
      const std::filesystem::path fresh = dir_ / "fresh.font";
      const std::filesystem::path existing = dir_ / "existing.font";
      // Written again for each round, so damage done by one round cannot be hidden or passed on.
      ASSERT_TRUE(t1test::WriteFileBytes(existing.string(), before));
      // The stream is given its path at construction, long before the font is checked. Opening the
      // file at that point would create the fresh one and empty the existing one.
      for (const std::filesystem::path& path : {fresh, existing}) {
        T1ESTREAM s(path.c_str(), pfa);
        const int result =
            c.allMasters ? s.WriteMMFont(*c.font, 0, {}) : s.WriteFont(*c.font, 0, nullptr, {});
        EXPECT_EQ(result, 0);
        EXPECT_EQ(s.error, c.error);
        // Closing must not create or touch the file either, so the checks below come after it.
        s.Close();
      }
      EXPECT_FALSE(std::filesystem::exists(fresh));
      EXPECT_EQ(t1test::ReadFileBytes(existing.string()), before);
    }
  }
}

// Records the progress calls of one full run, then repeats the run once for each of them and
// cancels at that call.
TEST(T1WriteFontTest, ProgressAndCancel) {
  auto font = MakeT1Font();
  for (int i = 0; i < 15; ++i)
    fixtures::AddT1Glyph(*font, ("x" + std::to_string(i)).c_str(), 400);
  const int32_t count = font->GlyphCount();

  struct Call {
    int what;
    intptr_t data;
  };
  // Records every call and answers "cancel" at call number cancelAt.
  auto run = [&](int cancelAt, std::vector<Call>& calls, T1ESTREAM& s) {
    s.clock = [] { return std::time_t(0); };
    return s.WriteFont(*font, 0, nullptr, [&](int what, intptr_t data) {
      // For a range the data is a pointer to two numbers, read during the call and packed into one
      // value. The range 0 to 21 gives 0 * 100000 + 21 = 21, which is why the range call can be
      // compared with the glyph count below.
      if (what == progress::kRange) {
        const auto* range = reinterpret_cast<const int32_t*>(data);
        calls.push_back({what, range[0] * 100000 + range[1]});
      } else {
        calls.push_back({what, data});
      }
      // The current call is already recorded, so numbering starts at 1. A cancelAt of -1 matches
      // no call and lets the run finish.
      return int(calls.size()) == cancelAt ? 1 : 0;
    });
  };

  std::vector<Call> calls;
  T1ESTREAM full(1);
  ASSERT_EQ(run(-1, calls, full), 1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].what, progress::kRange);
  EXPECT_EQ(calls[0].data, count);
  std::vector<intptr_t> positions;
  int breaths = 0;
  for (const Call& c : calls) {
    if (c.what == progress::kPosition) positions.push_back(c.data);
    if (c.what == progress::kBreathe) ++breaths;
  }
  // The positions have to match exactly, while the breathing calls only need to reach a minimum.
  EXPECT_EQ(positions, (std::vector<intptr_t>{20, 30, 40}));
  EXPECT_GE(breaths, 8);

  // A cancel anywhere stops the run with the cancel code and no trailer.
  for (int cancelAt = 1; cancelAt <= int(calls.size()); ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    std::vector<Call> seen;
    T1ESTREAM s(1);
    EXPECT_EQ(run(cancelAt, seen, s), 0);
    EXPECT_EQ(s.error, T1ESTREAM::kCancelled);
    // No further call may follow the one that cancelled.
    EXPECT_EQ(seen.size(), size_t(cancelAt));
    // The word belongs to the trailer, so its absence shows that the run stopped before the end,
    // even when the last call was the one that cancelled.
    EXPECT_EQ(s.Bytes().find("cleartomark"), std::string::npos);
  }
}

// The terminal callback sees the collected public text before any of it goes to the output. Its
// answer of -1 therefore ends the run with the cancel code and no bytes written.
TEST(T1WriteFontTest, TerminalCancelIsACancel) {
  auto font = MakeT1Font();
  T1ESTREAM s(1);
  std::string shown;
  s.terminal = [&shown](T1EXPORTTEXTS& texts) {
    // Copied into a string, because the text is looked at after the run is over.
    shown = texts.publicText ? texts.publicText : "";
    return -1;
  };
  EXPECT_EQ(s.WriteFont(*font, 0, nullptr, {}), 0);
  EXPECT_EQ(s.error, T1ESTREAM::kCancelled);
  EXPECT_NE(shown.find("/FontName /SerivoxTest def"), std::string::npos);
  EXPECT_TRUE(s.Bytes().empty());
}

// The parts of the private text in their order, one master and all masters.
TEST(T1WriteFontTest, PrivatePartInOrder) {
  // These marks are the same in both rows: the six glyphs in font order, then the closing text
  // that ends the dictionaries, defines the font and closes the file.
  const std::vector<std::string> charStrings = {"/space ",
                                                "/A ",
                                                "/acute ",
                                                "/Aacute ",
                                                "/E ",
                                                "/I ",
                                                "end\rend\rreadonly put\rput\r"
                                                "dup /FontName get exch definefont pop\r"
                                                "mark currentfile closefile\r"};
  const struct {
    const char* meaning;
    bool allMasters;
    std::vector<std::string> clear;  // lines
    std::vector<std::string> marks;  // in order, then the CharStrings
  } cases[] = {
      {"one master",
       false,
       {"11 dict begin", "/FontName /SerivoxTest def"},
       {"1234dup /Private 18 dict dup begin\r", "/OtherSubrs", "] noaccess def\r", "/Subrs ",
        "2 index /CharStrings 6 dict dup begin\r"}},
      {"all masters",
       true,
       {"17 dict begin", "/FontName /SerivoxMM def"},
       {"1234dup /Private 22 dict dup begin\r", "/ForceBoldThreshold",
        "3 index /Blend get /Private get begin", "/OtherSubrs", "] noaccess def\r", "/Subrs ",
        "2 index /CharStrings 6 dict dup begin\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = c.allMasters ? MakeT1MMFont() : MakeT1Font();
    int result = 0;
    const t1test::Program p = t1test::Split(WriteT1(*font, 1, 0, c.allMasters, &result));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(result, 1);
    for (const std::string& line : c.clear)
      EXPECT_TRUE(HasLine(p.clear, line)) << line;
    EXPECT_EQ(Lines(p.clear).back(), "currentfile eexec");
    std::vector<std::string> marks = c.marks;
    marks.insert(marks.end(), charStrings.begin(), charStrings.end());
    // Each search starts where the last mark ended, so finding them all proves their order and not
    // just their presence.
    size_t at = 0;
    for (const std::string& mark : marks) {
      const size_t found = p.priv.find(mark, at);
      // Has to stop the test, since the next line would compute a position from a failed search.
      ASSERT_NE(found, std::string::npos) << mark;
      at = found + mark.size();
    }
    // The encrypted part opens with four lead bytes, here 1234, and the private dictionary follows
    // them directly.
    EXPECT_EQ(p.priv.rfind("1234dup /Private", 0), 0u);
  }
}

// Asking for all masters of a one-master font has to give the same bytes as the plain call.
// WriteT1's fixed clock keeps the date lines from differing.
TEST(T1WriteFontTest, OneMasterGoesToWriteFont) {
  auto font = MakeT1Font();
  int single = 0;
  int all = 0;
  const std::string a = WriteT1(*font, 1, 0, 0, &single);
  const std::string b = WriteT1(*font, 1, 0, 1, &all);
  EXPECT_EQ(single, 1);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(a, b);
}

}  // namespace

// Real numbers go into the program with a decimal point whatever the
// program's numeric locale: a comma would make the font unreadable.
TEST(T1FontMatrixTest, RealsIgnoreADecimalCommaLocale) {
  // The locale is in force until the end of the test. Where it cannot be made the test is skipped,
  // as the usual decimal point would prove nothing.
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale could be made";
  auto font = MakeT1Font();
  font->info.upm = 1000;
  font->info.slant_angle = 12.0;
  const std::string text =
      StepText(*font, 0, [](T1ESTREAM& s, FONT& f, int) { s.WriteFontMatrix(f); });
  // The same line as the "slant 12" row of ScaleAndSlant; with a decimal comma it would start with
  // 0,00100.
  EXPECT_TRUE(HasLine(text, "/FontMatrix [ 0.00100 0 0.0002126 0.00100 0 0 ] readonly def"))
      << text;
}
