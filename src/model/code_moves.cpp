// Moving a glyph from one font-window cell to another and putting a glyph into
// the font at a given cell (index and Unicode modes), with the two code-map
// operations they share. Whatever they do to glyph names, Unicode values and
// the glyph table, every holder of a glyph index stays right.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"

namespace {

// Codes run far beyond any real chart only by mistake (scripts call these
// operations); a target at or above this is refused instead of growing the
// code map to it.
constexpr int32_t kCodeLimit = 0x1000000;
constexpr int32_t kUnicodeMapSize = 0x10000;

// The glyph index a code shows, -1 for an empty cell (an empty glyph slot
// counts as an empty cell).
int32_t ShownGlyph(const FONT& font, int32_t code) {
  return code >= 0 && font.GetGlyphByCode(code) ? font.GlyphIndexAtCode(code) : -1;
}

// A Unicode value the chart gives a code, -1 for none.
int32_t ChartValue(const FONT& font, int32_t code) {
  const int32_t u = font.ChartCodeToUnicode(code);
  return u >= 0 && u < 0xFFFF ? u : -1;
}

void RemoveValue(GLYPH* g, int32_t value) {
  if (!g || value < 0) return;
  const int at = g->FindUnicode(uint16_t(value));
  if (at >= 0) g->RemoveUnicodeAt(at);
}

void RenameGlyph(FONT& font, GLYPH* g, const char* name) {
  const std::string copy = name ? name : "";
  g->SetName(copy.c_str());
  font.InvalidateNameIndex();
}

void RenameUniquely(FONT& font, GLYPH* g, int32_t number) {
  char name[FONT::kGlyphNameSize];
  font.MakeUniqueGlyphName(number, name, 0);
  RenameGlyph(font, g, name);
}

// Raises the last code to `code`; the codes passed over were beyond the chart
// and become empty cells.
void RaiseLastCode(FONT& font, int32_t code) {
  if (code <= font.last_code) return;
  for (int32_t c = font.last_code + 1; c < code; ++c)
    font.code_map[c] = -1;
  font.last_code = code;
}

// Shows glyph `index` in a new cell after the last code under the first free
// private-use value; when none is left the glyph stays without a cell.
void AppendPrivateUseCell(FONT& font, int32_t index) {
  const int32_t v = font.FirstFreePrivateUse();
  if (v < 0) return;
  font.unicode_map[v] = index;
  ++font.last_code;
  font.code_map[font.last_code] = v;
}

// Code-map entries (names mode) through the glyph remap table.
void RemapCodeMap(FONT& font) {
  for (int32_t c = 0; c <= font.last_code && c < font.code_map.count; ++c) {
    int32_t& v = font.code_map.data()[c];
    if (v >= 0) v = font.RemappedGlyphIndex(v);
  }
}

// Unicode-to-glyph entries through the glyph remap table.
void RemapUnicodeMap(FONT& font) {
  int32_t* map = font.unicode_map.get();
  for (int32_t u = 0; u < kUnicodeMapSize; ++u)
    if (map[u] >= 0) map[u] = font.RemappedGlyphIndex(map[u]);
}

// After glyph r left the table: its entries empty, higher indexes one lower.
int32_t AfterRemoval(int32_t v, int32_t r) {
  return v == r ? -1 : v > r ? v - 1 : v;
}

void DropFromCodeMap(FONT& font, int32_t r) {
  for (int32_t c = 0; c <= font.last_code && c < font.code_map.count; ++c) {
    int32_t& v = font.code_map.data()[c];
    if (v >= 0) v = AfterRemoval(v, r);
  }
}

void DropFromUnicodeMap(FONT& font, int32_t r) {
  int32_t* map = font.unicode_map.get();
  for (int32_t u = 0; u < kUnicodeMapSize; ++u)
    if (map[u] >= 0) map[u] = AfterRemoval(map[u], r);
}

// The font-window cells still leading to glyph `index` through values it no
// longer carries are emptied in the Unicode-to-glyph table.
void ForgetMappedValues(FONT& font, int32_t index) {
  int32_t* map = font.unicode_map.get();
  for (int32_t u = 0; u < kUnicodeMapSize; ++u)
    if (map[u] == index) map[u] = -1;
}

// True when a glyph other than g bears the name.
bool NameBorneByOther(const FONT& font, const char* name, const GLYPH* g) {
  for (int32_t i = 0; i < font.glyphs.count; ++i) {
    const GLYPH* other = font.glyphs.data()[i];
    if (other && other != g && other->Name() && std::strcmp(other->Name(), name) == 0) return true;
  }
  return false;
}

}  // namespace

int FONT::MoveCode(int32_t source, int32_t target, uint16_t flags) {
  if (source < 0 || target < 0 || target >= kCodeLimit) return 0;
  if (IsUnicodeChartMode()) return MoveCodeUnicodeMode(source, target, flags);
  if (source == target) return 1;
  if (chart_mode == kIndexMode) return MoveGlyphIndex(source, target, flags);
  if (chart_mode != kNamesMode || !encoding) return 0;

  const int32_t s = ShownGlyph(*this, source);
  const int32_t t = ShownGlyph(*this, target);
  // A glyph shown in both cells cannot be moved onto itself.
  if ((s < 0 && t < 0) || s == t) return 0;
  const bool targetInside = target < cell_count;

  auto emptySource = [&]() {
    if (flags & kCloseGap)
      RemoveCode(source);
    else
      code_map[source] = -1;
  };
  // The dragged glyph's name goes into the encodings instead of renaming it.
  auto writeEncodingName = [&](const char* name) {
    const std::string copy = name ? name : "";
    encoding->SetName(target, copy.c_str());
    if (custom_encoding) custom_encoding->SetName(target, copy.c_str());
  };
  modified = 1;

  if (t < 0) {
    GLYPH* sg = glyphs.data()[s];
    if (flags & kNameFromTarget) {
      if (targetInside) {
        if (flags & kWriteEncoding)
          writeEncodingName(sg->Name());
        else if (const char* name = encoding->GetName(target))
          RenameGlyph(*this, sg, name);
      } else if (source < cell_count) {
        RenameUniquely(*this, sg, target);
      }
    }
    code_map[target] = s;
    emptySource();
    RaiseLastCode(*this, target);
    return 1;
  }

  GLYPH* tg = glyphs.data()[t];
  if (s < 0) {
    if (flags & kReplace) {
      const int32_t before = glyphs.count;
      DeleteCodes(target, target, nullptr, 0);
      if (glyphs.count < before) DropFromCodeMap(*this, t);
    } else if (targetInside) {
      ++last_code;
      RenameUniquely(*this, tg, last_code);
      code_map[last_code] = t;
      code_map[target] = -1;
    }
    RaiseLastCode(*this, target);
    return 1;
  }

  GLYPH* sg = glyphs.data()[s];
  if (flags & kNameFromTarget) {
    if ((flags & kWriteEncoding) && targetInside)
      writeEncodingName(sg->Name());
    else
      RenameGlyph(*this, sg, tg->Name());
  }
  if (flags & kReplace) {
    BeginGlyphRemap();
    RemoveGlyphs(t, t);
    MarkGlyphRemoved(t);
    RemapCodeMap(*this);
    code_map[target] = RemappedGlyphIndex(s);
    emptySource();
    NotifyRemappedMoves();
    EndGlyphRemap();
  } else {
    ++last_code;
    RenameUniquely(*this, tg, last_code);
    code_map[last_code] = t;
    code_map[target] = s;
    emptySource();
  }
  RaiseLastCode(*this, target);
  return 1;
}

int FONT::MoveCodeUnicodeMode(int32_t source, int32_t target, uint16_t flags) {
  if (source < 0 || target < 0 || target >= kCodeLimit) return 0;
  if (source == target) return 1;
  if (!unicode_map) return 0;
  const int32_t s = ShownGlyph(*this, source);
  const int32_t t = ShownGlyph(*this, target);
  // Both cells showing one glyph (two of its values): nothing to move.
  if ((s < 0 && t < 0) || s == t) return 0;
  const bool copy = (flags & kKeepOld) != 0;
  const int32_t us = s >= 0 ? code_map[source] : -1;
  const int32_t ut = t >= 0 ? code_map[target] : -1;
  GLYPH* sg = GetGlyph(s);
  GLYPH* tg = GetGlyph(t);

  if (t < 0) {
    if (!copy) {
      RemoveValue(sg, us);
      code_map[source] = -1;
      unicode_map[us] = -1;
    }
    int32_t u = ChartValue(*this, target);
    const bool privateUse = u < 0;
    if (privateUse) u = FirstFreePrivateUse();
    if (u < 0) {
      // No free private-use value: a moved glyph is left without a cell, a
      // copy is not made.
      if (copy) return 0;
      modified = 1;
      return 1;
    }
    code_map[target] = u;
    unicode_map[u] = s;
    if (!privateUse) sg->AddUnicode(uint16_t(u));
    RaiseLastCode(*this, target);
    modified = 1;
    return 1;
  }

  modified = 1;
  if (s < 0) {
    if (flags & kReplace) {
      const int32_t before = glyphs.count;
      DeleteCodes(target, target, nullptr, 0);
      if (glyphs.count < before)
        DropFromUnicodeMap(*this, t);
      else if (tg->FindUnicode(uint16_t(ut)) < 0 && unicode_map[ut] == t)
        unicode_map[ut] = -1;  // it kept its other values; this cell is empty now
    } else {
      RemoveValue(tg, ut);
      AppendPrivateUseCell(*this, t);
      unicode_map[ut] = -1;
      code_map[target] = -1;
    }
    RaiseLastCode(*this, target);
    return 1;
  }

  if (flags & kReplace) {
    if (!copy) RemoveValue(sg, us);
    if (tg->UnicodeCount() > 0) sg->AddUnicode(uint16_t(ut));
    BeginGlyphRemap();
    if (tg->UnicodeCount() < 2) {
      RemoveGlyphs(t, t);
      MarkGlyphRemoved(t);
      RemapUnicodeMap(*this);
    } else {
      RemoveValue(tg, ut);
    }
    unicode_map[ut] = RemappedGlyphIndex(s);
    if (!copy) {
      unicode_map[us] = -1;
      code_map[source] = -1;
    }
    NotifyRemappedMoves();
    EndGlyphRemap();
    RaiseLastCode(*this, target);
    return 1;
  }

  // Exchange: the source glyph takes the target cell, the target glyph keeps
  // its other cells or gets a new one.
  unicode_map[ut] = s;
  if (tg->UnicodeCount() > 0) sg->AddUnicode(uint16_t(ut));
  RemoveValue(tg, ut);
  // A glyph left without values (also one shown only under a private-use
  // value) would otherwise vanish from the window.
  if (tg->UnicodeCount() == 0) AppendPrivateUseCell(*this, t);
  if (!copy) {
    unicode_map[us] = -1;
    code_map[source] = -1;
    RemoveValue(sg, us);
  }
  return 1;
}

int32_t FONT::InsertGlyphAtIndexCode(int32_t code, GLYPH* glyph, uint16_t flags, int32_t index) {
  if (index >= 0 || !glyph || code < 0) return -1;
  char name[kGlyphNameSize];
  MakeUniqueGlyphName(code, name, 0);
  glyph->SetName(name);
  InvalidateNameIndex();
  glyph->ClearUnicodes();
  modified = 1;

  const int32_t n = glyphs.count;
  if (code < n && (flags & kReplace)) {
    ReplaceGlyphInPlace(code, glyph);
    return code;
  }
  glyphs.Append(&glyph, 1);
  if (code >= n) {
    // No glyph there to replace or push aside: the glyph simply comes last.
    code_map[n] = n;
    ++last_code;
    return n;
  }
  SwapGlyphs(code, n);
  code_map[n] = n;
  ++last_code;
  return code;
}

int32_t FONT::InsertGlyphAtUnicodeCode(int32_t code, GLYPH* glyph, uint16_t flags, int32_t index) {
  if (!glyph || code < 0) return -1;
  // A glyph of the font must be the one at the index given.
  if (index >= 0 && (index >= glyphs.count || glyphs.data()[index] != glyph)) return -1;
  const bool isNew = index < 0;
  const int32_t n = isNew ? glyphs.count : index;
  auto appendIfNew = [&]() {
    if (!isNew) return;
    glyphs.Append(&glyph, 1);
    InvalidateNameIndex();
  };
  modified = 1;
  if (!unicode_map) {
    // No Unicode chart has been built: nothing to map yet.
    glyph->ClearUnicodes();
    appendIfNew();
    return n;
  }

  const int32_t e = code <= last_code ? ShownGlyph(*this, code) : -1;
  // Putting a glyph where it is already shown changes nothing.
  if (!isNew && e == index) return e;
  glyph->ClearUnicodes();
  if (!isNew) ForgetMappedValues(*this, index);

  const bool hasName = glyph->Name() && *glyph->Name();
  int32_t encodedAt = -1;
  const bool encoded = hasName && encoding && encoding->FindCode(glyph->Name(), &encodedAt);
  const bool borne = hasName && NameBorneByOther(*this, glyph->Name(), glyph);

  if (code > last_code) {
    if (encoded || borne || !hasName) RenameUniquely(*this, glyph, last_code + 1);
    AppendPrivateUseCell(*this, n);
    appendIfNew();
    return n;
  }

  if (e >= 0) {
    const int32_t u = code_map[code];
    GLYPH* eg = glyphs.data()[e];
    const bool gainsValue = eg->UnicodeCount() > 0 || code < cell_count;
    RenameGlyph(*this, glyph, eg->Name());
    if (flags & kReplace) {
      if (isNew && eg->UnicodeCount() >= 2) {
        // A glyph with other values is still shown elsewhere: it only gives
        // up this cell's value and, its name now the new glyph's, takes one
        // from the values it keeps.
        RemoveValue(eg, u);
        NameGlyphFromUnicodes(eg, e);
        unicode_map[u] = n;
        if (gainsValue) glyph->AddUnicode(uint16_t(u));
        appendIfNew();
        return n;
      }
      if (isNew) {
        // The new glyph takes only u: the replaced glyph's other values and
        // private-use cells must not lead to it.
        for (int32_t v = 0; v < kUnicodeMapSize; ++v)
          if (v != u && unicode_map[v] == e) unicode_map[v] = -1;
        for (int32_t c = last_code; c >= cell_count; --c) {
          const int32_t v = code_map[c];
          if (v >= 0 && v != u && unicode_map[v] < 0) RemoveCode(c);
        }
        ReplaceGlyphInPlace(e, glyph);
        if (gainsValue) glyph->AddUnicode(uint16_t(u));
        return e;
      }
      BeginGlyphRemap();
      if (eg->UnicodeCount() < 2) {
        RemoveGlyphs(e, e);
        MarkGlyphRemoved(e);
        RemapUnicodeMap(*this);
      } else {
        RemoveValue(eg, u);
        // It stays in the font, so its name (now the inserted glyph's) must change.
        NameGlyphFromUnicodes(eg, e);
      }
      const int32_t moved = RemappedGlyphIndex(index);
      unicode_map[u] = moved;
      if (gainsValue) glyph->AddUnicode(uint16_t(u));
      NotifyRemappedMoves();
      EndGlyphRemap();
      return moved;
    }
    RemoveValue(eg, u);
    RenameUniquely(*this, eg, last_code + 1);
    AppendPrivateUseCell(*this, e);
    unicode_map[u] = n;
    if (gainsValue) glyph->AddUnicode(uint16_t(u));
    appendIfNew();
    return n;
  }

  int32_t u = ChartValue(*this, code);
  const bool fromChart = u >= 0;
  if (!fromChart) u = FirstFreePrivateUse();
  if (u >= 0) {
    code_map[code] = u;
    unicode_map[u] = n;
  }
  // A private-use value taken here lives only in the maps, never in the glyph.
  if (fromChart) glyph->AddUnicode(uint16_t(u));
  if (borne) {
    char name[kGlyphNameSize];
    MakeUniqueGlyphName(u >= 0 ? u : code, name, 1);
    RenameGlyph(*this, glyph, name);
  } else if (!hasName) {
    NameGlyphFromUnicodes(glyph, code);
  }
  appendIfNew();
  return n;
}

int FONT::RemoveCodeUnicode(int32_t code) {
  GLYPH* g = code >= 0 ? GetGlyphByCode(code) : nullptr;
  if (!g) return 0;
  // Outside the Unicode modes a cell stands for the whole glyph.
  if (!IsUnicodeChartMode() || g->UnicodeCount() < 2) return 1;
  RemoveValue(g, code_map[code]);
  return 0;
}

void FONT::RemoveCode(int32_t code) {
  if (code < 0) return;
  if (code < cell_count) {
    code_map[code] = -1;
    return;
  }
  if (code > last_code) return;
  for (int32_t c = code; c < last_code; ++c)
    code_map[c] = code_map[c + 1];
  code_map[last_code] = -1;
  --last_code;
}
