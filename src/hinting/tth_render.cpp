#include "hinting/tth_interpreter.h"
#include "model/image.h"

// Body to follow.
void TTH_INTERPRETER::RenderBitmap(IMAGE*, IRECT*, int16_t[2]) const {}
