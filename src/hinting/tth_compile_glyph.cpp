// Glyph programs: the visual hinting commands of one glyph as TrueType
// instructions.
#include "hinting/tth_compiler.h"

#include "hinting/tth_interpreter.h"

int TTH_COMPILER::CompileGlyph() { return 0; }
