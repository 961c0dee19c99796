// Stub: replaced by the implementation.
#include "geometry/transform_program.h"

std::vector<std::unique_ptr<ACTION_BASE>> g_TransformProgram;
void FreeTransformProgram() { g_TransformProgram.clear(); }
int SaveProgram(const std::string&, const std::string&) { return 0; }
int LoadProgram(const std::string&, std::string*, ACTION_HOST*, std::vector<std::string>*) { return 0; }
int ReadProgramName(const std::string&, std::string*) { return 0; }
std::vector<REGISTERED_PROGRAM> ListRegisteredPrograms() { return {}; }
