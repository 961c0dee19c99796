#include "granary/kw_t1_parser.h"

void TokensBegin(KW_CONTEXT*) {}
PS_TOKEN NextToken(KW_CONTEXT*) { return {}; }
PS_TOKEN SkipToToken(KW_CONTEXT*, int, const char*) { return {}; }
bool TokenEquals(KW_CONTEXT*, const PS_TOKEN&, int, const char*) { return false; }
const char* TokenText(KW_CONTEXT*, const PS_TOKEN&) { return ""; }
int32_t TokenInteger(KW_CONTEXT*, const PS_TOKEN&) { return 0; }
double TokenReal(KW_CONTEXT*, const PS_TOKEN&) { return 0; }
const char* TokenStringBody(KW_CONTEXT*, const PS_TOKEN&, size_t* length) { *length = 0; return ""; }
const char* TokenNameBody(KW_CONTEXT*, const PS_TOKEN&, size_t* length) { *length = 0; return ""; }
int64_t ReadRaw(KW_CONTEXT*, int64_t) { return 0; }
void BeginEexec(KW_CONTEXT*) {}
void EndEexec(KW_CONTEXT*) {}
void DecryptCharstring(uint8_t*, size_t) {}
bool kwNotCCRun(KW_CONTEXT*, const PS_TOKEN&) { return true; }
