// The header and metrics tables and the CFF table: each table's bytes against
// the published layouts on small contexts, the head dates, the caret slope
// and offset of hhea (the offset also against FreeType's outline of an italic
// URW font), the trimming of hmtx and vmtx, the vertical tables of a
// CID-keyed font (also as fontTools decodes them), whole fonts from URW
// fonts as FreeType reads them, and the CFF data copied from the host in any
// pieces.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_cff_build.h"
#include "granary/kw_cff_reader.h"
#include "granary/kw_cff_two_masters.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/catch_fatal.h"
#include "support/cff_reader_host.h"
#include "support/knotwork_host.h"
#include "support/otc_cff_font.h"
#include "support/otc_host.h"
#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian fields of written bytes.
uint32_t U16(const Bytes& b, size_t at) {
  // The bounds-checked at() makes a table that came out too short throw instead of letting a test
  // read past its end.
  return uint32_t(b.at(at)) << 8 | b.at(at + 1);
}
int32_t S16(const Bytes& b, size_t at) {
  // The cast to 16 bits restores the sign: 0xFF38 is 65336 as U16 gives it and -200 here.
  return int16_t(U16(b, at));
}
uint32_t U32(const Bytes& b, size_t at) {
  return U16(b, at) << 16 | U16(b, at + 2);
}

// Builds big-endian expectations: W(16-bit values...), L(32-bit value).
struct Expect {
  // The W and L calls append here in order and return the object itself, so that a whole table
  // reads as one chained expression ending in .bytes.
  Bytes bytes;
  Expect& W(std::initializer_list<int32_t> values) {
    for (int32_t v : values) {
      // Going through uint32_t keeps the shift of a negative value well defined: -200 is
      // 0xFFFFFF38, which gives the bytes 0xFF and 0x38. Values from 32768 to 65535 are taken too,
      // which L relies on for its halves.
      bytes.push_back(uint8_t(uint32_t(v) >> 8));
      bytes.push_back(uint8_t(v));
    }
    return *this;
  }
  Expect& L(uint32_t value) {
    W({int32_t(value >> 16), int32_t(value & 0xFFFF)});
    return *this;
  }
};

// One glyph of a small fixture.
struct GlyphSpec {
  const char* name;
  uint16_t unicode;  // 0xFFFF none
  int16_t width;
  int16_t bbox[4];
  // The vertical advance has the opposite sign to the one vmtx writes: -1000 here becomes 1000 in
  // the table. Fixtures for name-keyed fonts leave this and the origin unset.
  int16_t vwidth = kOtcUnset;   // negative
  int16_t vorigin = kOtcUnset;  // y
};

// A context of the given glyphs (in that order) with plain font values.
OTC_CONTEXT* SmallFont(otctest::Host& host, const std::vector<GlyphSpec>& glyphs) {
  // The names go in first, and the host makes one record per name in the same order. That is why
  // records[i] below can be filled from glyphs[i], and why the index i serves as the glyph index
  // given to otcAddUnicode.
  std::vector<std::string> names;
  for (const GlyphSpec& g : glyphs)
    names.push_back(g.name);
  OTC_CONTEXT* context = host.Open(names);
  OTC_GLYPH* records = otcArrayItems<OTC_GLYPH>(&context->glyphs);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphSpec& spec = glyphs[i];
    OTC_GLYPH& g = records[i];
    g.width = spec.width;
    for (int k = 0; k < 4; ++k)
      g.bbox[k] = spec.bbox[k];
    g.vwidth = spec.vwidth;
    g.vorigin = spec.vorigin;
    // 0xFFFF marks a glyph without a code, so it must not be entered as if it were one.
    if (spec.unicode != 0xFFFF) otcAddUnicode(context, uint16_t(i), spec.unicode);
  }
  context->units_per_em = 1000;
  // These values come back in the expected bytes of many tests: the box in head, 900 and 250 in
  // the derived line gap of hhea, 800 as the default vertical origin, and -100 with 50 as the
  // underline position -75 in post. Changing one means reworking those expectations.
  const int16_t box[4] = {-50, -250, 950, 900};
  for (int k = 0; k < 4; ++k)
    context->font_bbox[k] = box[k];
  context->typo_ascender = 800;
  context->typo_descender = -200;
  context->typo_line_gap = 200;
  context->underline_position = -100;
  context->underline_thickness = 50;
  return context;
}

// The last two glyphs share the advance 556, so hmtx is cut to two full metrics. The top of "d"
// (720) and the bottom of "p" (-210) are what the glyph-derived ascender and descender are read
// from.
const std::vector<GlyphSpec> kFewGlyphs = {
    {".notdef", 0xFFFF, 500, {50, 0, 450, 700}},
    {"d", 0x0064, 556, {30, -10, 520, 720}},
    {"p", 0x0070, 556, {40, -210, 530, 520}},
};

// Fills and, when present, writes one table; the fill's answer and the bytes.
struct Table {
  // What the fill function answered: 0 means that the font has no such table, and then bytes stays
  // empty.
  int present = 0;
  Bytes bytes;
};
// Runs one module the way the tests need it: output capture starts anew, so bytes holds this table
// alone even when several are built on one host, and the write step is left out when the fill says
// there is no table.
Table Build(otctest::Host& host, int (*fill)(OTC_CONTEXT*), void (*write)(OTC_CONTEXT*)) {
  host.CaptureOutput();
  Table table;
  table.present = fill(host.context);
  if (table.present) write(host.context);
  table.bytes = host.output;
  return table;
}

// Takes the full year and a month counted from 1, and stores them as std::tm wants them: years
// since 1900, months from 0. Nothing is normalised, so Date(1903, 13, 2) keeps tm_mon at 12 and
// leaves the carry into 1904 to the code under test.
std::tm Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// --- head ---

TEST(OtcHead, WritesThePublishedLayout) {
  // Each case changes the style word alone. Bold sets bit 0 and italic bit 1 of the mac style,
  // fixed pitch shows in neither word, and glyph-derived metrics add 0x1000 to the flags.
  struct Case {
    const char* meaning;
    uint16_t style;
    uint32_t flags;
    uint32_t mac_style;
  };
  const std::vector<Case> cases = {
      {"plain", 0, 3, 0},
      {"bold italic", kOtcBold | kOtcItalic | kOtcFixedPitch, 3, 3},
      {"glyph-derived metrics", kOtcDerivedMetrics | kOtcItalic, 0x1003, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
    context->style = c.style;
    // 1.5 as a 16.16 number, so that a revision with its halves swapped or its fraction dropped
    // would show.
    context->font_revision = 0x00018000;
    context->created = Date(2000, 2, 29, 12, 34, 56);
    const Table head = Build(host, headFill, headWrite);
    ASSERT_EQ(head.present, 1);
    // The checksum adjustment is expected as 0 at this stage. Created and modified both carry the
    // context's one date: 35123 days and 45296 seconds after the start of 1904 make 3034672496,
    // which is 0xB4E16D70.
    const Bytes expected = Expect()
                               .L(0x00010000)
                               .L(0x00018000)
                               .L(0)  // checkSumAdjustment
                               .L(0x5F0F3CF5)
                               .W({int32_t(c.flags), 1000})
                               .L(0)
                               .L(0xB4E16D70)  // created
                               .L(0)
                               .L(0xB4E16D70)  // modified
                               .W({-50, -250, 950, 900, int32_t(c.mac_style), 3, 2, 0, 0})
                               .bytes;
    EXPECT_EQ(head.bytes, expected);
  }
}

// The count the head dates had before they grew an upper word: correct from
// 1904 to February 2040, modulo 2^32.
uint32_t WrappedCount(const std::tm& t) {
  // January and February count as months 13 and 14 of the year before, so the leap day falls at
  // the end of the counted year and the month lengths follow one formula.
  int year = t.tm_year + 1900, month = t.tm_mon + 1;
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  // The term with 306 adds up the lengths of the months since March, and the division by 4 adds
  // the leap days. For 1 January 1904 the year is 1903 and the month 13: 428 + 1 + 0 + 694595 =
  // 695024 days.
  const int64_t days =
      ((month + 1) * 306) / 10 + t.tm_mday + (year - 1900) / 4 + int64_t(year) * 365;
  // The added constant brings the start of 1904 to a multiple of 2^32: 695024 days are 60050073600
  // seconds, and with 79468544 added that is exactly 14 times 2^32, so the cast leaves 0.
  return uint32_t(((days * 24 + t.tm_hour) * 60 + t.tm_min) * 60 + t.tm_sec + 79468544);
}

// Sets TZ for the test's life and restores it.
struct TimeZone {
  // A copy of the old value, because the pointer getenv returns may no longer hold once setenv has
  // changed the variable.
  std::string saved;
  // Tells an unset TZ from one set to an empty string, since the two are restored differently.
  bool had = false;
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      saved = old;
      had = true;
    }
    setenv("TZ", zone, 1);
    // The C library takes over the new zone for its conversions here; the destructor calls it
    // again after putting the old value back.
    tzset();
  }
  ~TimeZone() {
    if (had) {
      setenv("TZ", saved.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
};

// The broken-down date is taken as UTC and counted in 64 bits, whose halves go into the two words
// of each date field. Newfoundland is 3.5 hours behind UTC, 2.5 in summer, so a local conversion
// would move the count by 12600 or 9000 seconds.
TEST(OtcHead, DatesCountUtcSecondsSince1904InBothHalves) {
  // A zone far from UTC with a half hour and summer time: a local-time
  // conversion anywhere would show.
  const TimeZone zone("America/St_Johns");
  struct Case {
    const char* meaning;
    std::tm date;
    uint32_t upper, lower;
  };
  // The limits are the interesting rows. 6:28:15 on 6 February 2040 is second 2^32 - 1, and one
  // second later the upper word becomes 1 and the lower 0. The second before 1904 is -1, which as
  // a 64-bit number fills both words with ones.
  const std::vector<Case> cases = {
      {"the epoch", Date(1904, 1, 1), 0, 0},
      {"one day later", Date(1904, 1, 2), 0, 86400},
      {"1970", Date(1970, 1, 1), 0, 0x7C25B080},
      {"a leap day in summer time", Date(2000, 2, 29, 12, 34, 56), 0, 0xB4E16D70},
      {"midsummer", Date(2026, 7, 1, 23, 59, 59), 0, 0xE66B5A7F},
      {"last second of the lower half", Date(2040, 2, 6, 6, 28, 15), 0, 0xFFFFFFFF},
      {"first second of the upper half", Date(2040, 2, 6, 6, 28, 16), 1, 0},
      {"2041", Date(2041, 1, 1), 1, 0x01B2B400},
      {"before 1904", Date(1903, 12, 31, 23, 59, 59), 0xFFFFFFFF, 0xFFFFFFFF},
      {"month past December carried into the year", Date(1903, 13, 2), 0, 86400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
    context->created = c.date;
    const Table head = Build(host, headFill, headWrite);
    // The size is asserted first because the fields below are read at fixed offsets: the created
    // date at 20, the modified date at 28, each with its upper word first.
    ASSERT_EQ(head.bytes.size(), 54u);
    EXPECT_EQ(U32(head.bytes, 20), c.upper);
    EXPECT_EQ(U32(head.bytes, 24), c.lower);
    EXPECT_EQ(U32(head.bytes, 28), c.upper);  // modified
    EXPECT_EQ(U32(head.bytes, 32), c.lower);
    // Where the upper word is 0 and the month needs no carry, the expected lower word is itself
    // checked against a second way of counting, so a mistyped constant in the list above does not
    // pass unseen.
    if (c.upper == 0 && c.date.tm_mon < 12) EXPECT_EQ(c.lower, WrappedCount(c.date));
  }
}

// --- hhea ---

TEST(OtcHhea, WritesThePublishedLayout) {
  // The four extremes are put into the context by hand and fit the three glyphs: 30 is the left
  // edge of "d", 26 is the advance 556 less the right edge 530 of "p", and 530 is the largest
  // right edge.
  otctest::Host host;
  OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
  context->max_advance_width = 556;
  context->min_lsb = 30;
  context->min_rsb = 26;
  context->max_x_extent = 530;
  ASSERT_EQ(Build(host, hmtxFill, hmtxWrite).present, 1);
  const Table hhea = Build(host, hheaFill, hheaWrite);
  ASSERT_EQ(hhea.present, 1);
  // 36 bytes in all: the version, seven metric words, three caret words, five zero words and the
  // number of full metrics in hmtx.
  const Bytes expected = Expect()
                             .L(0x00010000)
                             .W({800, -200, 200, 556, 30, 26, 530})
                             .W({1, 0, 0})  // upright caret
                             .W({0, 0, 0, 0, 0})
                             .W({2})  // the two 556 advances share one metric
                             .bytes;
  EXPECT_EQ(hhea.bytes, expected);
}

// A slanted font gets the rise 1000 and the run 1000 * tan(-angle), rounded and held within a
// signed 16-bit field. For -12 degrees the run is 212.56, written as 213; for -89 degrees it would
// be 57290 and stops at 32767.
TEST(OtcHhea, CaretSlopeFromTheItalicAngle) {
  struct Case {
    const char* meaning;
    double degrees;
    int32_t rise, run;
  };
  // The first and the last row both have the run 0 but differ in the rise: it is the angle being
  // 0, not the run, that selects the upright pair 1 and 0.
  const std::vector<Case> cases = {
      {"upright", 0, 1, 0},
      {"-12 degrees", -12, 1000, 213},
      {"12 degrees leans back", 12, 1000, -213},
      {"-45 degrees", -45, 1000, 1000},
      {"-88 degrees still fits", -88, 1000, 28636},
      {"-89 degrees clamps", -89, 1000, 32767},
      {"-90 degrees clamps", -90, 1000, 32767},
      {"90 degrees clamps", 90, 1000, -32768},
      {"-180 degrees", -180, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
    // The context holds the angle as a 16.16 number, so -12 degrees is stored as -786432.
    context->italic_angle = int32_t(std::lround(c.degrees * 65536));
    const Table hhea = Build(host, hheaFill, hheaWrite);
    ASSERT_EQ(hhea.bytes.size(), 36u);
    EXPECT_EQ(S16(hhea.bytes, 18), c.rise);
    EXPECT_EQ(S16(hhea.bytes, 20), c.run);
    EXPECT_EQ(S16(hhea.bytes, 22), 0);  // no "O": no offset
  }
}

TEST(OtcHhea, GlyphDerivedAscenderFromDAndDescenderFromP) {
  struct Case {
    const char* meaning;
    std::vector<GlyphSpec> glyphs;
    uint16_t style;
    int32_t ascender, descender, line_gap;
  };
  // The 900 and 250 of the line gap are the top and the negated bottom of the font box: what the
  // box has beyond the chosen ascender and descender becomes the gap. A missing glyph counts as 0,
  // so without "d" and "p" the whole box height, 1150, is left.
  const std::vector<Case> cases = {
      // 720 from "d", -210 from "p"; -210 + 900 + 250 - 720.
      {"d and p", kFewGlyphs, kOtcDerivedMetrics, 720, -210, 220},
      {"neither d nor p", {kFewGlyphs[0]}, kOtcDerivedMetrics, 0, 0, 1150},
      {"without the flag the context's values", kFewGlyphs, 0, 800, -200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = SmallFont(host, c.glyphs);
    context->style = c.style;
    const Table hhea = Build(host, hheaFill, hheaWrite);
    ASSERT_EQ(hhea.bytes.size(), 36u);
    EXPECT_EQ(S16(hhea.bytes, 4), c.ascender);
    EXPECT_EQ(S16(hhea.bytes, 6), c.descender);
    EXPECT_EQ(S16(hhea.bytes, 8), c.line_gap);
  }
}

// The two-master CFF's glyph A, a 400 by 600 box from x 50 (light master,
// advance 400) or x 100 (heavy master, advance 600), as the font's "O".
struct TwoMasterFont {
  otctest::Host host;
  cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
  OTC_CONTEXT* context = nullptr;
  TwoMasterFont() {
    // Glyph 1 is called A in the CFF data but is given U+004F, the code of "O". The caret offset
    // looks for its glyph by Unicode value, so the name does not matter.
    context = SmallFont(
        host, {{".notdef", 0xFFFF, 500, {0, 0, 0, 0}}, {"A", 0x004F, 400, {50, 0, 450, 600}}});
    context->cff_reader = reader.Open();
    context->italic_angle = -10 * 65536;
  }
  // The reader belongs to the ReaderHost member, which is destroyed before the host. Taking the
  // pointer out of the context first keeps the host's own teardown from meeting a reader that is
  // already gone.
  ~TwoMasterFont() { context->cff_reader = nullptr; }
};

double Tangent(double degrees) {
  // The factor turns degrees into the radians std::tan wants. The sign is turned because an italic
  // angle is negative for a font leaning right: -10 degrees gives about +0.1763.
  return std::tan(-degrees * 0.017453286279273523);
}

int32_t CaretOffsetOf(otctest::Host& host) {
  const Table hhea = Build(host, hheaFill, hheaWrite);
  // 0x10000 lies outside what a signed 16-bit field can hold, so a table of the wrong size cannot
  // match an expected offset by chance.
  return hhea.bytes.size() == 36 ? S16(hhea.bytes, 22) : 0x10000;
}

TEST(OtcHhea, CaretOffsetRules) {
  // x - y * tan(10 degrees) over the box corners, then (min + max - advance) / 2.
  const double t = Tangent(-10);
  // For a box standing on the baseline and a positive tangent, the smallest shifted x belongs to
  // the top left corner and the largest to the bottom right one, whose y is 0. With 50, 450, 600
  // and 400 that is (50 - 105.8 + 450 - 400) / 2 = -2.9, rounded to -3.
  const auto offset = [t](double left, double right, double top, double advance) {
    return int32_t(std::round((left - top * t + right - advance) / 2));
  };
  struct Case {
    const char* meaning;
    int32_t angle;         // 16.16
    int16_t feature_file;  // the context's value, kOtcUnset none
    uint16_t o_value;      // the glyph's Unicode value
    bool reader;
    int32_t expected;
  };
  // The cases follow the order of decision. A value from the feature file is taken at once, even
  // on an upright font; otherwise an angle of 0 gives 0; otherwise a glyph under U+004F, U+F76F or
  // U+F730 is walked, and without such a glyph or without a reader the offset is 0.
  const std::vector<Case> cases = {
      {"slanted, from the outline of O", -10 * 65536, kOtcUnset, 0x004F, true,
       offset(50, 450, 600, 400)},
      {"slanted, O's small capital", -10 * 65536, kOtcUnset, 0xF76F, true,
       offset(50, 450, 600, 400)},
      {"slanted, oldstyle zero", -10 * 65536, kOtcUnset, 0xF730, true, offset(50, 450, 600, 400)},
      {"slanted without O, U+F76F or U+F730", -10 * 65536, kOtcUnset, 0x0041, true, 0},
      {"slanted without CFF data to walk", -10 * 65536, kOtcUnset, 0x004F, false, 0},
      {"the feature file's value wins", -10 * 65536, -12, 0x004F, true, -12},
      {"the feature file's value on an upright font", 0, 7, 0x004F, true, 7},
      {"upright", 0, kOtcUnset, 0x004F, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TwoMasterFont font;
    // The fixture has already given glyph 1 the code of "O". It is removed from the record and the
    // glyphs are indexed again before the case's own code goes in; else the rows for the small
    // capital and the oldstyle zero would still find U+004F.
    otcArrayItems<OTC_GLYPH>(&font.context->glyphs)[1].unicode = 0xFFFF;
    otcIndexGlyphs(font.context);
    otcAddUnicode(font.context, 1, c.o_value);
    font.context->italic_angle = c.angle;
    // The fixture still owns the reader; just the context's pointer to it is dropped, which makes
    // the font one without outlines to walk.
    if (!c.reader) font.context->cff_reader = nullptr;
    if (c.feature_file != kOtcUnset) hheaSetCaretOffset(font.context, c.feature_file);
    EXPECT_EQ(CaretOffsetOf(font.host), c.expected);
    EXPECT_TRUE(font.reader.errors.empty());
  }
  // Pins the helper's own arithmetic to a number worked out by hand. As the result is not 0, the
  // slanted cases also cannot pass by falling into the "no offset" answer.
  EXPECT_EQ(offset(50, 450, 600, 400), -3);
}

// The largest shifted x starts at 0: for a glyph drawn wholly left of its
// origin the offset is measured from the origin, not from the glyph's right.
TEST(OtcHhea, CaretOffsetOfAGlyphLeftOfItsOriginMeasuresFromTheOrigin) {
  // Glyph 1 is a box from x -600 to -400, 700 high, whose charstring starts with its width 500.
  // Slanting moves its points further left, so no shifted x is above 0.
  cfftest::FontSpec spec;
  spec.charstrings = {cfftest::T2("endchar"),
                      cfftest::T2("500 -600 0 rmoveto 200 0 rlineto 0 700 rlineto -200 0 "
                                  "rlineto endchar")};
  spec.charset = {0, 0, 48};  // O
  cfftest::ReaderHost reader(cfftest::BuildCff(spec));
  otctest::Host host;
  OTC_CONTEXT* context = SmallFont(
      host, {{".notdef", 0xFFFF, 0, {0, 0, 0, 0}}, {"O", 0x004F, 500, {-600, 0, -400, 700}}});
  context->cff_reader = reader.Open();
  context->italic_angle = -10 * 65536;
  // The top left corner shifts to -600 - 123.4 = -723.4. With the largest x held at 0 the offset
  // is (-723.4 - 500) / 2 = -611.7, so -612; measured from the right edge at -400 it would be
  // -812.
  const double smallest = -600 - 700 * Tangent(-10);
  EXPECT_EQ(CaretOffsetOf(host), int32_t(std::round((smallest + 0 - 500) / 2)));
  EXPECT_EQ(CaretOffsetOf(host), -612);
  EXPECT_TRUE(reader.errors.empty());
  // The ReaderHost above owns the reader, so the context gives it up before the host is torn down.
  context->cff_reader = nullptr;
}

TEST(OtcHhea, CaretOffsetOfAMultipleMasterFontWalksTheDefaultDesignVector) {
  const double t = Tangent(-10);
  struct Case {
    const char* meaning;
    int32_t weight;
    int32_t expected;
  };
  // Both masters draw the same 400 by 600 box, but the heavy one starts 50 further right and has
  // an advance of 600. The offsets are -2.9, rounded to -3, and -52.9, rounded to -53.
  const std::vector<Case> cases = {
      {"light master", 100, int32_t(std::round((50 - 600 * t + 450 - 400) / 2))},
      {"heavy master", 900, int32_t(std::round((100 - 600 * t + 500 - 600) / 2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TwoMasterFont font;
    font.context->style |= kOtcMultipleMaster;
    // The last argument is the highest index that must fit, so 0 makes room for one axis. The room
    // has to be there before the count says that the axis exists.
    otcArrayGrow(&font.context->axes, sizeof(OTC_AXIS), 0);
    font.context->axes.count = 1;
    // Design values are 16.16 numbers like the angle: weight 900 is stored as 900 * 65536.
    font.context->design_values[0] = c.weight * 65536;
    EXPECT_EQ(CaretOffsetOf(font.host), c.expected);
  }
  // Guards the test itself: if the two masters gave the same offset, walking the wrong one would
  // go unnoticed.
  EXPECT_NE(std::round((50 - 600 * t + 450 - 400) / 2),
            std::round((100 - 600 * t + 500 - 600) / 2));
}

TEST(OtcHhea, ReuseForgetsTheCaretOffset) {
  otctest::Host host;
  OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
  // The value set from the feature file lives in the context and not in the table, so without the
  // reset the next font compiled on the same context would inherit the 25. After it the upright
  // fixture falls back to 0.
  hheaSetCaretOffset(context, 25);
  EXPECT_EQ(CaretOffsetOf(host), 25);
  hheaReuse(context);
  EXPECT_EQ(context->caret_offset, kOtcUnset);
  EXPECT_EQ(CaretOffsetOf(host), 0);
}

// --- hmtx ---

TEST(OtcHmtx, KeepsFullMetricsUpToTheFinalRunOfEqualAdvances) {
  struct Case {
    const char* meaning;
    std::vector<int16_t> advances;
    uint32_t long_metrics;
  };
  // The cut is found from the end: the equal advances of the last run share one full metric and
  // the other glyphs before it keep theirs. For 600 600 500 700 700 the run starts at index 3, so
  // four glyphs have full metrics and the fifth a side bearing alone, 18 bytes in all. In the last
  // row -5 is raised to 0 before the comparison, so both glyphs form one run.
  const std::vector<Case> cases = {
      {"all advances 600", {600, 600, 600, 600}, 1},
      {"one glyph", {600}, 1},
      {"final run of two", {500, 600, 600}, 2},
      {"last glyph differs", {600, 600, 500}, 3},
      {"an earlier run is kept whole", {600, 600, 500, 700, 700}, 4},
      {"a negative advance is written as 0", {-5, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    std::vector<GlyphSpec> glyphs;
    // Each glyph gets its own left edge, 10 + i, which hmtx writes as the side bearing. Equal
    // bearings would hide a glyph that was skipped or written twice.
    for (size_t i = 0; i < c.advances.size(); ++i)
      glyphs.push_back({"g", 0xFFFF, c.advances[i], {int16_t(10 + i), 0, 100, 100}});
    otctest::Host host;
    SmallFont(host, glyphs);
    const Table hmtx = Build(host, hmtxFill, hmtxWrite);
    ASSERT_EQ(hmtx.present, 1);
    Expect expected;
    for (size_t i = 0; i < c.advances.size(); ++i) {
      // Glyphs in front of the cut have an advance and a bearing, those after it a bearing only,
      // so the advance is the optional half of the pair.
      if (i < c.long_metrics) expected.W({std::max<int32_t>(c.advances[i], 0)});
      expected.W({int32_t(10 + i)});
    }
    EXPECT_EQ(hmtx.bytes, expected.bytes);
    const Table hhea = Build(host, hheaFill, hheaWrite);
    // The last word of hhea must state the same cut as hmtx made, since a font reader needs it to
    // tell full metrics from lone bearings.
    EXPECT_EQ(U16(hhea.bytes, 34), c.long_metrics);
  }
}

// --- maxp and post ---

TEST(OtcMaxp, WritesVersion05AndTheGlyphCount) {
  otctest::Host host;
  SmallFont(host, kFewGlyphs);
  const Table maxp = Build(host, maxpFill, maxpWrite);
  ASSERT_EQ(maxp.present, 1);
  // Version 0.5 is the short form of maxp: six bytes, with nothing after the glyph count.
  EXPECT_EQ(maxp.bytes, Expect().L(0x00005000).W({3}).bytes);
}

TEST(OtcGlyphCount, SixtyFiveThousandFiveHundredThirtyFiveGlyphsAtMost) {
  struct Case {
    int32_t count;
    bool fits;
  };
  // The two sides of the limit: 65535 is the largest count a 16-bit field holds, while 65536 would
  // be written as 0.
  for (const Case c : {Case{65535, true}, Case{65536, false}}) {
    SCOPED_TRACE(c.count);
    otctest::Host host;
    OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
    OTC_ARRAY* glyphs = &context->glyphs;
    // Makes room up to the last index before the loop writes there. The loop then starts behind
    // the three glyphs of the fixture and fills the rest with copies of glyph 0, whose advance is
    // 500.
    otcArrayGrow(glyphs, sizeof(OTC_GLYPH), c.count - 1);
    for (int32_t i = glyphs->count; i < c.count; ++i)
      otcArrayAt<OTC_GLYPH>(glyphs, i) = otcArrayAt<OTC_GLYPH>(glyphs, 0);
    glyphs->count = c.count;
    host.CaptureOutput();
    if (c.fits) {
      const Table maxp = Build(host, maxpFill, maxpWrite);
      EXPECT_EQ(U16(maxp.bytes, 4), 65535u);
      const Table hmtx = Build(host, hmtxFill, hmtxWrite);
      // Advances 500 556 556 500 500 ...: four full metrics, then side bearings.
      EXPECT_EQ(hmtx.bytes.size(), 2u * 65535 + 2 * 4);
    } else {
      // The refusal comes from the fill step, before a byte is written, and ends the compile with
      // the fatal code and a message rather than an answer of 0.
      EXPECT_EQ(testsupport::Catch([&] { maxpFill(context); }), otctest::kFatalCode);
      EXPECT_EQ(host.LastError(), "too many glyphs");
    }
    // Puts the count back to the three records SmallFont made before the host goes; the others are
    // plain copies of glyph 0.
    glyphs->count = 3;
  }
}

TEST(OtcPost, WritesVersion3WithTheUnderlineMiddle) {
  struct Case {
    const char* meaning;
    int16_t position, thickness;
    uint16_t style;
    int32_t written_position;
  };
  // The written position is the given one plus half the thickness in whole-number division: -100 +
  // 25 = -75 for both 50 and 51, and -100 - 1 = -101 for -3. The last row would give 48000, more
  // than a signed 16-bit field holds.
  const std::vector<Case> cases = {
      {"thickness 50", -100, 50, 0, -75},
      {"odd thickness divides down", -100, 51, kOtcFixedPitch, -75},
      {"negative thickness divides toward zero", -100, -3, 0, -101},
      {"past the field's end clamps", 32000, 32000, 0, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
    // -12.5 degrees as a 16.16 number, so the fraction has to survive the way into the table.
    context->italic_angle = -12 * 65536 - 32768;
    context->underline_position = c.position;
    context->underline_thickness = c.thickness;
    context->style = c.style;
    const Table post = Build(host, postFill, postWrite);
    ASSERT_EQ(post.present, 1);
    // The table ends after the four zero words, 32 bytes in all, since version 3 stores no glyph
    // names. The fixed-pitch flag is a whole 32-bit word, 0 or 1.
    const Bytes expected = Expect()
                               .L(0x00030000)
                               .L(uint32_t(-12 * 65536 - 32768))
                               .W({c.written_position, c.thickness})
                               .L(c.style & kOtcFixedPitch ? 1 : 0)
                               .L(0)
                               .L(0)
                               .L(0)
                               .L(0)
                               .bytes;
    EXPECT_EQ(post.bytes, expected);
  }
}

// --- vhea, vmtx and VORG ---

TEST(OtcVertical, NameKeyedFontHasNoVerticalTables) {
  otctest::Host host;
  SmallFont(host, kFewGlyphs);
  // A fill that answers 0 is how a module says that its table is to be left out; for these three
  // the style bit for CID-keyed fonts decides it.
  EXPECT_EQ(Build(host, vmtxFill, vmtxWrite).present, 0);
  EXPECT_EQ(Build(host, vheaFill, vheaWrite).present, 0);
  EXPECT_EQ(Build(host, vorgFill, vorgWrite).present, 0);
}

// Glyph 2 and 4 leave the default origin (the horizontal ascender, 800);
// the last two advances are equal.
const std::vector<GlyphSpec> kCidGlyphs = {
    {"cid0", 0xFFFF, 1000, {0, 0, 0, 0}, -1000, 800},
    {"cid1", 0xFFFF, 1000, {100, -120, 900, 780}, -1000, 800},
    {"cid2", 0xFFFF, 500, {50, -100, 450, 700}, -900, 880},
    {"cid3", 0xFFFF, 500, {50, -100, 450, 700}, -1000, 800},
    {"cid4", 0xFFFF, 500, {50, -100, 450, 700}, -1000, -32768},
};

// The vertical typographic values and extremes of the CID-keyed fixture.
void SetVerticalValues(OTC_CONTEXT* context) {
  // Set by hand and not worked out from the glyphs, because vhea is tested for carrying the
  // context's values over, not for computing them.
  context->vert_typo_ascender = 500;
  context->vert_typo_descender = -500;
  context->vert_typo_line_gap = 1000;
  context->max_advance_height = 1000;
  context->min_tsb = 20;
  context->min_bsb = -20;
  context->max_y_extent = 920;
}

TEST(OtcVertical, CidKeyedFontWritesVheaTrimmedVmtxAndOnlyTheOriginsThatDiffer) {
  otctest::Host host;
  OTC_CONTEXT* context = SmallFont(host, kCidGlyphs);
  context->style = kOtcCidKeyed;
  SetVerticalValues(context);

  const Table vmtx = Build(host, vmtxFill, vmtxWrite);
  ASSERT_EQ(vmtx.present, 1);
  // The top side bearing is the vertical origin less the top of the glyph's box: 800 - 780 = 20
  // for cid1, 880 - 700 = 180 for cid2. The advances are the negated vwidth. Those of cid0 and
  // cid1 are also 1000, but the 900 of cid2 breaks the run, so four full metrics stay and cid4
  // keeps a bearing only.
  const Bytes vmtx_expected = Expect()
                                  .W({1000, 800})
                                  .W({1000, 20})
                                  .W({900, 180})
                                  .W({1000, 100})
                                  .W({-32768})  // -32768 - 700 clamps
                                  .bytes;
  EXPECT_EQ(vmtx.bytes, vmtx_expected);

  const Table vhea = Build(host, vheaFill, vheaWrite);
  ASSERT_EQ(vhea.present, 1);
  const Bytes vhea_expected = Expect()
                                  .L(0x00011000)
                                  .W({500, -500, 1000, 1000, 20, -20, 920})
                                  .W({1, 0, 0})
                                  .W({0, 0, 0, 0, 0})
                                  .W({4})
                                  .bytes;
  EXPECT_EQ(vhea.bytes, vhea_expected);

  const Table vorg = Build(host, vorgFill, vorgWrite);
  ASSERT_EQ(vorg.present, 1);
  // After the version 1.0 come the default origin 800, the number of exceptions and then glyph and
  // origin for each. Glyphs 0, 1 and 3 have the default and are not listed.
  EXPECT_EQ(vorg.bytes, Expect().W({1, 0, 800, 2, 2, 880, 4, -32768}).bytes);

  // The next font starts with an empty list, also when its fill never runs.
  vorgReuse(context);
  host.CaptureOutput();
  // Called without a fill on purpose: the header must still come out, with a count of 0 and no
  // entry left from the font before.
  vorgWrite(context);
  EXPECT_EQ(host.output, Expect().W({1, 0, 800, 0}).bytes);
}

// --- CFF ---

TEST(OtcCff, CopiesTheHostsDataWholeInAnyPieces) {
  Bytes data(1000);
  // The second term makes each block of 256 bytes differ from the one before: byte 0 is 0 and byte
  // 256 is 1. A piece that is lost, doubled or copied to the wrong place therefore changes the
  // result.
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i * 7 + i / 256);
  // The sizes reach the borders of the copy loop: single bytes, 142 pieces of 7 with 6 bytes left
  // over, one piece that leaves a single byte, and everything at once.
  for (size_t piece : {size_t(1), size_t(7), size_t(999), SIZE_MAX}) {
    SCOPED_TRACE(piece);
    otctest::Host host;
    SmallFont(host, kFewGlyphs);
    host.cff = data;
    host.cff_piece = piece;
    host.ServeCff();
    const Table cff = Build(host, cffFill, cffWrite);
    ASSERT_EQ(cff.present, 1);
    EXPECT_EQ(cff.bytes, data);
  }
  // A host without the next-piece slot serves its data in one piece.
  otctest::Host host;
  OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
  host.cff = data;
  host.cff_piece = 600;
  host.ServeCff();
  // With no way to ask for more, the first piece counts as the whole table, so just 600 of the
  // 1000 bytes are expected.
  context->cb.cff_more = nullptr;
  EXPECT_EQ(Build(host, cffFill, cffWrite).bytes, Bytes(data.begin(), data.begin() + 600));
  // One without the block-write slot gets the bytes one by one.
  context->cb.cff_more = otctest::Host::CffMore;
  host.CaptureOutput();
  // Cleared after the capture has begun, and the two steps are then called directly: Build would
  // start the capture once more after the slot was emptied.
  context->cb.write = nullptr;
  ASSERT_EQ(cffFill(context), 1);
  cffWrite(context);
  EXPECT_EQ(host.output, data);
}

TEST(OtcCff, NoDataEndsTheCompile) {
  struct Case {
    const char* meaning;
    bool serve;
    size_t size;
  };
  // The first row has ten bytes of data but no slot to fetch them through; the second has the slot
  // but an empty first piece. Both must end in the same fatal message, as a font without outlines
  // cannot be finished.
  for (const Case c : {Case{"no slot 11", false, 10}, Case{"nothing at offset 0", true, 0}}) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = SmallFont(host, kFewGlyphs);
    host.cff = Bytes(c.size, 1);
    if (c.serve) host.ServeCff();
    EXPECT_EQ(testsupport::Catch([&] { cffFill(context); }), otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), "no CFF data");
  }
}

// --- The shared record ---

TEST(OtcMetricsModules, ReuseAndFreeAreHarmlessBeforeAnyFillAndAfterTheRecordIsGone) {
  // The nine modules keep their state in one record, context->metrics. So whichever frees first
  // takes it from the others, and each reuse and free has to accept a null record.
  otctest::Host host;
  OTC_CONTEXT* context = host.Open({".notdef"});
  ASSERT_NE(context->metrics, nullptr);
  otcReuse(context);  // every module's reuse, none filled
  void (*const reuses[])(OTC_CONTEXT*) = {headReuse, hheaReuse, maxpReuse, postReuse, hmtxReuse,
                                          vheaReuse, vmtxReuse, vorgReuse, cffReuse};
  void (*const frees[])(OTC_CONTEXT*) = {headFree, hheaFree, maxpFree, postFree, hmtxFree,
                                         vheaFree, vmtxFree, vorgFree, cffFree};
  // Any one free releases the record; the others and every reuse then find nothing.
  vmtxFree(context);
  EXPECT_EQ(context->metrics, nullptr);
  for (auto reuse : reuses)
    reuse(context);
  for (auto release : frees)
    release(context);
  EXPECT_EQ(context->metrics, nullptr);
  // A new one is made once, whichever module asks first.
  const long before = host.live_blocks;
  // The first call allocates the shared record and the second finds it there, hence one more live
  // block and not two.
  cffNew(context);
  headNew(context);
  EXPECT_EQ(host.live_blocks, before + 1);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// --- An italic URW font against FreeType ---

// The caret offset rule applied to FreeType's unscaled outline of a glyph:
// the on-curve points with the slant taken out, the largest starting from 0.
int32_t FreeTypeCaretOffset(FT_Face face, const char* glyph, double degrees, bool* ok) {
  *ok = false;
  // Index 0 is FreeType's answer for a name it does not know. Loading without scaling keeps points
  // and advance in font units, the unit of the hhea field.
  const FT_UInt index = FT_Get_Name_Index(face, const_cast<char*>(glyph));
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return 0;
  const FT_Outline& outline = face->glyph->outline;
  const double t = Tangent(degrees);
  // Starting the largest at 0 follows the rule of the caret offset under test, so a glyph wholly
  // left of its origin would be measured alike on both sides.
  double smallest = std::numeric_limits<double>::max(), largest = 0;
  bool seen = false;
  for (int i = 0; i < outline.n_points; ++i) {
    // Control points lie off the curve and may reach beyond the drawn shape, so they are left out
    // of the extremes.
    if (FT_CURVE_TAG(outline.tags[i]) != FT_CURVE_TAG_ON) continue;
    const double x = double(outline.points[i].x) - double(outline.points[i].y) * t;
    smallest = std::min(smallest, x);
    largest = std::max(largest, x);
    seen = true;
  }
  // The answer 0 is also a possible offset, so the caller learns from ok and not from the value
  // whether an outline was measured.
  if (!seen) return 0;
  *ok = true;
  return int32_t(std::round((smallest + largest - double(face->glyph->advance.x)) / 2));
}

double ItalicAngleOfProgram(const std::string& program) {
  const size_t at = program.find("/ItalicAngle");
  // 12 is the length of "/ItalicAngle"; strtod skips the blanks behind it and stops at the first
  // character that is not part of the number. A program without the key gives 0, which the
  // comparison test below rejects.
  return at == std::string::npos ? 0 : std::strtod(program.c_str() + at + 12, nullptr);
}

TEST(OtcHheaUrw, ItalicCaretOffsetMatchesFreeTypesOutline) {
  struct Case {
    const char* file;
    const char* glyph;
    uint16_t value;
  };
  // The last row gives the glyph "zero" the code U+F730, so the fallback for the oldstyle zero is
  // measured on a real outline as well.
  const std::vector<Case> cases = {
      {"NimbusSans-Italic.t1", "O", 0x004F},
      {"NimbusRoman-Italic.t1", "O", 0x004F},
      {"C059-Italic.t1", "O", 0x004F},
      {"NimbusRoman-Italic.t1", "zero", 0xF730},
  };
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  int checked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.glyph);
    const std::string path = std::string(kwtest::kUrwFolder) + c.file;
    const std::string program = kwtest::ReadFile(path);
    // A missing font file is passed over, and the test is reported as skipped only when no file at
    // all was checked.
    if (program.empty()) continue;  // fonts-urw-base35 missing

    kwtest::OutputHost knotwork;
    knotwork.source = c.file;
    knotwork.OpenWithOutput();
    // The Type 1 program is first compiled to CFF, because the caret offset walks outlines through
    // the CFF reader. FreeType opens the Type 1 file itself, so the two results come from separate
    // readings of the font.
    ASSERT_EQ(knotwork.Compile(program, kKwSubroutinize), 0) << knotwork.Error();

    cfftest::ReaderHost reader(knotwork.output);
    otc::CFF_READER* cff = reader.Open();
    const otc::CFF_FONT_INFO* info = otc::CffFontInfo(cff);
    const int32_t italic_angle = info->italic_angle;
    const int32_t count = info->glyph_count;
    otctest::Host host;
    OTC_CONTEXT* context = host.Open();
    // Glyphs are added in the order of the CFF data so that an index in the context names the same
    // glyph in the reader. Only the glyph under test gets a Unicode value, which leaves no other
    // candidate for the offset.
    for (int32_t i = 0; i < count; ++i) {
      const otc::CFF_GLYPH_INFO* glyph = otc::CffGlyphInfo(cff, i, nullptr);
      const int32_t sid = glyph->id;
      int32_t length = 0;
      const char* name = otc::CffGetString(cff, sid, &length);
      // The reader hands out a pointer and a length, so the text is copied by length and gets its
      // terminating zero from std::string.
      const std::string text(name, size_t(length));
      const uint16_t index = otcAddGlyph(context, text.c_str());
      if (text == c.glyph) otcAddUnicode(context, index, c.value);
    }
    context->cff_reader = cff;
    context->italic_angle = italic_angle;
    const int32_t ours = CaretOffsetOf(host);
    // The reader stays with its ReaderHost, so the context lets go of it once the table is built.
    context->cff_reader = nullptr;

    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    bool ok = false;
    const double degrees = ItalicAngleOfProgram(program);
    const int32_t expected = FreeTypeCaretOffset(face, c.glyph, degrees, &ok);
    FT_Done_Face(face);
    ASSERT_TRUE(ok);
    EXPECT_NE(degrees, 0);
    // Compares the angle carried through the CFF data with the one in the program's text. If it
    // had been lost on the way, both the slope and the offset would be measured for another slant.
    EXPECT_EQ(italic_angle, int32_t(std::lround(degrees * 65536)));
    EXPECT_EQ(ours, expected);
    ++checked;
  }
  FT_Done_FreeType(library);
  if (checked == 0) GTEST_SKIP() << "fonts-urw-base35 is not installed";
}

// The tables of a whole font built from an italic URW font, as FreeType reads
// them back: the caret values, every glyph's advance through the trimmed
// hmtx, the glyph count and the underline's middle, against FreeType's
// reading of the Type 1 program itself.
TEST(OtcHheaUrw, WholeFontMetricsAsFreeTypeReadsThem) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  int checked = 0;
  // The monospaced font's glyphs share one advance: one full metric.
  for (const char* file :
       {"NimbusSans-Italic.t1", "NimbusRoman-Italic.t1", "NimbusMonoPS-Italic.t1"}) {
    SCOPED_TRACE(file);
    const std::string path = std::string(kwtest::kUrwFolder) + file;
    const std::string program = kwtest::ReadFile(path);
    if (program.empty()) continue;
    const otctest::CffFontResult result = otctest::BuildCffFont(program);
    ASSERT_EQ(result.code, 0) << result.error;

    FT_Face source = nullptr, ours = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &source), 0);
    // FreeType reads from this memory for as long as the face is open and makes no copy, so result
    // has to live until FT_Done_Face below.
    ASSERT_EQ(
        FT_New_Memory_Face(library, result.font.data(), FT_Long(result.font.size()), 0, &ours), 0);
    const double degrees = ItalicAngleOfProgram(program);
    bool ok = false;
    const int32_t offset = FreeTypeCaretOffset(source, "O", degrees, &ok);
    EXPECT_TRUE(ok);

    // The three pointers lead into the face and end with it, so the comparisons that use them come
    // before the face is closed.
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ours, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ours, FT_SFNT_POST));
    const auto* maxp = static_cast<const TT_MaxProfile*>(FT_Get_Sfnt_Table(ours, FT_SFNT_MAXP));
    ASSERT_TRUE(hhea != nullptr && post != nullptr && maxp != nullptr);
    EXPECT_EQ(hhea->caret_Slope_Rise, 1000);
    EXPECT_EQ(hhea->caret_Slope_Run, std::lround(Tangent(degrees) * 1000));
    EXPECT_EQ(hhea->caret_Offset, offset);
    EXPECT_EQ(maxp->numGlyphs, source->num_glyphs);
    EXPECT_EQ(ours->num_glyphs, source->num_glyphs);

    PS_FontInfoRec info;
    ASSERT_EQ(FT_Get_PS_Font_Info(source, &info), 0);
    // The Type 1 values pass the same sum as in the post test: the position plus half the
    // thickness.
    EXPECT_EQ(post->underlinePosition, info.underline_position + info.underline_thickness / 2);
    EXPECT_EQ(post->underlineThickness, info.underline_thickness);

    int differing = 0;
    // Filled with the source's advances, so that the expected cut of hmtx is worked out from the
    // Type 1 font and not from the table being checked.
    std::vector<FT_Pos> advances;  // the source's, in our glyph order
    for (FT_Long g = 0; g < ours->num_glyphs; ++g) {
      char name[64] = {};
      FT_Get_Glyph_Name(ours, FT_UInt(g), name, sizeof name);
      // Glyphs are paired by name, as the compiled font need not have them in the order of the
      // Type 1 program.
      const FT_UInt s = FT_Get_Name_Index(source, name);
      // A glyph that does not load counts as a difference, and its advance is left out of the
      // list.
      if (FT_Load_Glyph(ours, FT_UInt(g), FT_LOAD_NO_SCALE) != 0) {
        ++differing;
        continue;
      }
      const FT_Pos advance = ours->glyph->advance.x;
      if (FT_Load_Glyph(source, s, FT_LOAD_NO_SCALE) != 0 || source->glyph->advance.x != advance) {
        ++differing;
      }
      advances.push_back(source->glyph->advance.x);
    }
    EXPECT_EQ(differing, 0);
    // Walks back from the last glyph while the advance stays the same. For 500 600 600 it stops at
    // index 1, and index 1 + 1 = 2 full metrics are expected.
    size_t first_of_final_run = advances.size() - 1;
    while (first_of_final_run > 0 && advances[first_of_final_run - 1] == advances.back())
      --first_of_final_run;
    EXPECT_EQ(hhea->number_Of_HMetrics, first_of_final_run + 1);
    if (std::strstr(file, "Mono") != nullptr) EXPECT_EQ(hhea->number_Of_HMetrics, 1);
    // Both faces are closed before the library they were opened from.
    FT_Done_Face(ours);
    FT_Done_Face(source);
    ++checked;
  }
  FT_Done_FreeType(library);
  if (checked == 0) GTEST_SKIP() << "fonts-urw-base35 is not installed";
}

// --- fontTools reading the tables back ---

const char kPython[] = "/usr/bin/python3";

// Decodes each table file given as tag=path (in the order a font needs them)
// into a font of the glyph order given first, and prints what it read.
const char kDecodeScript[] = R"(
import sys
from fontTools.ttLib import TTFont, newTable
font = TTFont()
font.setGlyphOrder(sys.argv[1].split(','))
for argument in sys.argv[2:]:
    tag, path = argument.split('=', 1)
    table = newTable(tag)
    table.decompile(open(path, 'rb').read(), font)
    font[tag] = table
head, hhea, post = font['head'], font['hhea'], font['post']
print('head', head.fontRevision, head.flags, head.unitsPerEm,
      head.created, head.modified, head.xMin, head.yMin, head.xMax, head.yMax, head.macStyle,
      head.lowestRecPPEM, head.fontDirectionHint, head.indexToLocFormat, head.glyphDataFormat,
      hex(head.magicNumber))
print('hhea', hhea.ascent, hhea.descent, hhea.lineGap, hhea.advanceWidthMax,
      hhea.minLeftSideBearing, hhea.minRightSideBearing, hhea.xMaxExtent, hhea.caretSlopeRise,
      hhea.caretSlopeRun, hhea.caretOffset, hhea.numberOfHMetrics)
print('maxp', hex(font['maxp'].tableVersion), font['maxp'].numGlyphs)
print('post', post.formatType, post.italicAngle, post.underlinePosition,
      post.underlineThickness, post.isFixedPitch)
for name in font.getGlyphOrder():
    print('hmtx', name, *font['hmtx'][name])
if 'vhea' in font:
    vhea = font['vhea']
    print('vhea', hex(vhea.tableVersion), vhea.ascent, vhea.descent, vhea.lineGap,
          vhea.advanceHeightMax, vhea.minTopSideBearing, vhea.minBottomSideBearing,
          vhea.yMaxExtent, vhea.caretSlopeRise, vhea.caretSlopeRun, vhea.caretOffset,
          vhea.numberOfVMetrics)
    for name in font.getGlyphOrder():
        print('vmtx', name, *font['vmtx'][name])
    vorg = font['VORG']
    print('VORG', vorg.majorVersion, vorg.minorVersion, vorg.defaultVertOriginY,
          vorg.numVertOriginYMetrics,
          *[f'{n}={y}' for n, y in sorted(vorg.VOriginRecords.items())])
)";

// The fixture supplies dir_, the scratch folder that takes the script and one file per table.
class OtcMetricsFontTools : public fixtures::ScratchFolderTest {};

TEST_F(OtcMetricsFontTools, DecodesEveryTableOfACidKeyedFont) {
  // A trial import decides whether the test can run, so a machine without fontTools skips it
  // instead of failing on the script.
  if (std::system((std::string(kPython) + " -c 'import fontTools.ttLib' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "fontTools missing";
  otctest::Host host;
  OTC_CONTEXT* context = SmallFont(host, kCidGlyphs);
  // Three bits that show in different tables: CID-keyed lets the vertical tables be built, italic
  // gives the mac style 2 in head, and fixed pitch the 1 at the end of the post line.
  context->style = kOtcCidKeyed | kOtcItalic | kOtcFixedPitch;
  // Noon on 1 March 2026 is 44620 days and 43200 seconds after the start of 1904, the 3855211200
  // expected twice in the head line.
  context->created = Date(2026, 3, 1, 12);
  context->italic_angle = -12 * 65536;
  context->max_advance_width = 1000;
  context->min_lsb = 0;
  context->min_rsb = 50;
  context->max_x_extent = 900;
  SetVerticalValues(context);

  struct Step {
    const char* tag;
    int (*fill)(OTC_CONTEXT*);
    void (*write)(OTC_CONTEXT*);
  };
  const Step steps[] = {{"maxp", maxpFill, maxpWrite}, {"head", headFill, headWrite},
                        {"hmtx", hmtxFill, hmtxWrite}, {"hhea", hheaFill, hheaWrite},
                        {"post", postFill, postWrite}, {"vmtx", vmtxFill, vmtxWrite},
                        {"vhea", vheaFill, vheaWrite}, {"VORG", vorgFill, vorgWrite}};
  const std::filesystem::path script = dir_ / "decode.py";
  // The stream is a temporary that closes at the end of the statement, so the script is complete
  // on disk before Python is started.
  std::ofstream(script) << kDecodeScript;
  std::string command =
      std::string(kPython) + " '" + script.string() + "' cid0,cid1,cid2,cid3,cid4";
  // fontTools decodes hhea before hmtx and vhea before vmtx.
  for (const char* tag : {"maxp", "head", "hhea", "hmtx", "post", "vhea", "vmtx", "VORG"}) {
    // The list of steps is searched by tag, so its own order has no effect; the order of building
    // and of the arguments is that of the loop outside.
    for (const Step& step : steps) {
      if (std::strcmp(step.tag, tag) != 0) continue;
      // hhea is thus built before hmtx, and vhea before vmtx, and the counts 3 and 4 are still
      // expected in them: the header tables do not depend on the metrics table having been filled
      // first.
      const Table table = Build(host, step.fill, step.write);
      ASSERT_EQ(table.present, 1) << tag;
      const std::filesystem::path path = dir_ / (std::string(tag) + ".bin");
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(table.bytes.data()),
                 std::streamsize(table.bytes.size()));
      command += " '" + std::string(tag) + "=" + path.string() + "'";
    }
  }
  bool ok = false;
  // The script prints one line per table or glyph, and all of its output is compared as one text,
  // so an extra or missing line fails as well.
  const std::string printed = kwtest::RunFilter(command, "", &ok);
  ASSERT_TRUE(ok) << command;
  // fontTools reads only the lower half of the dates (it takes a set upper
  // half for a damaged field), so the date is one before 2040.
  const std::string expected =
      "head 1.0 3 1000 3855211200 3855211200 -50 -250 950 900 2 3 2 0 0 0x5f0f3cf5\n"
      "hhea 800 -200 200 1000 0 50 900 1000 213 0 3\n"
      "maxp 0x5000 5\n"
      "post 3.0 -12.0 -75 50 1\n"
      "hmtx cid0 1000 0\n"
      "hmtx cid1 1000 100\n"
      "hmtx cid2 500 50\n"
      "hmtx cid3 500 50\n"
      "hmtx cid4 500 50\n"
      "vhea 0x11000 500 -500 1000 1000 20 -20 920 1 0 0 4\n"
      "vmtx cid0 1000 800\n"
      "vmtx cid1 1000 20\n"
      "vmtx cid2 900 180\n"
      "vmtx cid3 1000 100\n"
      "vmtx cid4 1000 -32768\n"
      "VORG 1 0 800 2 cid2=880 cid4=-32768\n";
  // The cut metrics are also checked from the reader's side: cid4 has no advance of its own in
  // hmtx or vmtx, and fontTools gives it the 500 and the 1000 of the last full metric.
  EXPECT_EQ(printed, expected);
}

}  // namespace
