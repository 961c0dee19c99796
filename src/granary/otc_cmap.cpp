// The cmap builder. (Being built.)
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void cmapNew(OTC_CONTEXT*) {}
int cmapFill(OTC_CONTEXT*) { return 0; }
void cmapWrite(OTC_CONTEXT*) {}
void cmapReuse(OTC_CONTEXT*) {}
void cmapFree(OTC_CONTEXT*) {}
void otcApplyEncodings(OTC_CONTEXT*, const char* const*, const char* const*) {}
void otcAssignUnicode(OTC_CONTEXT*) {}
void otcBuildCmaps(OTC_CONTEXT*) {}
void cmapBegin(OTC_CONTEXT*, uint16_t, uint16_t, uint16_t) {}
void cmapAddMapping(OTC_CONTEXT*, uint16_t, uint16_t, int) {}
void cmapAddCodespace(OTC_CONTEXT*, uint16_t, uint16_t, int) {}
void cmapEnd(OTC_CONTEXT*) {}
void cmapShare(OTC_CONTEXT*, uint16_t, uint16_t) {}
