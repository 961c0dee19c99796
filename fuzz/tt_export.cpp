// Imports arbitrary bytes as a TrueType font, keeping its TrueType data, then
// generates a TrueType font from what came in, under export flags taken from
// the input's length: Unicode or names encoding, hinting with the kept and the
// visual programs, bitmaps, custom tables, slanting. The export must succeed
// or report a table error, never crash or hang; what it writes must import
// again with every glyph it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "formats/tt_reader.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "model/font.h"

namespace {

// Names the broken property before stopping, so a find says what it broke.
void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "tt_export: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

int32_t ImportFlagsFor(size_t size) {
  int32_t flags = TT_READER::kKeepHints | TT_READER::kReadBitmaps | TT_READER::kStoreTables;
  if (size & 2) flags |= TT_READER::kScaleTo1000;
  if (size & 4) flags |= TT_READER::kDecompose;
  return flags;
}

uint32_t ExportFlagsFor(size_t size) {
  uint32_t flags = TT_WRITER::kBitmaps | TT_WRITER::kCustomTables;
  if (size & 1) flags |= TT_WRITER::kUnicode;
  if (size & 8) flags |= TT_WRITER::kHinted | TT_WRITER::kKeep;
  if (size & 16) flags |= TT_WRITER::kHinted | TT_WRITER::kVisual;
  if (size & 32) flags |= TT_WRITER::kNoReorder;
  if (size & 64) flags |= TT_WRITER::kSlant | TT_WRITER::kCopyHdmx;
  return flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TTF_FILE_RAM in(int32_t(size ? size : 1));
  if (size) in.Write(data, int32_t(size));
  in.Seek(0, kTtfSeekSet);
  FONT* read = nullptr;
  {
    TT_READER reader(&in);
    if (reader.ImportFont(&read, {}, ImportFlagsFor(size)) != TT_READER::kImported) {
      delete read;
      return 0;
    }
  }
  std::unique_ptr<FONT> font(read);

  TTF_FILE_RAM out(4096);
  int32_t written = 0;
  {
    TT_WRITER writer(&out);
    const int32_t result = writer.WriteFont(font.get(), {}, ExportFlagsFor(size), nullptr, nullptr);
    // An import keeps at most 5 000 glyphs, which is already too many to
    // generate.
    if (font->GlyphCount() >= TT_WRITER::kMaxGlyphs) {
      Require(result == TT_WRITER::kTooManyGlyphs);
      return 0;
    }
    Require(result == TT_WRITER::kWritten || result == TT_WRITER::kTableError);
    if (result != TT_WRITER::kWritten) return 0;
    written = writer.glyph_count;
  }

  out.Seek(0, kTtfSeekSet);
  FONT* again = nullptr;
  TT_READER reader(&out);
  Require(reader.ImportFont(&again, {}, TT_READER::kKeepHints) == TT_READER::kImported);
  std::unique_ptr<FONT> back(again);
  Require(back->GlyphCount() == written);
  return 0;
}
