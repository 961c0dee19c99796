// The Kerning Information dialog's rules over the font's kerning pairs.
#include "editors/kerning_pairs.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "model/font.h"
#include "model/glyph.h"

namespace kerning_pairs {

namespace {

// Values outside 16 bits stop at the nearest limit instead of wrapping: 40000 becomes 32767, where
// a bare cast would give -25536.
int16_t Clamp16(int32_t value) {
  return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

// The view borrows the glyph's own name, so it must not outlive it; CollectRows copies it into
// strings for that reason. A missing glyph or name gives an empty view, which sorts before every
// other name.
std::string_view NameOf(const FONT& font, int32_t index) {
  const GLYPH* glyph = font.GetGlyph(index);
  const char* name = glyph ? glyph->Name() : nullptr;
  return name ? std::string_view(name) : std::string_view();
}

int Sign(int64_t d) {
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Byte by byte: a view compares its characters as unsigned bytes.
int CompareNames(std::string_view a, std::string_view b) {
  return Sign(a.compare(b));
}

struct RowKey {
  std::string_view left;
  std::string_view right;
  int32_t value = 0;
};

// Looks up names and value afresh from the font at each comparison, so the order follows edits
// made since the rows were collected. A missing left glyph yields empty names and value 0.
RowKey KeyOf(const FONT& font, int32_t master, int64_t data) {
  RowKey key;
  const int32_t left = RowLeft(data);
  const GLYPH* glyph = font.GetGlyph(left);
  if (!glyph) return key;
  key.left = NameOf(font, left);
  const int32_t pair = RowPair(data);
  key.right = NameOf(font, PairRight(*glyph, pair));
  key.value = PairValue(*glyph, pair, master);
  return key;
}

}  // namespace

bool IsOfferedName(const char* name) {
  if (!name || !name[0] || name[0] == '_') return false;
  if (std::strcmp(name, ".notdef") == 0 || std::strcmp(name, ".null") == 0) return false;
  if (std::strncmp(name, "null", 4) == 0) return false;
  // The test is on length and prefix alone, not on hex digits: "uni0041" is left out, and so is
  // "unicorn", while "uni00410042" is offered.
  if (std::strlen(name) == 7 && std::strncmp(name, "uni", 3) == 0) return false;
  return true;
}

std::vector<std::string> OfferedNames(const FONT& font) {
  std::vector<std::string> names;
  // The limit counts accepted names, not glyphs looked at, so skipped names use up none of it.
  for (int32_t i = 0; i < font.GlyphCount() && int(names.size()) < kMaxOfferedNames; ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    const char* name = glyph ? glyph->Name() : nullptr;
    if (IsOfferedName(name)) names.emplace_back(name);
  }
  return names;
}

int32_t PairCount(const GLYPH& glyph) {
  // The index checks in the functions below use this count, so keys without a value table cannot
  // be reached through them.
  return glyph.kerningValues ? glyph.kerningKeys.count : 0;
}

int32_t PairRight(const GLYPH& glyph, int32_t pair) {
  if (pair < 0 || pair >= PairCount(glyph)) return -1;
  return glyph.kerningKeys.data()[pair];
}

int32_t PairValue(const GLYPH& glyph, int32_t pair, int32_t master) {
  if (pair < 0 || pair >= PairCount(glyph)) return 0;
  return glyph.KerningValueAt(pair, master);
}

std::vector<PAIRROW> CollectRows(const FONT& font, int32_t master, int32_t only) {
  std::vector<PAIRROW> rows;
  const int32_t first = only >= 0 ? only : 0;
  // With `only` beyond the last glyph the range is empty: 5 in a font of 3 glyphs runs from 5 to 3
  // and gives no rows.
  const int32_t end = only >= 0 ? std::min(only + 1, font.GlyphCount()) : font.GlyphCount();
  for (int32_t left = first; left < end; ++left) {
    const GLYPH* glyph = font.GetGlyph(left);
    if (!glyph) continue;
    const int32_t count = PairCount(*glyph);
    for (int32_t pair = 0; pair < count; ++pair) {
      const int32_t right = PairRight(*glyph, pair);
      // Skipping a row does not renumber the rest: if pair 1 of three has no right glyph, the rows
      // carry pairs 0 and 2, still valid indexes for edits.
      if (!font.GetGlyph(right)) continue;
      PAIRROW row;
      row.left = left;
      row.pair = pair;
      row.right = right;
      row.leftName = std::string(NameOf(font, left));
      row.rightName = std::string(NameOf(font, right));
      row.value = PairValue(*glyph, pair, master);
      row.data = RowData(left, pair);
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

int ComparePairs(const FONT& font, int32_t master, int column, int64_t a, int64_t b) {
  if (column < 0 || column > 2) return Sign(a < b ? -1 : a > b ? 1 : 0);
  const RowKey x = KeyOf(font, master, a);
  const RowKey y = KeyOf(font, master, b);
  int order = 0;
  switch (column) {
    case 0:
      order = CompareNames(x.left, y.left);
      if (order == 0) order = CompareNames(x.right, y.right);
      break;
    case 1:
      order = CompareNames(x.right, y.right);
      if (order == 0) order = CompareNames(x.left, y.left);
      break;
    default:
      // Widened to 64 bits so that the difference of two 32-bit values cannot overflow and flip
      // the order.
      order = Sign(int64_t(x.value) - y.value);
      if (order == 0) order = CompareNames(x.left, y.left);
      if (order == 0) order = CompareNames(x.right, y.right);
      break;
  }
  // Columns 0 and 1 ignore the value, so duplicate pairs tie there even when their values differ.
  return order;
}

// Duplicates count separately, and so do pairs that CollectRows would list under a left glyph.
int32_t CountPairsTo(const FONT& font, int32_t right) {
  if (right < 0) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    if (!glyph) continue;
    const int32_t pairs = PairCount(*glyph);
    for (int32_t p = 0; p < pairs; ++p)
      if (glyph->kerningKeys.data()[p] == right) ++count;
  }
  return count;
}

int32_t CountNonZeroPairs(const FONT& font, int32_t master) {
  int32_t count = 0;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    if (!glyph) continue;
    const int32_t pairs = PairCount(*glyph);
    for (int32_t p = 0; p < pairs; ++p)
      if (PairValue(*glyph, p, master) != 0) ++count;
  }
  return count;
}

int32_t AppendPair(GLYPH* glyph, int32_t right, int32_t value, int32_t master) {
  if (!glyph) return -1;
  return glyph->AppendKerningPair(right, Clamp16(value), master);
}

bool DeletePair(GLYPH* glyph, int32_t pair) {
  if (!glyph || pair < 0 || pair >= PairCount(*glyph)) return false;
  if (PairCount(*glyph) == 1) {
    glyph->ClearKerning();
    return true;
  }
  // Later pairs of this glyph move down one index, so row data held for them must go through
  // ShiftedRowData.
  glyph->RemoveKerningPairAt(pair);
  return true;
}

int64_t ShiftedRowData(int64_t data, int32_t left, int32_t removed) {
  // With pair 2 of glyph 7 removed, its pair 3 becomes 2 and pair 1 stays. The removed row's own
  // data comes back unchanged and would then equal that of the old pair 3, so the caller has to
  // drop that row.
  if (RowLeft(data) != left || RowPair(data) <= removed) return data;
  return RowData(left, RowPair(data) - 1);
}

bool SetPairValue(GLYPH* glyph, int32_t pair, int32_t master, int32_t value) {
  if (!glyph || pair < 0 || pair >= PairCount(*glyph)) return false;
  return glyph->SetKerningValueAt(pair, master, Clamp16(value));
}

int32_t CleanPairs(FONT* font, const DuplicateAsker& ask) {
  if (!font) return 0;
  int32_t changedGlyphs = 0;
  bool removeAll = false;
  for (int32_t g = 0; g < font->GlyphCount(); ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || PairCount(*glyph) == 0) continue;
    bool changed = false;
    bool asked = false;
    // Starts from the answer for all glyphs; a plain Yes or No lasts only for this glyph.
    bool remove = removeAll;
    int32_t i = 0;
    while (i < glyph->kerningKeys.count) {
      // Zero pairs go before duplicates are sought, so a zero pair never displaces a real one:
      // with key 5 at 0 and again at -20, the first is removed and the second kept without a
      // question.
      if (glyph->IsZeroKerningAt(i)) {
        glyph->RemoveKerningPairAt(i);
        changed = true;
        // The next pair has moved into index i, so i must not advance.
        continue;
      }
      const int32_t key = glyph->kerningKeys.data()[i];
      int32_t j = i + 1;
      while (j < glyph->kerningKeys.count) {
        if (glyph->kerningKeys.data()[j] != key) {
          ++j;
          continue;
        }
        // Asked once per glyph, at its first duplicate, even if that later pair is zero in every
        // master. Without an asker the duplicates stay.
        if (!asked && !removeAll) {
          asked = true;
          const DuplicateAnswer answer = ask ? ask(g) : DuplicateAnswer::kNo;
          remove = answer != DuplicateAnswer::kNo;
          if (answer == DuplicateAnswer::kYesForAll) removeAll = true;
        }
        // No ends only this search; the outer loop goes on, so zero pairs further along are still
        // removed.
        if (!remove) break;
        // As above, j stays put, because the following pair now sits there.
        glyph->RemoveKerningPairAt(j);
        changed = true;
      }
      ++i;
    }
    if (glyph->kerningKeys.count == 0) {
      glyph->ClearKerning();
      changed = true;
    }
    // Counts glyphs, not pairs: one that lost three pairs adds 1.
    if (changed) ++changedGlyphs;
  }
  return changedGlyphs;
}

}  // namespace kerning_pairs
