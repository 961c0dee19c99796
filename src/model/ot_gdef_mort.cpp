// The GDEF table built from a font's glyph classes and ligature carets, and
// the mort table of one non-contextual substitution, built from and read back
// into the pseudo-feature "MORT".
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_substitution.h"
#include "model/otglyphinfo.h"

namespace {

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}

void PutLong(std::vector<uint8_t>& out, uint32_t value) {
  PutWord(out, value >> 16);
  PutWord(out, value & 0xFFFF);
}

// ---- GDEF ----

// The header holds four offsets: GlyphClassDef, AttachList, LigCaretList
// and MarkAttachClassDef.
constexpr uint32_t kGdefHeaderSize = 12;
// Offsets inside the table are 16-bit.
constexpr uint32_t kMaxOffset = 0xFFFF;

struct ClassRange {
  uint32_t first;
  uint32_t last;
  uint16_t value;
};

struct Ligature {
  uint32_t glyph;
  const RECORD_ARRAY<OTCOORD>* carets;
};

// The glyph's GDEF class: 0 for none, and for a value that GDEF does not
// define (a class the table could not carry would make readers refuse it).
uint16_t GlyphClass(const GLYPH* glyph) {
  if (!glyph || !glyph->otData) return 0;
  const int16_t type = glyph->otData->type;
  return type >= OTGLYPHINFO::kSimple && type <= OTGLYPHINFO::kComponent ? uint16_t(type) : 0;
}

// The bytes of one ligature's LigGlyph table: count, offsets, CaretValues.
uint32_t LigGlyphSize(const Ligature& ligature) {
  return 2 + 6 * uint32_t(ligature.carets->Count());
}

}  // namespace

std::vector<uint8_t> BuildGDEF(const FONT* font, int32_t parts) {
  if (!font || parts == 0) return {};
  const bool wantClasses = (parts & kGdefGlyphClasses) != 0;
  const bool wantCarets = (parts & kGdefLigatureCarets) != 0;
  // Glyph indexes are 16-bit in the table.
  const uint32_t glyphCount = uint32_t(std::min<int32_t>(font->GlyphCount(), 0x10000));

  std::vector<ClassRange> ranges;
  std::vector<Ligature> ligatures;
  for (uint32_t g = 0; g < glyphCount; ++g) {
    const GLYPH* glyph = font->GetGlyph(int32_t(g));
    if (wantClasses) {
      const uint16_t value = GlyphClass(glyph);
      if (value != 0) {
        if (!ranges.empty() && ranges.back().last + 1 == g && ranges.back().value == value)
          ranges.back().last = g;
        else
          ranges.push_back({g, g, value});
      }
    }
    if (wantCarets && glyph && glyph->otData && glyph->otData->carets.Count() > 0)
      ligatures.push_back({g, &glyph->otData->carets});
  }

  // The range count is 16-bit: glyphs of classes past the last range it can
  // count lose their class rather than the table losing every range.
  if (ranges.size() > 0xFFFF) ranges.resize(0xFFFF);
  const uint32_t classSize = ranges.empty() ? 0 : 4 + 6 * uint32_t(ranges.size());
  const uint32_t caretListAt = kGdefHeaderSize + classSize;
  // The caret list must be reachable by a 16-bit offset, and each LigGlyph
  // from it; ligatures that would lie beyond are left out rather than
  // written behind offsets that wrap.
  if (caretListAt > kMaxOffset) ligatures.clear();
  while (!ligatures.empty()) {
    uint32_t at = 8 + 4 * uint32_t(ligatures.size());
    size_t fit = 0;
    for (const Ligature& ligature : ligatures) {
      if (at > kMaxOffset || LigGlyphSize(ligature) - 4 > kMaxOffset) break;
      at += LigGlyphSize(ligature);
      ++fit;
    }
    if (fit == ligatures.size()) break;
    ligatures.resize(fit);
  }
  if (ranges.empty() && ligatures.empty()) return {};

  std::vector<uint8_t> table;
  PutLong(table, 0x00010000);
  PutWord(table, ranges.empty() ? 0 : kGdefHeaderSize);
  PutWord(table, 0);  // AttachList
  PutWord(table, ligatures.empty() ? 0 : caretListAt);
  PutWord(table, 0);  // MarkAttachClassDef

  if (!ranges.empty()) {
    PutWord(table, 2);
    PutWord(table, uint32_t(ranges.size()));
    for (const ClassRange& range : ranges) {
      PutWord(table, range.first);
      PutWord(table, range.last);
      PutWord(table, range.value);
    }
  }

  if (!ligatures.empty()) {
    const uint32_t count = uint32_t(ligatures.size());
    PutWord(table, 4 + 2 * count);  // the Coverage, right after the offsets
    PutWord(table, count);
    uint32_t ligGlyphAt = 8 + 4 * count;
    for (const Ligature& ligature : ligatures) {
      PutWord(table, ligGlyphAt);
      ligGlyphAt += LigGlyphSize(ligature);
    }
    PutWord(table, 1);
    PutWord(table, count);
    for (const Ligature& ligature : ligatures)
      PutWord(table, ligature.glyph);
    for (const Ligature& ligature : ligatures) {
      const uint32_t carets = uint32_t(ligature.carets->Count());
      PutWord(table, carets);
      for (uint32_t c = 0; c < carets; ++c)
        PutWord(table, 2 + 2 * carets + 4 * c);
      for (const OTCOORD& caret : *ligature.carets) {
        PutWord(table, 1);
        PutWord(table, uint16_t(caret.value));
      }
    }
  }
  return table;
}

// ---- mort ----

namespace {

// The fixed part of the table up to the lookup entries.
constexpr uint32_t kMortEntriesAt = 76;
// The subtable length is a 16-bit count of the bytes from offset 56 on, so
// at most this many units (the end marker included) fit.
constexpr uint32_t kMaxMortUnits = (0xFFFF - (kMortEntriesAt - 56)) / 4;
constexpr uint16_t kNoGlyph = 0xFFFF;

struct MortEntry {
  uint16_t glyph;
  uint16_t substitute;
};

}  // namespace

std::vector<uint8_t> OT_DATA::BuildMort() {
  const int32_t index = FindFeature("MORT");
  if (index < 0) return {};
  const OT_FEATURE* feature = features.data()[index];

  std::vector<MortEntry> entries;
  for (int32_t lookupIndex : feature->lookups) {
    if (lookupIndex < 0 || lookupIndex >= lookups.Count()) continue;
    const OT_LOOKUP* lookup = lookups.data()[lookupIndex];
    if (!lookup || lookup->lookupType != 1) continue;
    for (const OT_LOOKUP_SUBTABLE* subtable : lookup->subtables) {
      const auto* single = dynamic_cast<const OT_LSS_SINGLE*>(subtable);
      if (!single) continue;
      const int32_t count = std::min(single->input.Count(), single->substitutes.Count());
      for (int32_t j = 0; j < count; ++j) {
        const uint16_t glyph = single->input.At(j).glyphIndex;
        const uint16_t substitute = single->substitutes.At(j).glyphIndex;
        // A glyph without an index in the font cannot be written, and 0xFFFF
        // would read as the end marker.
        if (glyph == kNoGlyph || substitute == kNoGlyph) continue;
        entries.push_back({glyph, substitute});
      }
    }
  }
  // The lookup is searched by halving, so the entries go by glyph; the first
  // substitution of a glyph is the one applied first, so it stays.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const MortEntry& a, const MortEntry& b) { return a.glyph < b.glyph; });
  entries.erase(
      std::unique(entries.begin(), entries.end(),
                  [](const MortEntry& a, const MortEntry& b) { return a.glyph == b.glyph; }),
      entries.end());
  if (entries.size() > kMaxMortUnits - 1) entries.resize(kMaxMortUnits - 1);
  if (entries.empty()) return {};

  const uint32_t units = uint32_t(entries.size()) + 1;
  const uint32_t length = kMortEntriesAt + 4 * units;
  uint32_t selector = 0;
  while ((2u << selector) <= units)
    ++selector;
  const uint32_t searchRange = 4u << selector;

  std::vector<uint8_t> table;
  table.reserve(length);
  PutLong(table, 0x00010000);  // version
  PutLong(table, 1);           // nChains
  PutLong(table, 1);           // defaultFlags
  PutLong(table, length - 8);  // chainLength
  PutWord(table, 3);           // nFeatureEntries
  PutWord(table, 1);           // nSubtables
  // Ligatures on and off (type 4), then the end of the feature list (type 8).
  PutWord(table, 4);
  PutWord(table, 0);
  PutLong(table, 0x00000001);
  PutLong(table, 0xFFFFFFFF);
  PutWord(table, 4);
  PutWord(table, 1);
  PutLong(table, 0x00000000);
  PutLong(table, 0xFFFFFFFE);
  PutWord(table, 8);
  PutWord(table, 0);
  PutLong(table, 0);
  PutLong(table, 0);
  PutWord(table, length - 56);  // subtable length
  PutWord(table, 0x8004);       // non-contextual glyph substitution
  PutLong(table, 1);            // subFeatureFlags
  PutWord(table, 6);            // lookup format: single table
  PutWord(table, 4);            // unitSize
  PutWord(table, units);
  PutWord(table, searchRange);
  PutWord(table, selector);
  PutWord(table, 4 * units - searchRange);
  for (const MortEntry& entry : entries) {
    PutWord(table, entry.glyph);
    PutWord(table, entry.substitute);
  }
  PutWord(table, kNoGlyph);
  PutWord(table, kNoGlyph);
  return table;
}

void OT_DATA::ReadMort(FONT* font) {
  if (cursor.size < 65) return;
  if (cursor.ReadWord(0) != 1 || cursor.ReadWord() != 0) return;  // version 1.0
  if (cursor.ReadWord() != 0 || cursor.ReadWord() != 1) return;   // one chain
  if (cursor.ReadWord() != 0 || cursor.ReadWord() != 1) return;   // defaultFlags 1
  if (cursor.ReadWord(58) != 0x8004) return;                      // coverage
  if (cursor.ReadWord() != 0 || cursor.ReadWord() != 1) return;   // subFeatureFlags 1
  if (cursor.ReadWord() != 6 || cursor.ReadWord() != 4) return;   // format 6, unitSize 4
  const uint16_t units = cursor.ReadWord();
  if (units < 2) return;

  auto subtable = std::make_unique<OT_LSS_SINGLE>();
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = OT_LOOKUP::kGsub;
  lookup->lookupType = 1;
  lookup->lookupFlag = 0;
  lookup->used = 1;
  CopyTag(lookup->tag, "MORT");
  OT_LSS_SINGLE* single = subtable.get();
  OtAppendOwned<OT_LOOKUP_SUBTABLE>(lookup->subtables, std::move(subtable));
  auto feature = std::make_unique<OT_FEATURE>();
  CopyTag(feature->tag, "MORT");
  const int32_t lookupIndex = lookups.Count();
  feature->lookups.Append(&lookupIndex, 1);

  int32_t scriptIndex = -1;
  for (int32_t s = 0; s < scripts.Count(); ++s) {
    if (scripts.data()[s] && CompareTag(scripts.data()[s]->tag, "latn")) {
      scriptIndex = s;
      break;
    }
  }
  if (scriptIndex < 0) {
    auto script = std::make_unique<OT_SCRIPT>();
    CopyTag(script->tag, "latn");
    scriptIndex = scripts.Count();
    OtAppendOwned(scripts, std::move(script));
  }
  OT_SCRIPT* script = scripts.data()[scriptIndex];
  if (!script->defaultLanguage) {
    auto language = std::make_unique<OT_LANGUAGE>();
    CopyTag(language->tag, "DFLT");
    language->requiredFeature = -1;
    language->script = scriptIndex;
    script->defaultLanguage = language.release();
  }
  OT_LANGUAGE* language = script->defaultLanguage;
  const int32_t featureIndex = features.Count();
  feature->languages.Append(&language, 1);
  OtAppendOwned(features, std::move(feature));
  // The new feature has the highest index, so the language's list stays in
  // ascending order.
  language->features.Append(&featureIndex, 1);
  OtAppendOwned(lookups, std::move(lookup));

  // The last unit is the end marker. A table cut short ends with the
  // cursor's exception, keeping the entries read before.
  std::vector<bool> seen(0x10000, false);
  const int32_t glyphCount = font ? font->GlyphCount() : 0x10000;
  auto inFont = [&](uint16_t glyph) {
    return int32_t(glyph) < glyphCount && (!font || font->GetGlyph(glyph) != nullptr);
  };
  cursor.Seek(kMortEntriesAt);
  for (uint32_t u = 0; u + 1 < units; ++u) {
    const uint16_t glyph = cursor.ReadWord();
    const uint16_t substitute = cursor.ReadWord();
    // An end marker before the last unit ends the entries.
    if (glyph == kNoGlyph) break;
    // A substitution from or to a glyph the font lacks would name glyphs
    // that nothing can resolve; a glyph listed twice keeps its first entry,
    // as the tables built here do.
    if (!inFont(glyph) || !inFont(substitute) || seen[glyph]) continue;
    seen[glyph] = true;
    single->input.AppendGlyph(cursor, font, glyph);
    single->substitutes.AppendGlyph(cursor, font, substitute);
  }
}
