// The font window's code maps: which glyph each font-window code shows in the
// four chart modes, the lookups between codes, Unicode values, names and
// glyph indexes, and the two ways a glyph enters a font with respect to the
// maps (AddGlyph, and the Names-mode branch of InsertGlyphAtCode).
//
// Names and Index modes keep a glyph index per code; the Unicode modes keep a
// Unicode value per code and find the glyph through unicode_map. Both maps
// hold 32-bit entries with -1 for empty, so no glyph index or Unicode value
// (0xFFFF included) can be mistaken for an empty cell.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/program_options.h"
#include "model/undo.h"

namespace {

constexpr int32_t kUnicodeValues = 65536;
// Symbol fonts put their characters at U+F0xx; their unencoded glyphs start above.
constexpr int32_t kSymbolAreaFirst = 0xF000;
constexpr int32_t kSymbolPrivateFloor = 0xF0FF;

// The glyph's name, null for none or an empty one.
const char* NameOf(const GLYPH* g) {
  if (!g) return nullptr;
  const char* name = g->Name();
  return name && name[0] ? name : nullptr;
}

// The lowest index of a glyph other than `except` bearing the name, -1 when
// none. Linear on purpose: callers rename glyphs while they search.
int32_t FindNamedGlyph(const GLYPHTABLE& glyphs, const char* name, const GLYPH* except) {
  if (!name) return -1;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.data()[i];
    if (g && g != except) {
      const char* other = g->Name();
      if (other && std::strcmp(other, name) == 0) return i;
    }
  }
  return -1;
}

// The code-map entry of a code without growing the map; -1 beyond it.
int32_t CodeAt(const EXARRAY<int32_t>& map, int32_t code) {
  return code >= 0 && code < map.count ? map.data()[code] : -1;
}

bool Carries(const GLYPH* g, int32_t value) {
  return g && value >= 0 && value < kUnicodeValues && g->FindUnicode(uint16_t(value)) >= 0;
}

// The glyph's Unicode values in its order.
std::vector<int32_t> UnicodesOf(const GLYPH& g) {
  std::vector<int32_t> out;
  const int n = g.UnicodeCount();
  for (int i = 0; i < n; ++i)
    out.push_back(g.GetUnicode(i));
  return out;
}

// An encoding name that is only a placeholder: "_" and nothing but digits.
bool IsPlaceholderName(const char* name) {
  if (!name || name[0] != '_') return false;
  for (const char* p = name + 1; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Unicode modes: empties the chart cells and takes out the extra cells whose
// value `drop` selects; the remaining extra cells close up in order.
template <typename Drop>
void DropUnicodeCells(FONT& font, Drop drop) {
  EXARRAY<int32_t>& map = font.code_map;
  const int32_t chartEnd = std::min(font.cell_count, map.count);
  for (int32_t c = 0; c < chartEnd; ++c) {
    const int32_t v = map.data()[c];
    if (v >= 0 && drop(v)) map.data()[c] = -1;
  }
  const int32_t first = std::max(font.cell_count, 0);
  if (font.last_code < first) return;
  int32_t write = first;
  for (int32_t c = first; c <= font.last_code; ++c) {
    const int32_t v = CodeAt(map, c);
    if (v >= 0 && drop(v)) continue;
    if (write != c) map[write] = v;
    ++write;
  }
  for (int32_t c = write; c <= font.last_code && c < map.count; ++c)
    map.data()[c] = -1;
  font.last_code = write - 1;
}

// Unicode modes: glyph r is gone; its entries empty, higher indexes move down.
void RenumberUnicodeMapAfterRemoval(int32_t* unicodeMap, int32_t r) {
  for (int32_t v = 0; v < kUnicodeValues; ++v) {
    if (unicodeMap[v] == r)
      unicodeMap[v] = -1;
    else if (unicodeMap[v] > r)
      --unicodeMap[v];
  }
}

// The chart cell of a Unicode value in the current Unicode mode, -1 when the
// value lies outside the range or code page. A value listed twice in a code
// page has its higher cell, as the builder gives it.
int32_t ChartCellOfValue(const FONT& font, int32_t value) {
  if (font.chart_mode == FONT::kCodepageMode) {
    if (!font.codepage_table) return -1;
    for (int32_t c = std::min(font.cell_count, 256) - 1; c >= 0; --c)
      if (font.codepage_table[c] != 0xFFFF && font.codepage_table[c] == value) return c;
    return -1;
  }
  const int32_t cell = value - font.range_first;
  return cell >= 0 && cell < font.cell_count ? cell : -1;
}

// Gives every glyph without a name, or named "null", the name "_<n>" with the
// first n from its index upward that no glyph bears. This is the sequential
// part of MakeUniqueGlyphName with the default pattern, done with one set of
// the names in use instead of a sorted-index lookup per candidate, so a font
// full of unnamed glyphs costs one pass rather than an index rebuild per
// glyph. Returns the number of glyphs renamed.
int32_t NameUnnamedGlyphs(GLYPHTABLE& glyphs) {
  std::vector<int32_t> unnamed;
  std::unordered_set<std::string> used;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.data()[i];
    if (!g) continue;
    const char* name = NameOf(g);
    if (!name || std::strcmp(name, "null") == 0)
      unnamed.push_back(i);
    else
      used.insert(name);
  }
  for (const int32_t i : unnamed) {
    std::string name;
    for (int64_t n = i;; ++n) {
      name = "_" + std::to_string(n);
      if (!used.count(name)) break;
    }
    glyphs.data()[i]->SetName(name.c_str());
    used.insert(std::move(name));
  }
  return int32_t(unnamed.size());
}

}  // namespace

void FONT::RebuildCodeMap() {
  switch (chart_mode) {
    case kNamesMode:
      BuildNamesCodeMap();
      break;
    case kUnicodeRangeMode:
      BuildUnicodeCodeMap(range_first, range_last, nullptr);
      break;
    case kCodepageMode:
      BuildUnicodeCodeMap(range_first, range_last, codepage_table.get());
      break;
    case kIndexMode:
      BuildIndexCodeMap();
      break;
    default:
      break;
  }
}

void FONT::BuildNamesCodeMap() {
  code_map_built = 1;
  if (!encoding) {
    encoding = std::make_unique<ENCODING>();
    encoding_not_loaded = g_EncodingList.LoadEncoding(encoding.get(), 1, 1) ? 0 : 1;
  }
  // Counted after loading, so that every code the encoding gives lies among
  // the cells and never lands on an extra cell.
  cell_count = encoding->NameCount();

  const int32_t reserve = std::max(glyphs.count + 256, 1024);
  code_map.FillRange(0, code_map.count - 1, -1);
  code_map.ElementAtGrow(reserve - 1);

  if (NameUnnamedGlyphs(glyphs) > 0) {
    InvalidateNameIndex();
    modified = 1;
  }

  int32_t extra = 0;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.data()[i];
    if (!g) continue;
    int code = -1;
    if (encoding->FindCode(g->Name(), &code))
      code_map[code] = i;  // a later glyph of the same name takes the cell
    else
      code_map[cell_count + extra++] = i;
  }
  last_code = cell_count + extra - 1;
}

void FONT::BuildUnicodeCodeMap(uint16_t first, uint16_t last, const uint16_t* table) {
  code_map_built = 1;
  // Cell + 1 of each Unicode value of the chart, 0 for values outside it.
  std::vector<int32_t> cellOfValue(kUnicodeValues, 0);
  if (table) {
    chart_mode = kCodepageMode;
    if (table != codepage_table.get()) {
      auto copy = std::make_unique<uint16_t[]>(256);
      std::copy(table, table + 256, copy.get());
      codepage_table = std::move(copy);
    }
    table = codepage_table.get();
    range_first = 0;
    range_last = 255;
    cell_count = 256;
    for (int32_t c = 0; c < 256; ++c)
      if (table[c] != 0xFFFF) cellOfValue[table[c]] = c + 1;
  } else {
    chart_mode = kUnicodeRangeMode;
    codepage_table.reset();
    range_first = first;
    range_last = last;
    // A reversed range holds no cells.
    cell_count = std::max(int32_t(last) - int32_t(first) + 1, 0);
    for (int32_t u = first; u <= int32_t(last); ++u)
      cellOfValue[size_t(u)] = u - first + 1;
  }

  if (!unicode_map) unicode_map = std::make_unique<int32_t[]>(kUnicodeValues);
  std::fill(unicode_map.get(), unicode_map.get() + kUnicodeValues, -1);
  code_map.FillRange(0, code_map.count - 1, -1);

  int32_t sorting = g_Options->ChartSorting;
  if (sorting < 0 || sorting > 3) sorting = 0;
  const bool byValue = sorting <= 1;

  std::vector<int32_t> outside;                         // values outside the chart
  std::vector<std::pair<int32_t, int32_t>> placements;  // (glyph, value or -1)
  for (int32_t k = 0; k < glyphs.count; ++k) {
    const GLYPH* g = glyphs.data()[k];
    if (!g) continue;
    const int n = g->UnicodeCount();
    for (int i = 0; i < n; ++i) {
      const uint16_t u = g->GetUnicode(i);
      unicode_map[u] = k;  // a later glyph takes over a shared value
      if (cellOfValue[u] > 0)
        code_map[cellOfValue[u] - 1] = u;
      else if (byValue)
        outside.push_back(u);
      else
        placements.emplace_back(k, u);
    }
    if (n == 0) placements.emplace_back(k, -1);
  }
  if (byValue) std::sort(outside.begin(), outside.end());
  if (sorting == 3) {
    auto rank = [this](int32_t k) {
      const char* name = NameOf(glyphs.data()[k]);
      return !name ? 2 : std::strcmp(name, ".notdef") == 0 ? 0 : 1;
    };
    std::stable_sort(placements.begin(), placements.end(), [&](const auto& a, const auto& b) {
      const int ra = rank(a.first), rb = rank(b.first);
      if (ra != rb || ra != 1) return ra < rb;
      return std::strcmp(NameOf(glyphs.data()[a.first]), NameOf(glyphs.data()[b.first])) < 0;
    });
  }

  int32_t next = kPrivateUseFirst;
  if (info.ms_charset == 2) {
    int32_t highest = -1;
    for (int32_t v = kSymbolAreaFirst; v < kPrivateUseEnd; ++v)
      if (unicode_map[v] != -1) highest = v;
    next = std::max(highest, kSymbolPrivateFloor) + 1;
  }

  std::vector<int32_t> cells;
  cells.reserve(outside.size() + placements.size());
  auto placeGlyphs = [&] {
    for (const auto& [k, u] : placements) {
      if (u >= 0) {
        cells.push_back(u);
        continue;
      }
      while (next < kPrivateUseEnd && unicode_map[next] != -1)
        ++next;
      if (next >= kPrivateUseEnd) continue;  // out of private-use values: not shown
      unicode_map[next] = k;
      cells.push_back(next++);
    }
  };
  if (sorting == 1) cells.insert(cells.end(), outside.begin(), outside.end());
  placeGlyphs();
  if (sorting == 0) cells.insert(cells.end(), outside.begin(), outside.end());

  for (size_t i = 0; i < cells.size(); ++i)
    code_map[cell_count + int32_t(i)] = cells[i];
  last_code = cell_count + int32_t(cells.size()) - 1;
}

void FONT::BuildIndexCodeMap() {
  code_map_built = 1;
  cell_count = 0;
  for (int32_t i = 0; i < glyphs.count; ++i)
    code_map[i] = i;
  last_code = glyphs.count - 1;
}

int32_t FONT::GlyphIndexAtCode(int32_t code) const {
  if (code < 0 || !code_map_built || code >= code_map.count) return -1;
  const int32_t v = code_map.data()[code];
  switch (chart_mode) {
    case kNamesMode:
    case kIndexMode:
      return v < 0 ? -1 : v;
    case kUnicodeRangeMode:
    case kCodepageMode:
      if (v < 0 || v >= kUnicodeValues || !unicode_map) return -1;
      return unicode_map[v] < 0 ? -1 : unicode_map[v];
    default:
      return -1;
  }
}

GLYPH* FONT::GetGlyphByCode(int32_t code) const {
  if (code > last_code) return nullptr;
  const int32_t i = GlyphIndexAtCode(code);
  return i >= 0 && i < glyphs.count ? glyphs.data()[i] : nullptr;
}

int32_t FONT::ChartCodeToUnicode(int32_t code) const {
  if (code < 0 || code >= cell_count) return -1;
  if (chart_mode == kCodepageMode) {
    if (!codepage_table || code >= 256) return -1;
    const uint16_t u = codepage_table[code];
    return u == 0xFFFF ? -1 : u;
  }
  const int32_t u = int32_t(range_first) + code;
  return u < kUnicodeValues ? u : -1;
}

int32_t FONT::FindCodeOfGlyph(int32_t index) const {
  if (!code_map_built || index < 0) return -1;
  for (int32_t c = 0; c <= last_code; ++c)
    if (GlyphIndexAtCode(c) == index) return c;
  return -1;
}

int32_t FONT::FindGlyphForEncodingCode(int32_t code, const ENCODING* names) {
  if (!names || code < 0 || code >= cell_count) return -1;
  return FindNamedGlyph(glyphs, names->GetName(code), nullptr);
}

const char* FONT::GetNameAtCode(int32_t code) {
  if (const GLYPH* g = GetGlyphByCode(code)) return g->Name();
  switch (chart_mode) {
    case kIndexMode:
      return "";
    case kUnicodeRangeMode:
    case kCodepageMode: {
      const int32_t u = ChartCodeToUnicode(code);
      if (u < 0 || !g_NameTable) return nullptr;
      // One text per thread, replaced by the next call.
      thread_local std::string text;
      char buffer[256];
      if (!g_NameTable->UnicodeToName(buffer, sizeof buffer, u)) return nullptr;
      text = buffer;
      return text.c_str();
    }
    case kNamesMode: {
      if (!encoding) return nullptr;
      const char* name = encoding->GetName(code);
      return IsPlaceholderName(name) ? "***" : name;
    }
    default:
      return nullptr;
  }
}

void FONT::UnmapGlyph(int32_t removed) {
  if (!code_map_built || removed < 0) return;
  switch (chart_mode) {
    case kNamesMode: {
      const int32_t chartEnd = std::min(cell_count, code_map.count);
      for (int32_t c = 0; c < chartEnd; ++c) {
        int32_t& v = code_map.data()[c];
        if (v == removed)
          v = -1;
        else if (v > removed)
          --v;
      }
      const int32_t first = std::max(cell_count, 0);
      if (last_code < first) break;
      int32_t write = first;
      for (int32_t c = first; c <= last_code; ++c) {
        const int32_t v = CodeAt(code_map, c);
        if (v == removed) continue;
        code_map[write++] = v > removed ? v - 1 : v;
      }
      for (int32_t c = write; c <= last_code && c < code_map.count; ++c)
        code_map.data()[c] = -1;
      last_code = write - 1;
      break;
    }
    case kIndexMode:
      if (last_code >= 0) {
        // Code i keeps showing glyph i; the last code has no glyph any more.
        if (last_code < code_map.count) code_map.data()[last_code] = -1;
        --last_code;
      }
      break;
    case kUnicodeRangeMode:
    case kCodepageMode: {
      if (!unicode_map) break;
      const int32_t* map = unicode_map.get();
      DropUnicodeCells(*this, [&](int32_t v) { return v < kUnicodeValues && map[v] == removed; });
      RenumberUnicodeMapAfterRemoval(unicode_map.get(), removed);
      break;
    }
    default:
      break;
  }
}

int FONT::ApplyNamesToChart(const ENCODING* names, int keepNames) {
  if (!names || !encoding) return 0;
  char generated[kGlyphNameSize];
  for (int32_t c = 0; c < cell_count; ++c) {
    GLYPH* g = GetGlyphByCode(c);
    const char* wanted = names->GetName(c);
    // A code without a name leaves its glyph as it is: no glyph goes nameless.
    if (!g || !wanted) continue;
    const char* current = g->Name();
    if (current && std::strcmp(current, wanted) == 0) continue;
    const std::string oldName = current ? current : "";
    const int32_t h = FindNamedGlyph(glyphs, wanted, g);
    if (h >= 0) {
      if (keepNames && !oldName.empty()) {
        glyphs.data()[h]->SetName(oldName.c_str());
      } else {
        MakeUniqueGlyphName(h, generated, 0);
        glyphs.data()[h]->SetName(generated);
      }
      InvalidateNameIndex();
    }
    // `wanted` belongs to the names array, which no renaming touches.
    g->SetName(wanted);
    InvalidateNameIndex();
  }
  modified = 1;
  return 1;
}

int32_t FONT::FirstFreePrivateUse() const {
  if (!unicode_map) return kPrivateUseFirst;
  for (int32_t v = kPrivateUseFirst; v < kPrivateUseEnd; ++v)
    if (unicode_map[v] == -1) return v;
  return -1;
}

int32_t FONT::AddGlyph(GLYPH* glyph, uint16_t flags) {
  modified = 1;
  if (!glyph) return -1;
  char generated[kGlyphNameSize];

  if (!code_map_built) {
    glyphs.Append(&glyph, 1);
    InvalidateNameIndex();
    return glyphs.count - 1;
  }

  if (chart_mode == kIndexMode) {
    if (FindNamedGlyph(glyphs, NameOf(glyph), nullptr) >= 0) {
      InvalidateNameIndex();
      glyph->SetName(MakeUniqueCopyName(glyph->Name(), generated));
    }
    for (const int32_t u : UnicodesOf(*glyph)) {
      bool taken = false;
      for (int32_t k = 0; k < glyphs.count && !taken; ++k)
        taken = Carries(glyphs.data()[k], u);
      if (taken) {
        glyph->ClearUnicodes();
        break;
      }
    }
    const int32_t n = glyphs.count;
    glyphs.Append(&glyph, 1);
    InvalidateNameIndex();
    last_code = n;  // code i shows glyph i
    code_map[n] = n;
    return n;
  }

  if (IsUnicodeChartMode() && glyph->UnicodeCount() > 0) {
    if (!unicode_map) {
      unicode_map = std::make_unique<int32_t[]>(kUnicodeValues);
      std::fill(unicode_map.get(), unicode_map.get() + kUnicodeValues, -1);
    }
    int32_t* map = unicode_map.get();
    const std::vector<int32_t> values = UnicodesOf(*glyph);
    std::vector<int32_t> owners;
    for (const int32_t u : values) {
      const int32_t o = map[u];
      if (o >= 0 && o < glyphs.count && std::find(owners.begin(), owners.end(), o) == owners.end())
        owners.push_back(o);
    }
    if ((flags & kAddAsNew) && !owners.empty()) {
      // The new glyph gives way; without values it is placed like any
      // unencoded glyph (a private-use cell) below.
      glyph->ClearUnicodes();
    } else {
      auto takenByNew = [&](int32_t v) { return Carries(glyph, v); };
      int32_t next = FirstFreePrivateUse();
      for (size_t i = 0; i < owners.size(); ++i) {
        const int32_t o = owners[i];
        // The cells of o's values that the new glyph does not take go with
        // o's claim on them.
        DropUnicodeCells(
            *this, [&](int32_t v) { return v < kUnicodeValues && map[v] == o && !takenByNew(v); });
        if (flags & kReplace) {
          if (!RemoveGlyphs(o, o)) continue;
          RenumberUnicodeMapAfterRemoval(map, o);
          for (size_t k = i + 1; k < owners.size(); ++k)
            if (owners[k] > o) --owners[k];
        } else {
          // o keeps no value: every entry naming it goes (the new glyph's
          // values are mapped to it below).
          std::replace(map, map + kUnicodeValues, o, -1);
          glyphs.data()[o]->ClearUnicodes();
          if (next >= 0) {
            map[next] = o;
            code_map[++last_code] = next;
            next = FirstFreePrivateUse();
          }
        }
      }

      // Looked up after the removals, which may have taken the bearer away.
      const int32_t j = FindNamedGlyph(glyphs, NameOf(glyph), glyph);
      if (!NameOf(glyph)) {
        MakeUniqueGlyphName(glyphs.count, generated, 0);
        glyph->SetName(generated);
      } else if (j >= 0) {
        if (flags & kAddAsNew) {
          InvalidateNameIndex();
          glyph->SetName(MakeUniqueCopyName(glyph->Name(), generated));
        } else {
          MakeUniqueGlyphName(j, generated, 0);
          glyphs.data()[j]->SetName(generated);
        }
      }
      InvalidateNameIndex();

      const int32_t n = glyphs.count;
      glyphs.Append(&glyph, 1);
      for (const int32_t u : values) {
        map[u] = n;
        const int32_t cell = ChartCellOfValue(*this, u);
        if (cell >= 0) {
          code_map[cell] = u;
          continue;
        }
        bool shown = false;
        for (int32_t c = 0; c <= last_code && !shown; ++c)
          shown = CodeAt(code_map, c) == u;
        if (!shown) code_map[++last_code] = u;
      }
      return n;
    }
  }

  // Names mode, and a Unicode mode for a glyph without values: place it by name.
  const int32_t end = last_code + 1;
  if (!NameOf(glyph)) {
    MakeUniqueGlyphName(glyphs.count, generated, 0);
    glyph->SetName(generated);
    InvalidateNameIndex();
  } else if (const int32_t j = FindNamedGlyph(glyphs, glyph->Name(), glyph); j >= 0) {
    if (flags & kAddAsNew) {
      InvalidateNameIndex();
      glyph->SetName(MakeUniqueCopyName(glyph->Name(), generated));
      InvalidateNameIndex();
      return InsertGlyphAtCode(end, glyph, 0, -1);
    }
    const int32_t c = FindCodeOfGlyph(j);
    return InsertGlyphAtCode(c >= 0 ? c : end, glyph, flags, -1);
  }
  const uint16_t placeFlags = uint16_t(flags & ~kAddAsNew);
  // Encoding codes are Names-mode cells; in a Unicode chart the same number
  // is an unrelated character.
  int code = -1;
  if (chart_mode == kNamesMode && encoding && encoding->FindCode(glyph->Name(), &code))
    return InsertGlyphAtCode(code, glyph, placeFlags, -1);
  return InsertGlyphAtCode(end, glyph, placeFlags, -1);
}

int32_t FONT::InsertGlyphAtCode(int32_t code, GLYPH* glyph, uint16_t flags, int32_t index) {
  if (!glyph) return -1;
  // A glyph already in the table cannot be added as a new one.
  if (flags & kAddAsNew) {
    if (index < 0) return AddGlyph(glyph, flags);
    flags = uint16_t(flags & ~kAddAsNew);
  }
  if (IsUnicodeChartMode()) return InsertGlyphAtUnicodeCode(code, glyph, flags, index);
  if (chart_mode == kIndexMode) return InsertGlyphAtIndexCode(code, glyph, flags, index);

  modified = 1;
  char generated[kGlyphNameSize];
  if (code < 0) code = last_code + 1;
  const int32_t e = code <= last_code ? GlyphIndexAtCode(code) : -1;
  const bool shown = e >= 0 && e < glyphs.count && glyphs.data()[e];
  // Putting a glyph back on the cell it already shows changes nothing.
  if (shown && (flags & kReplace) && (index == e || glyphs.data()[e] == glyph)) return e;

  const bool borne = FindNamedGlyph(glyphs, NameOf(glyph), glyph) >= 0;
  int encodedCode = -1;
  const bool encoded = encoding && encoding->FindCode(NameOf(glyph), &encodedCode);
  // A glyph without a name is named like a clashing one, so that no glyph
  // shown in the chart goes nameless.
  const bool needsName = borne || !NameOf(glyph);
  glyph->ClearUnicodes();
  const int32_t t = index >= 0 ? index : glyphs.count;

  if (code > last_code) {
    if (needsName || encoded) {
      MakeUniqueGlyphName(last_code + 1, generated, 0);
      glyph->SetName(generated);
      InvalidateNameIndex();
    }
    code_map[++last_code] = t;
  } else if (!shown) {
    const char* cellName = code < cell_count && encoding ? encoding->GetName(code) : nullptr;
    if (cellName) {
      glyph->SetName(cellName);
    } else if (needsName) {
      MakeUniqueGlyphName(code, generated, 0);
      glyph->SetName(generated);
    }
    InvalidateNameIndex();
    code_map[code] = t;
  } else {
    GLYPH* old = glyphs.data()[e];
    glyph->SetName(old->Name());
    InvalidateNameIndex();
    if ((flags & kReplace) && index < 0) {
      ReplaceGlyphInPlace(e, glyph);
      AssignUnicodesFromNames(glyph);
      return e;
    }
    if (flags & kReplace) {
      RemoveGlyphs(e, e);
      // The code map holds glyph indexes: e's cells empty, later ones move down.
      for (int32_t c = 0; c < code_map.count; ++c) {
        int32_t& v = code_map.data()[c];
        if (v == e)
          v = -1;
        else if (v > e)
          --v;
      }
      if (index > e) --index;
      code_map[code] = index;
      AssignUnicodesFromNames(glyph);
      return index;
    }
    MakeUniqueGlyphName(last_code + 1, generated, 0);
    old->SetName(generated);
    InvalidateNameIndex();
    AssignUnicodesFromNames(old);
    code_map[++last_code] = e;
    code_map[code] = t;
  }

  if (index < 0) {
    glyphs.Append(&glyph, 1);
    InvalidateNameIndex();
  }
  AssignUnicodesFromNames(glyph);
  return t;
}
