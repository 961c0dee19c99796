#include "granary/otc_array.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// One allocator for the whole process: every array of every compile goes
// through the host that created the latest context.
struct Allocators {
  void* context = nullptr;
  OTC_ALLOCATE allocate = nullptr;
  OTC_REALLOCATE reallocate = nullptr;
  OTC_RELEASE release = nullptr;
};
Allocators g_allocators;

}  // namespace

void otcSetAllocators(void* context, OTC_ALLOCATE allocate, OTC_REALLOCATE reallocate,
                      OTC_RELEASE release) {
  g_allocators = {context, allocate, reallocate, release};
}

void otcArrayInit(OTC_ARRAY* array, int32_t initial, int32_t increment) {
  array->data = nullptr;
  array->count = 0;
  array->capacity = 0;
  array->increment = increment;
  array->initElement = nullptr;
  array->initial = initial;
}

void otcArrayGrow(OTC_ARRAY* array, size_t element_size, int64_t index) {
  const bool first = array->capacity == 0;
  if (!first && index < array->capacity) return;  // already room
  // The capacity is start + k * increment, the smallest such value above
  // `index`. Computed in 64 bits: a large index must not wrap to a small
  // allocation that is then written past.
  const uint64_t start =
      uint64_t(first ? (array->initial > 0 ? array->initial : 0) : array->capacity);
  const uint64_t step = uint64_t(array->increment > 0 ? array->increment : 1);
  const uint64_t wanted = uint64_t(index < 0 ? 0 : index);
  uint64_t capacity = start;
  if (wanted >= start) capacity = start + step * ((wanted - start) / step + 1);

  // A capacity the record cannot hold, or a byte size past what size_t can
  // express, is asked as SIZE_MAX: the allocator cannot give it and ends the
  // compile through its fatal path.
  size_t bytes = std::numeric_limits<size_t>::max();
  if (capacity <= uint64_t(std::numeric_limits<int32_t>::max()) &&
      (element_size == 0 || capacity <= std::numeric_limits<size_t>::max() / element_size)) {
    bytes = size_t(capacity) * element_size;
  }

  void* data = first ? g_allocators.allocate(g_allocators.context, bytes)
                     : g_allocators.reallocate(g_allocators.context, array->data, bytes);
  if (data == nullptr) return;  // the allocator broke its promise; keep what was there
  array->data = data;

  const auto old_capacity = size_t(first ? 0 : array->capacity);
  if (array->initElement != nullptr) {
    auto* bytes_at = static_cast<unsigned char*>(data);
    for (size_t i = old_capacity; i < size_t(capacity); ++i) {
      if (array->initElement(bytes_at + i * element_size) != 0) break;
    }
  }
  array->capacity = int32_t(capacity);
}

void otcArrayFree(OTC_ARRAY* array) {
  if (array->capacity == 0) return;
  if (g_allocators.release != nullptr) g_allocators.release(g_allocators.context, array->data);
  array->data = nullptr;
  array->capacity = 0;
}

void otcArrayAppendBytes(OTC_ARRAY* array, const void* bytes, size_t n) {
  if (n == 0) return;
  const int64_t last = int64_t(array->count) + int64_t(n) - 1;
  if (last >= array->capacity) otcArrayGrow(array, 1, last);
  if (last >= array->capacity) return;  // no room was given
  std::memcpy(static_cast<unsigned char*>(array->data) + array->count, bytes, n);
  array->count = int32_t(last + 1);
}
