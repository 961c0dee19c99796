// The recoder's front half: the Type 1 charstring walk, the widths.
#include "granary/kw_recoder.h"

#include <new>

void RecoderNew(KW_CONTEXT* kw) {
  kw->recoder = new (kwAllocate(kw, sizeof(RECODER))) RECODER{};
  T2RecorderNew(kw);
}

void RecoderFree(KW_CONTEXT* kw) {
  if (kw->recoder == nullptr) return;
  T2RecorderFree(kw);
  kwRelease(kw, kw->recoder);
  kw->recoder = nullptr;
}

void RecoderBeginFont(KW_CONTEXT*, KW_FONT*) {}
void RecoderSetSubrs(KW_CONTEXT*, const CS_SUBR_SET*, int32_t) {}
void RecoderAddGlyph(KW_CONTEXT*, const uint8_t*, int32_t, uint16_t, int32_t) {}
int32_t RecoderGlyphCount(KW_CONTEXT*) { return 0; }
void RecoderFetch(KW_CONTEXT*, int32_t, OTC_ARRAY*) {}
int64_t RecoderCharstringsSize(KW_CONTEXT*, KW_FONT*) { return 0; }
int64_t ChooseWidths(KW_CONTEXT*, KW_FONT*, int32_t) { return 0; }
int InterpretCharstring(KW_CONTEXT*, int32_t, const uint8_t*, int32_t, const KW_SUBR_BYTES*) {
  return 0;
}
void ReportBadCharstring(KW_CONTEXT* kw) { kwError(kw, "bad charstring"); }
void ReportWarnings(KW_CONTEXT*) {}
void RecordWidth(KW_CONTEXT*, int32_t) {}
