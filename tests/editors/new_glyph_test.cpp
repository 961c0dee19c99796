// The glyph an empty cell makes: half an em wide, inserted at the cell's
// code, announced to the main frame, and with the cell's character behind it
// when the preferences ask for it, from a template picture or drawn in the
// cell list's screen font on the baseline.
#include "editors/new_glyph.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/template_glyphs.h"
#include "appkit/wmx_messages.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/font_fixtures.h"
#include "views/paint_data.h"

namespace {

struct Notice {
  uint32_t message;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
  bool operator==(const Notice&) const = default;
};

class NoticeWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message >= 2000 && message < 2100) notices.push_back({message, wParam, lParam});
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<Notice> notices;
};

constexpr uint16_t kTemplated = 0x46;  // "F": the fixture has no glyph of it

// A picture whose rows tell apart: row r is (r, 0xA5, 0x3C ^ r).
std::array<uint8_t, 72> TestPicture() {
  std::array<uint8_t, 72> p{};
  for (int r = 0; r < 24; ++r) {
    p[size_t(r * 3)] = uint8_t(r);
    p[size_t(r * 3 + 1)] = 0xA5;
    p[size_t(r * 3 + 2)] = uint8_t(0x3C ^ r);
  }
  return p;
}

class NewGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 50, 50},
                             nullptr, 0));
    ui::SetMainWindow(&main_);
    std::vector<uint8_t> record = {uint8_t(kTemplated & 0xFF), uint8_t(kTemplated >> 8)};
    const std::array<uint8_t, 72> picture = TestPicture();
    record.insert(record.end(), picture.begin(), picture.end());
    LoadTemplateBytes(record.data(), record.size(), &g_TemplateGlyphs);
    g_Options->ChartStyle = 0x873;
    g_Options->ChartApplyTemplate = 1;
    g_Options->ChartUseTemplate = 1;
  }
  void TearDown() override {
    LoadTemplateBytes(nullptr, 0, &g_TemplateGlyphs);
    *g_Options = options_;
    ui::SetMainWindow(nullptr);
    ui::testing::ResetPlatform();
  }

  PROGRAM_OPTIONS options_ = *g_Options;
  NoticeWindow main_;
  FONTRECORD screenFont_{"DejaVu Sans", -24};
};

TEST_F(NewGlyphTest, TheTemplatePictureLiesOnAnEmOfTwentyFourSquares) {
  struct Case {
    const char* name;
    int mode;
    uint16_t upm;
    SRECT box;
  };
  const Case cases[] = {
      {"names mode, 1000 units", FONT::kNamesMode, 1000, {-166, -208, 833, 791}},
      {"Unicode range mode, 1000 units", FONT::kUnicodeRangeMode, 1000, {-166, -208, 833, 791}},
      {"2048 units", FONT::kNamesMode, 2048, {-341, -426, 1706, 1621}},
      // 20 squares of 2500 units pass the 16 bits of the box: held, not
      // wrapped round to a negative edge.
      {"60000 units", FONT::kNamesMode, 60000, {-10000, -12500, 32767, 32767}},
  };
  const std::array<uint8_t, 72> picture = TestPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::FixtureFont fixture(c.mode);
    FONT& font = fixture.font;
    font.encoding->BuildUnicodes();
    font.info.upm = c.upm;
    // The range starts at "A".
    const int32_t code = c.mode == FONT::kNamesMode ? int32_t(kTemplated) : kTemplated - 0x41;
    ASSERT_EQ(c.mode == FONT::kNamesMode ? font.encoding->GetUnicode(code)
                                         : font.ChartCodeToUnicode(code),
              kTemplated);
    ASSERT_LT(font.GlyphIndexAtCode(code), 0);
    const int32_t glyphs = font.GlyphCount();
    main_.notices.clear();
    font.modified = 0;

    const int32_t index = CreateGlyphWithTemplate(&font, code, 1, screenFont_);
    ASSERT_EQ(index, glyphs);
    EXPECT_EQ(font.GlyphIndexAtCode(code), index);
    EXPECT_EQ(font.modified, 1);
    EXPECT_EQ(main_.notices, (std::vector<Notice>{{WMX_FONTGLYPHCHANGED, ui::WPARAM(index),
                                                   reinterpret_cast<ui::LPARAM>(&font)}}));
    const GLYPH* g = font.GetGlyph(index);
    EXPECT_EQ(g->Width(0), c.upm / 2);
    EXPECT_EQ(g->imageBox, c.box);
    ASSERT_EQ(g->image.width, 24);
    ASSERT_EQ(g->image.height, 24);
    ASSERT_EQ(g->image.rowBytes, 4);
    for (int r = 0; r < 24; ++r) {
      SCOPED_TRACE(r);
      const uint8_t* row = g->image.bits + r * 4;
      // The picture's ink (0) becomes the image's ink (set bits).
      for (int b = 0; b < 3; ++b) EXPECT_EQ(row[b], uint8_t(~picture[size_t(r * 3 + b)])) << b;
      EXPECT_EQ(row[3], 0);
    }
  }
}

TEST_F(NewGlyphTest, WithoutTheChartsBackgroundOptionsOrATemplateTheGlyphIsPlain) {
  struct Case {
    const char* name;
    int32_t style, apply, useTemplate;
    int32_t code;  // names mode
  };
  const Case cases[] = {
      {"ChartStyle without bit 0x2", 0x871, 1, 1, kTemplated},
      {"ChartStyle without bit 0x2, rendering", 0x871, 1, 0, kTemplated},
      {"templates not applied", 0x873, 0, 1, kTemplated},
      {"no template picture for the character", 0x873, 1, 1, 0x63},
      {"a code without a Unicode value", 0x873, 1, 1, 0x90},
      {"a code past the encoding", 0x873, 1, 1, 400},
      {"rendering a code past one UTF-16 unit", 0x873, 1, 0, 0x10041},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->ChartStyle = c.style;
    g_Options->ChartApplyTemplate = c.apply;
    g_Options->ChartUseTemplate = c.useTemplate;
    fixtures::FixtureFont fixture(FONT::kNamesMode);
    fixture.font.encoding->BuildUnicodes();
    const int32_t glyphs = fixture.font.GlyphCount();
    const int32_t index = CreateGlyphWithTemplate(&fixture.font, c.code, 1, screenFont_);
    EXPECT_EQ(index, glyphs) << "inserted all the same";
    const GLYPH* g = fixture.font.GetGlyph(index);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->image.bits, nullptr);
    EXPECT_TRUE(g->imageBox.IsEmpty());
  }
}

TEST_F(NewGlyphTest, ARenderedCharacterStandsOnTheBaseline) {
  g_Options->ChartUseTemplate = 0;
  fixtures::FixtureFont fixture(FONT::kNamesMode);
  FONT& font = fixture.font;
  font.info.upm = 1000;
  const int32_t index = CreateGlyphWithTemplate(&font, 'L', 1, screenFont_);
  const GLYPH* g = font.GetGlyph(index);
  ASSERT_NE(g, nullptr);
  // Drawn about 200 pixels high, whatever height the cell list's font has.
  const int32_t height = g->image.height;
  ASSERT_NEAR(height, 200, 2);
  ASSERT_GT(g->image.width, 0);
  const SRECT& box = g->imageBox;
  EXPECT_EQ(box.xMin, 0);
  EXPECT_EQ(box.xMax, int16_t(g->image.width * 1000.0 / height));
  EXPECT_LT(box.yMin, 0);
  EXPECT_GT(box.yMax, 0);
  // Ascent and descent make the height: the box is an em high.
  EXPECT_NEAR(box.yMax - box.yMin, 1000, 1);

  // The drawn ink becomes the image's set bits, as the glyph view reads
  // them; the foot of the L lies on the baseline, the row the scaled ascent
  // gives.
  int32_t lowestInk = -1, inked = 0;
  for (int32_t y = 0; y < g->image.height; ++y)
    for (int32_t x = 0; x < g->image.width; ++x)
      if (g->image.GetPixel(x, y) == 1) {
        lowestInk = y;
        ++inked;
      }
  EXPECT_GT(inked, 100);
  const int32_t baseline = int32_t(std::lround(box.yMax * height / 1000.0));
  EXPECT_NEAR(lowestInk, baseline - 1, 1);
  EXPECT_EQ(g->image.GetPixel(g->image.width - 1, 0), 0) << "the paper is clear";
  // Nothing is set past the image's width in the last byte of a row.
  if (const int32_t rest = g->image.width % 8) {
    const uint8_t pad = uint8_t(0xFF >> rest);
    for (int32_t y = 0; y < g->image.height; ++y)
      EXPECT_EQ(g->image.bits[size_t(y) * size_t(g->image.rowBytes) + size_t(g->image.width / 8)] & pad, 0)
          << y;
  }
}

TEST_F(NewGlyphTest, TheFlagReplacesAGlyphAlreadyAtTheCode) {
  for (int flag : {1, 0}) {
    SCOPED_TRACE(flag);
    g_Options->ChartStyle = 0;
    fixtures::FixtureFont fixture(FONT::kNamesMode);
    FONT& font = fixture.font;
    const int32_t glyphs = font.GlyphCount();
    const GLYPH* before = font.GetGlyph(fixtures::kA);
    const int32_t index = CreateGlyphWithTemplate(&font, 0x41, flag, screenFont_);
    EXPECT_EQ(font.GlyphIndexAtCode(0x41), index);
    EXPECT_STREQ(font.GetGlyph(index)->Name(), "A");
    if (flag) {
      // In its place: the old glyph is gone.
      EXPECT_EQ(index, fixtures::kA);
      EXPECT_EQ(font.GlyphCount(), glyphs);
      EXPECT_NE(font.GetGlyph(fixtures::kA), before);
    } else {
      // The old glyph moves to a code of its own.
      EXPECT_EQ(index, glyphs);
      EXPECT_EQ(font.GetGlyph(fixtures::kA), before);
      EXPECT_GE(font.FindCodeOfGlyph(fixtures::kA), 0);
    }
  }
}

TEST_F(NewGlyphTest, ANullFontMakesNothing) {
  EXPECT_EQ(CreateGlyphWithTemplate(nullptr, 65, 1, screenFont_), -1);
  EXPECT_TRUE(main_.notices.empty());
}

}  // namespace
