// A Type 1 font as font generation starts from it: the PFB read by our Type 1
// reader, the Unicode values from the glyph names, and the kerning from the
// font's AFM. The caller sets the name table and the program folder the
// reader looks names and encodings up in.
#pragma once

#include <memory>
#include <string>

#include "formats/t1_reader.h"
#include "model/font.h"
#include "model/font_metrics.h"

namespace fixtures {

// Null when a file is missing or does not read.
inline std::unique_ptr<FONT> ReadPfbWithAfmKerning(const std::string& pfb, const std::string& afm) {
  T1ISTREAM in(pfb.c_str());
  FONT* read = nullptr;
  const bool ok = in.ReadFont(&read, {}, 0) == 1;
  std::unique_ptr<FONT> font(read);
  if (!ok || !font) return nullptr;
  font->GenerateUnicodes();
  FONTMETRICS metrics;
  if (metrics.ReadAFM(afm.c_str()) != 0 ||
      font->ApplyMetrics(&metrics, FONT::kApplyKerningReplace, 0, 0) != 1)
    return nullptr;
  return font;
}

}  // namespace fixtures
