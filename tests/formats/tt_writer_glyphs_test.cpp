// The TrueType export's glyphs: conversion of a glyph copy into its glyf
// record, the glyph pass (slant, decomposition, mask, curves, scale), embedded
// bitmaps and the character maps, read back through the sfnt model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/tt_bitmaps.h"
#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_hinting_tables.h"
#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/font_fixtures.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

using fixtures::AddNode;
using fixtures::AddSquare;

// The points of a record as (x, y, on-curve) and its contour ends.
struct Outline {
  std::vector<std::tuple<int, int, bool>> points;
  std::vector<int> ends;
  // Compares the points first and then the contour ends, so two outlines with the same points but
  // a different split into contours are unequal.
  bool operator==(const Outline&) const = default;
};

// Drops everything but positions, the on-curve bit and the contour ends, so that a whole record
// can be compared with a literal in one check. The other flag bits of a point do not take part.
Outline OutlineOf(const TTGLYPH& record) {
  Outline o;
  for (const TTPOINT& p : record.points)
    o.points.emplace_back(p.x, p.y, (p.flags & kTtPointOnCurve) != 0);
  for (uint16_t e : record.end_points)
    o.ends.push_back(e);
  return o;
}

// A record without a name gives an empty string, since a std::string must not be built from a null
// pointer. A missing name then fails a comparison instead of crashing the test.
std::string NameOf(const TTGLYPH& record) {
  return record.NameText() ? record.NameText() : "";
}

// Glyphs are numbered in the order of these calls, and the tests rely on it for component
// references, export lists and code maps. The returned pointer is for setting the glyph up
// further; callers do not delete it.
GLYPH* NewGlyph(FONT& font, const char* name, int16_t width) {
  auto* g = new GLYPH(1);
  // A null name leaves the glyph unnamed, which the naming tests need as a case of its own.
  if (name) g->SetName(name);
  g->SetWidth(0, width);
  font.glyphs.Append(&g, 1);
  return g;
}

// A font whose first glyph is an empty .notdef; upm 1000.
std::unique_ptr<FONT> NewFont() {
  // Both unit sizes are 1000, so an export that keeps stored data has a scale of 1 unless a test
  // changes head_units_per_em. The header flags start at 0, and a test that wants reserved glyphs
  // sets its bit afterwards.
  auto font = std::make_unique<FONT>();
  font->info.upm = 1000;
  font->ttinfo.head_units_per_em = 1000;
  font->ttinfo.head_flags = 0;
  // Takes index 0, so the first glyph a test adds is glyph 1.
  NewGlyph(*font, ".notdef", 500);
  return font;
}

// ---- ConvertGlyph on its own ----

struct OutlineCase {
  const char* name;
  // Each node is its kind and its points. A curve lists its end point first and then its two
  // control points: {300, 0}, {100, 200}, {200, 200} ends at (300, 0).
  std::vector<std::pair<uint16_t, std::vector<std::pair<int, int>>>> nodes;
  Outline expected;
};

// The expected ends are the index of the last point of each contour. In the first case three
// points and then one point make the ends 2 and 3.
TEST(TtWriterConvertGlyph, OutlinesBecomeContoursOfOnAndOffCurvePoints) {
  const OutlineCase cases[] = {
      {"square then a lone move: a contour of one point, as anchors are kept",
       {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 100}}}, {nMOVE, {{300, 300}}}},
       {{{0, 0, true}, {100, 0, true}, {100, 100, true}, {300, 300, true}}, {2, 3}}},
      {"a lone move alone: a glyph of one point",
       {{nMOVE, {{-20, 640}}}},
       {{{-20, 640, true}}, {0}}},
      {"three off-curve points between two on-curve nodes: no implied midpoints",
       {{nMOVE, {{0, 0}}},
        {nOFF, {{100, 100}}},
        {nOFF, {{200, 100}}},
        {nOFF, {{300, 50}}},
        {nLINE, {{400, 0}}}},
       {{{0, 0, true}, {100, 100, false}, {200, 100, false}, {300, 50, false}, {400, 0, true}},
        {4}}},
      {"a run closing on the start keeps its last control point",
       {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nOFF, {{100, 100}}}},
       {{{0, 0, true}, {100, 0, true}, {100, 100, false}}, {2}}},
      {"a cubic reaching the conversion is a straight line to its end",
       {{nMOVE, {{0, 0}}}, {nCURVE, {{300, 0}, {100, 200}, {200, 200}}}, {nLINE, {{300, -50}}}},
       {{{0, 0, true}, {300, 0, true}, {300, -50, true}}, {2}}},
      {"two contours",
       {{nMOVE, {{0, 0}}},
        {nLINE, {{10, 0}}},
        {nLINE, {{10, 10}}},
        {nMOVE, {{-5, -5}}},
        {nLINE, {{-1, -5}}}},
       {{{0, 0, true}, {10, 0, true}, {10, 10, true}, {-5, -5, true}, {-1, -5, true}}, {2, 4}}},
  };
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = NewFont();
    GLYPH g(1);
    g.SetName("g");
    for (const auto& [kind, points] : c.nodes) {
      NODE_BUFFER b;
      b.node.header = kind;
      // Counts the points within one node: a line fills place 0, while a curve fills 0 with its
      // end and 1 and 2 with its controls.
      int k = 0;
      for (auto [x, y] : points)
        SetNodePoint(&b.node, 1, k++, SPOINT::Wrap(x, y));
      g.AppendNode(&b.node);
    }
    // The cast chooses between the constructor that takes a stream and the one that takes a path,
    // as a bare nullptr would fit both. No stream is needed because ConvertGlyph is called
    // directly and nothing is written.
    TT_WRITER writer(static_cast<TTF_FILE*>(nullptr));
    // The last argument is an existing record to fill; with null the call makes one. The result is
    // a raw pointer, so the test takes ownership at once.
    std::unique_ptr<TTGLYPH> record(writer.ConvertGlyph(nullptr, &g, font.get(), nullptr));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, TTGLYPH::kSimple);
    EXPECT_EQ(OutlineOf(*record), c.expected);
    // The contour count is a field apart from the list of ends, and a record whose two disagree
    // could not be read back properly.
    EXPECT_EQ(record->numberOfContours, int16_t(c.expected.ends.size()));
    EXPECT_EQ(record->outline_loaded, 1);
  }
}

// An underscore followed by digits, as in "_07", counts as no name and becomes .notdef, but "_"
// alone and "_a" stay. "nullx" is cut to "null". In these cases .notdef gets standard index 0, and
// the others get -1, even the well-known "Aacute".
TEST(TtWriterConvertGlyph, PostScriptNames) {
  const struct {
    const char* name;  // null: the glyph has none
    const char* expected;
    int16_t standard;  // expected standard index, -1 for a name of its own
  } cases[] = {
      {"_1", ".notdef", 0}, {"_07", ".notdef", 0},   {"_", "_", -1},
      {"_a", "_a", -1},     {"nullx", "null", -1},   {"null", "null", -1},
      {"nul", "nul", -1},   {nullptr, ".notdef", 0}, {"Aacute", "Aacute", -1},
  };
  // One font serves all cases, because the glyph under test is a local that is never appended to
  // it.
  auto font = NewFont();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(none)");
    GLYPH g(1);
    if (c.name) g.SetName(c.name);
    TT_WRITER writer(static_cast<TTF_FILE*>(nullptr));
    std::unique_ptr<TTGLYPH> record(writer.ConvertGlyph(nullptr, &g, font.get(), nullptr));
    ASSERT_TRUE(record && record->name);
    EXPECT_EQ(NameOf(*record), c.expected);
    EXPECT_EQ(record->name->standard_index, c.standard);
    EXPECT_EQ(record->state, TTObject::kBuilt);
  }
}

// The first component lends its metrics when its glyph is as wide as the composite and its scale
// is exactly 1.0; a scale of 0.999 or a width of 601 against 600 is enough to lose the flag.
// Offsets are multiplied by the writer's scale, and all rows agree with floor(v + 0.5): -20 gives
// floor(-19.5) = -20, and -20.5 gives floor(-20.0) = -20.
TEST(TtWriterConvertGlyph, ComponentsUseMyMetricsAndOffsets) {
  const struct {
    const char* name;
    double scale;       // the writer's
    double xscale;      // the first component's
    int16_t baseWidth;  // the first component's glyph
    int dx, dy;
    bool useMyMetrics;
    int16_t argument1, argument2;
  } cases[] = {
      {"same width, scale 1.0", 1.0, 1.0, 600, 10, -20, true, 10, -20},
      {"scale 0.999", 1.0, 0.999, 600, 0, 0, false, 0, 0},
      {"other width", 1.0, 1.0, 601, 0, 0, false, 0, 0},
      // -5 x 0.5 = -2.5: trunc(-2.0) = -2; 5 x 0.5 = 2.5: trunc(3.0) = 3.
      {"shift -2.5 and 2.5", 0.5, 1.0, 600, -5, 5, true, -2, 3},
      // Whole negative offsets and a mirroring scale stay what they are.
      {"shift -20 and -1", 1.0, 1.0, 600, -20, -1, true, -20, -1},
      {"shift -20.5 and 20.5", 0.5, 1.0, 600, -41, 41, true, -20, 21},
      {"mirrored", 1.0, -1.0, 600, 0, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = NewFont();
    NewGlyph(*font, "base", c.baseWidth);
    NewGlyph(*font, "accent", 600);
    GLYPH g(1);
    g.SetName("composite");
    g.SetWidth(0, 600);
    fixtures::AddComponent(g, 1, c.dx, c.dy);
    // Set after AddComponent and on x alone, so the mirrored case flips horizontally and the
    // record still needs no two-by-two matrix.
    g.components->data()[0].scale[0].x = c.xscale;
    // This component would qualify to lend its metrics too, being 600 wide, unscaled and unmoved.
    // It is there to show that the flag goes to the first component and not to every one that
    // fits.
    fixtures::AddComponent(g, 2, 0, 0);
    TT_WRITER writer(static_cast<TTF_FILE*>(nullptr));
    writer.scale = c.scale;
    // Maps a glyph's index in the font to its index in the file. Glyphs 1 and 2 must come out as 5
    // and 7, numbers that cannot be mistaken for the font's own.
    writer.inverse = {0, 5, 7};
    std::unique_ptr<TTGLYPH> record(writer.ConvertGlyph(nullptr, &g, font.get(), nullptr));
    ASSERT_EQ(record->kind, TTGLYPH::kComposite);
    ASSERT_EQ(record->components.size(), 2u);
    const TTCOMPONENT& first = record->components[0];
    EXPECT_EQ(first.glyph_index, 5);
    EXPECT_EQ(record->components[1].glyph_index, 7);
    EXPECT_EQ((first.flags & kTtUseMyMetrics) != 0, c.useMyMetrics);
    EXPECT_EQ(record->components[1].flags & kTtUseMyMetrics, 0u);
    EXPECT_EQ(first.argument1, c.argument1);
    EXPECT_EQ(first.argument2, c.argument2);
    // The scale is stored in 2.14 fixed point, where 16384 stands for 1.0. For 0.999 the product
    // is 16367.616, which rounds to 16368.
    EXPECT_EQ(first.xscale, int16_t(std::floor(c.xscale * 16384 + 0.5)));
    for (const TTCOMPONENT& part : record->components) {
      // The default glyph flags ask for offsets rounded to the grid.
      EXPECT_EQ(part.flags & (kTtArgsAreXYValues | kTtRoundXYToGrid),
                kTtArgsAreXYValues | kTtRoundXYToGrid);
      EXPECT_EQ(part.flags & kTtHaveTwoByTwo, 0u);
    }
  }
}

// Glyph flag bits that describe a component record's layout must not reach
// it: a scale flag without its field would shift every later component.
TEST(TtWriterConvertGlyph, GlyphFlagsDoNotClaimComponentFields) {
  auto font = NewFont();
  NewGlyph(*font, "base", 500);
  GLYPH g(1);
  g.SetName("composite");
  // Added to the glyph's default flags. The base is 500 wide and the composite 400, so the
  // conversion has no reason of its own to set the metrics flag, and finding it in the record
  // would mean it leaked from here.
  g.flags |= kTtHaveScale | kTtHaveXYScale | kTtMoreComponents | kTtUseMyMetrics;
  g.SetWidth(0, 400);
  fixtures::AddComponent(g, 1, 3, 4);
  TT_WRITER writer(static_cast<TTF_FILE*>(nullptr));
  writer.inverse = {0, 1};
  std::unique_ptr<TTGLYPH> record(writer.ConvertGlyph(nullptr, &g, font.get(), nullptr));
  ASSERT_EQ(record->components.size(), 1u);
  EXPECT_EQ(record->components[0].flags & (kTtHaveScale | kTtHaveXYScale | kTtUseMyMetrics), 0u);
}

// Stores three on-curve points, (1, 2), (3, 4) and (5, 6), which differ from any AddSquare
// outline, so a test can tell which source was written. The contour count and ends are stored
// unchecked: 1 and {2} describe the points properly, and other values make the data unusable on
// purpose.
void SetStoredSquare(GLYPH& g, int16_t contours, std::vector<uint16_t> ends) {
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.ttData->Init();
  g.ttData->number_of_contours = contours;
  g.ttData->end_points = std::move(ends);
  for (auto [x, y] : {std::pair{1, 2}, {3, 4}, {5, 6}}) {
    TTGLYPHDATA::POINT p;
    p.flags = 1;
    p.x = int16_t(x);
    p.y = int16_t(y);
    g.ttData->points.push_back(p);
  }
  // These bytes serve as a marker that must come back unchanged or be absent.
  g.ttData->instructions = {0xB0, 0x01};
  // No test gives a glyph this width, so 777 in a record shows that the stored metrics were used.
  g.ttData->advance_width = 777;
  g.ttData->left_side_bearing = 1;
  // The extremes of the three points above; it has to be changed along with them.
  g.ttData->bounding_box = SRECT{1, 2, 5, 6};
}

// The glyph also has an outline and the writer a scale, and neither may show in the record. For
// the threshold, a y_pels of 15 stands as it is, while 1 gives way to the 20 that ends the list of
// sizes. Without sizes the result is 1 for a y_pels of 0 as well as 1.
TEST(TtWriterConvertGlyph, StoredDataIsTakenAsItIs) {
  const struct {
    uint8_t y_pels;
    std::vector<uint8_t> sizes;
    uint8_t expected;
  } thresholds[] = {{15, {9, 12, 20}, 15}, {1, {9, 12, 20}, 20}, {0, {}, 1}, {1, {}, 1}};
  for (const auto& t : thresholds) {
    auto font = NewFont();
    GLYPH g(1);
    g.SetName("kept");
    // If this outline were used, its corner at 100 would come out near 205 under the scale of
    // 2.048.
    AddSquare(g, 0, 0, 100);
    SetStoredSquare(g, 1, {2});
    g.ttData->y_pels = t.y_pels;
    TT_WRITER writer(static_cast<TTF_FILE*>(nullptr));
    writer.scale = 2.048;  // stored data are already in output units
    writer.sizes = t.sizes;
    std::unique_ptr<TTGLYPH> record(writer.ConvertGlyph(nullptr, &g, font.get(), nullptr));
    const Outline expected{{{1, 2, true}, {3, 4, true}, {5, 6, true}}, {2}};
    EXPECT_EQ(OutlineOf(*record), expected);
    EXPECT_EQ(record->instructions, (std::vector<uint8_t>{0xB0, 0x01}));
    EXPECT_EQ(record->advance_width, 777);
    EXPECT_EQ(record->linear_threshold, t.expected);
    EXPECT_EQ(record->error, kTtErrorNone);
    EXPECT_TRUE(writer.warnings.empty());
  }
}

// Stored contours that cannot describe the stored points would fail the
// export; the glyph is written from its outline instead, with a warning.
TEST(TtWriterConvertGlyph, UnusableStoredOutlineFallsBackToTheOutline) {
  // The stored points have the indexes 0 to 2. An end of 7 lies past them, {2, 1} runs backwards,
  // and a count of 2 needs two ends where the last case has one.
  const struct {
    const char* name;
    int16_t contours;
    std::vector<uint16_t> ends;
  } cases[] = {
      {"no contours", 0, {}},
      {"negative contour count", -1, {}},
      {"ends past the points", 1, {7}},
      {"ends that decrease", 2, {2, 1}},
      {"count not matching the ends", 2, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = NewFont();
    GLYPH g(1);
    g.SetName("broken");
    AddSquare(g, 10, 20, 100);
    g.SetWidth(0, 321);
    SetStoredSquare(g, c.contours, c.ends);
    TT_WRITER writer(static_cast<TTF_FILE*>(nullptr));
    // Passing a record that already carries an error checks that a successful conversion clears
    // it. Otherwise the old error would stay with a glyph that was written properly from its
    // outline.
    auto* existing = new TTGLYPH();
    existing->error = kTtErrorBadGlyph;
    std::unique_ptr<TTGLYPH> record(writer.ConvertGlyph(nullptr, &g, font.get(), existing));
    EXPECT_EQ(record->error, kTtErrorNone);
    const Outline expected{{{10, 20, true}, {110, 20, true}, {110, 120, true}, {10, 120, true}},
                           {3}};
    EXPECT_EQ(OutlineOf(*record), expected);
    // Instructions address the points of the outline they were made for, so they have to go when
    // that outline is replaced. The advance likewise comes from the glyph, 321, and not from the
    // stored 777.
    EXPECT_TRUE(record->instructions.empty());
    EXPECT_EQ(record->advance_width, 321);
    ASSERT_EQ(writer.warnings.size(), 1u);
    EXPECT_NE(writer.warnings[0].find("\"broken\""), std::string::npos) << writer.warnings[0];
  }
}

// Here halves go towards minus infinity, as ceil(v - 0.5) does: 2.5 gives 2 and -2.5 gives -3.
// Component offsets treat halves the other way, so the two roundings must not be merged. In the
// first row 333 x 2.048 = 681.984 gives 682 and 500 x 2.048 gives 1024.
TEST(TtWriterConvertGlyph, ScaledWithHalvesRoundedDown) {
  const struct {
    double scale;
    int x, y;  // a corner of the square
    int ex, ey;
    int16_t width, expectedWidth;
  } cases[] = {
      {2.048, 333, -333, 682, -682, 500, 1024},
      // 2.5 and -2.5: halves go down.
      {0.5, 5, -5, 2, -3, 5, 2},
  };
  for (const auto& c : cases) {
    auto font = NewFont();
    GLYPH g(1);
    g.SetName("g");
    AddNode(g, nMOVE, {{c.x, c.y}});
    AddNode(g, nLINE, {{0, 0}});
    g.SetWidth(0, c.width);
    TT_WRITER writer(static_cast<TTF_FILE*>(nullptr));
    writer.scale = c.scale;
    std::unique_ptr<TTGLYPH> record(writer.ConvertGlyph(nullptr, &g, font.get(), nullptr));
    ASSERT_EQ(record->points.size(), 2u);
    EXPECT_EQ(record->points[0].x, c.ex);
    EXPECT_EQ(record->points[0].y, c.ey);
    EXPECT_EQ(record->advance_width, c.expectedWidth);
  }
}

// ---- whole exports, read back ----

struct Written {
  // The parts live behind pointers because the writer and the model were handed the stream's
  // address, which has to stay valid when a Written is returned or moved. The model is declared
  // last so that it is destroyed before the stream it was read from.
  int32_t result = -1;
  std::unique_ptr<TT_WRITER> writer;
  std::unique_ptr<TTF_FILE_RAM> stream;
  std::unique_ptr<TTF> ttf;

  // Null when the file has no such table or the model holds it as another type. Glyph and Map test
  // for that before using the table.
  glyfTABLE* Glyf() const { return dynamic_cast<glyfTABLE*>(ttf->GetTable(kTableGlyf)); }
  // The index is the glyph's place in the file, which equals its place in the font just when the
  // export neither reorders nor takes a list. The outline is loaded here, so callers can read the
  // points at once.
  TTGLYPH* Glyph(int32_t l) const {
    glyfTABLE* glyf = Glyf();
    TTGLYPH* g = glyf ? glyf->Glyph(l) : nullptr;
    if (g) g->LoadOutline(false);
    return g;
  }
  cmapTABLE* Cmap() const { return dynamic_cast<cmapTABLE*>(ttf->GetTable(kTableCmap)); }
  // Glyph of the code in subtable (platform, encoding); -1 without the subtable.
  int32_t Map(int platform, int encoding, uint16_t code) const {
    cmapTABLE* cmap = Cmap();
    TTcmapSubtable* s = cmap ? cmap->FindSubtable(platform, encoding) : nullptr;
    // Two failures stay apart: -1 means the subtable is absent, while 0 means it exists and sends
    // the code to .notdef. The tests expect each of them in different places.
    return s ? *s->GetGlyph(code) : -1;
  }
};

// Writes the font to memory and loads the result through the same stream. The list, when given,
// starts with its count and then names font glyphs. The model is loaded whatever the writer
// returned, so a test must assert the result before it looks at a table.
Written Export(FONT& font, uint32_t flags, const uint16_t* codeTable = nullptr,
               const int32_t* list = nullptr) {
  Written w;
  w.stream = std::make_unique<TTF_FILE_RAM>(4096);
  w.writer = std::make_unique<TT_WRITER>(w.stream.get());
  w.result = w.writer->WriteFont(&font, {}, flags, codeTable, list);
  // Writing has moved the stream's position, and the directory is at the start of the file.
  w.stream->Seek(0, kTtfSeekSet);
  w.ttf = std::make_unique<TTF>();
  w.ttf->ReadDirectory(w.stream.get());
  w.ttf->LoadAll();
  return w;
}

// .notdef, A (square 100), acute (square 30 at 200, 600), Aacute (A + acute).
std::unique_ptr<FONT> AccentFont() {
  // The glyphs become 1, 2 and 3 after .notdef, and the two component references below depend on
  // that order. A and Aacute share the width 600, which lets A lend its metrics to the composite.
  auto font = NewFont();
  GLYPH* a = NewGlyph(*font, "A", 600);
  AddSquare(*a, 0, 0, 100);
  a->AddUnicode(0x41);
  GLYPH* acute = NewGlyph(*font, "acute", 300);
  AddSquare(*acute, 200, 600, 30);
  acute->AddUnicode(0xB4);
  GLYPH* aacute = NewGlyph(*font, "Aacute", 600);
  fixtures::AddComponent(*aacute, 1, 0, 0);
  fixtures::AddComponent(*aacute, 2, 50, 20);
  aacute->AddUnicode(0xC1);
  return font;
}

TEST(TtWriterGlyphPass, CompositesStayUnlessAComponentIsNotWritten) {
  {
    auto font = AccentFont();
    // Without reordering, Aacute keeps its font index 3 in the file.
    Written w = Export(*font, TT_WRITER::kNoReorder);
    ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
    TTGLYPH* composite = w.Glyph(3);
    ASSERT_TRUE(composite);
    EXPECT_EQ(composite->kind, TTGLYPH::kComposite);
    ASSERT_EQ(composite->components.size(), 2u);
    EXPECT_EQ(composite->components[1].glyph_index, 2);
    EXPECT_EQ(composite->components[1].argument1, 50);
    EXPECT_NE(composite->components[0].flags & kTtUseMyMetrics, 0u);
    EXPECT_EQ(NameOf(*composite), "Aacute");
  }
  {
    // acute is left out of the list: Aacute is written as outlines.
    auto font = AccentFont();
    // The count 3 comes first, then the glyphs 0, 1 and 3. The places in the file are 0, 1 and 2,
    // so Aacute is looked up as glyph 2.
    const int32_t list[] = {3, 0, 1, 3};
    Written w = Export(*font, 0, nullptr, list);
    ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
    TTGLYPH* decomposed = w.Glyph(2);
    ASSERT_TRUE(decomposed);
    EXPECT_EQ(decomposed->kind, TTGLYPH::kSimple);
    EXPECT_EQ(decomposed->numberOfContours, 2);
    EXPECT_EQ(decomposed->xMax, 280);  // the accent's square moved by 50
    // The accent's top is 600 + 30 = 630, and its component offset adds 20.
    EXPECT_EQ(decomposed->yMax, 650);
  }
}

TEST(TtWriterGlyphPass, AGlyphNamedNullIsWrittenByItsName) {
  auto font = NewFont();
  AddSquare(*NewGlyph(*font, "null", 400), 0, 0, 100);
  AddSquare(*NewGlyph(*font, "a", 500), 0, 0, 100);
  NewGlyph(*font, nullptr, 500);  // unnamed: written as .notdef
  Written w = Export(*font, TT_WRITER::kNoReorder);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  const auto* post = dynamic_cast<const postTABLE*>(w.ttf->GetTable(kTablePost));
  ASSERT_NE(post, nullptr);
  // Version 2 of the table is the one that stores names of a font's own, and "null" needs it.
  EXPECT_EQ(post->version, 0x00020000u);
  EXPECT_EQ(NameOf(*w.Glyph(1)), "null");
  EXPECT_EQ(NameOf(*w.Glyph(2)), "a");
  EXPECT_EQ(NameOf(*w.Glyph(3)), ".notdef");
}

TEST(TtWriterGlyphPass, SlantMaskAndCurves) {
  auto font = NewFont();
  // The shear adds y x 0.5 to x, so the corner at (100, 200) moves to (200, 200). A tangent would
  // give about 215.
  font->info.slant_angle = 30.0;  // sin = 0.5
  GLYPH* bar = NewGlyph(*font, "bar", 300);
  AddNode(*bar, nMOVE, {{0, 0}});
  AddNode(*bar, nLINE, {{100, 0}});
  AddNode(*bar, nLINE, {{100, 200}});
  GLYPH* masked = NewGlyph(*font, "masked", 300);
  AddSquare(*masked, 0, 0, 50);
  fixtures::SwapInMask(*masked, 1);
  ASSERT_TRUE(masked->maskSwapped);
  GLYPH* round = NewGlyph(*font, "round", 300);
  AddNode(*round, nMOVE, {{0, 0}});
  AddNode(*round, nCURVE, {{300, 0}, {0, 300}, {300, 300}});

  {
    // The slant angle is set in the font for both exports, but it takes effect through the flag.
    Written w = Export(*font, TT_WRITER::kNoReorder | TT_WRITER::kSlant);
    ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
    const Outline slanted{{{0, 0, true}, {100, 0, true}, {200, 200, true}}, {2}};
    EXPECT_EQ(OutlineOf(*w.Glyph(1)), slanted);
  }
  // Exports the same font a second time, which gives the right result because the first export
  // worked on copies.
  Written w = Export(*font, TT_WRITER::kNoReorder);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  // The glyph's own square is written, not the mask it shows; the font still
  // shows the mask afterwards.
  const Outline square{{{0, 0, true}, {50, 0, true}, {50, 50, true}, {0, 50, true}}, {3}};
  EXPECT_EQ(OutlineOf(*w.Glyph(2)), square);
  EXPECT_TRUE(masked->maskSwapped);
  // The cubic comes out as quadratic pieces, not as its chord.
  const TTGLYPH* curve = w.Glyph(3);
  int offCurve = 0;
  for (const TTPOINT& p : curve->points)
    offCurve += (p.flags & kTtPointOnCurve) ? 0 : 1;
  EXPECT_GT(offCurve, 0);
  // The move and the cubic are still two nodes after two exports; quadratic pieces in their place
  // would have raised the count.
  EXPECT_EQ(round->NodeCount(), 2);  // the font's glyph is not converted
}

// The scale is the header's units divided by the font's, 2048 / 1000. Stored data are already in
// 2048 units and stay as they are, while the plain glyph's 333 becomes 681.984, rounded to 682.
TEST(TtWriterGlyphPass, KeptDataScalesTheRestTo2048) {
  auto font = NewFont();
  font->ttinfo.head_units_per_em = 2048;
  GLYPH* kept = NewGlyph(*font, "kept", 600);
  AddSquare(*kept, 0, 0, 100);
  SetStoredSquare(*kept, 1, {2});
  GLYPH* plain = NewGlyph(*font, "plain", 500);
  AddSquare(*plain, 0, 0, 333);
  Written w = Export(*font, TT_WRITER::kNoReorder | TT_WRITER::kHinted | TT_WRITER::kKeep);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  EXPECT_DOUBLE_EQ(w.writer->scale, 2.048);
  const Outline stored{{{1, 2, true}, {3, 4, true}, {5, 6, true}}, {2}};
  EXPECT_EQ(OutlineOf(*w.Glyph(1)), stored);
  EXPECT_EQ(w.Glyph(1)->instructions, (std::vector<uint8_t>{0xB0, 0x01}));
  const Outline scaled{{{0, 0, true}, {682, 0, true}, {682, 682, true}, {0, 682, true}}, {3}};
  EXPECT_EQ(OutlineOf(*w.Glyph(2)), scaled);
  EXPECT_EQ(w.Glyph(2)->advance_width, 1024);
  // The status is kept for each glyph, so one export can mix kept instructions with glyphs that
  // have none.
  EXPECT_EQ(w.writer->status[1], TT_WRITER::kKeptInstructions);
  EXPECT_EQ(w.writer->status[2], TT_WRITER::kNoInstructions);
}

TEST(TtWriterGlyphPass, StoredContourCountZeroDoesNotFailTheExport) {
  auto font = NewFont();
  GLYPH* broken = NewGlyph(*font, "broken", 600);
  AddSquare(*broken, 0, 0, 100);
  SetStoredSquare(*broken, 0, {});
  // Hinted and keep together make the export turn to the stored data; without them this glyph's
  // unusable record would not be put to the test.
  Written w = Export(*font, TT_WRITER::kNoReorder | TT_WRITER::kHinted | TT_WRITER::kKeep);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  ASSERT_EQ(w.writer->warnings.size(), 1u);
  EXPECT_NE(w.writer->warnings[0].find("broken"), std::string::npos);
  EXPECT_EQ(w.Glyph(1)->numberOfContours, 1);
  // Four points are the square's; the stored data have three.
  EXPECT_EQ(w.Glyph(1)->point_count, 4);
}

// The stored instructions kept the outline from being made quadratic; once
// the stored data are dropped its curves must still come out as curves.
TEST(TtWriterGlyphPass, DroppedStoredDataStillConvertsCurves) {
  auto font = NewFont();
  GLYPH* broken = NewGlyph(*font, "broken", 600);
  AddNode(*broken, nMOVE, {{0, 0}});
  // The curve ends at (300, 0), level with its start, and its controls lie at y = 300. Treated as
  // a line it would be flat and have no off-curve point, which is what the count below looks for.
  AddNode(*broken, nCURVE, {{300, 0}, {0, 300}, {300, 300}});
  SetStoredSquare(*broken, 0, {});
  Written w = Export(*font, TT_WRITER::kNoReorder | TT_WRITER::kHinted | TT_WRITER::kKeep);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  int offCurve = 0;
  for (const TTPOINT& p : w.Glyph(1)->points)
    offCurve += (p.flags & kTtPointOnCurve) ? 0 : 1;
  EXPECT_GT(offCurve, 0);
}

// An IMAGE keeps its bottom row first, and the table wants the top one first. The rows are filled
// with 0x11, 0x22 and 0x33 from the bottom up, so the record must begin with 0x33.
TEST(TtWriterGlyphPass, BitmapsAreWrittenTopRowFirst) {
  auto font = NewFont();
  GLYPH* g = NewGlyph(*font, "dot", 500);
  AddSquare(*g, 0, 0, 100);
  GLYPHBITMAP bitmap;
  bitmap.ppm = 12;
  bitmap.x = 1;
  bitmap.y = -2;
  bitmap.aux1 = 7;
  bitmap.image = std::make_unique<IMAGE>();
  bitmap.image->Create(8, 3);
  for (int r = 0; r < 3; ++r)
    bitmap.image->bits[r * bitmap.image->rowBytes] = uint8_t(0x11 * (r + 1));
  *g->bitmaps.ElementAtGrow(0) = std::move(bitmap);
  // Too wide for the table's byte-sized metrics: left out with a warning
  // instead of failing the export.
  GLYPHBITMAP wide;
  // A width of 300 does not fit in a byte, whose limit is 255. It has a size of its own, 40, so
  // leaving it out leaves no strike for that size.
  wide.ppm = 40;
  wide.image = std::make_unique<IMAGE>();
  wide.image->Create(300, 2);
  *g->bitmaps.ElementAtGrow(1) = std::move(wide);

  // The second round adds the preview flag to the same font and the same bitmaps.
  for (uint32_t extra : {0u, uint32_t(TT_WRITER::kPreview)}) {
    SCOPED_TRACE(extra);
    Written w = Export(*font, TT_WRITER::kNoReorder | TT_WRITER::kBitmaps | extra);
    ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
    auto* ebdt = dynamic_cast<ebdtTABLE*>(w.ttf->GetTable(kTableEBDT));
    if (extra) {
      EXPECT_FALSE(ebdt);  // the preview leaves bitmaps out
      continue;
    }
    ASSERT_TRUE(ebdt);
    EXPECT_FALSE(ebdt->FindStrike(40, 1));
    ASSERT_EQ(w.writer->warnings.size(), 1u);
    EXPECT_NE(w.writer->warnings[0].find("\"dot\""), std::string::npos);
    const TTBitmapTable* strike = ebdt->FindStrike(12, 1);
    ASSERT_TRUE(strike);
    const TTBitglyphTable* record = strike->FindGlyph(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->width, 8);
    EXPECT_EQ(record->height, 3);
    EXPECT_EQ(record->bearing_x, 1);
    EXPECT_EQ(record->bottom, -2);
    EXPECT_EQ(record->advance, 7);
    // The rows are addressed by the record's own row length, which need not equal the image's. The
    // size is asserted first so that the reads below stay inside the data.
    ASSERT_GE(record->image.size(), size_t(3 * record->row_bytes));
    EXPECT_EQ(record->image[0], 0x33);
    EXPECT_EQ(record->image[record->row_bytes], 0x22);
    EXPECT_EQ(record->image[2 * record->row_bytes], 0x11);
  }
}

// Autohinting works on the copy: the font's glyph keeps having no hints, and
// the record its outline.
TEST(TtWriterGlyphPass, AutohintLeavesTheFontAlone) {
  auto font = NewFont();
  font->info.upm = 1000;
  GLYPH* h = NewGlyph(*font, "H", 600);
  // Two upright bars and, in the next glyph, a curve give the autohinter something to work on in
  // both straight and round shapes.
  AddSquare(*h, 50, 0, 80);
  AddSquare(*h, 400, 0, 80);
  GLYPH* o = NewGlyph(*font, "o", 500);
  AddNode(*o, nMOVE, {{0, 0}});
  AddNode(*o, nCURVE, {{300, 0}, {0, 300}, {300, 300}});
  Written w = Export(*font, TT_WRITER::kNoReorder | TT_WRITER::kHinted | TT_WRITER::kAutohint);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  EXPECT_FALSE(h->hints && h->HasContent(0x6));
  EXPECT_FALSE(o->hints && o->HasContent(0x6));
  EXPECT_EQ(o->NodeCount(), 2);
  EXPECT_EQ(w.Glyph(1)->numberOfContours, 2);
  // Two squares of four points: hinting added no points to the written outline.
  EXPECT_EQ(w.Glyph(1)->point_count, 8);
}

// A composite of the base's advance takes the base's device widths, which
// the hinting may have made other than the linear ones.
TEST(TtWriterGlyphPass, CompositesCopyTheirBaseDeviceWidths) {
  // At 10 and 20 pixels an advance of 600 is linearly 6 and 12, while the base stores 7 and 13.
  // The composite takes the base's values when the copy flag is set and the linear ones when it is
  // not.
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy);
    auto font = NewFont();
    font->ttinfo.hdmx = {10, 20};
    GLYPH* base = NewGlyph(*font, "base", 600);
    AddSquare(*base, 0, 0, 100);
    SetStoredSquare(*base, 1, {2});
    // Replaces the 777 that SetStoredSquare leaves, since the composite must have the same advance
    // as its base for the widths to be copied.
    base->ttData->advance_width = 600;
    base->ttData->hdmx = {7, 13};
    base->ttData->y_pels = 20;
    GLYPH* composite = NewGlyph(*font, "composite", 600);
    fixtures::AddComponent(*composite, 1, 0, 0);
    // One unit wider than the base. Its linear widths still round to 6 and 12, so a copied 7 or 13
    // would show at once.
    GLYPH* other = NewGlyph(*font, "other", 601);
    fixtures::AddComponent(*other, 1, 0, 0);
    const uint32_t flags = TT_WRITER::kNoReorder | TT_WRITER::kHinted | TT_WRITER::kKeep |
                           (copy ? TT_WRITER::kCopyHdmx : 0);
    Written w = Export(*font, flags);
    ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
    auto* hdmx = dynamic_cast<hdmxTABLE*>(w.ttf->GetTable(kTableHdmx));
    ASSERT_TRUE(hdmx);
    ASSERT_EQ(hdmx->records.size(), 2u);
    const HDMXRECORD& at10 = hdmx->records[0];
    const HDMXRECORD& at20 = hdmx->records[1];
    ASSERT_EQ(at10.pixelSize, 10);
    ASSERT_GE(at10.widths.size(), 4u);
    EXPECT_EQ(at10.widths[1], 7);
    EXPECT_EQ(at20.widths[1], 13);
    EXPECT_EQ(at10.widths[2], copy ? 7 : 6);
    EXPECT_EQ(at20.widths[2], copy ? 13 : 12);
    // Another advance keeps its linear widths.
    EXPECT_EQ(at10.widths[3], 6);
    EXPECT_EQ(at20.widths[3], 12);
  }
}

// ---- character maps ----

constexpr int kMac = 1;
// The platform numbers of character map subtables. The Macintosh one is used with encoding 0,
// Roman; the Windows one with encoding 1 for Unicode and 0 for symbol fonts.
constexpr int kWin = 3;

// .notdef, then glyphs of the given Unicode values named u<hex>.
std::unique_ptr<FONT> UnicodeFont(std::initializer_list<uint16_t> values) {
  // The first value given becomes glyph 1, the second glyph 2 and so on, which is how the expected
  // numbers in the tests below are to be read.
  auto font = NewFont();
  for (uint16_t u : values) {
    char name[16];
    std::snprintf(name, sizeof name, "u%04X", u);
    GLYPH* g = NewGlyph(*font, name, 500);
    AddSquare(*g, 0, 0, 100);
    g->AddUnicode(u);
  }
  return font;
}

TEST(TtWriterCmap, UnicodeWithoutCodeTable) {
  auto font = UnicodeFont({0x41, 0xE9, 0x2022, 0x4E00});
  Written w = Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  EXPECT_EQ(w.Map(kWin, 1, 0x41), 1);
  EXPECT_EQ(w.Map(kWin, 1, 0xE9), 2);
  EXPECT_EQ(w.Map(kWin, 1, 0x2022), 3);
  EXPECT_EQ(w.Map(kWin, 1, 0x4E00), 4);
  // Mac OS Roman: é at 0x8E, the bullet at 0xA5.
  EXPECT_EQ(w.Map(kMac, 0, 0x41), 1);
  EXPECT_EQ(w.Map(kMac, 0, 0x8E), 2);
  EXPECT_EQ(w.Map(kMac, 0, 0xA5), 3);
  // A font that is not marked as a symbol font gets no (3, 0) subtable.
  EXPECT_EQ(w.Map(kWin, 0, 0x41), -1);
}

TEST(TtWriterCmap, UnicodeWithCodeTable) {
  auto font = UnicodeFont({0x41, 0x42, 0x416});
  // A code page whose 0x41 is U+0416 and whose 0x42 has no character.
  std::vector<uint16_t> table(256, 0xFFFF);
  for (int c = 0x20; c < 0x7F; ++c)
    table[size_t(c)] = uint16_t(c);
  // Both overrides come after the loop that maps ASCII to itself. Code 0x41 now leads to glyph 3,
  // and 0x42 leads nowhere although the font has a glyph for U+0042.
  table[0x41] = 0x416;
  table[0x42] = 0xFFFF;
  Written w = Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder, table.data());
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  // The first 256 codes take the code page's glyphs at their 1252 places.
  EXPECT_EQ(w.Map(kWin, 1, 0x41), 3);
  EXPECT_EQ(w.Map(kMac, 0, 0x41), 3);
  EXPECT_EQ(w.Map(kWin, 1, 0x42), 0);
  EXPECT_EQ(w.Map(kMac, 0, 0x42), 0);
  // Above the first 256 codes the glyph's own Unicode value counts, so glyph 3 is reached from
  // here as well as from 0x41.
  EXPECT_EQ(w.Map(kWin, 1, 0x416), 3);
}

// The font window in names mode: a code map of glyph indexes.
void SetNamesChart(FONT& font, std::initializer_list<std::pair<int, int>> codes) {
  // The mode, the built flag and the last code belong together: a map that is filled but not
  // marked as built counts as absent, as NamesEncodingWithoutCodes shows.
  font.chart_mode = FONT::kNamesMode;
  font.code_map_built = 1;
  font.last_code = 255;
  // All 256 places are set to -1, meaning no glyph, before the given codes go in. Index 0 would
  // not do as the empty value, since it is a real glyph.
  for (int c = 0; c < 256; ++c)
    *font.code_map.ElementAtGrow(c) = -1;
  for (auto [code, glyph] : codes)
    *font.code_map.ElementAtGrow(code) = glyph;
}

TEST(TtWriterCmap, NamesEncodingWithFontWindowCodes) {
  auto font = UnicodeFont({0x41, 0x2022, 0xB7, 0x20AC});
  // The export below leaves out the Unicode flag, so these codes decide the maps. For Windows they
  // are read as 1252 codes, which takes 0x95 to U+2022 and 0x80 to U+20AC.
  SetNamesChart(*font, {{0x41, 1}, {0x95, 2}, {0xB7, 3}, {0x80, 4}, {0x00, 0}});
  Written w = Export(*font, TT_WRITER::kNoReorder);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  EXPECT_EQ(w.Map(kWin, 1, 0x41), 1);
  EXPECT_EQ(w.Map(kWin, 1, 0x2022), 2);  // 1252 code 0x95
  EXPECT_EQ(w.Map(kWin, 1, 0xB7), 3);
  // The middle dot's glyph is entered a second time, under the bullet operator.
  EXPECT_EQ(w.Map(kWin, 1, 0x2219), 3);
  EXPECT_EQ(w.Map(kWin, 1, 0x20AC), 4);
  // The Macintosh map takes the window's codes as they are: the bullet sits at 0x95 here, and not
  // at the 0xA5 it has when the map is built from Unicode.
  EXPECT_EQ(w.Map(kMac, 0, 0x95), 2);
  EXPECT_EQ(w.Map(kMac, 0, 0x80), 4);
}

TEST(TtWriterCmap, SymbolFontsUseThePrivateArea) {
  auto font = UnicodeFont({0xF041, 0xF042});
  // This charset value makes the export write a (3, 0) subtable in place of (3, 1) and add 0xF000
  // to each code, so 0x41 is found at 0xF041.
  font->info.ms_charset = 2;
  SetNamesChart(*font, {{0x41, 1}, {0x42, 2}});
  Written w = Export(*font, TT_WRITER::kNoReorder);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  EXPECT_EQ(w.Map(kWin, 0, 0xF041), 1);
  EXPECT_EQ(w.Map(kWin, 0, 0xF042), 2);
  EXPECT_EQ(w.Map(kWin, 0, 0x41), 0);
  EXPECT_EQ(w.Map(kWin, 1, 0xF041), -1);  // no (3, 1) subtable
  EXPECT_EQ(w.Map(kMac, 0, 0x41), 1);
}

TEST(TtWriterCmap, NamesEncodingWithoutCodes) {
  auto font = UnicodeFont({0x41, 0x42, 0x43, 0x44});
  // With no code map and no Unicode flag, glyphs get consecutive codes in their order: from 0x20
  // for Windows and from 0 for Macintosh, apart from the reserved codes.
  font->code_map_built = 0;
  Written w = Export(*font, TT_WRITER::kNoReorder);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  for (int g = 0; g < 5; ++g)
    EXPECT_EQ(w.Map(kWin, 1, uint16_t(0x20 + g)), g);
  // Codes 1 and 2 belong to .notdef like every reserved control code.
  const std::pair<int, int> mac[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 4}};
  for (auto [code, glyph] : mac)
    EXPECT_EQ(w.Map(kMac, 0, uint16_t(code)), glyph) << code;
}

// After .notdef the order is .null 1, CR 2, space 3, nbspace 4 and A 5. Codes 0, 8 and 29 go to
// .null, 9 and 13 to the carriage return, and 32 and 0xCA to the space.
TEST(TtWriterCmap, ReservedGlyphsAndNoBreakSpace) {
  for (bool claimed : {false, true}) {
    SCOPED_TRACE(claimed);
    auto font = NewFont();
    for (const char* name : {".null", "CR", "space"})
      NewGlyph(*font, name, 250);
    GLYPH* nbsp = NewGlyph(*font, "nbspace", 250);
    // A glyph's name alone does not claim U+00A0. Without this value the code falls back to the
    // space, glyph 3.
    if (claimed) nbsp->AddUnicode(0xA0);
    GLYPH* a = NewGlyph(*font, "A", 500);
    AddSquare(*a, 0, 0, 100);
    a->AddUnicode(0x41);
    // Set after NewFont, which clears the flags, and before the export, which expects the reserved
    // glyphs in places 1 to 3.
    font->ttinfo.head_flags = 0x40000;
    Written w = Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder);
    ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
    const std::pair<int, int> mac[] = {{0, 1},  {8, 1},  {29, 1},   {9, 2},
                                       {13, 2}, {32, 3}, {0xCA, 3}, {0x41, 5}};
    for (auto [code, glyph] : mac)
      EXPECT_EQ(w.Map(kMac, 0, uint16_t(code)), glyph) << code;
    EXPECT_EQ(w.Map(kWin, 1, 0x20), 3);
    EXPECT_EQ(w.Map(kWin, 1, 0xA0), claimed ? 4 : 3);
  }
}

TEST(TtWriterCmap, PreviewMapsGlyphsFrom63) {
  auto font = UnicodeFont({0x41, 0x42});
  // Three glyphs in the order 0, 2, 1: the glyph for 0x42 becomes 1 in the file and the one for
  // 0x41 becomes 2.
  const int32_t list[] = {3, 0, 2, 1};
  Written w = Export(*font, TT_WRITER::kPreview | TT_WRITER::kUnicode, nullptr, list);
  ASSERT_EQ(w.result, TT_WRITER::kWritten) << w.writer->message;
  // The preview codes run from 63 for glyph 1, so glyph 2 is at 64. They stop just below 0x41 and
  // do not meet the two Unicode entries checked next.
  EXPECT_EQ(w.Map(kWin, 1, 63), 1);
  EXPECT_EQ(w.Map(kWin, 1, 64), 2);
  EXPECT_EQ(w.Map(kWin, 1, 0x42), 1);
  EXPECT_EQ(w.Map(kWin, 1, 0x41), 2);
  EXPECT_EQ(NameOf(*w.Glyph(0)), ".notdef");
}

// fontTools reads the file on its own: the maps and the composite as it
// sees them.
class TtWriterGlyphsOracle : public fixtures::ScratchFolderTest {};

TEST_F(TtWriterGlyphsOracle, TtxReadsMapsAndComposites) {
  if (!t1test::HaveTool("ttx")) GTEST_SKIP() << "ttx is not installed";
  auto font = AccentFont();
  GLYPH* e = NewGlyph(*font, "eacute", 500);
  AddNode(*e, nMOVE, {{0, 0}});
  AddNode(*e, nCURVE, {{300, 0}, {0, 300}, {300, 300}});
  e->AddUnicode(0xE9);
  GLYPHBITMAP bitmap;
  bitmap.ppm = 16;
  bitmap.aux1 = 9;
  bitmap.image = std::make_unique<IMAGE>();
  // Nine pixels need two bytes a row, which is why the rows are looked for as four hexadecimal
  // digits.
  bitmap.image->Create(9, 2);
  // Cleared so that the top row is known to read 0000; the lower row then gets its four pixels.
  std::memset(bitmap.image->bits, 0, size_t(bitmap.image->dataSize));
  bitmap.image->bits[0] = 0xF0;  // the bottom row
  *font->glyphs.data()[1]->bitmaps.ElementAtGrow(0) = std::move(bitmap);
  const std::string path = (dir_ / "out.ttf").string();
  int32_t result = -1;
  {
    // The block ends the writer's life before other programs open the file it was writing.
    TT_WRITER writer(path.c_str());
    result = writer.WriteFont(font.get(), {},
                              TT_WRITER::kUnicode | TT_WRITER::kNoReorder | TT_WRITER::kBitmaps,
                              nullptr, nullptr);
    ASSERT_EQ(result, TT_WRITER::kWritten) << writer.message;
  }
  const t1test::ToolRun run =
      t1test::RunTool("ttx -q -z row -t cmap -t glyf -t EBDT -o - '" + path + "' 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string& x = run.output;
  // Each string stands for one feature: the two map formats, eacute under its Windows and its Mac
  // code, the accent's offset within Aacute, an off-curve point from the cubic, and A's bitmap.
  for (const char* expected :
       {R"(<cmap_format_4 platformID="3" platEncID="1")", R"(<cmap_format_0 platformID="1")",
        R"(<map code="0x41" name="A"/>)", R"(<map code="0xc1" name="Aacute"/>)",
        R"(<map code="0xe9" name="eacute"/>)",  // Windows
        R"(<map code="0x8e" name="eacute"/>)",  // Mac OS Roman
        R"(<component glyphName="acute" x="50" y="20")", R"(on="0")",
        R"(<ebdt_bitmap_format_1 name="A">)"}) {
    EXPECT_NE(x.find(expected), std::string::npos) << expected << "\n" << x;
  }
  // The top row first: the bottom row's pixels come last.
  const size_t top = x.find(R"(<row value="0000"/>)");
  const size_t bottom = x.find(R"(<row value="f000"/>)");
  // Both rows must be found before their places are compared, because npos is the largest value
  // and would pass as the later one.
  ASSERT_NE(top, std::string::npos) << x;
  ASSERT_NE(bottom, std::string::npos) << x;
  EXPECT_LT(top, bottom);
  // The sanitizer is optional, and without it the checks above still count. It writes its own copy
  // of the font, so it is given a second path in the scratch folder.
  if (t1test::HaveTool("ots-sanitize")) {
    const std::string clean = (dir_ / "clean.ttf").string();
    const t1test::ToolRun ots = t1test::RunTool("ots-sanitize '" + path + "' '" + clean + "' 2>&1");
    EXPECT_EQ(ots.status, 0) << ots.output;
  }
}

}  // namespace
