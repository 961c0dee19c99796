// The CFF reader's primitives: the error path, host memory, the cursor over
// the host's blocks, INDEX reading and the checked operand stack.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "granary/kw_cff_reader_internal.h"

namespace otc {

// The checks throughout the reader rely on this not returning, so the code after a failed test has
// no else. The message callback may be null; the fatal one is called untested.
void CffError(CFF_READER* r, const char* text) {
  if (r->cb.message != nullptr) r->cb.message(r->cb.user, kCffMessageError, text);
  r->cb.fatal(r->cb.user);
  std::abort();  // the host's fatal callback must not return
}

void* CffAllocate(CFF_READER* r, size_t size) {
  // An allocator may answer null for zero bytes, which would be mistaken for a lack of memory.
  void* block = r->cb.allocate(r->cb.user, size == 0 ? 1 : size);
  if (block == nullptr) CffError(r, "out of memory");
  return block;
}

void CffRelease(CFF_READER* r, void* block) {
  if (block != nullptr) r->cb.release(r->cb.user, block);
}

// Positions count from the font's start; r->start is added when a block is fetched. Nothing is
// read here, so a bad position shows only at the next read.
void CffSeek(CFF_READER* r, int64_t pos) {
  r->at = CffCursor{};
  r->at.pos = pos;
  r->block = nullptr;
  r->block_left = 0;
  r->block_valid = false;
}

// The bytes are not copied and must outlive the reads.
void CffSeekMemory(CFF_READER* r, const uint8_t* bytes, int64_t length) {
  r->at = CffCursor{true, bytes, length, 0};
  r->block = nullptr;
  r->block_left = 0;
  r->block_valid = false;
}

CffCursor CffTell(const CFF_READER* r) {
  return r->at;
}

void CffRestore(CFF_READER* r, const CffCursor& cursor) {
  if (cursor.in_memory) {
    CffSeekMemory(r, cursor.memory, cursor.memory_length);
    // Set afterwards, because CffSeekMemory starts at 0.
    r->at.pos = cursor.pos;
  } else {
    CffSeek(r, cursor.pos);
  }
}

uint8_t CffReadByte(CFF_READER* r) {
  // Each byte read is charged, so offsets that lead back to the same data again and again cannot
  // keep the reader busy without end.
  if (--r->read_budget < 0) CffError(r, "read budget exceeded");
  if (r->at.in_memory) {
    if (r->at.pos < 0 || r->at.pos >= r->at.memory_length) CffError(r, "premature end of data");
    return r->at.memory[r->at.pos++];
  }
  if (r->block_left <= 0) {
    int64_t count = 0;
    const uint8_t* bytes = nullptr;
    if (r->at.pos < 0) CffError(r, "premature end of data");
    // While the block is valid the host still stands at it and next_block carries on; after a seek
    // the host must be asked by position.
    if (r->block_valid) {
      bytes = r->cb.next_block(r->cb.user, &count);
    } else {
      bytes = r->cb.data_at(r->cb.user, r->start + r->at.pos, &count);
    }
    if (bytes == nullptr || count <= 0) CffError(r, "premature end of data");
    r->block = bytes;
    r->block_left = count;
    r->block_valid = true;
  }
  --r->block_left;
  ++r->at.pos;
  return *r->block++;
}

uint32_t CffReadUnsigned(CFF_READER* r, int n) {
  uint32_t value = 0;
  for (int i = 0; i < n; ++i)
    value = (value << 8) | CffReadByte(r);
  return value;
}

void CffSkip(CFF_READER* r, int64_t n) {
  if (n <= 0) return;
  if (r->at.in_memory) {
    if (n > r->at.memory_length - r->at.pos) CffError(r, "premature end of data");
    r->at.pos += n;
    return;
  }
  // Within the block the bytes are passed over; beyond it a seek is cheaper
  // than fetching the blocks in between.
  if (n <= r->block_left) {
    r->block += n;
    r->block_left -= n;
    r->at.pos += n;
    return;
  }
  CffSeek(r, r->at.pos + n);
}

// `b0` must be 28 or 32 to 254; ReadDict handles the other lead bytes itself.
int32_t CffShortNumber(CFF_READER* r, int b0, uint8_t (*next)(CFF_READER*)) {
  if (b0 == 28) {
    const uint32_t high = next(r);
    const uint32_t low = next(r);
    return int16_t(uint16_t(high << 8 | low));
  }
  if (b0 <= 246) return b0 - 139;
  if (b0 <= 250) return (b0 - 247) * 256 + next(r) + 108;
  return -(b0 - 251) * 256 - next(r) - 108;
}

int32_t CffSubrBias(int32_t count) {
  if (count < 1240) return 107;
  if (count < 33900) return 1131;
  return 32768;
}

void CffReadIndex(CFF_READER* r, int64_t pos, CffIndex* index) {
  *index = CffIndex{};
  CffSeek(r, pos);
  index->count = int32_t(CffReadUnsigned(r, 2));
  index->bias = CffSubrBias(index->count);
  if (index->count == 0) {
    index->offsets_at = pos + 2;
    index->data_at = pos + 2;
    return;
  }
  index->off_size = CffReadByte(r);
  if (index->off_size < 1 || index->off_size > 4) CffError(r, "INDEX bounds");
  index->offsets_at = pos + 3;
  // There is one offset more than elements. For pos 10, count 3 and off_size 2 the offsets fill 13
  // to 20, the last is read at 19 and the data starts at 21.
  index->data_at = index->offsets_at + int64_t(index->count + 1) * index->off_size;
  const uint32_t first = CffReadUnsigned(r, index->off_size);
  CffSeek(r, index->offsets_at + int64_t(index->count) * index->off_size);
  const uint32_t last = CffReadUnsigned(r, index->off_size);
  // Offsets count from 1, so a last offset of 41 means 40 bytes of data.
  if (first != 1 || last < first) CffError(r, "INDEX bounds");
  index->data_length = int64_t(last) - 1;
  // Data that ends past the host's bytes is a bad offset, not a short read
  // later on: the INDEXes that follow are placed by it.
  if (index->data_length > 0) {
    int64_t count = 0;
    const uint8_t* bytes = r->cb.data_at(r->cb.user, r->start + index->End() - 1, &count);
    if (bytes == nullptr || count <= 0) CffError(r, "INDEX bounds");
    CffSeek(r, pos);  // the host's block moved
  }
}

// The extra last offset gives the final element its end too. Offsets 1 and 5 mean 4 bytes at
// data_at; equal offsets are an empty element. The cursor stays among the offsets, so a caller
// must seek to the returned position.
int64_t CffIndexElement(CFF_READER* r, const CffIndex& index, int32_t i, int64_t* length) {
  if (i < 0 || i >= index.count) CffError(r, "INDEX bounds");
  CffSeek(r, index.offsets_at + int64_t(i) * index.off_size);
  const int64_t from = CffReadUnsigned(r, index.off_size);
  const int64_t to = CffReadUnsigned(r, index.off_size);
  if (from < 1 || to < from || to - 1 > index.data_length) CffError(r, "INDEX bounds");
  *length = to - from;
  return index.data_at + from - 1;
}

void CffClearStack(CFF_READER* r) {
  r->run.depth = 0;
}

void CffPush(CFF_READER* r, const CffValue& value) {
  if (r->run.depth >= kCffStackSize) CffError(r, "stack overflow");
  r->run.stack[r->run.depth++] = value;
}

void CffPushFixed(CFF_READER* r, int32_t value) {
  CffPush(r, CffValue{kCffFixed, value, 0.0});
}

// ReadDict pushes five-byte integers this way, as they may not fit 16.16.
void CffPushInteger(CFF_READER* r, int32_t value) {
  CffPush(r, CffValue{kCffInteger, value, 0.0});
}

void CffPushReal(CFF_READER* r, double value) {
  CffPush(r, CffValue{kCffReal, 0, value});
}

CffValue CffPop(CFF_READER* r) {
  if (r->run.depth <= 0) CffError(r, "stack underflow");
  return r->run.stack[--r->run.depth];
}

namespace {

// `i` counts from the bottom of the stack and nothing is popped. An operator with too few operands
// is refused here.
const CffValue& Entry(CFF_READER* r, int i) {
  if (i < 0 || i >= r->run.depth) CffError(r, "stack check");
  return r->run.stack[i];
}

}  // namespace

int32_t CffFixedOf(CFF_READER* r, double value) {
  const double scaled = value * 65536.0;
  // The negated form also refuses a NaN, for which both comparisons are false.
  if (!(scaled >= double(kCffFixedLowest) && scaled <= double(kCffFixedHighest)))
    CffError(r, "range check\n");
  return int32_t(std::lround(scaled));
}

int32_t CffRoundFixed(int32_t value) {
  // 64 bits keep the added half from overflowing near the top of the range. Halves go up: 1.5
  // gives 2, -1.5 gives -1.
  return int32_t((int64_t(value) + 0x8000) >> 16);
}

int32_t CffFetchFixed(CFF_READER* r, int i) {
  const CffValue& v = Entry(r, i);
  switch (v.kind) {
    case kCffFixed:
      return v.value;
    case kCffInteger:
      if (v.value < -32768 || v.value > 32767) CffError(r, "range check\n");
      return int32_t(uint32_t(v.value) << 16);
    case kCffReal:
      break;
  }
  return CffFixedOf(r, v.real);
}

int32_t CffFetchInteger(CFF_READER* r, int i) {
  const CffValue& v = Entry(r, i);
  switch (v.kind) {
    case kCffFixed:
      return CffRoundFixed(v.value);
    case kCffInteger:
      return v.value;
    case kCffReal:
      break;
  }
  // This also stops the infinities ReadBcd returns for numbers too large. lround takes halves away
  // from zero, so a real -1.5 gives -2 where a fixed one gives -1.
  if (!(v.real >= double(INT32_MIN) && v.real <= double(INT32_MAX))) CffError(r, "range check\n");
  return int32_t(std::lround(v.real));
}

double CffFetchReal(CFF_READER* r, int i) {
  const CffValue& v = Entry(r, i);
  switch (v.kind) {
    case kCffFixed:
      return v.value / 65536.0;
    case kCffInteger:
      return double(v.value);
    case kCffReal:
      break;
  }
  return v.real;
}

}  // namespace otc
