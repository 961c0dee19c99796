// The Type 2 charstring interpreter: the operand stack, arithmetic, blend,
// subroutines, and the outline, hints, hint replacement, width and accent
// components of a glyph.
#include "formats/cff_reader.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/points.h"

int32_t CFF_READER::Push(int32_t, double) {
  return kCffTooManyOperands;
}
int32_t CFF_READER::Pop(int32_t*, double*) {
  return kCffTooFewOperands;
}
int32_t CFF_READER::PushReal(double) {
  return kCffTooManyOperands;
}
int32_t CFF_READER::PopInt(int32_t*) {
  return kCffTooFewOperands;
}
int32_t CFF_READER::PopReal(double*) {
  return kCffTooFewOperands;
}
int32_t CFF_READER::Put(int32_t, int32_t, double) {
  return kCffTransientIndex;
}
int32_t CFF_READER::Get(int32_t, int32_t*, double*) {
  return kCffTransientIndex;
}
int32_t CFF_READER::Blend(int32_t) {
  return kCffTooFewOperands;
}
void CFF_READER::RollUp(int32_t) {}
void CFF_READER::RollDown(int32_t) {}
void CFF_READER::SetWidth(GLYPH*) {}
int32_t CFF_READER::ReadGlyph(GLYPH*, const uint8_t*, int32_t) {
  return kCffEndOfData;
}
int32_t CFF_READER::RunCharstring(GLYPH*) {
  return kCffEndOfData;
}
