#include "formats/tt_reader.h"

#include "formats/tt_model.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/points.h"

TT_READER::TT_READER(const char* /*path*/) { state = kUnusable; }
TT_READER::TT_READER(TTF_FILE* s) : stream(s) { state = kUnusable; }
TT_READER::~TT_READER() = default;
int32_t TT_READER::ImportFont(FONT**, const PROGRESSFUNCTION&, int32_t) { return kFailed; }
int32_t TT_READER::ReadFontName(char*, int32_t) { return 0; }
int32_t TT_READER::ImportBitmaps(FONT*, int32_t) { return 0; }
std::unique_ptr<GLYPH> TT_READER::ConvertGlyph(FONT*, TTGLYPH*, int32_t) { return nullptr; }
void TT_READER::StoreTTGlyphData(FONT*, GLYPH*, const TTGLYPH*) {}
void TT_READER::CopyHintingData(FONT*) {}
void TT_READER::ImportKerning(FONT*) {}
void TT_READER::CopyHdmxWidths(FONT*) {}
int16_t TT_READER::Scaled(double v) const { return int16_t(RoundHalfDown(v * scale)); }
