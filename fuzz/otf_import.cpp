// Imports arbitrary bytes as an OpenType or TrueType font with its layout
// tables read (GDEF, GPOS, GSUB, mort), the kern feature turned into kerning
// and the feature text generated, as opening a font does; then writes the
// feature text and the VOLT text of the layout, maps lines of the feature
// text back to their parts, and builds the GDEF and mort tables of the result
// and reads the mort table back. Nothing may crash, hang, read outside the
// input or grow without bound; the font holds no more glyphs than the import
// allows, and the VOLT text is made of carriage-return lines only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/otf_reader.h"
#include "formats/tt_reader.h"
#include "formats/tt_streams.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "model/textfiles.h"

namespace {

void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "otf_import: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

int32_t FlagsFor(size_t size) {
  int32_t flags = TT_READER::kKeepHints | TT_READER::kStoreTables;
  if (size & 1) flags |= TT_READER::kConvertToCubic;
  if (size & 2) flags |= TT_READER::kScaleTo1000;
  if (size & 4) flags |= TT_READER::kDecompose;
  return flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const bool prepared = [] {
    // The CFF road names accented glyphs through the encoding list.
    g_ProgramFolder = SERIVOX_DATA_DIR;
    g_EncodingList.Scan();
    g_Options->TTIReadOT = 1;
    g_Options->TTIReadKernFeature = 1;
    return true;
  }();
  (void)prepared;

  TTF_FILE_RAM ram(int32_t(size ? size : 1));
  if (size) ram.Write(data, int32_t(size));
  ram.Seek(0, kTtfSeekSet);

  auto font = std::make_unique<FONT>();
  auto layout = std::make_unique<OT_DATA>();
  int32_t result;
  {
    OTF_READER reader;
    reader.layout = layout.get();
    reader.truncated = 0;
    result = reader.ImportFont(&ram, font.get(), {}, 0, FlagsFor(size));
  }
  if (result != 0) return 0;
  Require(font->GlyphCount() <= TT_READER::kMaxGlyphs);
  Require(layout->classes.Count() == 0);

  std::string text;
  layout->WriteFeatureText(text, "");
  // Lines around the start, the middle and past the end of the text.
  for (int32_t line : {1, 2, 7, 100, 1000000}) {
    int32_t feature = -2;
    int32_t lineInFeature = -1;
    if (layout->FindSourceLine(line, &feature, &lineInFeature)) {
      Require(feature >= -1 && feature < layout->featureInfos.Count());
      Require(lineInFeature >= 1);
    }
  }

  std::string volt;
  layout->WriteVoltText(volt, font.get());
  Require(volt.find('\n') == std::string::npos);
  Require(layout->nesting == 0);

  const std::vector<uint8_t> gdef = BuildGDEF(font.get(), kGdefGlyphClasses | kGdefLigatureCarets);
  Require(gdef.empty() || gdef.size() >= 12);

  const std::vector<uint8_t> mort = layout->BuildMort();
  if (!mort.empty()) {
    OT_DATA back;
    back.cursor.Init(mort.data(), uint32_t(mort.size()));
    try {
      back.ReadMort(font.get());
    } catch (const OT_EXCEPTION&) {
      Require(false);  // a table we built must read back
    }
    Require(back.FindFeature("MORT") >= 0);
  }
  return 0;
}
