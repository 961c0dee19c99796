#include <cstdlib>

#include "granary/kw_t1_parser.h"

void ParseEncoding(KW_CONTEXT*) {}
void ParseSubrs(KW_CONTEXT*, KW_FONT*) {}
void ParseCharStrings(KW_CONTEXT*, KW_FONT*) {}
void ParseChameleon(KW_CONTEXT*) { std::abort(); }
void BeginCID(KW_CONTEXT*, KW_FONT*) {}
void ParseFDArray(KW_CONTEXT*, KW_FONT*) {}
void CloseFontDict(KW_CONTEXT*, KW_FONT*, bool) {}
void ParseStartData(KW_CONTEXT*, KW_FONT*, const PS_TOKEN&, const PS_TOKEN&) {}
void FinishCIDFont(KW_CONTEXT*, KW_FONT*) {}
void FinishNameKeyedFont(KW_CONTEXT*, KW_FONT*) {}
bool SeacComponent(KW_CONTEXT*, int, const uint8_t**, int32_t*) { return false; }
uint32_t ReadBigEndian(const uint8_t*, int) { return 0; }
