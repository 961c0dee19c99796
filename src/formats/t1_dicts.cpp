#include "formats/t1_reader.h"
#include "model/font.h"

int T1ISTREAM::ReadSubrs() { return 0; }
int T1ISTREAM::ReadCharStrings(FONT&) { return 0; }
int T1ISTREAM::ReadEncoding(FONT&) { return 0; }
void T1ISTREAM::FreeSubrs() { subrs.clear(); }
void T1ISTREAM::ResolveComposites(FONT&) {}
