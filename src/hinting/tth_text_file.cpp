#include "hinting/tth_interpreter.h"

// Bodies to follow.
int TTH_INTERPRETER::SaveToTextFile(const char*) const { return -1; }
int TTH_INTERPRETER::LoadFromTextFile(const char*) { return -1; }
