// The glyph picker's search: a kind of query, a condition and a value, run
// over a font's glyphs. Plain logic without windows: the picker dialog shows
// what it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/weightvector.h"

class FONT;
class GLYPH;

// Kinds of search, in the order of the dialog's list.
enum GLYPH_QUERY_TYPE {
  kQueryName = 0,
  kQueryCode = 1,
  kQueryCharacter = 2,
  kQueryUnicode = 3,
  kQueryWidth = 4,
  kQueryBottom = 5,
  kQueryTop = 6,
  kQueryComponents = 7,
};

// The condition labels in the string table.
inline constexpr int32_t kQueryBeginsWithText = 4013;
inline constexpr int32_t kQueryEqualsToText = 4014;
inline constexpr int32_t kQueryLessThanText = 4015;
inline constexpr int32_t kQueryMoreThanText = 4020;

struct GLYPH_QUERY {
  int type = kQueryName;
  int condition = 0;   // index into the conditions of the type
  std::string text;    // the text field (UTF-8)
  int32_t number = 0;  // the number field
  // The weights the numeric kinds measure by (one master, 1.0 on master 0
  // unless the caller blends).
  WEIGHTVECTOR weights;
};

// At most this many rows are listed.
inline constexpr int32_t kMaxQueryRows = 301;

// The condition labels' string ids of a type, in list order; empty for a
// type that is not one of the list.
std::vector<int32_t> QueryConditions(int type);
// The condition a type keeps when the user switches to it: the same list
// index, held to the type's last condition.
int ClampQueryCondition(int type, int condition);

// The matching glyph indexes in font order (a glyph once per matching
// Unicode value), at most kMaxQueryRows, each let in by accept (null: all).
// A text query with an empty text, or one that does not parse, lists nothing.
std::vector<int32_t> RunGlyphQuery(const FONT* font, const GLYPH_QUERY& query,
                                   const std::function<bool(int32_t)>& accept);

// The weights the query measures by: one master at 1.0, or the font's blend
// at the design position (one value per axis) when the main window answers
// one (null when it does not). A font without a design space keeps the one
// master's weights whatever the position.
WEIGHTVECTOR GlyphQueryWeights(const FONT* font, const double* designPosition);

// A decimal integer, an optional sign and the digits, blanks around them
// allowed; false for anything else and for a value beyond int32_t. The
// number field and the "Code" query read their text this way.
bool ParseQueryInteger(std::string_view text, int32_t* value);

// The Unicode column of a glyph's row: its first value as four upper-case
// hexadecimal digits, or "..." when it has none (or there is no glyph).
std::string QueryUnicodeColumn(const GLYPH* glyph);
