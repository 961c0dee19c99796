// Re-targeting a glyph's hinting program to another font's zones and stems.
#include "hinting/tth_interpreter.h"

void TTH_INTERPRETER::AdaptProgram(FONT*, GLYPH*) {}
int TTH_INTERPRETER::CompareZone(const TTH_INTERPRETER&, int32_t, int32_t) const { return 0; }
int TTH_INTERPRETER::CompareHStem(const TTH_INTERPRETER&, int32_t, int32_t) const { return 0; }
int TTH_INTERPRETER::CompareVStem(const TTH_INTERPRETER&, int32_t, int32_t) const { return 0; }
