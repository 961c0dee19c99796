#include "formats/tt_glyf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_header_tables.h"
#include "formats/tt_model.h"
#include "support/sfnt_bytes.h"
#include "support/tt_font_builder.h"

namespace {

using sfnttest::Put16;

using Bytes = std::vector<uint8_t>;

// A glyph header: numberOfContours and the box.
Bytes Header(int16_t contours, int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max) {
  Bytes b;
  for (int16_t v : {contours, x_min, y_min, x_max, y_max})
    Put16(b, uint16_t(v));
  return b;
}

// A simple glyph from its parts, as a file holds it.
Bytes SimpleGlyph(const std::vector<uint16_t>& ends, const Bytes& instructions, const Bytes& flags,
                  const Bytes& coordinates, int16_t contours = -1) {
  Bytes b = Header(contours < 0 ? int16_t(ends.size()) : contours, 0, 0, 100, 100);
  for (uint16_t e : ends)
    Put16(b, e);
  Put16(b, uint16_t(instructions.size()));
  b.insert(b.end(), instructions.begin(), instructions.end());
  b.insert(b.end(), flags.begin(), flags.end());
  b.insert(b.end(), coordinates.begin(), coordinates.end());
  return b;
}

// A composite of x/y-offset components with byte arguments, one per index.
Bytes CompositeGlyph(const std::vector<uint16_t>& indexes) {
  Bytes b = Header(-1, 0, 0, 0, 0);
  for (size_t i = 0; i < indexes.size(); ++i) {
    uint32_t flags = kTtArgsAreXYValues | (i + 1 < indexes.size() ? kTtMoreComponents : 0);
    Put16(b, flags);
    Put16(b, indexes[i]);
    Put16(b, 0);
  }
  return b;
}

// One square contour, points on the curve.
Bytes SquareGlyph() {
  return SimpleGlyph({3}, {0xB0, 0x01}, {0x31, 0x33, 0x35, 0x23}, {100, 100, /*y*/ 100});
}

TTPOINT Pt(int16_t x, int16_t y, uint32_t flags = kTtPointOnCurve) {
  return TTPOINT{flags, x, y};
}

std::vector<std::pair<int, int>> Xy(const std::vector<TTPOINT>& points) {
  std::vector<std::pair<int, int>> out;
  for (const TTPOINT& p : points)
    out.push_back({p.x, p.y});
  return out;
}

// A font whose glyf table holds the glyphs back to back, 8 bytes into the
// stream, each glyph's offset and length set as loca would set them. A length
// of -1 in `lengths` keeps the data's size.
struct GlyfFont {
  explicit GlyfFont(const std::vector<Bytes>& glyphs, int32_t read_flags = 0,
                    const std::vector<int64_t>& lengths = {})
      : font(read_flags) {
    Bytes file(8, 0xEE);
    std::vector<uint32_t> offsets;
    for (const Bytes& g : glyphs) {
      offsets.push_back(uint32_t(file.size() - 8));
      file.insert(file.end(), g.begin(), g.end());
    }
    const uint32_t table_length = uint32_t(file.size() - 8);
    file.insert(file.end(), 8, 0xEE);  // bytes of another table behind
    stream = std::make_unique<TTF_FILE_RAM>(int32_t(file.size()));
    stream->Write(file.data(), int32_t(file.size()));
    stream->Seek(0, kTtfSeekSet);

    font.RemoveTable(kTableGlyf);
    table = new glyfTABLE(&font, table_length, 0, 8);
    font.tableIndex[kTableGlyf] = font.AddChild(table);
    head = new headTABLE(&font, 0, 0, 0);
    head->unitsPerEm = 1000;
    font.tableIndex[kTableHead] = font.AddChild(head);
    font.read_stream = stream.get();
    table->SetGlyphCount(int32_t(glyphs.size()));
    table->state = TTObject::kNotLoaded;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      table->Glyph(int32_t(i))->offset = offsets[i];
      const int64_t n = i < lengths.size() && lengths[i] >= 0 ? lengths[i] : glyphs[i].size();
      table->Glyph(int32_t(i))->length = uint32_t(n);
    }
  }
  void Read() { font.LoadTable(kTableGlyf); }
  TTGLYPH& Glyph(int i) { return *table->Glyph(i); }

  TTF font;
  std::unique_ptr<TTF_FILE_RAM> stream;
  glyfTABLE* table = nullptr;
  headTABLE* head = nullptr;
};

// The table's bytes as written, and each glyph's (offset, length).
struct Written {
  Bytes bytes;
  std::vector<std::pair<uint32_t, uint32_t>> places;
};

Written WriteTable(glyfTABLE& table) {
  TTF_FILE_RAM out(16);
  table.WriteTo(&out);
  Written w;
  w.bytes.assign(out.Buffer(), out.Buffer() + out.Length());
  for (int i = 0; i < table.GlyphCount(); ++i)
    w.places.push_back({table.Glyph(i)->offset, table.Glyph(i)->length});
  return w;
}

// The glyphs of a written table, as separate byte strings.
std::vector<Bytes> Split(const Written& w) {
  std::vector<Bytes> glyphs;
  for (auto [offset, length] : w.places)
    glyphs.emplace_back(w.bytes.begin() + offset, w.bytes.begin() + offset + length);
  return glyphs;
}

// A glyph that is not in a table, with the given points as one contour.
std::unique_ptr<TTGLYPH> LooseGlyph(const std::vector<TTPOINT>& points) {
  auto glyph = std::make_unique<TTGLYPH>();
  glyph->AddContour(points.data(), int32_t(points.size()));
  return glyph;
}

Bytes WriteGlyph(TTGLYPH& glyph) {
  TTF_FILE_RAM out(16);
  glyph.WriteTo(&out);
  return Bytes(out.Buffer(), out.Buffer() + out.Length());
}

// ---- writing simple glyphs ----

TEST(TtGlyfWrite, FlagsAndDeltasFromThePoints) {
  auto glyph = LooseGlyph({Pt(0, 0), Pt(100, 0), Pt(100, 0), Pt(100, 300)});
  glyph->ComputeBBox();
  Bytes bytes = WriteGlyph(*glyph);
  ASSERT_EQ(glyph->error, kTtErrorNone);
  Bytes expected = Header(1, 0, 0, 100, 300);
  Put16(expected, 3);  // end point
  Put16(expected, 0);  // no instructions
  // x same, y same | x short positive, y same | x same, y same | x same, y word
  for (uint8_t flag : {0x31, 0x33, 0x31, 0x11})
    expected.push_back(flag);
  expected.push_back(100);  // the one x delta
  Put16(expected, 300);     // the one y delta
  expected.push_back(0);    // 21 bytes, padded to even
  EXPECT_EQ(bytes, expected);
}

TEST(TtGlyfWrite, RepeatRunsNeverPass255) {
  struct Case {
    const char* name;
    int points;
    Bytes flag_bytes;
  };
  const Case cases[] = {
      {"one point", 1, {0x31}},
      {"ten equal flags", 10, {0x39, 9}},
      {"256 equal flags: one full run", 256, {0x39, 255}},
      {"257: a full run and a lone flag", 257, {0x39, 255, 0x31}},
      {"300: a full run, then a new flag byte", 300, {0x39, 255, 0x39, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto glyph = LooseGlyph(std::vector<TTPOINT>(size_t(c.points), Pt(0, 0)));
    Bytes bytes = WriteGlyph(*glyph);
    ASSERT_EQ(glyph->error, kTtErrorNone);
    Bytes flags(bytes.begin() + 14, bytes.begin() + 14 + long(c.flag_bytes.size()));
    EXPECT_EQ(flags, c.flag_bytes);
    EXPECT_EQ(bytes.size(), (14 + c.flag_bytes.size() + 1) / 2 * 2);
  }
}

TEST(TtGlyfWrite, DeltasOfEverySizeComeBack) {
  // Short deltas both ways, the 255/256 boundary, words, and a jump from
  // -32768 to 32767 whose delta only fits 16 bits by wrapping.
  const std::vector<TTPOINT> points = {Pt(0, 0),         Pt(255, -255), Pt(0, 1),
                                       Pt(256, -255),    Pt(0, 0, 0),   Pt(-32768, 32767),
                                       Pt(32767, -32768)};
  auto glyph = LooseGlyph(points);
  const uint8_t instructions[] = {0xB0, 0x00};
  glyph->instructions.assign(std::begin(instructions), std::end(instructions));
  glyph->ComputeBBox();
  Bytes bytes = WriteGlyph(*glyph);
  ASSERT_EQ(glyph->error, kTtErrorNone);

  TTF_FILE_RAM in(int32_t(bytes.size()));
  in.Write(bytes.data(), int32_t(bytes.size()));
  in.Seek(0, kTtfSeekSet);
  TTGLYPH back;
  back.ReadFrom(&in);
  ASSERT_EQ(back.error, kTtErrorNone);
  EXPECT_EQ(Xy(back.points), Xy(points));
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_EQ(back.points[i].flags & kTtPointOnCurve, points[i].flags) << i;
  EXPECT_EQ(back.instructions, glyph->instructions);
  EXPECT_EQ(back.end_points, (std::vector<uint16_t>{6}));
  EXPECT_EQ(back.xMin, -32768);
  EXPECT_EQ(back.yMax, 32767);
}

TEST(TtGlyfWrite, ArraysThatDoNotMakeAGlyphAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint16_t> ends;
    size_t points;
  };
  const Case cases[] = {
      {"decreasing ends", {3, 1}, 4},
      {"last end short of the points", {1}, 4},
      {"last end past the points", {5}, 4},
      {"points without contours", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTGLYPH glyph;
    glyph.kind = TTGLYPH::kSimple;
    glyph.end_points = c.ends;
    glyph.points.assign(c.points, Pt(1, 1));
    Bytes bytes = WriteGlyph(glyph);
    EXPECT_EQ(glyph.error, kTtErrorBadGlyph);
    EXPECT_TRUE(bytes.empty());
  }
}

TEST(TtGlyfWrite, AddContourKeepsTheCountsAndItsLimits) {
  TTGLYPH glyph;
  std::vector<TTPOINT> many(32767, Pt(0, 0));
  glyph.AddContour(many.data(), 32000);
  glyph.AddContour(many.data(), 767);
  EXPECT_EQ(glyph.error, kTtErrorNone);
  EXPECT_EQ(glyph.kind, TTGLYPH::kSimple);
  EXPECT_EQ(glyph.numberOfContours, 2);
  EXPECT_EQ(glyph.point_count, 32767);
  EXPECT_EQ(glyph.end_points, (std::vector<uint16_t>{31999, 32766}));
  glyph.AddContour(many.data(), 1);  // one point too many
  EXPECT_EQ(glyph.error, kTtErrorBadGlyph);
  EXPECT_EQ(glyph.point_count, 32767);
  EXPECT_EQ(glyph.points.size(), 32767u);
}

// ---- components ----

TEST(TtGlyfComponents, MakeComponentFlags) {
  const int16_t one = kTtScaleOne, s08 = 0x3333, s06 = 0x2666, s05 = 0x2000;
  struct Case {
    const char* name;
    int16_t a1, a2;
    bool xy;
    int16_t xscale, yscale, s01, s10;
    uint32_t flags;
    int16_t scale;
  };
  const Case cases[] = {
      {"identity", 0, 0, true, one, one, 0, 0, kTtArgsAreXYValues, one},
      {"scale01 0.5 with xscale 0.8: two by two", 0, 0, true, s08, s08, s05, 0,
       kTtArgsAreXYValues | kTtHaveTwoByTwo, one},
      {"xscale = yscale 0.8: a scale", 0, 0, true, s08, s08, 0, 0,
       kTtArgsAreXYValues | kTtHaveScale, s08},
      {"0.8 and 0.6: x and y scale", 0, 0, true, s08, s06, 0, 0,
       kTtArgsAreXYValues | kTtHaveXYScale, one},
      {"(127, -127) as x/y: bytes", 127, -127, true, one, one, 0, 0, kTtArgsAreXYValues, one},
      {"(128, 0) as x/y: words", 128, 0, true, one, one, 0, 0, kTtArgsAreXYValues | kTtArgsAreWords,
       one},
      {"(0, -128) as x/y: words", 0, -128, true, one, one, 0, 0,
       kTtArgsAreXYValues | kTtArgsAreWords, one},
      {"points 127 and 5: bytes", 127, 5, false, one, one, 0, 0, 0, one},
      {"point 128: words", 3, 128, false, one, one, 0, 0, kTtArgsAreWords, one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTCOMPONENT component;
    TTGLYPH::MakeComponent(&component, 7, c.a1, c.a2, c.xy, false, false, c.xscale, c.yscale, c.s01,
                           c.s10);
    EXPECT_EQ(component.flags, c.flags);
    EXPECT_EQ(component.scale, c.scale);
    EXPECT_EQ(component.glyph_index, 7);
  }
  TTCOMPONENT rounded;
  TTGLYPH::MakeComponent(&rounded, 1, 0, 0, true, true, true, one, one, 0, 0);
  EXPECT_EQ(rounded.flags, kTtArgsAreXYValues | kTtRoundXYToGrid | kTtUseMyMetrics);
}

TEST(TtGlyfComponents, CompositeWrittenAndReadBack) {
  const int16_t one = kTtScaleOne;
  struct Case {
    const char* name;
    int16_t a1, a2, xscale, yscale, s01, s10;
    size_t bytes;  // of the glyph, header included
  };
  const Case cases[] = {
      {"byte arguments", 127, -127, one, one, 0, 0, 10 + 6},
      {"word arguments", 128, 0, one, one, 0, 0, 10 + 8},
      {"uniform scale", 1, 2, 0x3333, 0x3333, 0, 0, 10 + 8},
      {"x and y scale", -5, 5, 0x3333, 0x2666, 0, 0, 10 + 10},
      {"two by two", 300, -300, 0x3333, 0x3333, 0x2000, -1, 10 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTGLYPH glyph;
    glyph.kind = TTGLYPH::kComposite;
    glyph.components.resize(2);
    TTGLYPH::MakeComponent(&glyph.components[0], 3, c.a1, c.a2, true, false, false, c.xscale,
                           c.yscale, c.s01, c.s10);
    TTGLYPH::MakeComponent(&glyph.components[1], 4, 0, 0, true, false, false, one, one, 0, 0);
    Bytes bytes = WriteGlyph(glyph);
    ASSERT_EQ(glyph.error, kTtErrorNone);
    EXPECT_EQ(bytes.size(), c.bytes + 6);  // the second component: 6 bytes

    TTF_FILE_RAM in(int32_t(bytes.size()));
    in.Write(bytes.data(), int32_t(bytes.size()));
    in.Seek(0, kTtfSeekSet);
    TTGLYPH back;
    back.ReadFrom(&in);
    ASSERT_EQ(back.error, kTtErrorNone);
    EXPECT_EQ(back.kind, TTGLYPH::kComposite);
    ASSERT_EQ(back.components.size(), 2u);
    EXPECT_EQ(back.component_count, 2);
    const TTCOMPONENT& a = glyph.components[0];
    const TTCOMPONENT& b = back.components[0];
    EXPECT_EQ(b.flags, a.flags | kTtMoreComponents);
    EXPECT_EQ(b.glyph_index, 3);
    EXPECT_EQ(b.argument1, c.a1);
    EXPECT_EQ(b.argument2, c.a2);
    EXPECT_EQ(b.scale, a.scale);
    if (a.flags & (kTtHaveXYScale | kTtHaveTwoByTwo)) {
      EXPECT_EQ(b.xscale, a.xscale);
      EXPECT_EQ(b.yscale, a.yscale);
    }
    if (a.flags & kTtHaveTwoByTwo) {
      EXPECT_EQ(b.scale01, a.scale01);
      EXPECT_EQ(b.scale10, a.scale10);
    }
    EXPECT_EQ(back.components[1].flags & kTtMoreComponents, 0u);
  }
}

TEST(TtGlyfComponents, StoredFlagsAreMadeWritable) {
  // Byte arguments that no longer fit, two scale forms at once, stray
  // more-components and instruction bits: what is written reads back as
  // what was meant.
  TTGLYPH glyph;
  glyph.kind = TTGLYPH::kComposite;
  TTCOMPONENT c;
  c.flags = kTtArgsAreXYValues | kTtHaveXYScale | kTtHaveTwoByTwo | kTtMoreComponents |
            kTtHaveInstructions;
  c.glyph_index = 2;
  c.argument1 = 1000;
  c.argument2 = -2;
  c.xscale = 0x2000;
  c.yscale = -0x4000;
  glyph.components = {c};
  glyph.instructions = {0xB0, 0x05};
  Bytes bytes = WriteGlyph(glyph);
  ASSERT_EQ(glyph.error, kTtErrorNone);
  TTF_FILE_RAM in(int32_t(bytes.size()));
  in.Write(bytes.data(), int32_t(bytes.size()));
  in.Seek(0, kTtfSeekSet);
  TTGLYPH back;
  back.ReadFrom(&in);
  ASSERT_EQ(back.error, kTtErrorNone);
  ASSERT_EQ(back.components.size(), 1u);
  EXPECT_EQ(back.components[0].flags,
            kTtArgsAreXYValues | kTtArgsAreWords | kTtHaveXYScale | kTtHaveInstructions);
  EXPECT_EQ(back.components[0].argument1, 1000);
  EXPECT_EQ(back.components[0].argument2, -2);
  EXPECT_EQ(back.components[0].yscale, -0x4000);
  EXPECT_EQ(back.instructions, glyph.instructions);

  // Without components there is nothing to write.
  TTGLYPH none;
  none.kind = TTGLYPH::kComposite;
  EXPECT_TRUE(WriteGlyph(none).empty());
  EXPECT_EQ(none.error, kTtErrorNone);
}

// A table of glyphs built in memory: glyph 0 a triangle, the others as the
// test makes them.
struct BuiltTable {
  explicit BuiltTable(int n) { table.SetGlyphCount(n); }
  TTGLYPH& Glyph(int i) { return *table.Glyph(i); }
  void Composite(int i, const std::vector<TTCOMPONENT>& components) {
    Glyph(i).kind = TTGLYPH::kComposite;
    Glyph(i).numberOfContours = -1;
    Glyph(i).components = components;
    Glyph(i).component_count = uint16_t(components.size());
  }
  glyfTABLE table{nullptr, 0, 0, 0};
};

TTCOMPONENT Ref(uint16_t index, int16_t dx = 0, int16_t dy = 0) {
  TTCOMPONENT c;
  TTGLYPH::MakeComponent(&c, index, dx, dy, true, false, false, kTtScaleOne, kTtScaleOne, 0, 0);
  return c;
}

TEST(TtGlyfComponents, GetOutlinePlacesComponents) {
  BuiltTable t(6);
  const std::vector<TTPOINT> triangle = {Pt(0, 0), Pt(100, 0, 0), Pt(0, 200)};
  t.Glyph(0).AddContour(triangle.data(), 3);
  t.Glyph(0).AddContour(triangle.data(), 2);

  TTCOMPONENT mirrored;  // x mirrored, moved right by 10
  TTGLYPH::MakeComponent(&mirrored, 0, 10, 0, true, false, false, -kTtScaleOne, kTtScaleOne, 0, 0);
  TTCOMPONENT half;
  TTGLYPH::MakeComponent(&half, 0, 0, 0, true, false, false, 0x2000, 0x2000, 0, 0);
  TTCOMPONENT matched;  // its point 0 onto point 4 of what is gathered
  TTGLYPH::MakeComponent(&matched, 0, 4, 0, false, false, false, kTtScaleOne, kTtScaleOne, 0, 0);
  TTCOMPONENT beyond;  // a point that does not exist: no offset
  TTGLYPH::MakeComponent(&beyond, 0, 40, 0, false, false, false, kTtScaleOne, kTtScaleOne, 0, 0);
  t.Composite(1, {mirrored});
  t.Composite(2, {half});
  t.Composite(3, {Ref(0, 0, 0), matched});
  t.Composite(4, {beyond, Ref(9)});  // and a glyph beyond the table
  t.Composite(5, {Ref(1), Ref(0, 5, 5)});

  struct Case {
    int glyph;
    std::vector<std::pair<int, int>> points;
    std::vector<uint16_t> ends;
  };
  const Case cases[] = {
      {0, {{0, 0}, {100, 0}, {0, 200}, {0, 0}, {100, 0}}, {2, 4}},
      // Mirrored: each contour's order reversed, so its direction is kept.
      {1, {{10, 200}, {-90, 0}, {10, 0}, {-90, 0}, {10, 0}}, {2, 4}},
      {2, {{0, 0}, {50, 0}, {0, 100}, {0, 0}, {50, 0}}, {2, 4}},
      {3,
       {{0, 0},
        {100, 0},
        {0, 200},
        {0, 0},
        {100, 0},
        {100, 0},
        {200, 0},
        {100, 200},
        {100, 0},
        {200, 0}},
       {2, 4, 7, 9}},
      {4, {{0, 0}, {100, 0}, {0, 200}, {0, 0}, {100, 0}}, {2, 4}},
      {5,
       {{10, 200},
        {-90, 0},
        {10, 0},
        {-90, 0},
        {10, 0},
        {5, 5},
        {105, 5},
        {5, 205},
        {5, 5},
        {105, 5}},
       {2, 4, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    std::vector<TTPOINT> points;
    std::vector<uint16_t> ends;
    EXPECT_EQ(t.Glyph(c.glyph).GetOutline(&points, &ends), kTtErrorNone);
    EXPECT_EQ(Xy(points), c.points);
    EXPECT_EQ(ends, c.ends);
  }
  // Only the on-curve bit survives into a resolved composite.
  std::vector<TTPOINT> points;
  t.Glyph(1).GetOutline(&points, nullptr);
  EXPECT_EQ(points[1].flags, 0u);
  EXPECT_EQ(points[0].flags, kTtPointOnCurve);
  EXPECT_EQ(t.table.state, TTObject::kBuilt);

  t.Glyph(5).ComputeBBox();
  EXPECT_EQ(t.Glyph(5).xMin, -90);
  EXPECT_EQ(t.Glyph(5).yMin, 0);
  EXPECT_EQ(t.Glyph(5).xMax, 105);
  EXPECT_EQ(t.Glyph(5).yMax, 205);
}

TEST(TtGlyfComponents, MatrixPlacesPointsAsFontToolsDoes) {
  if (!ttfixtures::FontSet::HavePython()) GTEST_SKIP() << "fontTools is not installed";
  static ttfixtures::FontSet fonts({ttfixtures::kTurnedComponents});
  const std::vector<uint8_t>& bytes = fonts.Bytes("turned");
  const auto expected = ttfixtures::TurnedCoordinates(bytes);
  ASSERT_EQ(expected.size(), 2u);
  auto in = sfnttest::RamOf(bytes);
  TTF font;
  font.ReadFrom(in.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* glyf = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
  ASSERT_NE(glyf, nullptr);
  for (int index : {2, 3}) {
    SCOPED_TRACE(index);
    TTGLYPH& glyph = *glyf->Glyph(index);
    std::vector<TTPOINT> points;
    EXPECT_EQ(glyph.GetOutline(&points, nullptr), kTtErrorNone);
    const auto& want = expected[size_t(index - 2)];
    EXPECT_EQ(Xy(points), want);
    // The box written for the glyph is the box of those points.
    glyph.ComputeBBox();
    const auto [x_min, x_max] = std::minmax_element(
        want.begin(), want.end(), [](auto a, auto b) { return a.first < b.first; });
    const auto [y_min, y_max] = std::minmax_element(
        want.begin(), want.end(), [](auto a, auto b) { return a.second < b.second; });
    EXPECT_EQ(glyph.xMin, x_min->first);
    EXPECT_EQ(glyph.xMax, x_max->first);
    EXPECT_EQ(glyph.yMin, y_min->second);
    EXPECT_EQ(glyph.yMax, y_max->second);
  }
}

TEST(TtGlyfComponents, DeepChainsAndCyclesStop) {
  // Glyph 0 simple; glyph k (1..17) refers to glyph k - 1, so glyph 17's
  // chain reaches glyph 0 at depth 17. Glyphs 18 and 19 refer to each other;
  // glyph 20 to itself and to glyph 0.
  BuiltTable t(21);
  const std::vector<TTPOINT> two = {Pt(0, 0), Pt(5, 5)};
  t.Glyph(0).AddContour(two.data(), 2);
  t.Glyph(0).instructions = {1, 2, 3};
  t.Glyph(0).instruction_length = 3;
  for (int k = 1; k <= 17; ++k)
    t.Composite(k, {Ref(uint16_t(k - 1))});
  t.Composite(18, {Ref(19), Ref(0)});
  t.Composite(19, {Ref(18), Ref(0)});
  t.Composite(20, {Ref(20), Ref(0)});

  struct Case {
    int glyph;
    int depth, points, contours, instructions;
    size_t outline_points;
  };
  const Case cases[] = {
      {0, 0, 2, 1, 3, 2},   {1, 1, 2, 1, 3, 2},
      {16, 16, 2, 1, 3, 2}, {17, 17, 0, 0, 0, 0},  // glyph 0 would sit at depth 17: skipped
      {18, 2, 4, 2, 6, 4},                         // 18 -> 19 -> (18 skipped), 0; and 0
      {20, 1, 2, 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    EXPECT_EQ(t.table.ComponentDepth(c.glyph), c.depth);
    EXPECT_EQ(t.table.CompositePoints(c.glyph), c.points);
    EXPECT_EQ(t.table.CompositeContours(c.glyph), c.contours);
    EXPECT_EQ(t.table.CompositeInstructions(c.glyph), c.instructions);
    std::vector<TTPOINT> points;
    std::vector<uint16_t> ends;
    EXPECT_EQ(t.Glyph(c.glyph).GetOutline(&points, &ends), kTtErrorNone);
    EXPECT_EQ(points.size(), c.outline_points);
    EXPECT_EQ(t.Glyph(c.glyph).error, kTtErrorNone);
  }
  EXPECT_EQ(t.table.CompositePoints(99), 0);  // beyond the table
}

TEST(TtGlyfComponents, TotalsPast65535StopTheWalk) {
  // Glyph 0 has 32767 points. Glyph 1 places it twice (65534 points, fits),
  // glyph 2 three times. Glyph 3 fans out to 300 references to glyph 4,
  // which makes 300 references to the empty glyph 5: 90300 components met.
  BuiltTable t(6);
  std::vector<TTPOINT> many(32767, Pt(1, 1));
  t.Glyph(0).AddContour(many.data(), 32767);
  t.Composite(1, {Ref(0), Ref(0)});
  t.Composite(2, {Ref(0), Ref(0), Ref(0)});
  t.Composite(3, std::vector<TTCOMPONENT>(300, Ref(4)));
  t.Composite(4, std::vector<TTCOMPONENT>(300, Ref(5)));

  EXPECT_EQ(t.table.CompositePoints(1), 65534);
  EXPECT_EQ(t.Glyph(1).error, kTtErrorNone);
  std::vector<TTPOINT> points;
  std::vector<uint16_t> ends;
  EXPECT_EQ(t.Glyph(1).GetOutline(&points, &ends), kTtErrorNone);
  EXPECT_EQ(points.size(), 65534u);
  EXPECT_EQ(ends, (std::vector<uint16_t>{32766, 65533}));

  EXPECT_EQ(t.table.CompositePoints(2), 65536);
  EXPECT_EQ(t.Glyph(2).error, kTtErrorBadGlyph);
  EXPECT_EQ(t.Glyph(2).GetOutline(&points, &ends), kTtErrorBadGlyph);
  EXPECT_LE(points.size(), 65535u);

  for (auto measure : {&glyfTABLE::CompositePoints, &glyfTABLE::CompositeContours,
                       &glyfTABLE::CompositeInstructions}) {
    t.Glyph(3).error = kTtErrorNone;
    EXPECT_EQ((t.table.*measure)(3), 65536);
    EXPECT_EQ(t.Glyph(3).error, kTtErrorBadGlyph);
  }
  t.Glyph(3).error = kTtErrorNone;
  EXPECT_LE(t.table.ComponentDepth(3), 2);
  EXPECT_EQ(t.Glyph(3).error, kTtErrorBadGlyph);
  EXPECT_EQ(t.Glyph(3).GetOutline(&points, &ends), kTtErrorBadGlyph);
}

// ---- reading ----

TEST(TtGlyfRead, GlyphsAtTheirOffsets) {
  // An empty glyph (offset equal to the next one's), a square with
  // instructions, a glyph whose flags repeat, and a composite.
  const Bytes repeated = SimpleGlyph({2, 4}, {}, {0x09, 2, 0x00, 0x19, 0},
                                     {0, 10, 0, 20, 0, 30, 0, 40,
                                      /*y*/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  GlyfFont f({{}, SquareGlyph(), repeated, CompositeGlyph({1, 2})});
  f.Read();
  ASSERT_EQ(f.table->error, kTtErrorNone);
  EXPECT_EQ(f.Glyph(0).kind, TTGLYPH::kEmpty);
  TTGLYPH& square = f.Glyph(1);
  EXPECT_EQ(square.kind, TTGLYPH::kSimple);
  EXPECT_EQ(square.glyph_index, 1);
  EXPECT_EQ(square.units_per_em, 1000);  // from head
  EXPECT_EQ(square.outline_loaded, 1);
  EXPECT_EQ(Xy(square.points),
            (std::vector<std::pair<int, int>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  EXPECT_EQ(square.instructions, (Bytes{0xB0, 0x01}));
  EXPECT_EQ(square.point_count, 4);
  EXPECT_EQ(square.instruction_length, 2);

  // The repeat bit marks a point whose flags the next point repeats.
  TTGLYPH& runs = f.Glyph(2);
  std::vector<uint32_t> flags;
  for (const TTPOINT& p : runs.points)
    flags.push_back(p.flags);
  EXPECT_EQ(flags, (std::vector<uint32_t>{0x09, 0x09, 0x01, 0x00, 0x11}));
  EXPECT_EQ(Xy(runs.points),
            (std::vector<std::pair<int, int>>{{10, 0}, {30, 0}, {60, 0}, {100, 0}, {100, 0}}));

  EXPECT_EQ(f.Glyph(3).kind, TTGLYPH::kComposite);
  EXPECT_EQ(f.Glyph(3).component_count, 2);
  EXPECT_EQ(f.Glyph(3).components[1].glyph_index, 2);
}

TEST(TtGlyfRead, DamagedGlyphsStandEmptyAndTheReadGoesOn) {
  Bytes big_instructions = SimpleGlyph({0}, {}, {0x31}, {});
  big_instructions[12] = 0xFF, big_instructions[13] = 0xF0;  // 65520 bytes claimed
  Bytes too_many_contours = Header(16001, 0, 0, 1, 1);
  too_many_contours.resize(10 + 2 * 16001 + 2, 0);
  Bytes truncated_composite = CompositeGlyph({0});
  truncated_composite[10] |= uint8_t(kTtMoreComponents >> 8);
  truncated_composite[11] |= uint8_t(kTtMoreComponents);
  Bytes wide = Header(15000, 0, 0, 1, 1);  // and no bytes for its ends
  struct Case {
    const char* name;
    Bytes glyph;
    int64_t length;  // -1: the data's size
    int32_t error;
  };
  const Case cases[] = {
      {"box with xMax below xMin", Header(0, 5, 0, 4, 0), -1, kTtErrorBadGlyph},
      {"box with yMax below yMin", Header(0, 0, 5, 0, 4), -1, kTtErrorBadGlyph},
      {"more than 16000 contours", too_many_contours, -1, kTtErrorBadGlyph},
      {"decreasing contour ends", SimpleGlyph({3, 2}, {}, {0x31, 0x31, 0x31, 0x31}, {}), -1,
       kTtErrorBadGlyph},
      {"32768 points", SimpleGlyph({32767}, {}, {0x39, 255}, {}), -1, kTtErrorBadGlyph},
      {"glyph data past the table", SquareGlyph(), 1000, kTtErrorFormat},
      {"length below a header", SquareGlyph(), 6, kTtErrorFormat},
      {"instructions past the glyph", big_instructions, -1, kTtErrorFormat},
      {"flags cut short", SimpleGlyph({9}, {}, {0x31, 0x31}, {}), -1, kTtErrorFormat},
      {"coordinates cut short", SimpleGlyph({1}, {}, {0x01, 0x01}, {0, 1, 0}), -1, kTtErrorFormat},
      {"composite cut short", truncated_composite, -1, kTtErrorFormat},
      {"contours claimed past the glyph", wide, -1, kTtErrorFormat},
      {"points claimed past the glyph", SimpleGlyph({30000}, {}, {0x39, 255}, {}), -1,
       kTtErrorFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t flags : {0, 4}) {
      SCOPED_TRACE(flags);
      GlyfFont f({SquareGlyph(), c.glyph, SquareGlyph()}, flags, {-1, c.length});
      f.Read();
      // One glyph's damage is no failure of the table: the glyphs after it
      // are read.
      EXPECT_EQ(f.table->error, kTtErrorNone);
      EXPECT_EQ(f.Glyph(2).kind, TTGLYPH::kSimple);
      EXPECT_EQ(f.Glyph(2).numberOfContours, 1);
      TTGLYPH& damaged = f.Glyph(1);
      if (flags == 4 && damaged.damage == kTtErrorNone) {
        // Header-only reading finds the rest when the outline is loaded.
        std::vector<TTPOINT> points;
        EXPECT_EQ(damaged.GetOutline(&points, nullptr), c.error);
        EXPECT_EQ(damaged.error, c.error);
        EXPECT_EQ(damaged.outline_loaded, 0);
        continue;
      }
      // The damaged glyph is empty, as glyf will write it, so the tables
      // computed from the records agree with the file; it says why.
      EXPECT_EQ(damaged.damage, c.error);
      EXPECT_EQ(damaged.error, kTtErrorNone);
      EXPECT_EQ(damaged.kind, TTGLYPH::kEmpty);
      EXPECT_EQ(damaged.xMax, 0);
      EXPECT_EQ(damaged.numberOfContours, 0);
      EXPECT_TRUE(damaged.points.empty());
      EXPECT_EQ(damaged.LoadOutline(false), kTtErrorNone) << "nothing is left to load";
      // Written, it is an empty glyph between the two squares.
      Written w = WriteTable(*f.table);
      ASSERT_EQ(f.table->error, kTtErrorNone);
      EXPECT_EQ(w.places[1].second, 0u);
      EXPECT_EQ(Split(w)[2].size(), 24u);
    }
  }
}

TEST(TtGlyfRead, HeaderOnlyLoadsOnDemand) {
  GlyfFont f({SquareGlyph(), {}, CompositeGlyph({0, 0})}, 4);
  f.Read();
  ASSERT_EQ(f.table->error, kTtErrorNone);
  TTGLYPH& square = f.Glyph(0);
  EXPECT_EQ(square.outline_kept, 0);
  EXPECT_EQ(square.outline_loaded, 0);
  EXPECT_EQ(square.kind, TTGLYPH::kSimple);
  EXPECT_EQ(square.numberOfContours, 1);
  EXPECT_EQ(square.xMax, 100);
  EXPECT_TRUE(square.points.empty());
  EXPECT_EQ(f.Glyph(2).kind, TTGLYPH::kComposite);
  EXPECT_TRUE(f.Glyph(2).components.empty());

  // The composite loads itself and its components for the call only.
  std::vector<TTPOINT> points;
  EXPECT_EQ(f.Glyph(2).GetOutline(&points, nullptr), kTtErrorNone);
  EXPECT_EQ(points.size(), 8u);
  EXPECT_EQ(square.outline_loaded, 0);
  EXPECT_TRUE(square.points.empty());
  EXPECT_EQ(square.point_count, 4);  // the counts outlive the outline

  ASSERT_EQ(square.LoadOutline(false), kTtErrorNone);
  EXPECT_EQ(square.points.size(), 4u);
  square.FreeOutline();
  EXPECT_TRUE(square.points.empty());
  EXPECT_EQ(square.point_count, 4);

  // Written: each glyph loaded, written as it was, freed again.
  Written w = WriteTable(*f.table);
  ASSERT_EQ(f.table->error, kTtErrorNone);
  Bytes original = SquareGlyph();
  original.push_back(0);  // 23 bytes, padded
  Bytes composite = CompositeGlyph({0, 0});
  original.insert(original.end(), composite.begin(), composite.end());
  EXPECT_EQ(w.bytes, original);
  EXPECT_EQ(square.outline_loaded, 0);
  EXPECT_TRUE(f.Glyph(2).components.size() == 2);

  // The write moved the glyphs (the pad byte); they still load from where
  // they lie in the file read, for the measures and for a second write.
  EXPECT_EQ(f.Glyph(2).offset, 24u);
  EXPECT_EQ(f.table->CompositePoints(2), 8);
  EXPECT_EQ(f.table->ComponentDepth(2), 1);
  EXPECT_EQ(WriteTable(*f.table).bytes, original);
  EXPECT_EQ(f.table->error, kTtErrorNone);
}

TEST(TtGlyfRead, LoadOutlineOfAnEmptyGlyphReadsNothing) {
  GlyfFont f({SquareGlyph(), {}}, 4);
  f.Read();
  TTGLYPH& empty = f.Glyph(1);
  EXPECT_EQ(empty.LoadOutline(true), kTtErrorNone);
  EXPECT_EQ(empty.outline_loaded, 0);
  EXPECT_EQ(empty.LoadOutline(false), kTtErrorNone);
  EXPECT_EQ(empty.kind, TTGLYPH::kEmpty);
  EXPECT_TRUE(empty.points.empty());
}

// ---- writing the table ----

TEST(TtGlyfTable, WriteAndReadBack) {
  Bytes odd = SimpleGlyph({0}, {}, {0x31}, {});  // 15 bytes
  GlyfFont f({SquareGlyph(), {}, odd, CompositeGlyph({0, 2}), {}});
  f.Read();
  ASSERT_EQ(f.table->error, kTtErrorNone);
  Written w = WriteTable(*f.table);
  ASSERT_EQ(f.table->error, kTtErrorNone);
  const std::vector<std::pair<uint32_t, uint32_t>> places = {
      {0, 24}, {24, 0}, {24, 16}, {40, 22}, {62, 0}};
  EXPECT_EQ(w.places, places);
  EXPECT_EQ(w.bytes.size(), 62u);
  EXPECT_EQ(w.bytes[23], 0);  // the pad bytes of the odd glyphs
  EXPECT_EQ(w.bytes[39], 0);

  GlyfFont back(Split(w));
  back.Read();
  ASSERT_EQ(back.table->error, kTtErrorNone);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.Glyph(i).kind, f.Glyph(i).kind);
    EXPECT_EQ(Xy(back.Glyph(i).points), Xy(f.Glyph(i).points));
    EXPECT_EQ(back.Glyph(i).end_points, f.Glyph(i).end_points);
    EXPECT_EQ(back.Glyph(i).instructions, f.Glyph(i).instructions);
    EXPECT_EQ(back.Glyph(i).components.size(), f.Glyph(i).components.size());
  }
  // The composite's box was made from its resolved outline.
  EXPECT_EQ(back.Glyph(3).xMax, 100);
  EXPECT_EQ(back.Glyph(3).yMax, 100);
}

TEST(TtGlyfTable, AllGlyphsEmptyStillGiveATable) {
  TTF font;
  auto* table = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
  ASSERT_NE(table, nullptr);
  table->SetGlyphCount(3);
  Written w = WriteTable(*table);
  ASSERT_EQ(table->error, kTtErrorNone);
  // One byte no glyph points into; every glyph stays empty at offset 0.
  EXPECT_EQ(w.bytes, Bytes{0});
  const std::vector<std::pair<uint32_t, uint32_t>> places = {{0, 0}, {0, 0}, {0, 0}};
  EXPECT_EQ(w.places, places);
}

TEST(TtGlyfTable, ProgressEveryFiftyGlyphsAndCancel) {
  static std::vector<int32_t> calls;
  static int32_t cancel_at;
  struct Case {
    int32_t cancel_at;
    std::vector<int32_t> calls;
    int32_t error;
  };
  const Case cases[] = {
      {-1, {120, 170, 220}, kTtErrorNone},
      {170, {120, 170}, kTtErrorCancelled},
  };
  for (const Case& c : cases) {
    calls.clear();
    cancel_at = c.cancel_at;
    TTF font;
    auto* table = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
    ASSERT_NE(table, nullptr);
    table->SetGlyphCount(120);
    font.progress = [](int32_t code, intptr_t argument) -> int32_t {
      EXPECT_EQ(code, 1);
      calls.push_back(int32_t(argument));
      return argument == cancel_at ? 1 : 0;
    };
    TTF_FILE_RAM out(16);
    table->WriteTo(&out);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(table->error, c.error);
  }
}

TEST(TtGlyfTable, WithoutGlyphRecordsTheBytesAreKept) {
  GlyfFont f({SquareGlyph()});
  f.table->SetGlyphCount(0);
  f.table->state = TTObject::kNotLoaded;
  f.Read();
  ASSERT_EQ(f.table->error, kTtErrorNone);
  Written w = WriteTable(*f.table);
  EXPECT_EQ(w.bytes, SquareGlyph());
}

TEST(TtGlyfTable, ANewFontReadsBack) {
  // No glyphs: a glyf table of no bytes, which reads back as nothing.
  TTF font;
  TTF_FILE_RAM out(16);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  out.Seek(0, kTtfSeekSet);
  TTF again;
  again.ReadFrom(&out);
  EXPECT_EQ(again.error, kTtErrorNone);
  auto* glyf = dynamic_cast<glyfTABLE*>(again.GetTable(kTableGlyf));
  ASSERT_NE(glyf, nullptr);
  EXPECT_EQ(glyf->GlyphCount(), 0);
  EXPECT_EQ(glyf->error, kTtErrorNone);
}

// ---- a real font ----

// DejaVu Sans read whole and read header-only, each written. Header-only
// glyphs keep their flags and boxes, so their bytes come back as they were in
// the font; kept glyphs have their flags made afresh and their boxes made
// from the outline. Both decode to the same glyphs, and give the same maxp.
TEST(TtGlyfRealFont, HeaderOnlyAndWholeReadsWriteTheSameGlyphs) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "DejaVu Sans is not installed";
  struct Result {
    Written glyf;
    std::vector<Bytes> source;  // each glyph's bytes in the font read
    std::vector<uint16_t> maxp;
  };
  auto run = [&](int32_t flags) {
    TTF_FILE_PC in(path, kTtfOpenRead);
    TTF font(flags);
    font.ReadFrom(&in);
    EXPECT_EQ(font.error, kTtErrorNone);
    TTF_FILE_RAM out(1 << 16);
    font.WriteTo(&out);
    EXPECT_EQ(font.error, kTtErrorNone);
    Result r;
    auto* glyf = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
    auto* maxp = dynamic_cast<maxpTABLE*>(font.GetTable(kTableMaxp));
    if (!glyf || !maxp) return r;
    r.glyf.bytes.assign(out.Buffer() + glyf->offset, out.Buffer() + glyf->offset + glyf->length);
    for (int i = 0; i < glyf->GlyphCount(); ++i) {
      const TTGLYPH& g = *glyf->Glyph(i);
      r.glyf.places.push_back({g.offset, g.length});
      Bytes source(g.source_length);
      in.Seek(int32_t(glyf->source_offset + g.source_offset), kTtfSeekSet);
      if (!source.empty()) in.Read(source.data(), int32_t(source.size()));
      if (source.size() % 2) source.push_back(0);
      r.source.push_back(source);
    }
    r.maxp = {maxp->maxPoints,
              maxp->maxContours,
              maxp->maxCompositePoints,
              maxp->maxCompositeContours,
              maxp->maxSizeOfInstructions,
              maxp->maxComponentElements,
              maxp->maxComponentDepth};
    return r;
  };
  const Result whole = run(0), headers = run(4);
  ASSERT_GT(whole.glyf.places.size(), 5000u);
  EXPECT_EQ(whole.maxp, headers.maxp);
  EXPECT_EQ(whole.maxp[6], 4);  // components nest four deep in this font
  // The font pads its glyphs to four bytes, we to two.
  const std::vector<Bytes> header_glyphs = Split(headers.glyf);
  ASSERT_EQ(header_glyphs.size(), headers.source.size());
  int changed = 0;
  for (size_t i = 0; i < header_glyphs.size(); ++i) {
    const Bytes& ours = header_glyphs[i];
    Bytes theirs = headers.source[i];
    const bool padding_only = theirs.size() >= ours.size() && theirs.size() - ours.size() < 4 &&
                              std::all_of(theirs.begin() + long(ours.size()), theirs.end(),
                                          [](uint8_t b) { return b == 0; });
    theirs.resize(std::min(theirs.size(), ours.size()));
    if ((ours != theirs || !padding_only) && ++changed <= 3) ADD_FAILURE() << "glyph " << i;
  }
  EXPECT_EQ(changed, 0);

  GlyfFont a(Split(whole.glyf)), b(Split(headers.glyf));
  a.Read();
  b.Read();
  ASSERT_EQ(a.table->error, kTtErrorNone);
  ASSERT_EQ(b.table->error, kTtErrorNone);
  // A few boxes in the font are not the box of the glyph's points (the
  // maker measured some curves, and scaled components, its own way).
  int differences = 0, remade_boxes = 0;
  for (int i = 0; i < a.table->GlyphCount(); ++i) {
    const TTGLYPH &x = a.Glyph(i), &y = b.Glyph(i);
    bool same = x.kind == y.kind && Xy(x.points) == Xy(y.points) && x.end_points == y.end_points &&
                x.instructions == y.instructions && x.components.size() == y.components.size();
    for (size_t k = 0; same && k < x.points.size(); ++k)
      same = (x.points[k].flags & kTtPointOnCurve) == (y.points[k].flags & kTtPointOnCurve);
    for (size_t k = 0; same && k < x.components.size(); ++k) {
      same = x.components[k].flags == y.components[k].flags &&
             x.components[k].glyph_index == y.components[k].glyph_index &&
             x.components[k].argument1 == y.components[k].argument1 &&
             x.components[k].argument2 == y.components[k].argument2;
    }
    const bool same_box =
        x.xMin == y.xMin && x.yMin == y.yMin && x.xMax == y.xMax && x.yMax == y.yMax;
    if (same && !same_box) {
      ++remade_boxes;
    } else if (!same && ++differences <= 3) {
      ADD_FAILURE() << "glyph " << i << " differs";
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_LE(remade_boxes, 32);  // 28 in the font of this writing
}

// ---- scaled points ----

TEST(TtGlyfScaled, ScaledToTheTargetHalvesAwayFromZero) {
  auto glyph = LooseGlyph({Pt(1, 3), Pt(-1, -3, 0x31), Pt(2000, 0)});
  glyph->units_per_em = 2000;
  glyph->xMin = -1;
  glyph->left_side_bearing = 0;  // x shifted by +1
  TTPOINT out[3];
  ASSERT_EQ(glyph->GetScaledPoints(out, 3), 3);
  EXPECT_EQ(Xy(std::vector<TTPOINT>(out, out + 3)),
            (std::vector<std::pair<int, int>>{{1, 2}, {0, -2}, {1001, 0}}));
  EXPECT_EQ(out[1].flags, 0x31u);
  EXPECT_EQ(glyph->GetScaledPoints(out, 2), 0);  // no room
  glyph->units_per_em = 0;
  EXPECT_EQ(glyph->GetScaledPoints(out, 3), 0);
  TTGLYPH composite;
  composite.kind = TTGLYPH::kComposite;
  composite.outline_loaded = 1;
  EXPECT_EQ(composite.GetScaledPoints(out, 3), 0);
}

}  // namespace
