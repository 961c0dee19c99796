/*
 * Manages one malloc block of equal slots, each made of width elements, and takes the element size
 * and the fill value from its callers. Slots are copied as plain bytes, so no constructors or
 * destructors run. An append or insertion first sets aside a source lying in the block itself,
 * then has GrowSlots make room, and raises count last. GrowSlots and Resize leave count alone, so
 * a growth that throws bad_alloc leaves the slots in use as they were.
 */
#include "model/exarray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

EXARRAY_BASE::~EXARRAY_BASE() { std::free(rawData); }

void EXARRAY_BASE::InitBase(int32_t elementBytes, bool blockGrowth) {
  if (width < 1) width = 1;
  slotBytes = width * elementBytes;
  growBy = blockGrowth ? StepForSlot(slotBytes) : 1;
  count = 0;
  capacity = 0;
  rawData = nullptr;
}

void EXARRAY_BASE::FreeStorage() {
  std::free(rawData);
  rawData = nullptr;
  capacity = 0;
}

void EXARRAY_BASE::Resize(int32_t newCapacity) {
  if (newCapacity == 0) {
    FreeStorage();
    return;
  }
  size_t bytes = size_t(newCapacity) * size_t(slotBytes);
  // calloc clears the first block, but realloc leaves added bytes undefined, hence the fill in
  // GrowSlots. If realloc fails, the old block stays valid and rawData still points to it.
  void* block = rawData ? std::realloc(rawData, bytes) : std::calloc(size_t(newCapacity), size_t(slotBytes));
  if (!block) throw std::bad_alloc();
  rawData = block;
  capacity = newCapacity;
}

void EXARRAY_BASE::FillSlots(int32_t first, int32_t end, const void* fill, int32_t elementBytes) {
  if (first >= end) return;
  auto* p = static_cast<char*>(SlotAddress(first));
  const size_t bytes = size_t(int64_t(end - first) * width) * size_t(elementBytes);
  // One element, then what is filled already copied after itself: a growth
  // of many thousand slots costs a few dozen copies instead of one a slot
  // (each a checked call under the sanitizers).
  std::memcpy(p, fill, size_t(elementBytes));
  // For ten 4-byte elements the copies are 4, 4, 8, 16 and 8 bytes. n never exceeds done, so
  // source and target do not overlap, as memcpy requires.
  for (size_t done = size_t(elementBytes); done < bytes;) {
    const size_t n = std::min(done, bytes - done);
    std::memcpy(p + done, p, n);
    done += n;
  }
}

void EXARRAY_BASE::GrowSlots(int32_t n, const void* fill, int32_t elementBytes) {
  if (n <= 0) return;
  int64_t needed = int64_t(count) + n;
  if (needed <= capacity) {
    FillSlots(count, int32_t(needed), fill, elementBytes);
    return;
  }
  // The rounding starts from the old capacity, not from count.
  int64_t rounded = int64_t(growBy) * ((int64_t(capacity) + growBy + n - 1) / growBy);
  // With growBy 8, capacity 10 and n 3, the rounding gives 16.
  if (rounded < needed) rounded = needed;
  if (rounded > std::numeric_limits<int32_t>::max() ||
      rounded > int64_t(std::numeric_limits<std::ptrdiff_t>::max() / slotBytes))
    throw std::bad_alloc();
  Resize(int32_t(rounded));
  FillSlots(count, capacity, fill, elementBytes);
}

void EXARRAY_BASE::GrowThrough(int32_t i, const void* fill, int32_t elementBytes) {
  // Slot INT32_MAX would make a count beyond int32: refused like any growth
  // the array cannot hold, before count + 1 can overflow.
  if (i == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  // With count 3 and i 5, slots 3 to 5 are filled and count becomes 6. An i below count would grow
  // nothing and cut count to i + 1.
  GrowSlots(i - count + 1, fill, elementBytes);
  count = i + 1;
}

const void* EXARRAY_BASE::OutsideStorage(const void* source, int32_t n,
                                         std::vector<unsigned char>& copy) const {
  const auto first = reinterpret_cast<uintptr_t>(source);
  const auto begin = reinterpret_cast<uintptr_t>(rawData);
  const uintptr_t end = begin + size_t(capacity) * size_t(slotBytes);
  const size_t bytes = size_t(n) * size_t(slotBytes);
  if (!rawData || first >= end || first + bytes <= begin) return source;
  const auto* from = static_cast<const unsigned char*>(source);
  copy.assign(from, from + bytes);
  return copy.data();
}

void EXARRAY_BASE::AppendSlots(const void* source, int32_t n, const void* fill, int32_t elementBytes) {
  if (n <= 0) return;
  // Slots of this array would move with the growth.
  std::vector<unsigned char> aside;
  source = OutsideStorage(source, n, aside);
  GrowSlots(n, fill, elementBytes);
  std::memmove(SlotAddress(count), source, size_t(n) * size_t(slotBytes));
  count += n;
}

void EXARRAY_BASE::InsertSlots(const void* source, int32_t index, int32_t n, const void* fill,
                               int32_t elementBytes) {
  if (n <= 0) return;
  if (index < 0) index = 0;
  // Slots of this array would move with the growth or the slots moved up.
  std::vector<unsigned char> aside;
  source = OutsideStorage(source, n, aside);
  GrowSlots(n, fill, elementBytes);
  // With 5 slots, inserting 2 at index 2 moves slots 2 to 4 up to 4 to 6; an index of 9 appends at
  // 5 instead.
  if (index < count) {
    std::memmove(SlotAddress(index + n), SlotAddress(index), size_t(count - index) * size_t(slotBytes));
    std::memcpy(SlotAddress(index), source, size_t(n) * size_t(slotBytes));
  } else {
    std::memcpy(SlotAddress(count), source, size_t(n) * size_t(slotBytes));
  }
  count += n;
}

void EXARRAY_BASE::SetSlots(const void* source, int32_t index, int32_t n) {
  // Callers pass ranges inside the allocated slots; anything outside is ignored.
  if (index < 0 || n <= 0 || int64_t(index) + n > capacity) return;
  std::memmove(SlotAddress(index), source, size_t(n) * size_t(slotBytes));
}

void EXARRAY_BASE::RemoveSlots(int32_t index, int32_t n, bool shrink) {
  if (n < 0) n = 0;
  if (index < 0) index = 0;
  if (index > count) index = count;  // never expose slots beyond the ones in use
  if (int64_t(index) + n < count)
    std::memmove(SlotAddress(index), SlotAddress(index + n), size_t(count - index - n) * size_t(slotBytes));
  // Removing 4 of 10 at index 3 leaves 6. When n runs past the end, index decides: 5 at index 8 of
  // 10 leaves 8, not 5.
  count = std::max(int32_t(std::max<int64_t>(int64_t(count) - n, 0)), index);
  if (shrink) Shrink(true);
}

void EXARRAY_BASE::Shrink(bool rounding) {
  if (count == 0) {
    FreeStorage();
    return;
  }
  if (rounding) {
    // With growBy 8, count 17 and capacity 40 this shrinks to 24; spare room of up to growBy slots
    // is kept.
    if (capacity - count > growBy) Resize(growBy * ((count + growBy - 1) / growBy));
  } else if (count < capacity) {
    Resize(count);
  }
}

void EXARRAY_BASE::AssignSlots(const EXARRAY_BASE& other, const void* fill, int32_t elementBytes) {
  if (&other == this) return;
  if (count < other.count) {
    GrowSlots(other.count - count, fill, elementBytes);
    count = other.count;
  } else {
    count = other.count;
    // Shrink sizes the block by count, so count is set first. An empty source frees the block,
    // hence the rawData test below.
    Shrink(true);
  }
  if (rawData && count > 0) {
    size_t bytes = size_t(count) * size_t(std::min(slotBytes, other.slotBytes));
    std::memcpy(rawData, other.rawData, bytes);
  }
}

void EXARRAY_BASE::TakeFrom(EXARRAY_BASE& other) {
  std::free(rawData);
  count = other.count;
  capacity = other.capacity;
  width = other.width;
  growBy = other.growBy;
  rawData = other.rawData;
  slotBytes = other.slotBytes;
  // Without this both destructors would free the same block. The other array keeps its width and
  // step, so it can be filled again.
  other.rawData = nullptr;
  other.count = 0;
  other.capacity = 0;
}
