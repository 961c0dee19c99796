// Editing the glyph table: removing, deleting at font-window codes,
// reordering, swapping and moving glyphs, the remap table that name and
// Unicode operations use to follow glyphs while they delete some, adding empty
// glyphs, and dropping the cached chart cell images.
//
// A glyph's index is its identity everywhere, so every edit here renumbers all
// holders of indexes together: the undo history, the collection, each glyph's
// kerning keys and components, the code maps and the sorted name index, and
// tells the listeners.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/undo.h"

namespace {

// Flag of GLYPH::RemapGlyphs and GLYPH::RemoveKerningRange: a component whose
// glyph goes is turned into outlines instead of being dropped.
constexpr int kDecomposeRemoved = 2;

// The collection through an old-to-new table. Entries the table does not
// cover name no glyph of the font and are dropped rather than read past the
// table's end.
void RemapCollection(FONT& font, const std::vector<int32_t>& table) {
  int32_t highest = -1;
  for (int32_t i = 0; i < font.collection.count; ++i)
    highest = std::max(highest, font.collection.data()[i]);
  if (highest < int32_t(table.size())) {
    font.CollectionRemap(table.data());
    return;
  }
  std::vector<int32_t> wide(table);
  wide.resize(size_t(highest) + 1, -1);
  font.CollectionRemap(wide.data());
}

// The maps of the current font-window mode through an old-to-new table: the
// code map of the names mode holds glyph indexes, the Unicode modes hold them
// in the Unicode-to-glyph table; in the index mode code i always shows glyph i.
// Entries outside the table are not glyph indexes of the font and stay.
void RenumberCodeMaps(FONT& font, const std::vector<int32_t>& table) {
  if (!font.code_map_built) return;
  const int32_t n = int32_t(table.size());
  auto through = [&](int32_t& entry) {
    if (entry >= 0 && entry < n) entry = table[size_t(entry)];
  };
  if (font.chart_mode == FONT::kNamesMode) {
    std::for_each(font.code_map.data(), font.code_map.data() + font.code_map.count, through);
  } else if (font.IsUnicodeChartMode() && font.unicode_map) {
    std::for_each(font.unicode_map.get(), font.unicode_map.get() + 65536, through);
  }
}

void SwapEntries(int32_t* first, int32_t* end, int32_t a, int32_t b) {
  for (int32_t* p = first; p != end; ++p) {
    if (*p == a)
      *p = b;
    else if (*p == b)
      *p = a;
  }
}

}  // namespace

int FONT::RemoveGlyphs(int32_t first, int32_t last) {
  const int32_t n = glyphs.count;
  if (first < 0 || first > last || last >= n) return 0;
  const int32_t removed = last - first + 1;

  if (undo) undo->OnGlyphsRemoved(first, last);
  CollectionRemoveRange(first, last);
  InvalidateNameIndex();

  // Components of the glyphs that go become outlines while those glyphs are
  // still in the table to be copied from.
  GLYPH** slots = glyphs.data();
  for (int32_t i = 0; i < n; ++i)
    if (slots[i]) slots[i]->RemoveKerningRange(first, last, &glyphs, kDecomposeRemoved);

  for (int32_t i = first; i <= last; ++i) {
    if (!slots[i]) continue;
    NotifyGlyphRemoved(i);
    delete slots[i];
    slots[i] = nullptr;
  }

  // The code maps are the callers' to update: they unmap the glyphs or have
  // the font window rebuild its cells.
  if (n - removed == 0)
    glyphs.RemoveAll();
  else
    glyphs.RemoveAt(first, removed, true);
  return 1;
}

int FONT::DeleteCodes(int32_t firstCode, int32_t lastCode, const uint32_t* chosen,
                      int32_t chosenWords) {
  // The bit set must reach the last code asked for; a shorter one would be
  // read past its end.
  if (chosen && firstCode <= lastCode && lastCode >= 0 && lastCode / 32 >= chosenWords) return 0;
  InvalidateNameIndex();
  const int32_t n = glyphs.count;
  GLYPH** slots = glyphs.data();
  const bool unicodeMode = IsUnicodeChartMode();

  // Each glyph counts the cells still showing it: one in the names and index
  // modes, one per Unicode value in the Unicode modes. It goes when the count
  // reaches zero, so a glyph shown in several cells survives until all of
  // them are deleted and meanwhile only loses the deleted cells' values.
  for (int32_t i = 0; i < n; ++i)
    if (slots[i]) slots[i]->workA = unicodeMode ? std::max(slots[i]->UnicodeCount(), 1) : 1;

  const int32_t from = std::max(firstCode, 0);
  const int32_t to = std::min(lastCode, code_map.count - 1);
  for (int32_t c = from; c <= to; ++c) {
    if (chosen && !(chosen[c >> 5] & (uint32_t(1) << (c & 31)))) continue;
    const int32_t g = GlyphIndexAtCode(c);
    if (g < 0 || g >= n || !slots[g]) continue;
    GLYPH* glyph = slots[g];
    if (unicodeMode && glyph->workA > 1) {
      const int32_t value = code_map.data()[c];
      const int k = value >= 0 && value <= 0xFFFF ? glyph->FindUnicode(uint16_t(value)) : -1;
      glyph->RemoveUnicodeAt(k >= 0 ? k : 0);
    }
    --glyph->workA;
  }

  // Survivors keep their order; an empty slot shows at no code and stays.
  std::vector<int32_t> table(size_t(n), -1);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i)
    if (!slots[i] || slots[i]->workA > 0) table[size_t(i)] = kept++;

  for (int32_t i = 0; i < n; ++i)
    if (slots[i] && table[size_t(i)] >= 0)
      slots[i]->RemapGlyphs(table.data(), n, &glyphs, kDecomposeRemoved);
  if (undo) undo->RemapOrDrop(table.data(), n);
  RemapCollection(*this, table);

  // New indexes never exceed old ones, so one forward pass compacts in place.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = table[size_t(i)];
    if (j < 0)
      delete slots[i];
    else
      slots[j] = slots[i];
  }
  if (kept == 0)
    glyphs.RemoveAll();
  else
    glyphs.RemoveAt(kept, n - kept, true);

  NotifyGlyphsRemapped(table.data(), int32_t(table.size()));
  for (int32_t i = 0; i < n; ++i)
    if (table[size_t(i)] != i) NotifyGlyphMoved(i, table[size_t(i)]);
  // The code map still describes the old table: the caller rebuilds it.
  return 1;
}

int FONT::ReorderGlyphs(const int32_t* order, int32_t count) {
  const int32_t n = glyphs.count;
  // One entry per glyph, no more and no fewer: an order made for another
  // glyph count is not a permutation of this table.
  if (!order || count != n) return 0;

  // inverse[old] = new. A negative order entry leaves its slot empty; the old
  // glyph that no entry names is then removed (inverse -1) like any deleted
  // glyph. Anything else that is not a permutation is refused untouched.
  std::vector<int32_t> inverse(size_t(n), -1);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t old = order[i];
    if (old < 0) continue;
    if (old >= n || inverse[size_t(old)] >= 0) return 0;
    inverse[size_t(old)] = i;
  }
  GLYPH** slots = glyphs.data();
  bool dropsGlyphs = false;
  for (int32_t i = 0; i < n; ++i)
    if (inverse[size_t(i)] < 0) dropsGlyphs = true;

  if (undo) {
    if (dropsGlyphs)
      undo->RemapOrDrop(inverse.data(), n);
    else
      undo->RemapGlyphs(inverse.data(), n);
  }
  RemapCollection(*this, inverse);
  for (int32_t i = 0; i < n; ++i)
    if (slots[i] && inverse[size_t(i)] >= 0)
      slots[i]->RemapGlyphs(inverse.data(), n, &glyphs, kDecomposeRemoved);
  RenumberCodeMaps(*this, inverse);
  InvalidateNameIndex();

  std::vector<GLYPH*> reordered(size_t(n), nullptr);
  for (int32_t i = 0; i < n; ++i)
    if (order[i] >= 0) reordered[size_t(i)] = slots[order[i]];
  for (int32_t i = 0; i < n; ++i)
    if (inverse[size_t(i)] < 0) delete slots[i];
  std::copy(reordered.begin(), reordered.end(), slots);

  NotifyGlyphsRemapped(inverse.data(), int32_t(inverse.size()));
  return 1;
}

int FONT::SwapGlyphs(int32_t a, int32_t b) {
  const int32_t n = glyphs.count;
  if (a < 0 || a >= n || b < 0 || b >= n) return 0;
  if (a == b) return 1;

  if (undo) undo->SwapGlyphs(a, b);
  InvalidateNameIndex();
  SwapEntries(collection.data(), collection.data() + collection.count, a, b);
  GLYPH** slots = glyphs.data();
  for (int32_t i = 0; i < n; ++i)
    if (slots[i]) slots[i]->SwapGlyphIndexes(a, b);
  std::swap(slots[a], slots[b]);

  if (code_map_built) {
    if (chart_mode == kNamesMode)
      SwapEntries(code_map.data(), code_map.data() + code_map.count, a, b);
    else if (IsUnicodeChartMode() && unicode_map)
      SwapEntries(unicode_map.get(), unicode_map.get() + 65536, a, b);
  }

  // Through a spare index, so that a listener that keeps glyph indexes never
  // sees two glyphs share one.
  const int32_t spare = n;
  GLYPH* none = nullptr;
  glyphs.Append(&none, 1);
  NotifyGlyphMoved(a, spare);
  NotifyGlyphMoved(b, a);
  NotifyGlyphMoved(spare, b);
  glyphs.RemoveAt(spare, 1, false);
  return 1;
}

int FONT::MoveGlyphIndex(int32_t from, int32_t to, int /*flags*/) {
  const int32_t n = glyphs.count;
  if (from < 0 || from >= n || to < 0 || to >= n) return 0;
  if (from == to) return 1;

  // Old index to new: the glyph at `from` lands at `to`, the ones between
  // close up towards `from`.
  std::vector<int32_t> table(static_cast<size_t>(n));
  std::iota(table.begin(), table.end(), 0);
  const int32_t step = from < to ? -1 : 1;
  for (int32_t i = std::min(from, to); i <= std::max(from, to); ++i)
    table[size_t(i)] = i + step;
  table[size_t(from)] = to;

  GLYPH** slots = glyphs.data();
  for (int32_t i = 0; i < n; ++i)
    if (slots[i]) slots[i]->RemapGlyphIndexes(table.data(), n);
  if (undo) undo->RemapGlyphs(table.data(), n);
  RemapCollection(*this, table);
  InvalidateNameIndex();
  // In the index mode code i keeps showing index i; the other modes are kept
  // in step so that scripts may move glyphs in any mode.
  RenumberCodeMaps(*this, table);

  if (from < to)
    std::rotate(slots + from, slots + from + 1, slots + to + 1);
  else
    std::rotate(slots + to, slots + from, slots + from + 1);

  NotifyGlyphMoved(from, to);
  for (int32_t i = from - step; i != to - step; i -= step)
    NotifyGlyphMoved(i, i + step);
  return 1;
}

void FONT::BeginGlyphRemap() {
  glyph_remap.assign(size_t(glyphs.count), 0);
  std::iota(glyph_remap.begin(), glyph_remap.end(), 0);
}

void FONT::EndGlyphRemap() {
  std::vector<int32_t>().swap(glyph_remap);
}

int32_t FONT::ResetGlyphRemap() {
  std::iota(glyph_remap.begin(), glyph_remap.end(), 0);
  return int32_t(glyph_remap.size());
}

int32_t FONT::RemappedGlyphIndex(int32_t oldIndex) const {
  if (oldIndex < 0 || size_t(oldIndex) >= glyph_remap.size()) return -1;
  return glyph_remap[size_t(oldIndex)];
}

void FONT::MarkGlyphRemoved(int32_t oldIndex) {
  if (oldIndex < 0 || size_t(oldIndex) >= glyph_remap.size()) return;
  // Marking a glyph twice must not move the others down a second time.
  if (glyph_remap[size_t(oldIndex)] < 0) return;
  glyph_remap[size_t(oldIndex)] = -1;
  for (size_t i = size_t(oldIndex) + 1; i < glyph_remap.size(); ++i)
    if (glyph_remap[i] >= 0) --glyph_remap[i];
}

void FONT::NotifyRemappedMoves() {
  for (size_t i = 0; i < glyph_remap.size(); ++i)
    if (glyph_remap[i] != int32_t(i)) NotifyGlyphMoved(int32_t(i), glyph_remap[i]);
}

void FONT::ReplaceGlyphInPlace(int32_t e, GLYPH* glyph) {
  if (e < 0 || e >= glyphs.count) return;
  GLYPH* old = glyphs.data()[e];
  std::vector<int32_t> keepAllBut(size_t(glyphs.count));
  for (int32_t k = 0; k < glyphs.count; ++k) keepAllBut[size_t(k)] = k;
  keepAllBut[size_t(e)] = -1;
  auto dropReferences = [&](GLYPH* g) {
    // Flag 2: components made of the old glyph are decomposed, not dropped.
    if (g && (g->HasComponent(e) || g->FindKerningPair(e) >= 0))
      g->RemapGlyphs(keepAllBut.data(), glyphs.count, &glyphs, 2);
  };
  for (int32_t k = 0; k < glyphs.count; ++k)
    if (k != e) dropReferences(glyphs.data()[k]);
  dropReferences(glyph);
  if (old) NotifyGlyphRemoved(e);
  // The old glyph's states must not be restored into the new one; the entries
  // of other glyphs keep their indexes.
  if (undo) undo->DiscardEntries(e, 0);
  int32_t kept = 0;
  for (int32_t i = 0; i < collection.count; ++i)
    if (collection.data()[i] != e) collection.data()[kept++] = collection.data()[i];
  collection.RemoveAt(kept, collection.count - kept, true);
  glyphs.data()[e] = glyph;
  delete old;
  InvalidateNameIndex();
}

int32_t FONT::AddNewGlyph(const char* name, const int16_t* widths) {
  const int32_t masters =
      mm_space ? std::clamp(mm_space->master_count, 1, MMSPACE::kMaxMasters) : 1;
  auto* glyph = new GLYPH(masters);
  glyph->SetName(name);
  InvalidateNameIndex();
  if (widths)
    for (int32_t m = 0; m < masters; ++m)
      glyph->SetWidth(m, widths[m]);
  return AddGlyph(glyph, 0);
}

int32_t FONT::AddNewGlyphHalfEm(const char* name) {
  int16_t widths[MMSPACE::kMaxMasters];
  std::fill(std::begin(widths), std::end(widths), int16_t(info.upm >> 1));
  return AddNewGlyph(name, widths);
}

void FONT::FreeGlyphBitmapCache() {
  cell_bitmap_size = 0;
  GLYPH** slots = glyphs.data();
  for (int32_t i = 0; i < glyphs.count; ++i) {
    if (!slots[i]) continue;
    std::vector<uint8_t>().swap(slots[i]->previewCache);
    slots[i]->previewWidth = 0;
    slots[i]->previewHeight = 0;
  }
}
