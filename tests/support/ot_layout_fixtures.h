// Fixtures of the layout model tests: big-endian table bytes assembled in the
// test, a font of named glyphs, and a glyph run made from names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_substitution.h"
#include "model/otglyphinfo.h"

namespace ottest {

// Table bytes written word by word. Offsets that are known only later are
// reserved with Hole() and filled with Patch().
class Bytes {
 public:
  Bytes& U16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& Words(std::initializer_list<uint32_t> words) {
    for (uint32_t w : words)
      U16(w);
    return *this;
  }
  Bytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  Bytes& Tag(const char* tag) {
    for (int i = 0; i < 4; ++i)
      b.push_back(uint8_t(tag[i]));
    return *this;
  }
  // Position of the next byte.
  uint32_t Here() const { return uint32_t(b.size()); }
  // Reserves a word and returns its position.
  uint32_t Hole() {
    const uint32_t at = Here();
    U16(0);
    return at;
  }
  void Patch(uint32_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
  }
  // Fills the hole at `at` with the distance from `base` to the next byte.
  void PatchHere(uint32_t at, uint32_t base) { Patch(at, Here() - base); }

  const uint8_t* data() const { return b.data(); }
  uint32_t size() const { return uint32_t(b.size()); }

  std::vector<uint8_t> b;
};

// A coverage table of format 1 listing the glyph indexes.
inline void Coverage1(Bytes& t, std::initializer_list<uint32_t> glyphs) {
  t.U16(1).U16(uint32_t(glyphs.size()));
  for (uint32_t g : glyphs)
    t.U16(g);
}

// Reads the subtable at the start of the bytes: 0, or the code it threw.
inline int32_t ReadSubtable(OT_LOOKUP_SUBTABLE& subtable, const Bytes& t, FONT* font) {
  BECURSOR cursor;
  cursor.Init(t.data(), t.size());
  try {
    subtable.Read(cursor, 0, font);
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
  return 0;
}

// A font of one-master glyphs with the given names, in order. An empty name
// leaves the glyph unnamed; a null slot is made with nullptr.
inline std::unique_ptr<FONT> FontOf(std::initializer_list<const char*> names) {
  auto font = std::make_unique<FONT>(0);
  for (const char* name : names) {
    auto* g = new GLYPH(1);
    if (name && *name) g->SetName(name);
    font->glyphs.Append(&g, 1);
  }
  font->InvalidateNameIndex();
  return font;
}

// Gives the glyph at index a layout class (1 base, 2 ligature, 3 mark, 4 component).
inline void SetGlyphType(FONT& font, int32_t index, int16_t type) {
  GLYPH* g = font.GetGlyph(index);
  if (!g->otData) g->otData = std::make_unique<OTGLYPHINFO>();
  g->otData->type = type;
}

// A glyph run of the font's glyphs, by name (index from the font).
inline void RunOf(OT_COVERAGE& run, FONT& font, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    int32_t index = -1;
    font.FindGlyphByName(name, &index, 0);
    OT_GLYPHREF ref;
    ref.SetFromFont(&font, index);
    run.Append(ref);
  }
}

// The names of a glyph list, separated by blanks.
inline std::string NamesOf(const OT_COVERAGE& list) {
  std::string s;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (i) s += ' ';
    s += list.At(i).name;
  }
  return s;
}

// The substitutions of the MORT lookup of layout data, as "from>to" names.
inline std::vector<std::string> MortRules(const OT_DATA& data) {
  std::vector<std::string> rules;
  const int32_t f = data.FindFeature("MORT");
  if (f < 0) return rules;
  for (int32_t l : data.features.data()[f]->lookups) {
    for (const OT_LOOKUP_SUBTABLE* s : data.lookups.data()[l]->subtables) {
      const auto* single = dynamic_cast<const OT_LSS_SINGLE*>(s);
      for (int32_t j = 0; single && j < single->input.Count(); ++j)
        rules.push_back(std::string(single->input.At(j).name) + ">" +
                        single->substitutes.At(j).name);
    }
  }
  return rules;
}

}  // namespace ottest
