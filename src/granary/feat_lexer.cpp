#include <cstdlib>

#include "granary/feat_reader.h"

const char* const feat::kTokenNames[feat::TokenCount] = {};
void otcLexSetInput(OTC_CONTEXT*, int (*)(OTC_CONTEXT*)) {}
void otcLexNextToken(OTC_CONTEXT*) {}
void otcLexSetMode(OTC_CONTEXT*, int) {}
void otcLexSkip(OTC_CONTEXT*) {}
void otcLexAdvance(OTC_CONTEXT*) {}
void otcLexDefaultError(OTC_CONTEXT*, const char*) {}
bool otcTokenSetHas(int, const OTC_TOKENSET) { return false; }
int otcTokenSetCount(const uint8_t*) { return 0; }
void otcTokenSetPrint(const uint8_t*) {}
void otcPrintTokenName(FILE*, int) {}
const uint8_t* otcParseFail(OTC_CONTEXT*, int, const uint8_t* const*, int*, char*, size_t, int*) { return nullptr; }
void otcParseResync(OTC_CONTEXT*, const uint8_t*, const uint8_t*) {}
int otcParseMatch(OTC_CONTEXT*, int) { return 0; }
void otcAttrPop(OTC_CONTEXT*, int) {}
OTC_ATTR* otcAttrAt(OTC_CONTEXT*, int) { return nullptr; }
