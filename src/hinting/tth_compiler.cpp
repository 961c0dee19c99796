// The compiler's set-up, the font program F0..F9 and the pre-program.
#include "hinting/tth_compiler.h"

#include "hinting/tth_interpreter.h"

TTH_COMPILER::TTH_COMPILER() = default;
TTH_COMPILER::~TTH_COMPILER() = default;

void TTH_COMPILER::Setup(const uint8_t*, uint32_t, const uint8_t*, uint32_t, const uint8_t*,
                         uint32_t, int32_t, uint16_t, uint16_t, uint16_t, uint16_t) {}

void TTH_COMPILER::SetInterpreter(TTH_INTERPRETER* i) {
  interpreter = i;
}

void TTH_COMPILER::BuildPreProgram() {}

void TTH_FONTPROGRAM::EmitFunctions() {}
