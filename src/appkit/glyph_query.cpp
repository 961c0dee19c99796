#include "appkit/glyph_query.h"

#include <cstdio>
#include <limits>

#include "model/font.h"
#include "model/font_classes.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"

namespace {

// Conditions of the text kinds and of the numeric ones, by list position.
enum GlyphQueryTextCondition {
  kTextBeginsWith = 0,
  kTextEqualsTo = 1,
  kTextLessThan = 2,
  kTextMoreThan = 3
};
enum GlyphQueryNumberCondition { kNumberEqualsTo = 0, kNumberLessThan = 1, kNumberMoreThan = 2 };

bool GlyphQueryIsBlank(char c) {
  return c == ' ' || c == '\t';
}

int GlyphQueryHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One to four hexadecimal digits and nothing else, so that the range of the
// missing low digits is always a shift of 0 to 12 bits.
bool GlyphQueryParseHex(std::string_view text, uint32_t* value) {
  if (text.empty() || text.size() > 4) return false;
  uint32_t v = 0;
  for (char c : text) {
    const int d = GlyphQueryHexDigit(c);
    if (d < 0) return false;
    v = v * 16 + uint32_t(d);
  }
  *value = v;
  return true;
}

// The first UTF-16 code unit of UTF-8 text (a character beyond the basic
// plane gives its leading surrogate); -1 when the text is empty or does not
// start with a well-formed character.
int32_t GlyphQueryFirstUnit(std::string_view text) {
  if (text.empty()) return -1;
  const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(text[i])); };
  const uint32_t lead = byte(0);
  if (lead < 0x80) return int32_t(lead);
  size_t length = 0;
  uint32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else {
    return -1;
  }
  if (text.size() < length) return -1;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return -1;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  if (c >= 0x10000) return int32_t(0xD800 + ((c - 0x10000) >> 10));
  return int32_t(c);
}

bool GlyphQueryCompare(int32_t value, int condition, int32_t number) {
  switch (condition) {
    case kNumberEqualsTo:
      return value == number;
    case kNumberLessThan:
      return value < number;
    case kNumberMoreThan:
      return value > number;
    default:
      return false;
  }
}

bool GlyphQueryNameMatches(const GLYPH& glyph, int condition, std::string_view query) {
  const char* raw = glyph.Name();
  // string_view compares as unsigned bytes, which is the order of UTF-8 text.
  const std::string_view name = raw ? std::string_view(raw) : std::string_view();
  switch (condition) {
    case kTextBeginsWith:
      return name.starts_with(query);
    case kTextEqualsTo:
      return name == query;
    case kTextLessThan:
      return name < query;
    case kTextMoreThan:
      return name > query;
    default:
      return false;
  }
}

// The advance width blended by the weights, read as the x of the advance point.
int32_t GlyphQueryWidth(const GLYPH& glyph, const WEIGHTVECTOR& weights) {
  WEIGHTVECTOR limited = weights;
  // Weights beyond the glyph's masters have no metrics to blend.
  if (limited.count > glyph.Masters()) limited.count = glyph.Masters();
  static_assert(sizeof(GLYPH::METRIC) == sizeof(SPOINT));
  return limited.BlendPoint(reinterpret_cast<const SPOINT*>(glyph.Metrics())).x;
}

// The glyph's box with its components in font units; an empty box when
// there is nothing to measure (its bottom then reads 32767, its top -32767).
SRECT GlyphQueryBounds(const GLYPH& glyph, const FONT& font, const WEIGHTVECTOR& weights) {
  GEOMCONTEXT context;
  context.master = -1;
  context.weights = &weights;
  context.view = nullptr;
  context.gridX = 100;
  context.gridY = 100;
  SRECT box;
  glyph.GetBoundsWithComponents(context, &box, &font.glyphs, 0, 0);
  return box;
}

}  // namespace

std::vector<int32_t> QueryConditions(int type) {
  switch (type) {
    case kQueryName:
      return {kQueryBeginsWithText, kQueryEqualsToText, kQueryLessThanText, kQueryMoreThanText};
    case kQueryCode:
    case kQueryCharacter:
      return {kQueryEqualsToText};
    case kQueryUnicode:
      return {kQueryBeginsWithText, kQueryEqualsToText};
    case kQueryWidth:
    case kQueryBottom:
    case kQueryTop:
    case kQueryComponents:
      return {kQueryEqualsToText, kQueryLessThanText, kQueryMoreThanText};
    default:
      return {};
  }
}

int ClampQueryCondition(int type, int condition) {
  const int last = int(QueryConditions(type).size()) - 1;
  if (condition > last) condition = last;
  return condition < 0 ? 0 : condition;
}

std::vector<int32_t> RunGlyphQuery(const FONT* font, const GLYPH_QUERY& query,
                                   const std::function<bool(int32_t)>& accept) {
  std::vector<int32_t> rows;
  if (!font) return rows;
  const int type = query.type;
  if (QueryConditions(type).empty()) return rows;
  const int condition = ClampQueryCondition(type, query.condition);
  const std::string_view text = query.text;
  if (type <= kQueryUnicode && text.empty()) return rows;

  // Nothing happens for a missing glyph or once the list is full.
  const auto add = [&](int32_t index) {
    if (!font->GetGlyph(index) || int32_t(rows.size()) >= kMaxQueryRows) return;
    if (accept && !accept(index)) return;
    rows.push_back(index);
  };

  if (type == kQueryCode || type == kQueryCharacter) {
    int32_t index = -1;
    if (type == kQueryCode) {
      int32_t code = 0;
      if (!ParseQueryInteger(text, &code) || code < 0) return rows;
      index = font->GlyphIndexAtCode(code);
    } else {
      const int32_t code = GlyphQueryFirstUnit(text);
      if (code < 0) return rows;
      // The character lookup only reads the font; it takes it unqualified.
      index = CodeToGlyphIndex(const_cast<FONT*>(font), code);
    }
    if (index >= 0) add(index);
    return rows;
  }

  uint32_t low = 0;
  uint32_t high = 0;
  uint32_t parsed = 0;
  if (type == kQueryUnicode) {
    if (!GlyphQueryParseHex(text, &parsed)) return rows;
    const uint32_t shift = 4 * (4 - uint32_t(text.size()));
    low = parsed << shift;
    high = low + (1u << shift) - 1;
  }

  for (int32_t i = 0; i < font->GlyphCount() && int32_t(rows.size()) < kMaxQueryRows; ++i) {
    const GLYPH* glyph = font->GetGlyph(i);
    if (!glyph) continue;
    switch (type) {
      case kQueryName:
        if (GlyphQueryNameMatches(*glyph, condition, text)) add(i);
        break;
      case kQueryUnicode:
        for (int u = 0; u < glyph->UnicodeCount(); ++u) {
          const uint32_t value = glyph->GetUnicode(u);
          const bool match = condition == 0 ? (value >= low && value <= high) : value == parsed;
          if (match) add(i);
        }
        break;
      case kQueryWidth:
        if (GlyphQueryCompare(GlyphQueryWidth(*glyph, query.weights), condition, query.number))
          add(i);
        break;
      case kQueryBottom:
      case kQueryTop: {
        const SRECT box = GlyphQueryBounds(*glyph, *font, query.weights);
        const int32_t value = type == kQueryBottom ? box.yMin : box.yMax;
        if (GlyphQueryCompare(value, condition, query.number)) add(i);
        break;
      }
      case kQueryComponents: {
        const int32_t count = glyph->components ? glyph->components->count : 0;
        if (GlyphQueryCompare(count, condition, query.number)) add(i);
        break;
      }
      default:
        break;
    }
  }
  return rows;
}

WEIGHTVECTOR GlyphQueryWeights(const FONT* font, const double* designPosition) {
  WEIGHTVECTOR weights;  // one master, 1.0 on master 0
  if (font && font->mm_space && designPosition)
    font->mm_space->GetWeightVector(designPosition, weights);
  return weights;
}

bool ParseQueryInteger(std::string_view text, int32_t* value) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && GlyphQueryIsBlank(text[i]))
    ++i;
  while (end > i && GlyphQueryIsBlank(text[end - 1]))
    --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == end) return false;
  // Gathered as the negative value, whose range is the wider one.
  int64_t v = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 - (c - '0');
    if (v < int64_t(std::numeric_limits<int32_t>::min())) return false;
  }
  if (!negative) {
    if (-v > int64_t(std::numeric_limits<int32_t>::max())) return false;
    v = -v;
  }
  *value = int32_t(v);
  return true;
}

std::string QueryUnicodeColumn(const GLYPH* glyph) {
  if (!glyph || glyph->UnicodeCount() == 0) return "...";
  char text[8];
  std::snprintf(text, sizeof text, "%.4X", unsigned(glyph->GetUnicode(0)));
  return text;
}
