#include "hinting/tth_commands.h"
#include "hinting/tth_interpreter.h"

// Bodies to follow.
int32_t TTH_INTERPRETER::FindDelta(int32_t, int32_t, int32_t, int32_t) const { return -1; }
int32_t TTH_INTERPRETER::FindDeltaCovering(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const { return -1; }
void TTH_INTERPRETER::NormalizeDeltas() {}
void TTH_INTERPRETER::SaveProgram(GLYPH*) {}
