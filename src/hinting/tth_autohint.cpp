// The visual autohinter: programs built from a glyph's Type 1 hints and links.
#include "hinting/tth_interpreter.h"

void TTH_INTERPRETER::BuildFromLinks(GLYPH*, uint32_t) {}
