// The subroutinizer: moves byte sequences that repeat across the recoded
// Type 2 charstrings of a font set into global and local subroutines.
#include <new>

#include "granary/knotwork.h"

struct SUBROUTINIZER {
  KW_SUBR_INDEX global;
};

void SubroutinizerNew(KW_CONTEXT* kw) {
  kw->subroutinizer = new (kwAllocate(kw, sizeof(SUBROUTINIZER))) SUBROUTINIZER{};
}

void SubroutinizerFree(KW_CONTEXT* kw) {
  if (kw->subroutinizer == nullptr) return;
  otcArrayFree(&kw->subroutinizer->global.ends);
  otcArrayFree(&kw->subroutinizer->global.data);
  kwRelease(kw, kw->subroutinizer);
  kw->subroutinizer = nullptr;
}

void SubroutinizerReset(KW_CONTEXT* kw) {
  kw->subroutinizer->global.count = 0;
}

void Subroutinize(KW_CONTEXT* kw, int32_t, KW_FONT*) {
  kwError(kw, "subroutinizing is not built yet");
}

int64_t GlobalSubrsSize(KW_CONTEXT* kw) {
  return SubrsSize(&kw->subroutinizer->global);
}

void GlobalSubrsWrite(KW_CONTEXT* kw) {
  if (kw->subroutinizer->global.count == 0) {
    kwPut2(kw, 0);
    return;
  }
  SubrsWrite(kw, &kw->subroutinizer->global);
}

int64_t SubrsSize(const KW_SUBR_INDEX* index) {
  return IndexSize(index->count, index->count > 0 ? index->data.count : 0);
}

void SubrsWrite(KW_CONTEXT* kw, const KW_SUBR_INDEX* index) {
  if (index->count == 0) return;
  IndexWriteHeader(kw, index->count, otcArrayItems<int32_t>(&index->ends));
  kwWrite(kw, size_t(index->data.count), otcArrayItems<uint8_t>(&index->data));
}
