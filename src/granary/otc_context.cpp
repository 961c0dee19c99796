#include <cstdlib>

#include "granary/otc_context.h"

OTC_CONTEXT* otcNew(const OTC_CALLBACKS*) { return nullptr; }
void otcFree(OTC_CONTEXT*) {}
void otcReuse(OTC_CONTEXT*) {}
void otcMessage(OTC_CONTEXT*, int, const char*, ...) {}
void otcCheckErrors(OTC_CONTEXT*) {}
void otcFatal(OTC_CONTEXT*, const char*, ...) { std::abort(); }
void otcWrite16(OTC_CONTEXT*, uint32_t) {}
void otcWrite32(OTC_CONTEXT*, uint32_t) {}
void otcWritePString(OTC_CONTEXT*, const char*) {}
void otcSearchParams(uint32_t, uint32_t, uint16_t*, uint16_t*, uint16_t*) {}
void otcFlushAnonBlock(OTC_CONTEXT*) {}
void hheaSetCaretOffset(OTC_CONTEXT*, int16_t) {}
void* otcAllocate(OTC_CONTEXT*, size_t) { return nullptr; }
void otcRelease(OTC_CONTEXT*, void*) {}
void otcSetFontName(OTC_CONTEXT*, const char*) {}
void otcSetFontDescription(OTC_CONTEXT*, const OTC_FONT_DESCRIPTION*, const OTC_WIN_INFO*,
                           const OTC_MAC_INFO*) {}
