// The OpenType import: an sfnt font file (.otf or .ttf) read into a new font,
// with CFF or TrueType outlines, the font-wide data of its TrueType tables,
// the design space of an fvar table, the glyph classes, attachment points and
// ligature carets of GDEF, and, into the layout data the caller hands over,
// the lookups, features and scripts of GPOS and GSUB and the substitution of
// a mort table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/otf_font.h"
#include "formats/progress.h"
#include "formats/tt_streams.h"

class FONT;

class OTF_READER : public OTF_FONT {
 public:
  // Result for a failure of the fvar, CFF or MMFX reader, or of the directory
  // with an exception that is not the layout model's.
  static constexpr int32_t kReaderFailed = -1;
  // The file has no outlines the import reads: CFF2 ones, or none at all
  // (neither a glyf nor a "CFF " table). Nothing is read into the font.
  static constexpr int32_t kCff2Outlines = -2;
  static constexpr int32_t kNoOutlines = -3;

  // Reads stream (positioned anywhere) into font, constructed and empty.
  // flags are the TrueType import's flags (TT_READER::kKeepHints, ...); the
  // options TTIReadOT and TTIReadKernFeature are read from the preferences.
  // Before the call the caller sets `layout` (null: no layout data wanted)
  // and `truncated` to 0; afterwards it reads `truncated`, `glyphs_left_out`
  // and `warnings`.
  // Returns 0, or kReaderFailed, kCff2Outlines or kNoOutlines, or the
  // complement of the code of a directory exception (1 for -2, 2 for -3), or
  // on the TrueType road the TrueType import's nonzero result.
  int32_t ImportFont(TTF_FILE* stream, FONT* font, const PROGRESSFUNCTION& progress,
                     int32_t reserved, int32_t flags);

  // What the CFF and TrueType readers repaired or left out, one line each,
  // in the order they met it, for the caller to show.
  std::vector<std::string> warnings;

  // The GDEF step over a table held in memory: glyph classes, attachment
  // points as anchors "x%d" and ligature carets into the glyphs' OpenType
  // data. A table cut short keeps what was read before.
  static void ReadGDEF(const uint8_t* bytes, uint32_t length, FONT* font);
};
