// Stand-in: the Scale, Rotate and Slant modes.
#include "tools/edit_tool.h"

void EDITTOOL::StartTransform(uint32_t, int32_t, int32_t) {}
void EDITTOOL::TransformMove(uint32_t, int32_t, int32_t) {}
void EDITTOOL::TransformRelease() {}
void EDITTOOL::ApplyScale() {}
void EDITTOOL::ApplyRotation() {}
void EDITTOOL::ApplySlant() {}
void EDITTOOL::DrawTransformFeedback(CANVAS*, int) {}
int32_t EDITTOOL::SlantDivisor() const {
  return 333;
}
