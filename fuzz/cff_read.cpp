// Reads arbitrary bytes as a CFF table (and, when the first byte asks, an
// fvar table before it) into a new font through the CFF reader and the Type 2
// interpreter. Nothing may crash, hang or read outside the input; the font
// must stay within the model's limits: at most 5 000 glyphs, at most 16
// masters, and the per-master arrays within their capacities.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "formats/cff_reader.h"
#include "formats/tt_streams.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/textfiles.h"

namespace {

// Names the broken property before stopping, so a find says what it broke.
void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "cff_read: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const bool scanned = [] {
    // The work encoding of accented glyphs comes from the encoding list.
    g_ProgramFolder = SERIVOX_DATA_DIR;
    g_EncodingList.Scan();
    return true;
  }();
  (void)scanned;

  const uint8_t flags = data[0];
  size_t fvarLength = 0;
  if ((flags & 1) && size > 2) fvarLength = std::min<size_t>(size - 2, size_t(data[1]) * 4);
  const size_t fvarAt = 2;
  const size_t cffAt = (flags & 1) ? fvarAt + fvarLength : 1;
  if (cffAt > size) return 0;

  TTF_FILE_RAM ram{int32_t(size)};
  ram.Write(data, int32_t(size));
  auto font = std::make_unique<FONT>();
  CFF_READER reader;
  if (flags & 1) reader.ReadFvar(&ram, int32_t(fvarAt), font.get());
  reader.table_length = uint32_t(size - cffAt);
  int positions = 0;
  PROGRESSFUNCTION progress;
  if (flags & 2)
    progress = [&](int what, intptr_t) { return what == progress::kPosition && ++positions > 1; };
  const int32_t result = reader.ReadCFF(&ram, int32_t(cffAt), font.get(), progress, 0);
  Require(result <= 0);
  Require(font->GlyphCount() <= CFF_READER::kMaxGlyphs);
  Require(reader.masters >= 1 && reader.masters <= CFF_READER::kMaxMasters);
  Require(font->info.blue_values_num <= CFF_READER::kMaxBlueValues);
  Require(font->info.other_blues_num <= CFF_READER::kMaxOtherBlues);
  Require(font->info.family_blues_num <= CFF_READER::kMaxFamilyBlues);
  Require(font->info.family_other_blues_num <= CFF_READER::kMaxFamilyOtherBlues);
  Require(font->info.stem_snap_h_num <= CFF_READER::kMaxStemSnap);
  Require(font->info.stem_snap_v_num <= CFF_READER::kMaxStemSnap);
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->glyphs.data()[i];
    Require(g != nullptr);
    Require(g->Masters() == reader.masters);
  }
  return 0;
}
