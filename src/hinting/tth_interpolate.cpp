#include "hinting/tth_interpreter.h"

// Bodies to follow: interpolation of points.
void TTH_POINT::InterpolateX(const TTH_POINT&, const TTH_POINT&, int32_t, int32_t) {}
void TTH_POINT::InterpolateY(const TTH_POINT&, const TTH_POINT&, int32_t, int32_t) {}
void TTH_POINT::InterpolateInsideX(const TTH_POINT&, const TTH_POINT&, int32_t, int32_t) {}
void TTH_POINT::InterpolateInsideY(const TTH_POINT&, const TTH_POINT&, int32_t, int32_t) {}
void TTH_INTERPRETER::GetContourRange(int32_t, int32_t*, int32_t*) const {}
void TTH_INTERPRETER::InterpolateRangeX(int32_t, int32_t, int32_t, int32_t) {}
void TTH_INTERPRETER::InterpolateRangeY(int32_t, int32_t, int32_t, int32_t) {}
void TTH_INTERPRETER::InterpolateUntouchedX() {}
void TTH_INTERPRETER::InterpolateUntouchedY() {}
IRECT TTH_INTERPRETER::GetOutlineBounds(const std::vector<TTH_POINT>&) { return {}; }
