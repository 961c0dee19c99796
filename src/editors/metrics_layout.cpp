#include "editors/metrics_layout.h"

#include <cmath>

namespace metrics_layout {

int32_t Round(double v) {
  return int32_t(std::ceil(v - 0.5));
}

SCALE ComputeScale(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return {};
}
HSCROLL HorizontalScroll(int32_t, int32_t, int32_t, int32_t, bool, bool) {
  return {};
}
int32_t XOffsetForPosition(int32_t, int32_t, int32_t, int32_t, bool) {
  return 0;
}
VSCROLL VerticalScroll(int32_t, int32_t, int32_t, int32_t, double, int32_t, int32_t, int32_t,
                       bool) {
  return {};
}
int32_t BuildLine(const char16_t*, FONT*, int, bool, int32_t, const WEIGHTVECTOR&, int32_t,
                  GLYPHRECORD*, int32_t) {
  return 0;
}
void ApplyMacroItems(const MACRO_ITEM*, int32_t, GLYPHRECORD*, int32_t) {}
int32_t ScrollPosition(uint32_t, int32_t position, int32_t, int32_t, int32_t) {
  return position;
}

}  // namespace metrics_layout
