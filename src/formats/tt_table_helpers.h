// What the sfnt table files share: the platform and built-in code page numbers
// the name and cmap tables are read and written with, the constant the head
// checksum adjustment makes the whole font sum to, the font a table belongs
// to with its glyf table, glyph count and units per em, and copying a table.
#pragma once

#include <cstdint>
#include <new>

#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_model.h"
#include "formats/tt_registry.h"

inline constexpr uint16_t kPlatformMacintosh = 1;
inline constexpr uint16_t kPlatformWindows = 3;

// Built-in code pages (model/codepage.h).
inline constexpr int kWindowsAnsiPage = 0;
inline constexpr int kMacRomanPage = 9;

inline constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;

inline TTF* FontOf(const TTF_TABLE& table) {
  return dynamic_cast<TTF*>(table.parent);
}

// The font's glyf table when it is a table of glyph records, else null.
inline glyfTABLE* GlyfOf(const TTF_TABLE& table) {
  TTF* font = FontOf(table);
  return font ? dynamic_cast<glyfTABLE*>(font->GetTable(kTableGlyf)) : nullptr;
}

inline int32_t GlyphCountOf(const TTF_TABLE& table) {
  const glyfTABLE* glyf = GlyfOf(table);
  return glyf ? glyf->GlyphCount() : 0;
}

inline uint16_t UnitsPerEmOf(const TTF_TABLE& table) {
  const TTF* font = FontOf(table);
  const auto* head = font ? dynamic_cast<const headTABLE*>(font->GetTable(kTableHead)) : nullptr;
  return head ? head->unitsPerEm : 2048;
}

// A copy of the object, or null when memory runs out.
template <typename T>
TTObject* CloneOf(const T& object) {
  try {
    return new T(object);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
