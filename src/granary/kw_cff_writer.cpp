// The CFF writer: INDEX encoding, the String INDEX, the settled layout of
// the whole CFF and the bytes in their order.
#include <cstdint>

#include "granary/knotwork.h"

int IndexOffSize(int64_t data_bytes) {
  const int64_t last = data_bytes + 1;
  if (last < (int64_t(1) << 8)) return 1;
  if (last < (int64_t(1) << 16)) return 2;
  if (last < (int64_t(1) << 24)) return 3;
  return 4;
}

int64_t IndexSize(int64_t count, int64_t data_bytes) {
  if (count == 0) return 2;
  return 3 + (count + 1) * IndexOffSize(data_bytes) + data_bytes;
}

void IndexWriteHeader(KW_CONTEXT* kw, int32_t count, const int32_t* ends) {
  kwPut2(kw, uint32_t(count));
  if (count == 0) return;
  const int size = IndexOffSize(ends[count - 1]);
  kwPutByte(kw, size);
  kwPutOffset(kw, size, 1);
  for (int32_t i = 0; i < count; ++i)
    kwPutOffset(kw, size, uint32_t(ends[i]) + 1);
}

int64_t StringIndexSize(KW_CONTEXT*) { return 2; }
void StringIndexWrite(KW_CONTEXT* kw) { kwPut2(kw, 0); }
void kwWriteSet(KW_CONTEXT*) {}
