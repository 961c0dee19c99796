// The glyph picker's search: a kind of query, a condition and a value, run
// over a font's glyphs. Plain logic without windows: the picker dialog shows
// what it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/weightvector.h"

class FONT;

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

// The condition labels' string ids of a type, in list order.
std::vector<int32_t> QueryConditions(int type);
// The condition a type keeps when the user switches to it.
int ClampQueryCondition(int type, int condition);

// The matching glyph indexes in font order (a glyph once per matching
// Unicode value), at most kMaxQueryRows, each let in by accept (null: all).
std::vector<int32_t> RunGlyphQuery(const FONT* font, const GLYPH_QUERY& query,
                                   const std::function<bool(int32_t)>& accept);
