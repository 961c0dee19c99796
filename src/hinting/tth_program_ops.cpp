#include "hinting/tth_commands.h"
#include "hinting/tth_interpreter.h"
#include "hinting/tth_sorter.h"

// Bodies to follow.
const char* TTH_INTERPRETER::ProblemText(int32_t) { return nullptr; }
void TTH_INTERPRETER::RunProgram(int32_t, int32_t) {}
void TTH_INTERPRETER::SortProgram() {}
int TTH_INTERPRETER::TestProgram() { return 0; }
void TTH_INTERPRETER::RemoveCommands(int32_t) {}
void TTH_INTERPRETER::ResetFinalDeltas(int32_t) {}
void TTH_INTERPRETER::ResetAllDeltas(int32_t) {}
int32_t TTH_INTERPRETER::FindMover(int32_t, int32_t, int32_t) const { return -1; }
int32_t TTH_INTERPRETER::FindAlign(int32_t, int32_t) const { return -1; }
int32_t TTH_INTERPRETER::ZoneAt(int32_t) const { return -1; }
int32_t TTH_INTERPRETER::NearestStem(int32_t, double, double) const { return -1; }
int32_t TTH_INTERPRETER::StemForPoints(int32_t, int32_t, int32_t) const { return -1; }
int TTH_INTERPRETER::MovesExtraPoints() const { return 0; }
int TTH_INTERPRETER::HasVerticalCommands() const { return 0; }
