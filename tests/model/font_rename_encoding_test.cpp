// Renaming the chart's glyphs after another encoding: the names follow the
// codes, a glyph that bore a wanted name is swapped or renamed, and nothing
// changes without both encodings.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

std::unique_ptr<ENCODING> Names(std::initializer_list<std::pair<int, const char*>> names) {
  auto e = std::make_unique<ENCODING>();
  for (auto [code, name] : names)
    e->SetName(code, name);
  return e;
}

// "a" at 'a', "b" at 'b', "c" at 'c', and "extra" beyond the encoding.
std::unique_ptr<FONT> ThreeLetters() {
  auto font = std::make_unique<FONT>(0);
  font->encoding = Names({{'a', "a"}, {'b', "b"}, {'c', "c"}});
  for (const char* name : {"a", "b", "c", "extra"}) {
    auto* g = new GLYPH(1);
    g->SetName(name);
    font->glyphs.Append(&g, 1);
  }
  font->BuildNamesCodeMap();
  return font;
}

std::vector<std::string> AllNames(const FONT& font) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    names.emplace_back(font.GetGlyph(i)->Name() ? font.GetGlyph(i)->Name() : "");
  return names;
}

TEST(FontRenameToEncoding, GlyphsTakeTheNamesOfTheirCodes) {
  struct Case {
    const char* what;
    int style;
    std::vector<std::string> names;
  };
  // 'a' shows glyph 0 and is to be called "b": glyph 1 ("b") gives its name
  // up. 'b' still shows glyph 1, to be called "x". 'c' keeps its name, and
  // the glyph beyond the encoding is left alone.
  const Case cases[] = {
      {"swapped", 1, {"b", "x", "c", "extra"}},
      {"generated", 0, {"b", "x", "c", "extra"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = ThreeLetters();
    const auto target = Names({{'a', "b"}, {'b', "x"}, {'c', "c"}});
    EXPECT_EQ(font->RenameToEncoding(target.get(), c.style), 1);
    EXPECT_EQ(AllNames(*font), c.names);
    EXPECT_EQ(font->modified, 1);
  }

  // The displaced glyph keeps a name no other glyph has: the old one when
  // swapping (any nonzero style), a made one otherwise.
  for (int style : {0, 1, 0x10001}) {
    SCOPED_TRACE(style);
    auto font = ThreeLetters();
    const auto target = Names({{'a', "c"}});
    ASSERT_EQ(font->RenameToEncoding(target.get(), style), 1);
    const std::vector<std::string> names = AllNames(*font);
    EXPECT_EQ(names[0], "c");
    if (style)
      EXPECT_EQ(names[2], "a");
    else
      EXPECT_TRUE(names[2] != "a" && names[2] != "c" && !names[2].empty()) << names[2];
    EXPECT_EQ(names[1], "b");
  }
}

TEST(FontRenameToEncoding, NothingChangesWithoutBothEncodings) {
  auto font = ThreeLetters();
  EXPECT_EQ(font->RenameToEncoding(nullptr, 1), 0);
  const auto target = Names({{'a', "z"}});
  font->encoding.reset();
  EXPECT_EQ(font->RenameToEncoding(target.get(), 1), 0);
  EXPECT_EQ(AllNames(*font), (std::vector<std::string>{"a", "b", "c", "extra"}));
  EXPECT_EQ(font->modified, 0);
}

}  // namespace
