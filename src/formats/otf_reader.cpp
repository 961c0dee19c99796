// The OpenType import: the directory, then the outlines (CFF or TrueType)
// with the font-wide data, then, when the user wants the layout, GDEF into
// the glyphs and GPOS, GSUB and mort into the layout data.
#include "formats/otf_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/cff_reader.h"
#include "formats/tt_reader.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"

namespace {

// The table's bytes, read whole; empty when the stream does not give them
// all (the directory has already checked that the table lies in the file).
std::vector<uint8_t> ReadWholeTable(TTF_FILE* stream, const OTF_TABLE* table) {
  std::vector<uint8_t> bytes;
  if (!table || table->length == 0 || table->length > uint32_t(INT32_MAX)) return bytes;
  if (stream->Seek(int32_t(table->offset), kTtfSeekSet) != int32_t(table->offset)) return bytes;
  bytes.resize(table->length);
  if (stream->Read(bytes.data(), int32_t(table->length)) != int32_t(table->length)) bytes.clear();
  return bytes;
}

OTGLYPHINFO& InfoOf(GLYPH* glyph) {
  if (!glyph->otData) glyph->otData = std::make_unique<OTGLYPHINFO>();
  return *glyph->otData;
}

// A class value of GlyphClassDef: 0 on a glyph without OpenType data makes
// none, so plain glyphs stay plain.
void StoreGlyphClass(FONT* font, int32_t index, uint16_t value) {
  GLYPH* glyph = font->GetGlyph(index);
  if (!glyph) return;
  if (!glyph->otData && value == 0) return;
  InfoOf(glyph).type = int16_t(value);
}

void ReadGlyphClasses(BECURSOR& cursor, uint32_t offset, FONT* font) {
  const int64_t glyphCount = font->GlyphCount();
  const uint16_t format = cursor.ReadWord(offset);
  if (format == 1) {
    const uint16_t start = cursor.ReadWord();
    const uint16_t count = cursor.ReadWord();
    // Every value is read from the table, so the loop is bounded by its bytes.
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t value = cursor.ReadWord();
      StoreGlyphClass(font, int32_t(start + i), value);
    }
  } else if (format == 2) {
    const uint16_t ranges = cursor.ReadWord();
    for (uint32_t r = 0; r < ranges; ++r) {
      const int64_t start = cursor.ReadWord();
      // Only glyph indexes the font has: a hostile table of full ranges would
      // otherwise walk 65 536 glyphs per six bytes.
      const int64_t end = std::min<int64_t>(cursor.ReadWord(), glyphCount - 1);
      const uint16_t value = cursor.ReadWord();
      // Ranges may overlap, so each is charged for the glyphs it walks: a
      // table of many full ranges would otherwise cost ranges x glyphs.
      if (end >= start) cursor.Charge(end - start + 1);
      for (int64_t g = start; g <= end; ++g)
        StoreGlyphClass(font, int32_t(g), value);
    }
  }
}

// No attachment point can name a node past this, so a composite whose
// components hold more is not decomposed.
constexpr int64_t kMaxDecomposedNodes = 0x10000;
// The nodes one attachment list may decompose in all. Real fonts attach
// points to a few composites; a small hostile table could otherwise name
// thousands of large ones. Past it, points beyond a glyph's own nodes stay
// at the origin.
constexpr int64_t kMaxDecomposedTotal = 4 * kMaxDecomposedNodes;

// The decomposed copy of the composite glyph whose points are being read,
// made at most once for all its points. Only one copy is held at a time.
struct DECOMPOSED {
  const GLYPH* glyph = nullptr;
  std::unique_ptr<GLYPH> copy;
  int64_t nodesLeft = kMaxDecomposedTotal;
};

int64_t ComponentNodes(const FONT* font, const GLYPH* glyph) {
  int64_t nodes = glyph->NodeCount();
  if (!glyph->components) return nodes;
  for (const SEACDATA& component : *glyph->components) {
    const GLYPH* source = font->GetGlyph(component.index);
    if (source) nodes += source->NodeCount();
  }
  return nodes;
}

// Where attachment point p of the glyph lies. A point beyond the glyph's own
// nodes is looked up in its decomposed copy.
void PointPosition(FONT* font, GLYPH* glyph, int32_t p, DECOMPOSED& decomposed, int16_t* x,
                   int16_t* y) {
  *x = 0;
  *y = 0;
  const int32_t nodes = glyph->NodeCount();
  if (p == nodes) return;
  if (p == nodes + 1) {
    *x = glyph->Width(0);
    return;
  }
  const CONTOUR* source = nullptr;
  if (p < nodes) {
    source = glyph;
  } else if (glyph->HasContent(0x20)) {
    if (decomposed.glyph != glyph) {
      decomposed.copy.reset();
      decomposed.glyph = glyph;
      const int64_t expected = ComponentNodes(font, glyph);
      if (expected <= kMaxDecomposedNodes && expected <= decomposed.nodesLeft) {
        decomposed.nodesLeft -= expected;
        decomposed.copy = std::make_unique<GLYPH>(*glyph);
        decomposed.copy->Decompose(&font->glyphs);
      }
    }
    source = decomposed.copy.get();
  }
  if (!source) return;
  const NODE* node = source->GetNode(p);
  if (!node) return;
  const SPOINT& point = node->Point(0, 0, source->Masters());
  *x = int16_t(point.x);
  *y = int16_t(point.y);
}

// Calls read(glyph, table) for each covered glyph of an AttachList or a
// LigCaretList that the font has, with the absolute position of its table.
template <typename Read>
void ForEachCoveredTable(BECURSOR& cursor, uint32_t list, FONT* font, Read read) {
  OT_COVERAGE coverage;
  coverage.Read(cursor, list + cursor.ReadWord(list), font);
  const uint16_t count = cursor.ReadWord(list + 2);
  const int32_t n = std::min<int32_t>(count, coverage.Count());
  for (int32_t i = 0; i < n; ++i) {
    // 32-bit sums: a list above 64 KB must not wrap onto other records.
    const uint32_t table = list + cursor.ReadWord(list + 4 + 2 * uint32_t(i));
    GLYPH* glyph = font->GetGlyph(coverage.At(i).glyphIndex);
    if (glyph) read(glyph, table);
  }
}

void ReadAttachList(BECURSOR& cursor, uint32_t list, FONT* font) {
  DECOMPOSED decomposed;
  ForEachCoveredTable(cursor, list, font, [&](GLYPH* glyph, uint32_t table) {
    const uint16_t points = cursor.ReadWord(table);
    for (uint32_t k = 0; k < points; ++k) {
      // Many glyphs may share one AttachPoint table: charged, so a small
      // table cannot make billions of anchors.
      cursor.Charge(kOtAnchorUnits);
      const uint16_t p = cursor.ReadWord(table + 2 + 2 * k);
      OTANCHOR anchor;
      PointPosition(font, glyph, p, decomposed, &anchor.x.value, &anchor.y.value);
      char name[16];
      std::snprintf(name, sizeof(name), "x%d", int(p));
      anchor.SetName(name);
      InfoOf(glyph).anchors.Append(&anchor, 1);
    }
  });
}

void ReadLigCaretList(BECURSOR& cursor, uint32_t list, FONT* font) {
  ForEachCoveredTable(cursor, list, font, [&](GLYPH* glyph, uint32_t ligature) {
    const uint16_t carets = cursor.ReadWord(ligature);
    for (uint32_t k = 0; k < carets; ++k) {
      cursor.Charge(kOtAnchorUnits);
      const uint32_t at = ligature + cursor.ReadWord(ligature + 2 + 2 * k);
      const uint16_t format = cursor.ReadWord(at);
      OTCOORD caret;
      if (format == 1 || format == 3) {
        caret.value = int16_t(cursor.ReadWord());
      } else if (format == 2) {
        const uint16_t p = cursor.ReadWord();
        caret.point = int16_t(p);
        const NODE* node = glyph->GetNode(p);
        caret.value = node ? int16_t(node->Point(0, 0, glyph->Masters()).x) : int16_t(0);
      }
      InfoOf(glyph).carets.Append(&caret, 1);
    }
  });
}

}  // namespace

void OTF_READER::ReadGDEF(const uint8_t* bytes, uint32_t length, FONT* font) {
  if (!bytes || !font) return;
  BECURSOR cursor;
  cursor.Init(bytes, length);
  // Each part on its own: a damaged part keeps what it read and the next
  // part still runs, since a damaged layout table never fails an import.
  uint32_t offsets[3] = {};
  try {
    for (uint32_t& offset : offsets)
      offset = cursor.ReadWord(4 + 2 * uint32_t(&offset - offsets));
  } catch (const OT_EXCEPTION&) {
    return;
  }
  if (offsets[0]) {
    try {
      ReadGlyphClasses(cursor, offsets[0], font);
    } catch (const OT_EXCEPTION&) {
    }
  }
  // One budget for the anchors and carets of the whole table.
  cursor.ResetBudget();
  if (offsets[1]) {
    try {
      ReadAttachList(cursor, offsets[1], font);
    } catch (const OT_EXCEPTION&) {
    }
  }
  if (offsets[2]) {
    try {
      ReadLigCaretList(cursor, offsets[2], font);
    } catch (const OT_EXCEPTION&) {
    }
  }
}

int32_t OTF_READER::ImportFont(TTF_FILE* stream, FONT* font, const PROGRESSFUNCTION& progress,
                               int32_t reserved, int32_t flags) {
  input = stream;
  try {
    ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    return ~e.code;
  } catch (...) {
    return kReaderFailed;
  }
  if (!font) return kReaderFailed;
  // A font whose outlines the import cannot read would open empty, as if it
  // had no glyphs: it is refused, saying why where the cause is known.
  if (!FindTable("CFF ") && !FindTable("glyf"))
    return FindTable("CFF2") ? kCff2Outlines : kNoOutlines;

  CFF_READER cff;
  auto keepWarnings = [&](std::vector<std::string>& more) {
    warnings.insert(warnings.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
    more.clear();
  };
  if (const OTF_TABLE* fvar = FindTable("fvar")) {
    if (cff.ReadFvar(stream, int32_t(fvar->offset), font) != 0) return kReaderFailed;
  }

  if (const OTF_TABLE* table = FindTable("CFF ")) {
    cff.table_length = table->length;
    const int32_t read = cff.ReadCFF(stream, int32_t(table->offset), font, progress, reserved);
    keepWarnings(cff.warnings);
    if (read != 0) return kReaderFailed;
    truncated = cff.truncated;
    glyphs_left_out = cff.glyphs_left_out;
    if (const OTF_TABLE* mmfx = FindTable("MMFX")) {
      if (cff.ReadMMFX(stream, int32_t(mmfx->offset), int32_t(mmfx->length), font) != 0)
        return kReaderFailed;
    }
    {
      TT_READER tt(stream);
      if (tt.state == TT_READER::kReady) {
        FONT* target = font;
        tt.ImportFont(&target, {}, 0);
        if (tt.truncated) truncated = 1;
        glyphs_left_out += tt.glyphs_left_out;
        keepWarnings(tt.warnings);
      }
    }
    // CFF outlines are in 1000 units whatever head says.
    font->ttinfo.head_units_per_em = 1000;
    // The code map takes a glyph named "null" for one still to be named. The
    // CFF named every glyph, so here "null" is the font's own name: it is
    // given back, and the font is as unchanged as it was (the glyph shows in
    // a cell of its own, as its stand-in did).
    std::vector<int32_t> namedNull;
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (g && g->Name() && std::strcmp(g->Name(), "null") == 0) namedNull.push_back(i);
    }
    const int32_t modified = font->modified;
    font->BuildNamesCodeMap();
    if (!namedNull.empty()) {
      for (const int32_t i : namedNull)
        font->GetGlyph(i)->SetName("null");
      font->InvalidateNameIndex();
      font->modified = modified;
    }
    font->ttinfo.SortStemPPMs();
  } else {
    int32_t result = TT_READER::kFailed;
    {
      TT_READER tt(stream);
      if (tt.state == TT_READER::kReady) {
        FONT* target = font;
        result = tt.ImportFont(&target, progress, flags & 0xFFFF);
      }
      truncated = tt.truncated;
      glyphs_left_out = tt.glyphs_left_out;
      keepWarnings(tt.warnings);
    }
    if (result != 0) return result;
  }

  const bool readLayout = g_Options ? g_Options->TTIReadOT != 0 : true;
  if (!layout || !readLayout) return 0;
  const bool convertKern = g_Options ? g_Options->TTIReadKernFeature != 0 : true;

  if (const OTF_TABLE* gdef = FindTable("GDEF")) {
    const std::vector<uint8_t> bytes = ReadWholeTable(stream, gdef);
    if (!bytes.empty()) ReadGDEF(bytes.data(), uint32_t(bytes.size()), font);
  }
  if (const OTF_TABLE* gpos = FindTable("GPOS")) {
    const std::vector<uint8_t> bytes = ReadWholeTable(stream, gpos);
    if (!bytes.empty()) {
      layout->ReadTable(bytes.data(), uint32_t(bytes.size()), OT_LOOKUP::kGpos, font);
      if (convertKern) ConvertKernFeature(*layout, font);
    }
  }
  if (const OTF_TABLE* gsub = FindTable("GSUB")) {
    const std::vector<uint8_t> bytes = ReadWholeTable(stream, gsub);
    if (!bytes.empty())
      layout->ReadTable(bytes.data(), uint32_t(bytes.size()), OT_LOOKUP::kGsub, font);
  }
  if (const OTF_TABLE* mort = FindTable("mort")) {
    const std::vector<uint8_t> bytes = ReadWholeTable(stream, mort);
    if (!bytes.empty()) {
      layout->cursor.Init(bytes.data(), uint32_t(bytes.size()));
      try {
        layout->ReadMort(font);
      } catch (const OT_EXCEPTION&) {
        // What the table gave before the damage stays.
      }
      layout->cursor.Init(nullptr, 0);
    }
  }
  layout->BuildFeatureInfos(true);

  // The classes the layout shares become the font's glyph classes; their
  // coverages stay with the subtables.
  for (int32_t i = 0; i < layout->classes.Count(); ++i) {
    const OT_CLASSENTRY& entry = layout->classes.data()[i];
    if (entry.uses < 1) continue;
    OWNED_STRING text = entry.FormatText();
    if (text.Get()) font->classes.push_back(std::move(text));
  }
  layout->classes.RemoveAll();
  return 0;
}
