// The rules of the font window's commands on fixture fonts, without a
// window: the three sort orders, the mark change and the file names of
// saved backgrounds.
#include "editors/font_commands.h"
#include "editors/font_window_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// A glyph with a name (null: none) and Unicode values appended to the table.
GLYPH* Put(FONT& font, const char* name, std::initializer_list<uint16_t> values = {}) {
  auto* g = new GLYPH(1);
  if (name) g->SetName(name);
  for (uint16_t v : values)
    g->AddUnicode(v);
  font.glyphs.Append(&g, 1);
  return g;
}

void PutEmptySlot(FONT& font) {
  GLYPH* none = nullptr;
  font.glyphs.Append(&none, 1);
}

// The order applied, as the sort command does, then the names in the new order
// ("-" for an empty slot or a nameless glyph).
std::vector<std::string> NamesAfter(FONT& font, const std::vector<int32_t>& order) {
  EXPECT_EQ(font.ReorderGlyphs(order.data(), int32_t(order.size())), 1);
  std::vector<std::string> names;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    names.emplace_back(g && g->Name() ? g->Name() : "-");
  }
  return names;
}

std::vector<int32_t> Identity(int32_t n) {
  std::vector<int32_t> order;
  for (int32_t i = 0; i < n; ++i)
    order.push_back(i);
  return order;
}

TEST(FontCommandRules, ByNameNotdefFirstNamelessLastBytewise) {
  FONT font(0);
  Put(font, "b");
  Put(font, nullptr);
  Put(font, "a");
  PutEmptySlot(font);
  Put(font, ".notdef");
  Put(font, "B");
  Put(font, "_x");
  Put(font, "Ab");
  Put(font, "A");
  // Upper case before "_" before lower case, as the bytes compare; the empty
  // slot and the nameless glyph keep their order behind.
  EXPECT_EQ(NamesAfter(font, OrderByName(font)),
            (std::vector<std::string>{".notdef", "A", "Ab", "B", "_x", "a", "b", "-", "-"}));
  EXPECT_NE(font.GetGlyph(7), nullptr) << "the nameless glyph comes before the empty slot";
  EXPECT_EQ(font.GetGlyph(8), nullptr);
}

TEST(FontCommandRules, ByUnicodeIsStableAndKeepsValuelessGlyphsInOrder) {
  // Many glyphs without values between glyphs with values (and two sharing
  // a first value), so that the sort does more than insertions.
  FONT font(0);
  std::vector<std::string> valueless;
  for (int i = 0; i < 60; ++i) {
    if (i % 3 == 0) {
      const std::string name = "u" + std::to_string(i);
      Put(font, name.c_str(), {uint16_t(0x100 - i)});
    } else {
      valueless.push_back("n" + std::to_string(i));
      Put(font, valueless.back().c_str());
    }
  }
  Put(font, "same2", {0x41});
  Put(font, ".notdef", {0x20});
  Put(font, "same1", {0x41, 0x20});
  PutEmptySlot(font);

  const std::vector<std::string> names = NamesAfter(font, OrderByUnicode(font));
  EXPECT_EQ(names.front(), ".notdef");
  EXPECT_EQ(names[1], "same2");
  EXPECT_EQ(names[2], "same1");
  EXPECT_EQ(names.back(), "-");
  // Values ascend; the glyphs without values follow in their old order.
  uint16_t previous = 0;
  for (int32_t i = 1; i <= 22; ++i) {
    const GLYPH* g = font.GetGlyph(i);
    ASSERT_GT(g->UnicodeCount(), 0) << i;
    EXPECT_GE(g->GetUnicode(0), previous) << i;
    previous = g->GetUnicode(0);
  }
  EXPECT_EQ(std::vector<std::string>(names.begin() + 23, names.end() - 1), valueless);

  // A second run finds everything in place.
  EXPECT_EQ(OrderByUnicode(font), Identity(font.GlyphCount()));
}

TEST(FontCommandRules, ByEncodingWalksTheCodes) {
  // Glyph 0 is not ".notdef": it goes to its code like any other glyph.
  FONT font(0);
  font.encoding = std::make_unique<ENCODING>();
  for (const char* name : {"space", "A", "B", "C"}) {
    int code = name[1] ? 32 : name[0];
    font.encoding->SetName(code, name);
  }
  Put(font, "C");
  Put(font, "extra");
  Put(font, "A");
  Put(font, ".notdef");
  Put(font, "space");
  EXPECT_TRUE(OrderByEncoding(font).empty()) << "no code map yet";
  font.BuildNamesCodeMap();
  EXPECT_EQ(NamesAfter(font, OrderByEncoding(font)),
            (std::vector<std::string>{".notdef", "space", "A", "C", "extra"}));
  font.BuildNamesCodeMap();
  EXPECT_EQ(OrderByEncoding(font), Identity(font.GlyphCount()));

  // Glyphs no code shows keep their order behind the shown ones.
  FONT ranged(0);
  Put(ranged, "z");
  Put(ranged, "b", {0x62});
  Put(ranged, "a", {0x61});
  Put(ranged, "far", {0x3000});
  ranged.chart_mode = FONT::kUnicodeRangeMode;
  ranged.BuildUnicodeCodeMap(0x60, 0x6F, nullptr);
  std::vector<int32_t> order = OrderByEncoding(ranged);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[1], 1);
}

TEST(FontCommandRules, MarksChangeEachGlyphOnceAtItsFirstCell) {
  FONT font(0);
  Put(font, "a", {0x61, 0x62});
  Put(font, "c", {0x63})->mark = 170;
  Put(font, "d", {0x64});
  font.chart_mode = FONT::kUnicodeRangeMode;
  font.BuildUnicodeCodeMap(0x60, 0x6F, nullptr);
  // Cells 1 and 2 show "a"; 3 "c" already blue; 4 "d"; 5 nothing.
  EXPECT_EQ(ApplyMark(font, {1, 2, 3, 4, 5}, 170), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(font.GetGlyph(0)->mark, 170);
  EXPECT_EQ(font.GetGlyph(2)->mark, 170);
  EXPECT_EQ(font.modified, 1);
  font.modified = 0;
  EXPECT_TRUE(ApplyMark(font, {1, 2, 3}, 170).empty());
  EXPECT_EQ(font.modified, 0);
  EXPECT_EQ(GlyphsAtCells(font, {2, 1, 5, 3}), (std::vector<int32_t>{0, 1}));
}

TEST(FontCommandRules, BackgroundFilesAreNumberedByCellOrUnicode) {
  FONT font(0);
  font.encoding = std::make_unique<ENCODING>();
  font.encoding->SetName('A', "A");
  font.encoding->SetName('B', "B");
  font.encoding->FillEmptySlots();
  Put(font, "A", {0x41});
  Put(font, "B");
  Put(font, "plain");
  Put(font, "x");
  Put(font, "y", {0x1F600 & 0xFFFF});
  for (int32_t i : {0, 1, 3, 4}) {
    font.GetGlyph(i)->image.Create(4, 4);
    font.GetGlyph(i)->image.Fill(0);
  }
  font.BuildNamesCodeMap();
  const int32_t x = font.FindCodeOfGlyph(3);
  const int32_t y = font.FindCodeOfGlyph(4);
  const int32_t plain = font.FindCodeOfGlyph(2);
  const std::vector<int32_t> cells = {'A', 'B', plain, x, y, 7};

  struct Case {
    const char* path;
    bool byUnicode;
    std::vector<std::string> files;
  };
  const std::string xs = std::to_string(x);
  const std::string ys = std::to_string(y);
  const Case cases[] = {
      {"/out/back.bmp",
       false,
       {"/out/back065.bmp", "/out/back066.bmp", "/out/back" + xs + ".bmp",
        "/out/back" + ys + ".bmp"}},
      {"/out/back.bmp",
       true,
       {"/out/back0041.bmp", "/out/backE000.bmp", "/out/backE001.bmp", "/out/backF600.bmp"}},
      // The extension is the last element's; a percent sign is text.
      {"/o.d/100%s",
       false,
       {"/o.d/100%s065", "/o.d/100%s066", "/o.d/100%s" + xs, "/o.d/100%s" + ys}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> files;
    for (const BackgroundFile& file : BackgroundFiles(font, cells, c.path, c.byUnicode))
      files.push_back(file.path);
    EXPECT_EQ(files, c.files);
  }
  EXPECT_EQ(NumberedFileName("a.b", 7, false), "a007.b");
  EXPECT_EQ(NumberedFileName("a.b", 0x12345, true), "a12345.b");
}

TEST(FontCommandRules, AGlyphWithoutValuesGoesWithItsOwnCellInTheUnicodeModes) {
  // The glyph shows at a private-use cell behind the range; deleting that
  // cell removes it, so the warning counts it.
  FONT font(0);
  Put(font, "a", {0x61});
  Put(font, "none");
  font.chart_mode = FONT::kUnicodeRangeMode;
  font.BuildUnicodeCodeMap(0x60, 0x6F, nullptr);
  const int32_t cell = font.FindCodeOfGlyph(1);
  ASSERT_GE(cell, 16);
  EXPECT_EQ(GlyphsReplacedAt(font, {1, cell}), (std::vector<int32_t>{0, 1}));
}

}  // namespace
