// Charsets, encodings and the glyph order of a name-keyed font.
#include "granary/knotwork.h"

void CharsetsNew(KW_CONTEXT*) {}
void CharsetsFree(KW_CONTEXT*) {}
void EncodingsNew(KW_CONTEXT*) {}
void EncodingsFree(KW_CONTEXT*) {}
void CharsetsReset(KW_CONTEXT*) {}
void EncodingsReset(KW_CONTEXT*) {}
int32_t CharsetAdd(KW_CONTEXT*, int32_t, const uint16_t*) { return 0; }
int64_t CharsetOffset(KW_CONTEXT*, int32_t index, int64_t) { return index; }
int64_t CharsetAreaSize(KW_CONTEXT*) { return 0; }
void CharsetAreaWrite(KW_CONTEXT*) {}
int32_t EncodingAdd(KW_CONTEXT*, const uint8_t*, int32_t, const KW_SUPPLEMENT*, int32_t) {
  return 2;
}
int64_t EncodingOffset(KW_CONTEXT*, int32_t index, int64_t) { return index; }
int64_t EncodingAreaSize(KW_CONTEXT*) { return 0; }
void EncodingAreaWrite(KW_CONTEXT*) {}
int PredefinedEncodingMatch(const uint16_t*) { return -1; }
void FontGlyphOrderFinish(KW_CONTEXT*, KW_FONT*) {}
