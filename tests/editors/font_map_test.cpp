// The font map without a window: which pixels a font colours, in the Unicode
// layout and in the layout of a double-byte code page (the generated cp932
// table), the zoom's block, the drag's limits, the status text and the glyph
// a release goes to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editors/font_map.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

namespace font_map_test {

// A font whose glyphs carry the Unicode values given, one list per glyph in
// index order.
std::unique_ptr<FONT> FontOfUnicodes(const std::vector<std::vector<uint16_t>>& glyphs) {
  auto font = std::make_unique<FONT>(0);
  for (const std::vector<uint16_t>& values : glyphs) {
    auto* g = new GLYPH(1);
    for (uint16_t u : values)
      g->AddUnicode(u);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

std::vector<std::pair<int32_t, int32_t>> ColouredPixels(const FONT_MAP& map) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t y = 0; y < FONT_MAP::kSide; ++y)
    for (int32_t x = 0; x < FONT_MAP::kSide; ++x)
      if (map.HasGlyphAt(x, y)) out.emplace_back(x, y);
  return out;
}

std::unique_ptr<CODEPAGE> LoadPage(const char* file) {
  auto page = std::make_unique<CODEPAGE>();
  const std::string path = std::string(SERIVOX_DATA_DIR) + "codepage/" + file;
  EXPECT_EQ(page->Load(path.c_str()), 1) << path;
  return page;
}

// The loaded code pages for one test: single-byte 1252 at slot 0, the
// double-byte 932 at slot 1; the program's list comes back afterwards.
class FontMapPages : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_.swap(g_CodepageList);
    g_CodepageList.push_back(LoadPage("cp1252.cpg"));
    g_CodepageList.push_back(LoadPage("cp932.cpg"));
  }
  void TearDown() override { saved_.swap(g_CodepageList); }
  const CODEPAGE* cp932() const { return g_CodepageList[1].get(); }

 private:
  std::vector<std::unique_ptr<CODEPAGE>> saved_;
};

}  // namespace font_map_test

using namespace font_map_test;

TEST(FontMapBitmap, ColoursExactlyTheCodesOfTheFontsGlyphs) {
  const auto font = FontOfUnicodes({{0x0041}, {0x00E9}, {}});
  FONT_MAP map;
  map.Rebuild(font.get(), nullptr);
  EXPECT_EQ(ColouredPixels(map), (std::vector<std::pair<int32_t, int32_t>>{{65, 0}, {233, 0}}));
  // The rows as the window draws them: the leftmost pixel in the top bit.
  EXPECT_EQ(map.codeRows()[65 / 8], 0x80 >> (65 % 8));
  EXPECT_FALSE(map.IsPageCodeAt(65, 0));

  // A glyph of two values colours both; none clears the map.
  const auto two = FontOfUnicodes({{0x0102, 0xFFFD}});
  map.Rebuild(two.get(), nullptr);
  EXPECT_EQ(ColouredPixels(map), (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {253, 255}}));
  map.Rebuild(nullptr, nullptr);
  EXPECT_TRUE(ColouredPixels(map).empty());
  EXPECT_EQ(map.GlyphOfCode(0x0102), -1);
}

TEST(FontMapBitmap, TheLaterOfTwoGlyphsSharingAValueIsTheOneGoneTo) {
  const auto font = FontOfUnicodes({{0x0041}, {0x0042}, {0x0041}});
  FONT_MAP map;
  map.Rebuild(font.get(), nullptr);
  map.SetHover({0x41, 0});
  EXPECT_EQ(map.GlyphOfCode(0x41), 2);
  EXPECT_EQ(map.GlyphToGo(font.get(), nullptr), 2);
  // No glyph under the cell, or no font: nowhere to go.
  map.SetHover({0x43, 0});
  EXPECT_EQ(map.GlyphToGo(font.get(), nullptr), -1);
  map.SetHover({0x41, 0});
  EXPECT_EQ(map.GlyphToGo(nullptr, nullptr), -1);
}

TEST(FontMapBitmap, GlyphIndexesBeyond32767AreKept) {
  auto font = std::make_unique<FONT>(0);
  const std::vector<GLYPH*> empty(40000, nullptr);
  font->glyphs.Append(empty.data(), int32_t(empty.size()));
  auto* g = new GLYPH(1);
  g->AddUnicode(0x0041);
  font->glyphs.Append(&g, 1);
  FONT_MAP map;
  map.Rebuild(font.get(), nullptr);
  EXPECT_TRUE(map.HasGlyphAt(65, 0));
  EXPECT_EQ(map.GlyphOfCode(0x41), 40000);
  map.SetHover({65, 0});
  EXPECT_EQ(map.GlyphToGo(font.get(), nullptr), 40000);
}

TEST(FontMapBitmap, AStaleMapLooksTheValueUpAfresh) {
  auto font = FontOfUnicodes({{0x0041}, {0x0041}});
  FONT_MAP map;
  map.Rebuild(font.get(), nullptr);
  map.SetHover({65, 0});
  // The later glyph lost its value after the map was built: the font's own
  // glyph of the value is gone to.
  font->GetGlyph(1)->ClearUnicodes();
  EXPECT_EQ(map.GlyphToGo(font.get(), nullptr), 0);
  // And one deleted from the end.
  font->GetGlyph(1)->AddUnicode(0x0041);
  map.Rebuild(font.get(), nullptr);
  delete font->glyphs.data()[1];
  font->glyphs.data()[1] = nullptr;
  EXPECT_EQ(map.GlyphToGo(font.get(), nullptr), 0);
}

TEST(FontMapZoom, TheBlockPutsTheHoveredCodeNearItsMiddle) {
  struct Case {
    FONT_MAP_CELL hover;
    FONT_MAP_CELL origin;
  };
  const Case cases[] = {
      {{250, 3}, {224, 0}},     {{15, 16}, {0, 0}},      {{16, 239}, {0, 223}},
      {{240, 255}, {224, 224}}, {{100, 200}, {84, 184}},
  };
  for (const Case& c : cases) {
    FONT_MAP map;
    map.SetHover(c.hover);
    map.ToggleZoom();
    EXPECT_TRUE(map.zoomed());
    EXPECT_EQ(map.zoomOrigin(), c.origin) << c.hover.x << "," << c.hover.y;
  }
  // Off keeps the block; the cell under a point follows it only when zoomed.
  FONT_MAP map;
  map.SetHover({250, 3});
  map.ToggleZoom();
  EXPECT_EQ(map.CellAt(8 * 3 + 7, 8), (FONT_MAP_CELL{227, 1}));
  map.ToggleZoom();
  EXPECT_FALSE(map.zoomed());
  EXPECT_EQ(map.zoomOrigin(), (FONT_MAP_CELL{224, 0}));
  EXPECT_EQ(map.CellAt(30, 40), (FONT_MAP_CELL{30, 40}));
}

TEST(FontMapZoom, DraggingScrollsTheBlockAndStopsAtTheEdges) {
  struct Case {
    const char* what;
    bool zoomed;
    FONT_MAP_CELL hoverBefore;  // picks the block when zoomed
    int32_t dx, dy;
    FONT_MAP_CELL origin;
    FONT_MAP_CELL hover;
    bool scrolled;
  };
  const Case cases[] = {
      {"left of a block at 0", true, {3, 3}, -5, 20, {0, 0}, {0, 2}, false},
      {"far left of a block at 0", true, {3, 3}, -100, -100, {0, 0}, {0, 0}, false},
      {"one column left", true, {100, 100}, -1, 0, {83, 84}, {83, 84}, true},
      {"two columns right", true, {100, 100}, 256 + 8, 0, {86, 84}, {117, 84}, true},
      {"right of the last block", true, {250, 250}, 300, 300, {224, 224}, {255, 255}, false},
      {"inside", true, {100, 100}, 17, 9, {84, 84}, {86, 85}, false},
      {"unzoomed beyond", false, {0, 0}, 300, -5, {0, 0}, {255, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FONT_MAP map;
    map.SetHover(c.hoverBefore);
    if (c.zoomed) map.ToggleZoom();
    const FONT_MAP::DRAG_STEP step = map.DragTo(c.dx, c.dy);
    EXPECT_EQ(step.scrolled, c.scrolled);
    if (c.zoomed) EXPECT_EQ(map.zoomOrigin(), c.origin);
    EXPECT_EQ(map.hover(), c.hover);
  }
  // The same point twice changes nothing the second time.
  FONT_MAP map;
  EXPECT_TRUE(map.DragTo(10, 10).hoverChanged);
  EXPECT_FALSE(map.DragTo(10, 10).hoverChanged);
}

TEST_F(FontMapPages, StatusTextInBothLayouts) {
  struct Case {
    FONT_MAP_CELL hover;
    bool pageLayout;
    const char* text;
  };
  const Case cases[] = {
      {{0x41, 0x00}, false, "Uni: 0041"},
      {{0xE9, 0x30}, false, "Uni: 30E9"},
      {{0x40, 0x81}, true, "Code: 8140 Uni: 3000"},
      {{0x7F, 0x81}, true, "Code: 817F Uni: ***"},
      // A row without trail codes reads the single-byte table.
      {{0x41, 0x05}, true, "Code: 0541 Uni: 0041"},
      {{0x41, 0x00}, true, "Code: 0041 Uni: 0041"},
  };
  FONT_MAP map;
  for (const Case& c : cases) {
    map.SetHover(c.hover);
    EXPECT_EQ(map.StatusText(c.pageLayout ? cp932() : nullptr), c.text);
  }
}

TEST_F(FontMapPages, ThePageLayoutTintsTheDefinedCodesAndGoesToTheirGlyphs) {
  const auto font = FontOfUnicodes({{0x0041}, {0x3000}, {0x8140}});
  FONT_MAP map;
  map.Rebuild(font.get(), cp932());
  // Row 0 is the single-byte table; 0x81 0x40 is U+3000; the Unicode value
  // 0x8140 itself is not a code of the page.
  EXPECT_EQ(ColouredPixels(map),
            (std::vector<std::pair<int32_t, int32_t>>{{0x41, 0}, {0x40, 0x81}}));
  EXPECT_TRUE(map.IsPageCodeAt(0x40, 0x81));
  EXPECT_FALSE(map.IsPageCodeAt(0x7F, 0x81));
  EXPECT_TRUE(map.IsPageCodeAt(0x41, 0x00));
  for (int32_t x = 0; x < FONT_MAP::kSide; ++x)
    EXPECT_FALSE(map.IsPageCodeAt(x, 0x05)) << x;

  map.SetHover({0x40, 0x81});
  EXPECT_EQ(map.GlyphToGo(font.get(), cp932()), 1);
  map.SetHover({0x7F, 0x81});
  EXPECT_EQ(map.GlyphToGo(font.get(), cp932()), -1);
}

TEST_F(FontMapPages, OnlyAFontShowingADoubleBytePageIsLaidOutByIt) {
  EXPECT_EQ(FontMapDoubleByteSlot(0), -1);  // 1252
  EXPECT_EQ(FontMapDoubleByteSlot(1), 1);   // 932
  EXPECT_EQ(FontMapDoubleByteSlot(2), -1);
  EXPECT_EQ(FontMapDoubleByteSlot(-1), -1);

  const auto font = FontOfUnicodes({{0x0041}});
  font->chart_mode = FONT::kCodepageMode;
  EXPECT_EQ(FontMapLayoutPage(font.get(), true, 1), cp932());
  EXPECT_EQ(FontMapLayoutPage(font.get(), false, 1), nullptr);
  EXPECT_EQ(FontMapLayoutPage(font.get(), true, 0), nullptr);
  EXPECT_EQ(FontMapLayoutPage(nullptr, true, 1), nullptr);
  font->chart_mode = FONT::kUnicodeRangeMode;
  EXPECT_EQ(FontMapLayoutPage(font.get(), true, 1), nullptr);
}

}  // namespace
