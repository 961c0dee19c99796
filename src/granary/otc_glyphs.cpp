#include "granary/otc_context.h"

void otcGlyphIndexNew(OTC_CONTEXT*) {}
void otcGlyphIndexReset(OTC_CONTEXT*) {}
void otcGlyphIndexFree(OTC_CONTEXT*) {}
uint16_t otcAddGlyph(OTC_CONTEXT*, const char*) { return 0xFFFF; }
OTC_GLYPH* otcGlyphByName(OTC_CONTEXT*, const char*, const char**) { return nullptr; }
uint16_t otcGlyphIndexByName(OTC_CONTEXT*, const char*) { return 0xFFFF; }
OTC_GLYPH* otcGlyphByCid(OTC_CONTEXT*, uint16_t) { return nullptr; }
uint16_t otcGlyphIndexByCid(OTC_CONTEXT*, uint16_t) { return 0xFFFF; }
OTC_GLYPH* otcGlyphByUnicode(OTC_CONTEXT*, uint16_t) { return nullptr; }
uint16_t otcGlyphIndexByUnicode(OTC_CONTEXT*, uint16_t) { return 0xFFFF; }
OTC_GLYPH* otcGlyphByCode(OTC_CONTEXT*, int) { return nullptr; }
uint16_t otcGlyphIndexByCode(OTC_CONTEXT*, int) { return 0xFFFF; }
uint16_t otcCodeToUnicode(OTC_CONTEXT*, int) { return 0xFFFF; }
uint16_t otcGlyphIndex(OTC_CONTEXT*, const OTC_GLYPH*) { return 0xFFFF; }
void otcIndexGlyphs(OTC_CONTEXT*) {}
void otcSetCodeGlyph(OTC_CONTEXT*, int, uint16_t) {}
void otcAddUnicode(OTC_CONTEXT*, uint16_t, uint16_t) {}
void otcSetVertOriginY(OTC_CONTEXT*, uint16_t, int16_t, const char*, int) {}
int otcEncodeBlend(const int16_t*, int, uint8_t*) { return 0; }
const char* otcVendorFromNotice(OTC_CONTEXT*, const char*) { return "UKWN"; }
void otcSortInstances(OTC_CONTEXT*) {}
void otcComputeHorizontalMetrics(OTC_CONTEXT*) {}
void otcComputeOs2Metrics(OTC_CONTEXT*) {}
void otcComputeVerticalMetrics(OTC_CONTEXT*) {}
