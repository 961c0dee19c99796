#include "formats/t1_writer.h"

void T1ESTREAM::WriteMMFontDict(FONT&) {}
void T1ESTREAM::WriteMMPrivate(FONT&) {}
void T1ESTREAM::WriteMMOtherSubrs() {}
