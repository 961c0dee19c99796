#include "formats/ps_keywords.h"

void BuildPSKeywordIndex() {}
int FindPSKeyword(const char*) { return 0; }
const char* PSKeywordText(int) { return nullptr; }
