#include "granary/kw_t1_parser.h"

void T1ParserNew(KW_CONTEXT*) {}
void T1ParserFree(KW_CONTEXT*) {}
int FindT1Key(const char*, size_t) { return -1; }
const char* T1KeyName(int) { return ""; }
void ParseFont(KW_CONTEXT*, KW_FONT*) {}
void KeyHandler(KW_CONTEXT*, int, OTC_ARRAY*) {}
void ConvertKeys(KW_CONTEXT*, OTC_ARRAY*, OTC_ARRAY*) {}
int32_t KeyNeeded(KW_CONTEXT*, int, bool) { return 0; }
void ClearKeys(KW_CONTEXT*) {}
