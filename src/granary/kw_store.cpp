// The charstring store: subroutine sets, charstrings handed to the recoder,
// and the CharStrings in the final glyph order.
#include "granary/kw_recoder.h"

void StoreNew(KW_CONTEXT*) {}
void StoreFree(KW_CONTEXT*) {}
void StoreBeginFont(KW_CONTEXT*, KW_FONT*) {}
void StoreAddSubrSet(KW_CONTEXT*, int32_t, int32_t, bool) {}
void StoreAddSubr(KW_CONTEXT*, int32_t, uint8_t*, int32_t) {}
void StoreAddCharstring(KW_CONTEXT*, int32_t, uint8_t*, uint16_t, int32_t, bool) {}
void StoreSetOrder(KW_CONTEXT*, int32_t, const uint16_t*) {}
int64_t CharStringsIndexSize(const KW_FONT*) { return 2; }
void CharStringsIndexWrite(KW_CONTEXT*, const KW_FONT*) {}
