// Renaming glyphs and replacing their Unicode values when other glyphs already
// use the name or a value, reencoding the first 256 font-window cells, removing
// the value a single cell shows, and making new unique glyph names.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"

namespace {

// Sequential numbers tried before random ones, and random numbers tried before
// counting on sequentially again (random numbers only reach 0..4096, so a font
// holding all of those names must still end).
constexpr int kSequentialTries = 17;
constexpr int kRandomTries = 64;

std::minstd_rand& NameRandom() {
  static std::minstd_rand engine;
  return engine;
}

// A random name number 0..4096: r * 4096 / 32767 for r in 0..32767.
int32_t RandomNameNumber() {
  const int32_t r = std::uniform_int_distribution<int32_t>(0, 32767)(NameRandom());
  return r * 4096 / 32767;
}

// Keeps a running name number inside the non-negative 32-bit range.
int64_t WrapNameNumber(int64_t n) {
  return n > std::numeric_limits<int32_t>::max() ? 0 : n;
}

// Reads a decimal width or precision; false when it exceeds what a glyph name
// can hold (which also keeps the value from overflowing).
bool ReadFieldDigits(const char*& p, std::string& format) {
  int value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    if (value > FONT::kGlyphNameSize) return false;
    format += *p++;
  }
  return true;
}

// The checked formatter behind FONT::FormatNumberPattern: false for any
// pattern that is not literal text, "%%" and exactly one integer conversion,
// and for a result that is empty or does not fit `size` bytes.
bool FormatThroughPattern(const char* pattern, int32_t number, char* out, size_t size) {
  std::string text;
  bool converted = false;
  const char* p = pattern;
  while (*p) {
    if (*p != '%') {
      text += *p++;
      continue;
    }
    ++p;
    if (*p == '%') {
      text += '%';
      ++p;
      continue;
    }
    if (converted) return false;
    // The conversion is rebuilt from the parts read, so what reaches snprintf
    // is exactly the checked form.
    std::string format = "%";
    bool alternate = false;
    while (*p && std::strchr("-+ #0", *p)) {
      alternate = alternate || *p == '#';
      format += *p++;
    }
    if (!ReadFieldDigits(p, format)) return false;
    if (*p == '.') {
      format += *p++;
      if (!ReadFieldDigits(p, format)) return false;
    }
    const char conversion = *p;
    if (conversion == '\0' || !std::strchr("diuxX", conversion)) return false;
    // '#' means something only for the hexadecimal conversions.
    if (alternate && conversion != 'x' && conversion != 'X') return false;
    format += conversion;
    ++p;
    char digits[2 * FONT::kGlyphNameSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (conversion == 'd' || conversion == 'i')
      std::snprintf(digits, sizeof digits, format.c_str(), int(number));
    else
      std::snprintf(digits, sizeof digits, format.c_str(), unsigned(uint32_t(number)));
#pragma GCC diagnostic pop
    text += digits;
    converted = true;
    if (text.size() >= size) return false;
  }
  if (!converted || text.empty() || text.size() >= size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// Removes one Unicode value from a glyph when the glyph carries it.
void RemoveUnicodeValue(GLYPH* g, uint16_t value) {
  const int at = g->FindUnicode(value);
  if (at >= 0) g->RemoveUnicodeAt(at);
}

}  // namespace

bool FONT::FormatNumberPattern(const char* pattern, int32_t number, char* out, size_t size) {
  if (!out || size == 0) return false;
  size = std::min(size, size_t(kGlyphNameSize));
  if (pattern && FormatThroughPattern(pattern, number, out, size)) return true;
  std::snprintf(out, size, "_%u", unsigned(uint32_t(number)));
  return false;
}

char* FONT::FormatGlyphName(int32_t number, char* out, int flag) {
  if (!out) return nullptr;
  if (number < 0) number = RandomNameNumber();
  if (flag) {
    std::snprintf(out, kGlyphNameSize, "_%.4Xh", unsigned(number));
    return out;
  }
  // A pattern written by a script may fill the field without a terminator.
  char pattern[sizeof name_pattern + 1] = {};
  std::memcpy(pattern, name_pattern, strnlen(name_pattern, sizeof name_pattern));
  FormatNumberPattern(pattern, number, out, kGlyphNameSize);
  return out;
}

int32_t FONT::MakeUniqueGlyphName(int32_t number, char* out, int flag) {
  if (!out) return number;
  int64_t n = number;
  FormatGlyphName(number, out, flag);
  NameRandom().seed(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
  int tries = 0;
  int32_t found = -1;
  while (FindGlyphByName(out, &found, 1)) {
    n = WrapNameNumber(n + 1);
    ++tries;
    const bool random = tries > kSequentialTries && tries <= kSequentialTries + kRandomTries;
    FormatGlyphName(random ? -1 : int32_t(n), out, flag);
  }
  return int32_t(WrapNameNumber(n + 1));
}

char* FONT::MakeUniqueCopyName(const char* source, char* out) {
  if (!out) return nullptr;
  // A copy first: out may be the buffer the source name lives in.
  const std::string name = source ? source : "";
  const size_t length = name.size();
  size_t baseLength = length;
  int64_t k = 1;
  if (length >= 4 && name[length - 4] == '.') {
    const char digits[4] = {name[length - 3], name[length - 2], name[length - 1], '\0'};
    int value = 0;
    if (std::sscanf(digits, "%d", &value) == 1) {
      baseLength = length - 4;
      k = int64_t(value) + 1;
    }
  }
  int32_t found = -1;
  for (;; ++k) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%.3lld", static_cast<long long>(k));
    const size_t suffixLength = std::strlen(suffix);
    // The base gives way so that the number always fits.
    const size_t keep = std::min(baseLength, size_t(kGlyphNameSize) - 1 - suffixLength);
    std::memcpy(out, name.data(), keep);
    std::memcpy(out + keep, suffix, suffixLength + 1);
    if (!FindGlyphByName(out, &found, 1)) return out;
  }
}

int FONT::SetGlyphNameAndUnicodes(int32_t index, const char* name, int count,
                                  const uint16_t* values, uint16_t flags) {
  if (!name || !GetGlyph(index)) return 0;
  int32_t t = index;
  const bool replace = (flags & kReplace) != 0;

  // Removes glyph o (the remap table has been started) and follows t.
  auto removeTracked = [&](int32_t o) {
    RemoveGlyphs(o, o);
    MarkGlyphRemoved(o);
    if (code_map_built) UnmapGlyph(o);
  };
  auto finishRemap = [&]() {
    t = RemappedGlyphIndex(t);
    NotifyRemappedMoves();
    EndGlyphRemap();
  };

  int32_t o = -1;
  if (FindGlyphByName(name, &o, 0) && o != t) {
    if (replace) {
      BeginGlyphRemap();
      removeTracked(o);
      finishRemap();
    } else {
      char unique[kGlyphNameSize];
      MakeUniqueGlyphName(o, unique, 0);
      glyphs.data()[o]->SetName(unique);
      InvalidateNameIndex();
    }
  }

  // The distinct values asked for, in order, as many as a glyph can hold.
  std::vector<uint16_t> wanted;
  for (int i = 0; values && i < count && int(wanted.size()) < GLYPH::kMaxUnicodes; ++i) {
    // 0 cannot be stored in a glyph.
    if (values[i] != 0 && std::find(wanted.begin(), wanted.end(), values[i]) == wanted.end())
      wanted.push_back(values[i]);
  }

  for (uint16_t v : wanted) {
    if (!ScanGlyphByUnicode(v, &o) || o == t) continue;
    GLYPH* other = glyphs.data()[o];
    if (replace) {
      BeginGlyphRemap();
      if (other->UnicodeCount() < 2)
        removeTracked(o);
      else
        RemoveUnicodeValue(other, v);
      finishRemap();
    } else {
      RemoveUnicodeValue(other, v);
    }
  }

  GLYPH* g = glyphs.data()[t];
  g->SetName(name);
  InvalidateNameIndex();
  g->ClearUnicodes();
  for (uint16_t v : wanted)
    g->AddUnicode(v);
  modified = 1;
  return 1;
}

int FONT::Reencode(const uint16_t* values, int32_t count, uint16_t flags) {
  constexpr int kCells = 256;
  if (!values || count != kCells || !unicode_map || !IsUnicodeChartMode()) return 0;
  // Everything is read before the first change: the glyphs that give up a new
  // value are the owners of the Unicode-to-glyph table as the call began.
  struct CELL {
    int32_t glyph = -1;
    int32_t oldValue = -1;
    int32_t owner = -1;
  };
  std::vector<CELL> cells(kCells);
  for (int32_t c = 0; c < kCells; ++c) {
    if (!GetGlyphByCode(c)) continue;
    cells[size_t(c)].glyph = GlyphIndexAtCode(c);
    cells[size_t(c)].oldValue = code_map[c];
    cells[size_t(c)].owner = unicode_map[values[c]];
  }
  for (int32_t c = 0; c < kCells; ++c) {
    const CELL& cell = cells[size_t(c)];
    GLYPH* g = GetGlyph(cell.glyph);
    if (!g) continue;
    const uint16_t oldValue = uint16_t(cell.oldValue);
    const uint16_t newValue = values[c];
    if (oldValue == newValue) continue;
    if (!(flags & kKeepOld)) {
      const int at = g->FindUnicode(oldValue);
      g->RemoveUnicodeAt(at >= 0 ? at : 0);
    }
    if (newValue == 0xFFFF) continue;
    g->AddUnicode(newValue);
    // The glyph itself keeps a value it is given.
    GLYPH* p = cell.owner != cell.glyph ? GetGlyph(cell.owner) : nullptr;
    if (!p) continue;
    if (p->UnicodeCount() < 2)
      p->ClearUnicodes();
    else
      RemoveUnicodeValue(p, newValue);
  }
  modified = 1;
  return 1;
}

int32_t FONT::RemoveUnicodeAt(int32_t code) {
  if (code < 0 || !unicode_map || !IsUnicodeChartMode()) return -1;
  GLYPH* g = GetGlyphByCode(code);
  if (!g) return -1;
  const int32_t index = GlyphIndexAtCode(code);
  const int32_t value = code_map[code];
  RemoveUnicodeValue(g, uint16_t(value));
  if (code >= cell_count) {
    // An extra cell shows the glyph because of this value; it must not go on
    // showing it under a value the glyph no longer has.
    if (unicode_map[value] == index) unicode_map[value] = -1;
    if (g->UnicodeCount() > 0) {
      RemoveCode(code);  // the glyph is still shown at its other values
      return index;
    }
    const int32_t v = FirstFreePrivateUse();
    if (v < 0) {
      RemoveCode(code);  // no private-use value left: the glyph stays unmapped
      return index;
    }
    code_map[code] = v;
    unicode_map[v] = index;
    return index;
  }

  code_map[code] = -1;
  // The cell is gone, so the table no longer leads from its value to the glyph.
  if (unicode_map[value] == index) unicode_map[value] = -1;
  if (g->UnicodeCount() > 0) return index;
  // A glyph without any value still needs a cell of its own.
  const int32_t v = FirstFreePrivateUse();
  if (v < 0) return index;
  ++last_code;
  code_map[last_code] = v;
  unicode_map[v] = index;
  return index;
}
