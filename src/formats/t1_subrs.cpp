#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"

int32_t T1ESTREAM::AddSubr(T1ECHARSTRING&) { return 0; }
void T1ESTREAM::BuildFixedSubrs() {}
void T1ESTREAM::BuildBlendSubrs() {}
void T1ESTREAM::BuildHintSubrs(FONT&, int) {}
void T1ESTREAM::WriteSubrs() {}
