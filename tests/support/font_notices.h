// Recording a font's change notices, and reading the glyph indexes its undo
// history and collection hold, for tests of operations that move glyphs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "model/font.h"
#include "model/undo.h"

namespace fixtures {

struct Notice {
  int code;
  std::vector<int32_t> values;  // the index, the {old, new} pair, or the table
  bool operator==(const Notice&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notice& n) {
  out << n.code << ":";
  for (int32_t v : n.values)
    out << " " << v;
  return out;
}

// A removal notice (code 1) and a move notice (code 2).
inline Notice Removed(int32_t index) {
  return {FONT::kGlyphRemoved, {index}};
}
inline Notice Moved(int32_t from, int32_t to) {
  return {FONT::kGlyphMoved, {from, to}};
}

// Records the font's notices until it goes out of scope; a code-3 table is read
// with the length its record gives, which must be the glyph count the font
// had when recording started.
struct Listener {
  FONT& font;
  std::vector<Notice> notices;
  std::vector<int32_t> countsSeen;  // the font's glyph count at each notice

  explicit Listener(FONT& f) : font(f) {
    const int32_t tableLength = font.glyphs.count;
    font.change_callback = [this, tableLength](int code, FONT* sender, intptr_t parameter) {
      countsSeen.push_back(sender->GlyphCount());
      if (code == FONT::kGlyphRemoved) {
        notices.push_back({code, {int32_t(parameter)}});
      } else if (code == FONT::kGlyphMoved) {
        const auto* pair = reinterpret_cast<const int32_t*>(parameter);
        notices.push_back({code, {pair[0], pair[1]}});
      } else {
        const auto* remap = reinterpret_cast<const GLYPH_REMAP*>(parameter);
        EXPECT_EQ(remap->count, tableLength);
        notices.push_back({code, std::vector<int32_t>(remap->table, remap->table + remap->count)});
      }
      return 0;
    };
  }
  ~Listener() { font.change_callback = nullptr; }
};

inline std::vector<int32_t> UndoGlyphs(const FONT& font) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < font.undo->Count(); ++i)
    out.push_back(font.undo->Entry(i).glyph);
  return out;
}

inline std::vector<int32_t> Collection(const FONT& font) {
  return std::vector<int32_t>(font.collection.data(),
                              font.collection.data() + font.collection.count);
}

}  // namespace fixtures
