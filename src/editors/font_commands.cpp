/*
 * Translates lists of chart cells into glyph indexes, and works out slot orders, mark changes and
 * numbered file names for a font the caller passes in. The functions that take cells go through
 * GlyphShownAt, so an index of 0 or more from it names a filled slot and can be dereferenced. The
 * sorts only return an order and leave the font alone. The two mark functions write to the font,
 * and set its modified flag only when some mark really changed.
 */
#include "editors/font_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include "model/font.h"
#include "model/glyph.h"

namespace font_commands_detail {

constexpr const char* kNotdef = ".notdef";
// The first number of a background saved for a glyph without Unicode value.
constexpr int32_t kFirstUnencodedNumber = 0xE000;
// What HasContent calls a background image.
constexpr uint32_t kImageContent = 0x40;

// An index out of range gives null just as an empty slot does, so one null test covers both.
// BackgroundFiles relies on this when it passes on a -1.
const GLYPH* GlyphAt(const FONT& font, int32_t index) {
  return index >= 0 && index < font.GlyphCount() ? font.glyphs.data()[index] : nullptr;
}

// Null glyphs and null names are accepted, so raw slots can be tested.
bool IsNotdef(const GLYPH* glyph) {
  const char* name = glyph ? glyph->Name() : nullptr;
  return name && std::strcmp(name, kNotdef) == 0;
}

// The identity order of the font's slots.
std::vector<int32_t> Identity(const FONT& font) {
  // The max keeps a negative count from turning into a huge size_t.
  std::vector<int32_t> order(size_t(std::max(font.GlyphCount(), 0)));
  std::iota(order.begin(), order.end(), 0);
  return order;
}

}  // namespace font_commands_detail

namespace fcd = font_commands_detail;

int32_t GlyphShownAt(const FONT* font, int32_t cell) {
  if (!font || cell < 0) return -1;
  const int32_t g = font->GlyphIndexAtCode(cell);
  // The code map may name a slot that is empty or out of range; that counts as no glyph.
  return fcd::GlyphAt(*font, g) ? g : -1;
}

std::vector<int32_t> OrderByName(const FONT& font) {
  std::vector<int32_t> order = fcd::Identity(font);
  // Rank 0 ".notdef", 1 named, 2 no glyph or no name.
  auto rank = [&font](int32_t i) {
    const GLYPH* g = fcd::GlyphAt(font, i);
    if (!g || !g->Name()) return 2;
    return fcd::IsNotdef(g) ? 0 : 1;
  };
  // strcmp is reached only when both ranks are 1, so neither name is null there. Slots "b",
  // nameless, ".notdef", "a" give the order 2, 3, 0, 1.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb) return ra < rb;
    if (ra != 1) return false;
    return std::strcmp(fcd::GlyphAt(font, a)->Name(), fcd::GlyphAt(font, b)->Name()) < 0;
  });
  return order;
}

std::vector<int32_t> OrderByUnicode(const FONT& font) {
  std::vector<int32_t> order = fcd::Identity(font);
  // Rank 0 ".notdef", 1 with a value, 2 without, 3 no glyph. Positions never
  // take part: among equal keys the stable sort keeps the current order.
  struct Key {
    int rank;
    uint16_t value;
  };
  // Keys are stored by slot index, and the values in order are slot indexes, so the comparator can
  // look them up while order is being rearranged.
  std::vector<Key> keys(order.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const GLYPH* g = fcd::GlyphAt(font, int32_t(i));
    if (!g)
      keys[i] = {3, 0};
    else if (fcd::IsNotdef(g))
      keys[i] = {0, 0};
    else if (g->UnicodeCount() > 0)
      keys[i] = {1, g->GetUnicode(0)};
    else
      keys[i] = {2, 0};
  }
  std::stable_sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) {
    const Key& ka = keys[size_t(a)];
    const Key& kb = keys[size_t(b)];
    if (ka.rank != kb.rank) return ka.rank < kb.rank;
    return ka.rank == 1 && ka.value < kb.value;
  });
  return order;
}

std::vector<int32_t> OrderByEncoding(const FONT& font) {
  if (!font.code_map_built) return {};
  const int32_t n = std::max(font.GlyphCount(), 0);
  std::vector<int32_t> order;
  order.reserve(size_t(n));
  std::vector<bool> placed(size_t(n), false);
  // Counts filled slots only, so the walk over the codes can stop once all of them are placed.
  int32_t glyphsLeft = 0;
  for (int32_t i = 0; i < n; ++i)
    if (fcd::GlyphAt(font, i)) ++glyphsLeft;
  // Refusing repeats keeps the result a permutation: a glyph shown at two codes is taken at the
  // lower one.
  auto place = [&](int32_t g) {
    if (g < 0 || g >= n || placed[size_t(g)] || !fcd::GlyphAt(font, g)) return;
    placed[size_t(g)] = true;
    order.push_back(g);
    --glyphsLeft;
  };
  // Only the first ".notdef" is moved to the front; a further one is placed by its code or with
  // the rest.
  for (int32_t i = 0; i < n; ++i)
    if (fcd::IsNotdef(fcd::GlyphAt(font, i))) {
      place(i);
      break;
    }
  // With ".notdef" in slot 1, code 65 showing slot 2 and code 66 showing slot 0, four filled slots
  // come out as 1, 2, 0, 3.
  for (int32_t c = 0; c <= font.last_code && glyphsLeft > 0; ++c)
    place(font.GlyphIndexAtCode(c));
  // Glyphs no code shows, and empty slots, keep their order behind.
  for (int32_t i = 0; i < n; ++i)
    if (!placed[size_t(i)]) order.push_back(i);
  return order;
}

std::vector<int32_t> GlyphsAtCells(const FONT& font, const std::vector<int32_t>& cells) {
  std::vector<int32_t> glyphs;
  std::unordered_set<int32_t> seen;
  for (int32_t cell : cells) {
    const int32_t g = GlyphShownAt(&font, cell);
    if (g >= 0 && seen.insert(g).second) glyphs.push_back(g);
  }
  return glyphs;
}

bool AnyGlyphAtCells(const FONT& font, const std::vector<int32_t>& cells,
                     const std::function<bool(int32_t index, const GLYPH& glyph)>& test) {
  // Stops at the first success; until then a glyph shown at several cells is tested once for each.
  for (int32_t cell : cells) {
    const int32_t g = GlyphShownAt(&font, cell);
    if (g >= 0 && test(g, *fcd::GlyphAt(font, g))) return true;
  }
  return false;
}

std::vector<int32_t> ApplyMark(FONT& font, const std::vector<int32_t>& cells, uint16_t mark) {
  std::vector<int32_t> changed;
  for (int32_t cell : cells) {
    const int32_t g = GlyphShownAt(&font, cell);
    if (g < 0) continue;
    GLYPH* glyph = font.glyphs.data()[g];
    // A glyph shown at several cells changes at the first of them only.
    if (glyph->mark == mark) continue;
    glyph->mark = mark;
    changed.push_back(cell);
  }
  if (!changed.empty()) font.modified = 1;
  return changed;
}

bool ApplyMarkToGlyphs(FONT& font, const std::vector<int32_t>& glyphs, uint16_t mark,
                       bool clearOthers) {
  bool changed = false;
  // Skipping equal marks means that applying the same mark again does not count as a change.
  const auto give = [&changed](GLYPH* glyph, uint16_t value) {
    if (glyph == nullptr || glyph->mark == value) return;
    glyph->mark = value;
    changed = true;
  };
  if (clearOthers) {
    // Listed glyphs are left out of the clearing. Setting them to 0 and then back to their old
    // mark would report a change where there is none.
    std::vector<char> listed(size_t(std::max(font.GlyphCount(), 0)), 0);
    for (int32_t g : glyphs)
      if (g >= 0 && size_t(g) < listed.size()) listed[size_t(g)] = 1;
    for (size_t g = 0; g < listed.size(); ++g)
      if (!listed[g]) give(font.GetGlyph(int32_t(g)), 0);
  }
  for (int32_t g : glyphs)
    give(font.GetGlyph(g), mark);
  if (changed) font.modified = 1;
  return changed;
}

std::string NumberedFileName(const std::string& path, int32_t number, bool hex) {
  // The extension begins at the last dot of the last path element.
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "v1.2/font" has no extension, so its number
  // goes at the end.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : std::string();
  // The widths are minimums, and a 32-bit number fits with room to spare. "a/b.png" with 65
  // becomes "a/b065.png", or "a/b0041.png" in hex.
  char digits[16];
  if (hex)
    std::snprintf(digits, sizeof digits, "%.4X", unsigned(number));
  else
    std::snprintf(digits, sizeof digits, "%.3d", int(number));
  return stem + digits + extension;
}

std::vector<BackgroundFile> BackgroundFiles(const FONT& font, const std::vector<int32_t>& cells,
                                            const std::string& path, bool byUnicode) {
  std::vector<BackgroundFile> files;
  int32_t unencoded = fcd::kFirstUnencodedNumber;
  for (int32_t cell : cells) {
    const int32_t g = GlyphShownAt(&font, cell);
    const GLYPH* glyph = fcd::GlyphAt(font, g);
    if (!glyph || !glyph->HasContent(fcd::kImageContent)) continue;
    int32_t number = cell;
    // The counter advances only for a glyph without a value, so those numbers run on without gaps.
    if (byUnicode) number = glyph->UnicodeCount() > 0 ? glyph->GetUnicode(0) : unencoded++;
    files.push_back({cell, g, NumberedFileName(path, number, byUnicode)});
  }
  return files;
}
