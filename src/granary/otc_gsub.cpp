// The GSUB builder. (Being built.)
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void gsubNew(OTC_CONTEXT*) {}
int gsubFill(OTC_CONTEXT*) { return 0; }
void gsubWrite(OTC_CONTEXT*) {}
void gsubReuse(OTC_CONTEXT*) {}
void gsubFree(OTC_CONTEXT*) {}
void gsubSetFeature(OTC_CONTEXT*, uint32_t, uint32_t, uint32_t) {}
void gsubLookupBegin(OTC_CONTEXT*, int, int, uint16_t, int) {}
void gsubAddRule(OTC_CONTEXT*, GLYPHNODE*, GLYPHNODE*) {}
void gsubLookupEnd(OTC_CONTEXT*) {}
