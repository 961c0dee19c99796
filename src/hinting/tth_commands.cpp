#include "hinting/tth_commands.h"

// Bodies to follow: the commands and their execution.
std::unique_ptr<TTH_COMMAND> TTH_INTERPRETER::CreateCommand(int32_t) { return nullptr; }
int TTH_INTERPRETER::CheckCommand(const TTH_COMMAND&) const { return 0; }
int TTH_INTERPRETER::ExecuteCommand(int32_t) { return 0; }
void TTH_BASIC_COMMAND::CheckStem(TTH_INTERPRETER*) {}
void TTH_BASIC_COMMAND::CheckVStem(TTH_INTERPRETER*) {}
void TTH_BASIC_COMMAND::CheckHStem(TTH_INTERPRETER*) {}
int32_t TTH_BASIC_COMMAND::LinkDistanceX(TTH_INTERPRETER*, int32_t d) const { return d; }
int32_t TTH_BASIC_COMMAND::LinkDistanceY(TTH_INTERPRETER*, int32_t d) const { return d; }
void TTH_BASIC_COMMAND::ApplyRoundingX(TTH_INTERPRETER*, int32_t, int32_t) {}
void TTH_BASIC_COMMAND::ApplyRoundingY(TTH_INTERPRETER*, int32_t, int32_t) {}
void TTH_COMMAND_ALIGNTOP::Execute(TTH_INTERPRETER*) {}
int TTH_COMMAND_ALIGNTOP::MovesPoint(int32_t) const { return 0; }
void TTH_COMMAND_ALIGNTOP::ShiftPoints(int32_t) {}
void TTH_COMMAND_ALIGNBOTTOM::Execute(TTH_INTERPRETER*) {}
TTH_COMMAND_ALIGNH::TTH_COMMAND_ALIGNH(int32_t, int32_t) {}
void TTH_COMMAND_ALIGNH::Execute(TTH_INTERPRETER*) {}
int TTH_COMMAND_ALIGNH::MovesPoint(int32_t) const { return 0; }
void TTH_COMMAND_ALIGNH::ShiftPoints(int32_t) {}
void TTH_COMMAND_ALIGNV::Execute(TTH_INTERPRETER*) {}
TTH_COMMAND_SINGLELINKH::TTH_COMMAND_SINGLELINKH(int32_t, int32_t, int32_t, int32_t) {}
void TTH_COMMAND_SINGLELINKH::Execute(TTH_INTERPRETER*) {}
void TTH_COMMAND_SINGLELINKH::CheckStem(TTH_INTERPRETER*) {}
int TTH_COMMAND_SINGLELINKH::UsesAsReference(int32_t) const { return 0; }
int TTH_COMMAND_SINGLELINKH::MovesPoint(int32_t) const { return 0; }
void TTH_COMMAND_SINGLELINKH::ShiftPoints(int32_t) {}
void TTH_COMMAND_SINGLELINKV::Execute(TTH_INTERPRETER*) {}
void TTH_COMMAND_SINGLELINKV::CheckStem(TTH_INTERPRETER*) {}
TTH_COMMAND_DOUBLELINKH::TTH_COMMAND_DOUBLELINKH(int32_t, int32_t, int32_t) {}
void TTH_COMMAND_DOUBLELINKH::Execute(TTH_INTERPRETER*) {}
void TTH_COMMAND_DOUBLELINKH::CheckStem(TTH_INTERPRETER*) {}
int TTH_COMMAND_DOUBLELINKH::MovesPoint(int32_t) const { return 0; }
void TTH_COMMAND_DOUBLELINKH::ShiftPoints(int32_t) {}
void TTH_COMMAND_DOUBLELINKV::Execute(TTH_INTERPRETER*) {}
void TTH_COMMAND_DOUBLELINKV::CheckStem(TTH_INTERPRETER*) {}
TTH_COMMAND_INTERPOLATEH::TTH_COMMAND_INTERPOLATEH(int32_t, int32_t, int32_t, int32_t) {}
void TTH_COMMAND_INTERPOLATEH::Execute(TTH_INTERPRETER*) {}
int TTH_COMMAND_INTERPOLATEH::UsesAsReference(int32_t) const { return 0; }
int TTH_COMMAND_INTERPOLATEH::MovesPoint(int32_t) const { return 0; }
void TTH_COMMAND_INTERPOLATEH::ShiftPoints(int32_t) {}
TTH_COMMAND_INTERPOLATEV::TTH_COMMAND_INTERPOLATEV(int32_t, int32_t, int32_t, int32_t) {}
void TTH_COMMAND_INTERPOLATEV::Execute(TTH_INTERPRETER*) {}
TTH_COMMAND_MIDDLEDELTAH::TTH_COMMAND_MIDDLEDELTAH(int32_t, int32_t, int32_t, int32_t) {}
void TTH_COMMAND_MIDDLEDELTAH::Execute(TTH_INTERPRETER*) {}
void TTH_COMMAND_MIDDLEDELTAH::ShiftPoints(int32_t) {}
void TTH_COMMAND_MIDDLEDELTAV::Execute(TTH_INTERPRETER*) {}
void TTH_COMMAND_FINALDELTAH::Execute(TTH_INTERPRETER*) {}
void TTH_COMMAND_FINALDELTAV::Execute(TTH_INTERPRETER*) {}
