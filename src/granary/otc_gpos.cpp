// The GPOS builder. (Being built.)
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void gposNew(OTC_CONTEXT*) {}
int gposFill(OTC_CONTEXT*) { return 0; }
void gposWrite(OTC_CONTEXT*) {}
void gposReuse(OTC_CONTEXT*) {}
void gposFree(OTC_CONTEXT*) {}
void otcRegisterKernFeature(OTC_CONTEXT*) {}
void gposSetFeature(OTC_CONTEXT*, uint32_t, uint32_t, uint32_t) {}
void gposLookupBegin(OTC_CONTEXT*, int, int, uint16_t, int) {}
void gposLookupEnd(OTC_CONTEXT*) {}
void gposAddSingle(OTC_CONTEXT*, GLYPHNODE*, int16_t, int16_t, int16_t, int16_t) {}
void gposAddPair(OTC_CONTEXT*, GLYPHNODE*, GLYPHNODE*, int16_t, int, const char*, int) {}
int gposSubtableBreak(OTC_CONTEXT*) { return 0; }
void gposSetSizeParams(OTC_CONTEXT*, const uint16_t*, int) {}
void gposSetSizeMenuName(OTC_CONTEXT*, uint16_t) {}
