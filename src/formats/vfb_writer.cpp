// The whole-font writer of the native file: the order of the blocks and
// records of one font (and of an optional second font).
#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/font.h"
#include "model/glyph.h"

SAVESTREAM::SAVESTREAM(const char* path, int mode) : TAGSTREAMO(path, mode) {}

SAVESTREAM::SAVESTREAM(int mode) : TAGSTREAMO(mode) {}

int SAVESTREAM::WriteFont(FONT* font, FONT* second) {
  // Refused before the target is opened, so an existing file stays as it was.
  if (!font || font->glyphs.count >= kGlyphLimit) return 0;
  if (!Open()) return 0;

  auto writeAll = [&]() -> bool {
    if (!WriteHeader() || !WriteRecord(vfb::kOpen, nullptr, 0) ||
        !WriteRecord(vfb::kOpenFont, nullptr, 0))
      return false;
    if ((write_flags & kEncodingFirst) && !WriteEncoding(*font, false)) return false;
    if (!WriteFontInfo(*font) || !WriteMultipleMaster(*font) || !WriteFontRecords(*font))
      return false;

    for (int32_t i = 0; i < font->glyphs.count; ++i) {
      GLYPH* glyph = font->glyphs.data()[i];
      if (!(glyph ? WriteGlyph(glyph, false) : WriteRecord(vfb::kEmptySlot, nullptr, 0)))
        return false;
    }

    if (second) {
      if (!WriteEncoding(*second, true)) return false;
      // The second font's empty slots are not kept.
      for (int32_t i = 0; i < second->glyphs.count; ++i) {
        GLYPH* glyph = second->glyphs.data()[i];
        if (glyph && !WriteGlyph(glyph, true)) return false;
      }
    }

    return WriteExportParams(*font) && WriteWindowState(*font) &&
           WriteRecord(vfb::kEndOfFont, nullptr, 0) && WriteRecord(vfb::kEndOfFile, nullptr, 0);
  };

  const bool written = writeAll();
  // Closed either way; a failed write leaves what reached the file.
  const int closed = Close();
  return written && closed && error == 0 ? 1 : 0;
}
