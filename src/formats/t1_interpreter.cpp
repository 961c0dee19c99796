#include "formats/t1_reader.h"
#include "model/glyph.h"

void CSSTACK::Push(int32_t) {}
int32_t CSSTACK::Pop() { return 0; }
bool CSSTACK::CheckDepth(int32_t) { return true; }
void CSSTACK::Drop(int32_t) {}
int32_t CSSTACK::Peek(int32_t) const { return 0; }
int32_t CSSTACK::GetMasterOperand(int32_t, int32_t) const { return 0; }
void CSSTACK::PopOperands(int32_t) {}
void CSSTACK::Blend(int32_t) {}
int T1ISTREAM::DecodeGlyph(const uint8_t*, uint32_t, int32_t, int32_t, std::unique_ptr<GLYPH>*) {
  return 0;
}
void T1ISTREAM::RunCharstring(const uint8_t*, uint32_t, int32_t, int) {}
uint32_t T1ISTREAM::FindSubr(int32_t) const { return 65535; }
