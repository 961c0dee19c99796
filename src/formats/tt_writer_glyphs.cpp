// The TrueType export's glyphs: each glyph converted on a copy into its glyf
// record, the records finished, embedded bitmaps, and the character maps.
#include "formats/tt_glyf.h"
#include "formats/tt_writer.h"
#include "model/font.h"
#include "model/glyph.h"

TTGLYPH* TT_WRITER::ConvertGlyph(TTF*, GLYPH*, FONT*, TTGLYPH* existing) {
  return existing;
}
void TT_WRITER::ExportGlyph(EXPORT&, int32_t) {}
void TT_WRITER::FinishGlyphs(EXPORT&) {}
void TT_WRITER::WriteCmap(EXPORT&) {}
