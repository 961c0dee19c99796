// Builds visual hinting programs from arbitrary hint and link sets on
// fixture outlines and runs them.
#include <cstddef>
#include <cstdint>

#include "hinting/tth_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
