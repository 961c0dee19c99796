#include "formats/t1_writer.h"

void T1ESTREAM::WriteMMFontDict(FONT&) {}
void T1ESTREAM::WriteMMPrivate(FONT&) {}
void T1ESTREAM::WriteMMOtherSubrs() {}
int T1MMProcedureLineCount(int) { return 0; }
const char* T1MMProcedureLine(int, int) { return nullptr; }
