// Arbitrary bytes through the Multiple Master metrics reader, with every part
// selected, into a fresh two-master font. The encoding list stays empty, so the
// codes are named "_0065" and so on without a file being read; the font's
// glyphs carry such names so that codes, names, widths and pairs all land.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"

namespace {

std::unique_ptr<FONT> FuzzFont() {
  auto font = std::make_unique<FONT>(0);
  font->mm_space->AddAxis("Weight");
  for (const char* name : {"_0032", "_0065", "_0084", "_0086", "alpha", "uni0410", ".notdef"}) {
    auto* g = new GLYPH(2);
    g->SetName(name);
    g->SetWidth(0, 500);
    g->SetWidth(1, 600);
    font->glyphs.Append(&g, 1);
  }
  font->InvalidateNameIndex();
  font->GetGlyph(1)->SetKerningPair(3, -50, 0, 1, 0);
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto font = FuzzFont();
  font->ReadMMMFromMemory(
      data, size, FONT::kMmmKerning | FONT::kMmmWidths | FONT::kMmmDesignSpace | FONT::kMmmNames);
  // The design space read must stay usable.
  WEIGHTVECTOR weights;
  const double position[4] = {300, 400, 500, 600};
  font->mm_space->GetWeightVector(position, weights);
  return 0;
}
