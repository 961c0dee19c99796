/*
 * Searches a font for a glyph that equals a given outline up to a shift, and measures how much of
 * a codepage a font's Unicode values cover. The shape tests draw the same figure twice, once in a
 * ten-slot font and once as a loose outline at another offset, then check the index found and the
 * shift of each master. The coverage tests build fonts that carry chosen Unicode values and
 * compare a percentage with a threshold.
 */
#include "model/font_queries.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

// A shape with a curve, on master m shifted by (dx + 7 m, dy - 3 m); the
// point `nudged` (-1 none) is moved a further (nudgeX, nudgeY).
void AddShape(CONTOUR& c, int dx, int dy, int nudged = -1, int nudgeX = 0, int nudgeY = 0) {
  // Counts the nodes added so far. The lambdas from `at` read it by reference while AddNode runs,
  // so each increment has to come after the node it follows.
  int point = 0;
  auto at = [&](int x, int y) {
    // x and y are copied into the lambda because they are gone once `at` returns.
    return [=, &point](int, int m) {
      const int extra = point == nudged ? 1 : 0;
      // For dx 120 and dy 80 the first point is (120, 80) on master 0 and (127, 77) on master 1.
      // The masters differ from each other, yet two shapes drawn at different offsets keep one
      // common shift.
      return SPOINT::Wrap(x + dx + 7 * m + extra * nudgeX, y + dy - 3 * m + extra * nudgeY);
    };
  };
  AddNode(c, nMOVE, at(0, 0));
  ++point;
  AddNode(c, nLINE, at(200, 0));
  ++point;
  // The curve's three points are (0, 300), (150, 100) and (150, 200) before the shift. They share
  // the count 2, so nudging 2 moves all three.
  AddNode(c, nCURVE,
          [&](int k, int m) { return at(k == 0 ? 0 : 150, k == 0 ? 300 : 100 * k)(k, m); });
  ++point;
  AddNode(c, nLINE, at(0, 0));
}

// A font of `masters` masters with glyphs 0..9; slot 3 is empty, glyph 7 holds
// the shape at (20, 30), glyph 8 too when `twin`, the others a square.
std::unique_ptr<FONT> ShapeFont(int masters, bool twin) {
  auto font = std::make_unique<FONT>(0);
  // The font's master count is set to the number the glyphs are made with, since a search compares
  // them master by master.
  font->mm_space->master_count = masters;
  for (int i = 0; i < 10; ++i) {
    // Slot 3 stays null, so each search over the font has to step over an empty entry before it
    // gets to glyph 7.
    GLYPH* g = nullptr;
    if (i != 3) {
      g = new GLYPH(masters);
      if (i == 7 || (twin && i == 8)) {
        AddShape(*g, 20, 30);
      } else {
        // These outlines have the same number of nodes as the shape but a line in place of its
        // curve, and their size grows with the index.
        AddNode(*g, nMOVE, [](int, int) { return SPOINT(0, 0); });
        AddNode(*g, nLINE, [i](int, int) { return SPOINT::Wrap(10 * i, 0); });
        AddNode(*g, nLINE, [i](int, int) { return SPOINT::Wrap(10 * i, 10 * i); });
        AddNode(*g, nLINE, [](int, int) { return SPOINT(0, 0); });
      }
    }
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// A point may stray by one unit but not by (1, 1), so the limit lies between a distance of 1 and
// about 1.41. Each case runs with one and with two masters, and the answer must not depend on
// that.
TEST(FindTranslatedGlyphTest, FindsShiftedCopies) {
  const struct {
    const char* name;
    bool twin;
    int skipIndex;
    int nudged, nudgeX, nudgeY;
    int expected;
  } cases[] = {
      {"exact shift", false, -1, -1, 0, 0, 7},
      {"a point one unit off still matches", false, -1, 2, 1, 0, 7},
      {"a point off by (1, 1) is too far", false, -1, 2, 1, 1, -1},
      {"a point two units off is rejected", false, -1, 1, 0, 2, -1},
      {"the skipped glyph is never returned", false, 7, -1, 0, 0, -1},
      {"skipping the first of two gives the second", true, 7, -1, 0, 0, 8},
      {"the first by index wins", true, 8, -1, 0, 0, 7},
  };
  for (const int masters : {1, 2}) {
    for (const auto& c : cases) {
      auto font = ShapeFont(masters, c.twin);
      CONTOUR outline(masters);
      AddShape(outline, 120, 80, c.nudged, c.nudgeX, c.nudgeY);
      // One shift is written for each master. It is (120 - 20, 80 - 30) = (100, 50) on both, and
      // stays exactly that even when the curve is nudged by one unit.
      SPOINT offsets[kMaxMasters];
      const std::string label = std::string(c.name) + ", masters " + std::to_string(masters);
      EXPECT_EQ(font->FindTranslatedGlyph(&outline, c.skipIndex, offsets), c.expected) << label;
      // Without a match there is no shift to check.
      if (c.expected < 0) continue;
      for (int m = 0; m < masters; ++m)
        EXPECT_EQ(offsets[m], SPOINT(100, 50)) << label << ", master " << m;
      // The shifts are optional: with null the search must still give the same index.
      EXPECT_EQ(font->FindTranslatedGlyph(&outline, c.skipIndex, nullptr), c.expected) << label;
    }
  }
}

// The shift found places the found glyph onto the outline as a component.
TEST(FindGlyphWithOutlineTest, FillsTheComponentShift) {
  for (const int masters : {1, 2}) {
    auto font = ShapeFont(masters, false);
    CONTOUR outline(masters);
    AddShape(outline, 120, 80);
    SEACDATA record;
    ASSERT_EQ(font->FindGlyphWithOutline(&outline, -1, &record), 7) << masters;
    for (int m = 0; m < masters; ++m)
      EXPECT_EQ(record.delta[m], SPOINT(100, 50)) << masters << ", master " << m;
    // The entry after the last master keeps its zero, so only as many shifts are written as there
    // are masters.
    EXPECT_EQ(record.delta[masters], SPOINT(0, 0)) << masters;
    // The search hands its result back as the return value; the test puts it into the record
    // itself before MakeGlyph looks the glyph up.
    record.index = 7;
    std::unique_ptr<GLYPH> placed = record.MakeGlyph(&font->glyphs);
    ASSERT_NE(placed, nullptr);
    for (int m = 0; m < masters; ++m)
      EXPECT_EQ(fixtures::Describe(*placed, m), fixtures::Describe(outline, m)) << masters;
    EXPECT_EQ(font->FindGlyphWithOutline(&outline, -1, nullptr), 7) << masters;

    // None found: the record stays as it was.
    SEACDATA untouched;
    // (5, 5) marks the record, and skipping glyph 7 leaves nothing to find, so any write would
    // show.
    untouched.delta[0] = SPOINT(5, 5);
    EXPECT_EQ(font->FindGlyphWithOutline(&outline, 7, &untouched), -1) << masters;
    EXPECT_EQ(untouched.delta[0], SPOINT(5, 5)) << masters;
  }
}

TEST(FindTranslatedGlyphTest, OutlinesThatCannotMatch) {
  auto font = ShapeFont(1, false);
  CONTOUR otherKind(1);
  // The nodes start at the same positions as the shape at (120, 80), but the third is a line to
  // (120, 380) where the shape has a curve. The kind of node alone has to rule it out.
  fixtures::BuildOutline(otherKind, "M 120,80; L 320,80; L 120,380; L 120,80");
  CONTOUR twoMasters(2);
  // The figure is the right one, but it has two masters against the font's one.
  AddShape(twoMasters, 120, 80);
  CONTOUR empty(1);
  EXPECT_EQ(font->FindTranslatedGlyph(&otherKind, -1, nullptr), -1);
  EXPECT_EQ(font->FindTranslatedGlyph(&twoMasters, -1, nullptr), -1);
  EXPECT_EQ(font->FindTranslatedGlyph(&empty, -1, nullptr), -1);
  EXPECT_EQ(font->FindTranslatedGlyph(nullptr, -1, nullptr), -1);
}

// A font whose glyph i carries the values of values(i), for `count` glyphs.
std::unique_ptr<FONT> FontCarrying(int count,
                                   const std::function<std::vector<uint16_t>(int)>& values) {
  // The glyphs get neither names nor outlines; the values they carry are all the coverage test
  // needs.
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < count; ++i) {
    GLYPH* g = new GLYPH(1);
    for (uint16_t v : values(i))
      g->AddUnicode(v);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

TEST(CodepageCoverageTest, CountsDistinctValuesOfThePage) {
  // Page 0 holds U+0020..U+007E at their own bytes.
  const uint16_t* page = CodeTableValues(GetBuiltinCodepageTable(0));
  ASSERT_NE(page, nullptr);
  // The percentages below rest on this layout, so it is checked before they are.
  ASSERT_EQ(page[0x41], 0x41);
  // The remainder makes the values repeat after 96 glyphs, so a font of 192 carries each one
  // twice.
  const auto ascii = [](int i) { return std::vector<uint16_t>{uint16_t(0x20 + i % 96)}; };
  // The 32 control codes count as covered for any font, which is 32 / 256 = 12.5 %. One glyph with
  // three more values makes 35 / 256 = 13.7 %, enough for a threshold of 13.
  const struct {
    const char* name;
    int glyphs;
    std::function<std::vector<uint16_t>(int)> values;
    int percent;
    int expected;
  } cases[] = {
      {"empty font: the control codes are 12.5 %", 0, ascii, 10, 1},
      {"empty font falls short of 13 %", 0, ascii, 13, 0},
      {"empty font, threshold 12.5 rounds to 12", 0, ascii, 12, 1},
      // 32 + 96 = 128 of 256 whether the 96 values are carried once or twice.
      {"96 values reach 50 %", 96, ascii, 50, 1},
      {"96 values fall short of 51 %", 96, ascii, 51, 0},
      {"96 values carried twice still fall short of 51 %", 192, ascii, 51, 0},
      {"values outside the page and below 32 count nothing", 2,
       [](int i) { return std::vector<uint16_t>{uint16_t(i ? 0x0410 : 0x0009)}; }, 13, 0},
      {"a glyph with several values counts each", 1,
       [](int) {
         return std::vector<uint16_t>{0x41, 0x42, 0x43};
       },
       13, 1},  // 35 of 256
  };
  for (const auto& c : cases) {
    auto font = FontCarrying(c.glyphs, c.values);
    EXPECT_EQ(IsCodepageCovered(0, font.get(), c.percent), c.expected) << c.name;
  }
}

TEST(CodepageCoverageTest, NoFontOrNoSuchPageGivesZero) {
  FONT font(0);
  EXPECT_EQ(IsCodepageCovered(0, nullptr, 0), 0);
  // Page 27 is the last one accepted, and the control codes alone bring the empty font past 10 %.
  // The pages in the loop fail even at a threshold of 0.
  EXPECT_EQ(IsCodepageCovered(27, &font, 10), 1);
  for (const int page : {-1, 28, 1000})
    EXPECT_EQ(IsCodepageCovered(page, &font, 0), 0) << page;
}

}  // namespace
