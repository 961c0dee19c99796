#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"

int T1ESTREAM::IsAccentedComposite(const FONT&, const GLYPH&, int, int, int32_t*, int32_t*) const {
  return 0;
}
std::vector<uint8_t> T1ESTREAM::EncodeGlyph(FONT&, const GLYPH&) { return {}; }
std::vector<uint8_t> T1ESTREAM::EncodeGlyphMM(FONT&, const GLYPH&) { return {}; }
