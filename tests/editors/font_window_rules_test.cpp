// Which glyphs a change of some font-window cells replaces: every glyph
// shown in the Names and Index modes, in the Unicode modes only glyphs whose
// every value is among the cells.
#include "editors/font_window_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"

namespace font_window_rules_test {

// "A" (U+0041 and U+0061), "B" (U+0042), "C" (no value).
std::unique_ptr<FONT> TwoCellFont(int mode) {
  auto font = std::make_unique<FONT>(0);
  font->encoding = std::make_unique<ENCODING>();
  const struct {
    const char* name;
    std::vector<uint16_t> values;
  } glyphs[] = {{"A", {0x41, 0x61}}, {"B", {0x42}}, {"C", {}}};
  for (const auto& g : glyphs) {
    auto* glyph = new GLYPH(1);
    glyph->SetName(g.name);
    for (uint16_t v : g.values)
      glyph->AddUnicode(v);
    font->glyphs.Append(&glyph, 1);
  }
  font->encoding->FillEmptySlots();
  font->chart_mode = mode;
  if (mode == FONT::kUnicodeRangeMode)
    font->BuildUnicodeCodeMap(0, 0x7F, nullptr);
  else
    font->BuildIndexCodeMap();
  return font;
}

TEST(GlyphsReplacedAt, UnicodeModesListAGlyphOnlyWhenEveryValueIsCovered) {
  auto font = TwoCellFont(FONT::kUnicodeRangeMode);
  const struct {
    std::vector<int32_t> cells;
    std::vector<int32_t> listed;
  } cases[] = {
      {{0x41}, {}},         // "A" still shows at U+0061
      {{0x41, 0x42}, {1}},  // only "B"
      {{0x41, 0x61}, {0}},  // both of "A"'s cells: listed at the second
      {{0x61, 0x41, 0x42}, {0, 1}},
      {{0x43, 0x44}, {}},  // empty cells
  };
  for (const auto& c : cases)
    EXPECT_EQ(GlyphsReplacedAt(*font, c.cells), c.listed) << c.cells.size();
}

TEST(GlyphsReplacedAt, IndexModeListsEveryGlyphShownOnce) {
  auto font = TwoCellFont(FONT::kIndexMode);
  EXPECT_EQ(GlyphsReplacedAt(*font, {2, 0, 0, 7}), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(GlyphNames(*font, {2, 0}), (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(CellRange(3, 3), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_TRUE(CellRange(3, 0).empty());
}

}  // namespace font_window_rules_test
