// The kerning pairs as the Kerning Information dialog lists and edits them:
// the glyph names its name boxes offer, the rows of its pair list and their
// order, the counts it shows, the edits it makes (add, delete, change a
// value) and the clean-up it runs on OK. Plain functions over the font, so
// that every rule is tested without a window.
//
// A glyph's pairs are its kerning keys (the right glyphs) with one slot of
// values per key, one value per master. A glyph without a value table has
// no pairs, whatever keys it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FONT;
class GLYPH;

namespace kerning_pairs {

// The most names a name box offers; any other name can still be typed.
constexpr int kMaxOfferedNames = 500;

// Whether a glyph name is offered in the name boxes: not empty, not a
// private "_" name, not ".notdef" or ".null", not beginning with "null",
// and not a seven-character "uni" name.
bool IsOfferedName(const char* name);
// The names offered, in glyph order, at most kMaxOfferedNames of them.
std::vector<std::string> OfferedNames(const FONT& font);

// A row's data: the left glyph and the pair's index within it. The pair
// index has 32 bits of its own, so that no glyph's pairs spill into the
// next glyph's rows; ordering the data orders by left glyph, then pair.
constexpr int64_t RowData(int32_t left, int32_t pair) {
  return (int64_t(left) << 32) | int64_t(uint32_t(pair));
}
constexpr int32_t RowLeft(int64_t data) {
  return int32_t(data >> 32);
}
constexpr int32_t RowPair(int64_t data) {
  return int32_t(uint32_t(data & 0xFFFFFFFF));
}

// The number of pairs of a glyph (0 without a value table).
int32_t PairCount(const GLYPH& glyph);
// The right glyph of a pair, -1 when there is no such pair.
int32_t PairRight(const GLYPH& glyph, int32_t pair);
// The value of a pair for a master; 0 when the pair or its value is missing.
int32_t PairValue(const GLYPH& glyph, int32_t pair, int32_t master);

// One row of the pair list.
struct PAIRROW {
  int32_t left = -1;
  int32_t pair = -1;
  int32_t right = -1;
  std::string leftName;
  std::string rightName;
  int32_t value = 0;
  int64_t data = 0;
};

// The rows of every glyph of the font, or of glyph `only` alone (>= 0), in
// glyph and pair order; pairs whose right glyph the font lacks are left out.
std::vector<PAIRROW> CollectRows(const FONT& font, int32_t master, int32_t only);

// The order of two rows by a column, negative, 0 or positive as `a` sorts
// before, with or after `b`: column 0 the left name, then the right name;
// 1 the right name, then the left name; 2 the value for the master
// (smaller first), then the left name, then the right name; any other
// column the row data. Names are compared byte by byte.
int ComparePairs(const FONT& font, int32_t master, int column, int64_t a, int64_t b);

// The number of pairs in the font whose right glyph is `right`.
int32_t CountPairsTo(const FONT& font, int32_t right);
// The number of pairs in the font whose value for the master is not 0.
int32_t CountNonZeroPairs(const FONT& font, int32_t master);

// Appends a pair to the glyph with this right glyph, without looking for
// one it already has: its value for `master` is `value`, 0 for every other
// master. A glyph without a value table gets one, one value per master.
// Returns the new pair's index; -1, with nothing changed, for a right glyph
// below 0 or a master the glyph's values do not have.
int32_t AppendPair(GLYPH* glyph, int32_t right, int32_t value, int32_t master);
// Removes a pair (right glyph and values); the glyph's only pair takes the
// value table with it. False for a pair the glyph does not have.
bool DeletePair(GLYPH* glyph, int32_t pair);
// The row data of the glyph's rows after pair `removed` of glyph `left` is
// deleted: the glyph's later pairs move down by one; others stay.
int64_t ShiftedRowData(int64_t data, int32_t left, int32_t removed);
// Writes a pair's value for a master (held to 16 bits). False when the pair
// or the master is missing.
bool SetPairValue(GLYPH* glyph, int32_t pair, int32_t master, int32_t value);

// What the user answers when a glyph has two pairs with one right glyph.
enum class DuplicateAnswer { kYes, kNo, kYesForAll };
using DuplicateAsker = std::function<DuplicateAnswer(int32_t glyph)>;

// The clean-up on OK, for every glyph with pairs, pair by pair in order: a
// pair whose values are 0 in every master goes; otherwise the later pairs
// with the same right glyph are duplicates, and at the glyph's first one
// the asker is asked (never again after Yes for all): Yes removes the
// glyph's duplicates, keeping the first pair of each right glyph, No keeps
// them. A glyph left without pairs loses its value table. Returns the
// number of glyphs changed.
int32_t CleanPairs(FONT* font, const DuplicateAsker& ask);

}  // namespace kerning_pairs
