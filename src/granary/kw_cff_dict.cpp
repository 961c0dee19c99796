#include "granary/knotwork.h"

int EncodeInteger(int32_t, uint8_t*) { return 0; }
int EncodeFixed(int32_t, uint8_t*) { return 0; }
void DictPutInteger(OTC_ARRAY*, int32_t) {}
void DictPutReal(OTC_ARRAY*, double) {}
void DictPutOp(OTC_ARRAY*, int) {}
uint16_t StringGetSID(KW_CONTEXT*, const char*, size_t) { return 0; }
uint16_t StringFindSID(KW_CONTEXT*, const char*, size_t) { return 0xFFFF; }
const char* StringGetText(KW_CONTEXT*, uint16_t) { return ""; }
uint16_t GlyphNameAdd(KW_CONTEXT*, const char*, size_t) { return 0xFFFF; }
bool GlyphNameExists(KW_CONTEXT*, uint16_t) { return false; }
void GlyphNamesReset(KW_CONTEXT*) {}
void StringIndexReset(KW_CONTEXT*) {}
