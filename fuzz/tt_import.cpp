// Imports arbitrary bytes as a TrueType font into the font model, with the
// flag set chosen from the input's length so that the corpus walks the
// outline conversions, components, TrueType data and bitmaps; then reads the
// full name and imports the bitmaps again into the font made. Nothing may
// crash, hang or read outside the input; the font made must hold no more
// glyphs than the import allows and name each glyph once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "formats/tt_reader.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

int32_t FlagsFor(size_t size) {
  int32_t flags = TT_READER::kKeepHints | TT_READER::kReadBitmaps | TT_READER::kStoreTables;
  if (size & 1) flags |= TT_READER::kConvertToCubic | TT_READER::kReverseContours;
  if (size & 2) flags |= TT_READER::kScaleTo1000;
  if (size & 4) flags |= TT_READER::kDecompose;
  if ((size & 0x18) == 0x18) flags |= TT_READER::kAutohint;
  return flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TTF_FILE_RAM ram(int32_t(size ? size : 1));
  if (size) ram.Write(data, int32_t(size));
  ram.Seek(0, kTtfSeekSet);

  FONT* font = nullptr;
  {
    TT_READER reader(&ram);
    const int32_t result = reader.ImportFont(&font, {}, FlagsFor(size));
    Require((result == TT_READER::kImported) == (font != nullptr));
    if (!font) return 0;
    Require(font->GlyphCount() <= TT_READER::kMaxGlyphs);
    std::set<std::string> names;
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g) continue;
      Require(g->Name() != nullptr);
      Require(names.insert(g->Name()).second);
    }
  }
  {
    TT_READER reader(&ram);
    char name[16];
    reader.ReadFontName(name, sizeof name);
  }
  {
    TT_READER reader(&ram);
    reader.ImportBitmaps(font, int32_t(size & 1));
  }
  delete font;
  return 0;
}
